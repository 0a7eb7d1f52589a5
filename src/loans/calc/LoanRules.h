// What the clerk may do with a loan, a vehicle loan or an advance, decided without the database.

#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the clerk may do with a loan, a vehicle loan (which works exactly like a loan) or a cash
// advance, decided without the database: the caller reads the facts a decision needs, asks for
// it, and writes exactly the row it names, in one transaction that read those facts. A refusal
// says why and writes nothing. Whole rupiah throughout; only a loan's instalment keeps the
// fraction of its division.

namespace pg::loans {

// Why a loan or an advance is not written as asked.
enum class Reason
{
    UnknownEmployee, // the NIP is not on record
    Owes, // the employee still owes a loan of this kind, or an advance of any period
    CodeTaken, // the code the screen proposed was given to another loan meanwhile
    BadTenor, // the tenor is no number of months above 0
    Gone, // the row shown is no longer there
    BelowDeducted, // a loan's amount below what salaries have deducted from it
    Changed, // the advance no longer holds what the screen showed
    PeriodTaken, // the employee has an advance of the period an edit moves the advance to
    Deducted, // salaries recorded deducting from the loan or advance (periods names them)
};

struct Refusal
{
    Reason reason = Reason::Gone;
    // Deducted: the periods of the salaries, oldest first ("September 2026").
    QStringList periods;
    // BelowDeducted: what salaries have deducted from the loan.
    qint64 deducted = 0;

    friend bool operator==(const Refusal&, const Refusal&) = default;
};

// A month as the debt tables write it: the month's full name and the year's four digits.
struct Period
{
    QString periode;
    QString tahun;

    static Period of(const QDate& date);
    // "Juni 2026".
    QString text() const;
    // Month names compare without regard to letter case, as the tables compare them.
    bool sameAs(const Period& other) const;
};

// Periods of salary records, oldest first, each once, as a box names them.
QStringList periodTexts(QList<Period> periods);

// ---- Loans and vehicle loans ----

// A loan row as it is written.
struct LoanRow
{
    QString kode;
    QString nip;
    QDate tanggal;
    Period period;
    qint64 jumlah = 0;
    int tenor = 0;
    double angsuran = 0; // jumlah ÷ tenor, with its fraction
    qint64 sisa = 0; // the balance still owed
    QString alasan;
};

// What the clerk typed for a loan: the code the screen proposed (a new loan only), the employee,
// the screen's date, amount, tenor and reason.
struct LoanRequest
{
    QString kode;
    QString nip;
    QDate tanggal;
    qint64 jumlah = 0;
    qint64 tenor = 0;
    QString alasan;
};

// The next code after `last` (none: the first), the prefix and four digits. None when the
// four digits are used up: starting again at 0000 would give a code old instalment rows name.
std::optional<QString> nextLoanCode(const QString& prefix, const std::optional<QString>& last);

// For a new loan.
struct NewLoanFacts
{
    bool employeeExists = false;
    // The employee's loan of this kind with a balance above 0, if any.
    std::optional<QString> owed;
    // The greatest code ever given to a loan of this kind, by a loan or an instalment row.
    std::optional<QString> lastCode;
};

struct LoanDecision
{
    std::optional<Refusal> refused;
    LoanRow row; // what to write when not refused

    bool ok() const { return !refused; }
};

// A new loan: refused while the employee owes a loan of this kind, is not on record, or the
// proposed code is not past every code given; otherwise the row with the whole amount owed.
LoanDecision decideNewLoan(const NewLoanFacts& facts, const LoanRequest& request);

// For an edit or a delete of a loan.
struct StoredLoanFacts
{
    std::optional<LoanRow> stored;
    // The salaries' instalment rows of the loan: their periods and their whole-rupiah total.
    QList<Period> deductedIn;
    qint64 deducted = 0;
    // Another loan of this kind the employee owes.
    bool otherOwed = false;
};

// An edit: the amount, tenor and reason typed, dated on the screen's date. What salaries have
// deducted stays deducted, so the balance is the new amount less that, and an amount below it is
// refused. A settled loan owed again beside another owed loan of the kind is refused.
LoanDecision decideLoanEdit(const StoredLoanFacts& facts, const LoanRequest& request);

// A delete: refused once any salary recorded an instalment of the loan, naming their periods;
// the row to delete otherwise.
LoanDecision decideLoanDelete(const StoredLoanFacts& facts);

// ---- Cash advances ----

// One advance row: the employee's advance of one period, 0 once salaries cleared it.
struct AdvanceRow
{
    QString nip;
    QDate tanggal;
    Period period;
    qint64 jumlah = 0;
};

// How a new advance of a period takes its row.
enum class AdvanceSlot
{
    Insert, // no row of that period: a new one
    ReuseSettled, // the period's row was cleared: it takes the amount and keeps its date
    StillOwed, // the period's row is still owed: nothing is written
};

// The one rule for a new advance of a period, on the screen and in the import: `stored` is
// the amount of the employee's row of that period, none when there is no such row.
AdvanceSlot advanceSlot(const std::optional<qint64>& stored);

struct NewAdvanceFacts
{
    bool employeeExists = false;
    QList<AdvanceRow> rows; // every advance row of the employee
};

struct AdvanceDecision
{
    std::optional<Refusal> refused;
    AdvanceRow row; // the row as it is written
    // The row's period before the write (an edit may move it; a delete names it).
    Period from;
    // A new advance into the period's cleared row rather than a new row.
    bool reuse = false;

    bool ok() const { return !refused; }
};

// A new advance, dated on the screen's date: refused while the employee has an advance still
// owed, of any period, or is not on record.
AdvanceDecision decideNewAdvance(const NewAdvanceFacts& facts, const QString& nip, const QDate& tanggal, qint64 jumlah);

// For an edit or a delete of an advance.
struct StoredAdvanceFacts
{
    std::optional<AdvanceRow> stored;
    // The periods of the salaries that recorded clearing from the row.
    QList<Period> clearedBy;
    // The employee has a row of the period an edit would move the advance to.
    bool targetTaken = false;
};

// An edit moves the advance to the screen's date and period with the amount typed. Refused when
// the row changed since the screen showed `shown`, when a row of the new period exists, and when
// salaries recorded clearing from it and the edit would contradict that record: moving it to
// another period, or giving a cleared advance another amount. The owed part of a row that
// salaries cleared before (a later advance of the same period) may still be changed.
AdvanceDecision decideAdvanceEdit(const StoredAdvanceFacts& facts, qint64 shown, const QDate& tanggal, qint64 jumlah);

// A delete: refused once any salary recorded clearing from the row, naming their periods.
AdvanceDecision decideAdvanceDelete(const StoredAdvanceFacts& facts);

} // namespace pg::loans
