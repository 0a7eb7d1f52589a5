// Overtime entries written and a month's overtime pay decided for its salary (Lembur).

#pragma once

#include "db/Overtime.h"
#include "db/Payroll.h"
#include "db/Pengaturan.h"
#include "payroll/calc/Overtime.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

// The overtime entries of the employees and the overtime pay ("Lembur") of their salaries. The
// pay of a month is decided by payroll/calc/Overtime.h from the month's entries, the company's
// working week and rounding (db::pengaturan::kerja) and the salary's own wage; the entries are
// written here, each with its audit entry, in one transaction that asks again what the write rests
// on. Widget-free, for the overtime screen, its import, the salary postings and the mass run.

namespace pg::payroll {

// The computation's settings from the company's work settings.
overtime::Settings overtimeSettings(const db::PengaturanKerja& kerja);

// The first and last day of a salary's month; an invalid range for a month that is none.
struct MonthDays
{
    QDate first;
    QDate last;
};
MonthDays monthDays(const QString& periode, const QString& tahun);
// From the Monday of the week of the month's first day: the days before the month whose
// working-day hours count against the weekly limit of the month's first week.
QDate weekStartOf(const QDate& firstOfMonth);

// The entries as the computation takes them, and the kind of day of an entry; none for a stored
// kind that is no kind (never written by this program).
std::optional<overtime::Entry> entryOf(const db::Lembur& row);

// The overtime of the salary's month from `rows`, the employee's entries from weekStartOf(the
// month's first day) to its last day (those before the month count only against the weekly
// limit), on the salary's amounts. Decided without the database.
overtime::Month overtimeOfMonth(
    const db::Gaji& salary, const QList<db::Lembur>& rows, const overtime::Settings& settings);

// The refusals of a month joined into the words a box or a refused save shows.
QString refusalText(const overtime::Month& month);

// The salary's Lembur set to its month's overtime, read in the caller's transaction: refused
// (db::Refused, naming every entry the law does not allow) when the month cannot be paid.
void takeOvertime(db::Gaji& salary, const overtime::Settings& settings);
// The read takeOvertime runs for the salary's month, to ask for ahead; none for no month.
QList<db::engine::Read> overtimeReads(const db::Gaji& salary);

// What the salary screen shows before the save: the month's pay and hours, or why the save will
// refuse it.
struct OvertimePreview
{
    qint64 total = 0;
    int jam = 0;
    QString refusal;
};
OvertimePreview previewOvertime(const db::Gaji& salary);

// Whether the employee's salary of the month of `tanggal` is saved, for the screen to ask before
// a change that would be refused without the salary's edit.
bool paidMonthOf(const QString& nip, const QDate& tanggal);

// What becomes of the salary of a paid month when one of its entries changes.
enum class PaidMonth
{
    Refuse, // refused: "… sudah digaji …"
    EditSalary, // the salary is edited with the entry and takes the month's overtime again
};

// An entry added, changed (the hours and kind of that employee's day) or removed, with its audit
// entry, in one transaction. Refused (db::Refused) with the reason, and nothing written: the
// employee is none, the hours or kind are none, the entry breaks a legal limit (named with its
// article) in its month or in the week it shares with the next, the month is closed for the
// employee's office, or the month's salary is saved and `paid` is Refuse. With EditSalary the
// salary is edited in the same transaction (SalaryPosting's editSalary) and takes the month's
// overtime as now entered.
void saveOvertimeEntry(const db::Lembur& row, PaidMonth paid = PaidMonth::Refuse);
void editOvertimeEntry(const db::Lembur& row, PaidMonth paid = PaidMonth::Refuse);
void deleteOvertimeEntry(const QString& nip, const QDate& tanggal, PaidMonth paid = PaidMonth::Refuse);

// Why the entries cannot be added as they are, each with its place in `rows`; empty when every
// one can. Read and decided in the caller's transaction, as saveOvertimeEntry would decide them
// one after another (a paid month is refused).
struct RowRefusal
{
    qsizetype index = -1;
    QString reason;
};
QList<RowRefusal> overtimeEntriesRefused(const QList<db::Lembur>& rows);
// The same, one row after another, as an imported sheet is checked: each row is held against the
// database and the rows accepted before it. Read in the caller's transaction.
class OvertimeSheetCheck
{
public:
    // Why the row cannot be added after the rows accepted before; none when it can, and it is
    // then accepted.
    std::optional<QString> refusal(const db::Lembur& row);

private:
    QHash<QString, QList<db::Lembur>> m_accepted; // by NIP in upper case
};
// The entries added with their audit entries, all in one transaction, after
// overtimeEntriesRefused is asked again inside it: refused (db::Refused) with the first refusal,
// and nothing written, when any is refused.
void importOvertimeEntries(const QList<db::Lembur>& rows);

} // namespace pg::payroll
