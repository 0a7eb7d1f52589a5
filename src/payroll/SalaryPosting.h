// The salary posting: saving, editing and deleting a salary with its loans and advances.

#pragma once

#include "db/Employees.h"
#include "db/Overtime.h"
#include "db/Payroll.h"
#include "payroll/EmployeeDebts.h"
#include "payroll/StatutoryPosting.h"
#include "payroll/calc/Ledger.h"
#include "payroll/calc/Overtime.h"
#include "payroll/calc/Prorata.h"
#include "payroll/calc/Salary.h"
#include "payroll/calc/SalaryFill.h"

#include <QHash>
#include <QSet>

#include <utility>
#include <vector>

// Saving, editing and deleting one salary with everything it does to the employee and the
// employee's debts: the Gaji row, the base amounts kept in Pegawai, the balances of Pinjaman and
// Kendaraan with their instalment rows in Pot_Pinjaman and Pot_Kendaraan, and the advances of
// Kasbon with the salary's record of what it cleared in Pot_Kasbon.
//
// What to write is decided by the ledger (payroll/calc/Ledger.h) from the rows as they are read
// inside the transaction; balances and advances are changed by adding the decided difference and
// only when they still hold what the decision was made from. Each call is one transaction (a
// savepoint when the caller has one open, as the mass run does): it throws db::DbError and leaves
// nothing behind when any statement fails. Widget-free, for the salary screens, the mass run and
// the benchmarks.

namespace pg::payroll {

// What a save, edit or delete wrote.
struct PostingResult
{
    // The salary row as stored. Its loan, vehicle and advance deductions are those the posting
    // made, which can be less than asked for: never more than a balance, nothing for a debt that
    // is not there, and the whole outstanding advances or none.
    db::Gaji salary;
    // The decision that was written; posting.loan and posting.vehicle tell the screens the loan
    // deducted from, its balance before and after, and whether it was left undeducted.
    Posting posting;
    // The base amounts went to the employee (the salary is the employee's latest).
    bool employeeUpdated = false;
};

// A new salary, in this order: the Gaji row (refused, db::Refused, when the employee has one for
// that month, read in the save's own transaction),
// the employee's base amounts, the loan, the vehicle loan, the advances. The deductions asked
// for are the row's Pinjaman, PotonganKendaraan and Kasbon: a loan amount is capped at the
// balance and 0 deducts nothing; any advance amount but 0 clears every outstanding advance of
// the salary's year and before. An employee that does not exist, or a month that is none, fails
// the save.
//
// Every save, edit and delete is refused (db::Refused, PeriodClosed) when the salary's month is
// closed for its office or for every office (db/PeriodClose.h); an edit also when it would move the
// salary into an office whose month is closed.
PostingResult saveSalary(const db::Gaji& salary);

// The mass run's way of saving imported lines, many at a time: what a window of lines decides
// from is read for all of them with a few statements (the employees' rows held first, in NIP
// order, as db::holdMoneyOf holds them), each line is decided in memory by the same rules as
// saveImportedSalary with the same guards, and the rows decided are written for all of them with
// a few statements, in the caller's transaction. A server then answers a few dozen statements for
// a window, not a few dozen for each line. The outcome is the same as saving the lines one after
// another with saveImportedSalary, but that the writes of a window stand or fall together: a
// failed write leaves the transaction to be rolled back (the caller's), where the single save
// undoes its own line only.
class ImportedWindow
{
public:
    ImportedWindow(QString periode, QString tahun, QString kantor);

    // Holds the employees' money and reads what their lines decide from: the employees, their
    // salaries, loans, vehicle loans, advances, base amounts, and the month's instalment and
    // cleared-advance rows. Forgets what was read before. Writes nothing; what write() has not
    // written yet is to be written first (it would be missed by what is read). Throws
    // db::DbError.
    void read(const QStringList& nips);
    // The employee as read; none for an NIP that is no employee's (or was not read).
    std::optional<db::PegawaiLengkap> employee(const QString& nip) const;
    // Whether the employee has a salary of the run's month: as read, or decided since.
    bool hasSalary(const QString& nip) const;
    // Decides the salary of an imported line of the run's month as saveImportedSalary does, and
    // queues its rows: the salary, the base amounts, the loans, the advances, the statutory row
    // and the salary's audit entry, and the removal of the employee's staged lines of the run's
    // office and month. Throws db::DbError, with nothing queued, where that save would fail.
    PostingResult decide(const db::Gaji& line, const BaseAmounts& employee, const BaseAmounts& reference,
        const StatutorySetting& setting);
    // Queues the removal of the employee's staged lines of the run's office and month, for a line
    // that is not saved (already processed).
    void unstage(const QString& nip);
    // The company's rule of a part month that decide() prorates the lines of joiners and leavers
    // by (payroll/SalaryDays.h), read by the caller inside its transaction; set before read(),
    // which then reads when the employees left. Tidak until set.
    void setAturanProrata(prorata::Aturan aturan);

    // How many lines have rows queued (each decide() and unstage() adds one).
    qsizetype queued() const { return qsizetype(m_queue.size()); }
    // Writes every row queued, with a few statements for all of them, and empties the queue.
    // Should the engine refuse any of it (a guard that no longer holds, a row refused), the
    // window's writes are undone and written again line by line, each in a savepoint of its own:
    // the lines refused are given back by their place in the queue, with the engine's words, and
    // nothing of them stays. Throws db::DbError when the transaction itself fails.
    QList<std::pair<qsizetype, QString>> write();
    // Forgets the queue and what was read.
    void clear();

private:
    // Forgets what read() read.
    void forgetReads();
    void readLeaving(const QStringList& nips);
    // The line with the days its salary pays and, unless the sheet says its amounts are a part
    // month's already, its base amounts prorated; `employee` and `reference`, the whole month's,
    // are prorated alike.
    db::Gaji partMonth(const db::Gaji& line, BaseAmounts& employee, BaseAmounts& reference) const;
    // The employees' overtime entries of the run's month, and the company's overtime setting.
    void readOvertime(const QStringList& nips);
    // The line's Lembur set to its month's overtime; refused (db::Refused) when the law refuses
    // an entry, or the sheet gave another amount than the entries come to.
    void takeOvertime(db::Gaji& salary) const;

    // The rows one line writes.
    struct Queue
    {
        QList<db::Gaji> salaries;
        QList<std::pair<QString, db::gaji::EmployeeBase>> bases;
        QList<db::loans::BalanceChange> loans;
        QList<db::Potongan> loanRows;
        QList<db::loans::BalanceChange> vehicles;
        QList<db::Potongan> vehicleRows;
        QList<db::kasbon::AmountChange> advances;
        QList<db::PotKasbon> cleared;
        QList<db::GajiStatutory> statutory;
        QList<db::audit::Record> entries;
        QStringList unstaged;

        void append(const Queue& other);
    };
    void write(const Queue& rows) const;

    QString m_periode;
    QString m_tahun;
    QString m_kantor;
    // By NIP in upper case.
    QHash<QString, db::PegawaiLengkap> m_employees;
    QHash<QString, QList<db::Pinjaman>> m_loans;
    QHash<QString, QList<db::Pinjaman>> m_vehicles;
    QHash<QString, QList<db::Kasbon>> m_advances;
    QHash<QString, QList<std::pair<QString, QString>>> m_months;
    QHash<QString, db::gaji::EmployeeBase> m_bases;
    QSet<QString> m_withRecords;
    QSet<QString> m_salaried;
    QHash<QString, QList<db::Lembur>> m_overtime;
    overtime::Settings m_overtimeSettings;
    std::vector<Queue> m_queue;
    prorata::Aturan m_aturan;
    QHash<QString, QList<QDate>> m_keluar;
};

// A saved salary changed: the Gaji row (every column but NIP, TglGaji, Periode and Tahun; exactly
// one row), the employee's base amounts, then the loan, vehicle loan and advances from the
// balances as they were before this salary, so an edit never deducts twice.
PostingResult editSalary(const db::Gaji& salary);

// A saved salary removed: every amount it took goes back to the row it came from, its instalment
// rows and its record of cleared advances go, then the Gaji row (exactly one row).
PostingResult deleteSalary(const SalaryKey& key);

// Every grade's base salary and every position's allowances as the database holds them now, for
// SalaryReferences::referenceBase (payroll/calc/SalaryFill.h).
SalaryReferences readSalaryReferences();

// The fourteen amounts of a salary row, and the other way round.
Salary amountsOf(const db::Gaji& row);
void setAmounts(db::Gaji& row, const Salary& salary);

} // namespace pg::payroll
