// What a salary deducts: loan and vehicle instalments and outstanding advances, in whole rupiah.

#pragma once

#include <QList>
#include <QString>

#include <optional>

// The three debts a salary deducts: the instalment of a loan, the instalment of a vehicle loan
// (which works exactly like a loan), and every outstanding cash advance. Whole rupiah throughout;
// only a loan's monthly instalment keeps the fraction of its division.

namespace pg::payroll {

// A loan or a vehicle loan as its row holds it.
struct Loan
{
    QString kode;
    qint64 balance = 0; // still owed
    double instalment = 0; // amount ÷ tenor, with its fraction
    int tenor = 0; // number of monthly instalments

    // A loan is owed while its balance is above 0; a settled loan keeps its row at 0.
    bool isOutstanding() const { return balance > 0; }
};

// One cash advance row. Advances have no code of their own; the id names the row so that a
// salary can record which rows it cleared.
struct Advance
{
    qint64 id = 0;
    int year = 0; // the year the advance was given
    qint64 amount = 0; // still to be deducted; 0 once a salary cleared it

    bool isOutstanding() const { return amount > 0; }
};

// An advance row a salary cleared and the amount the row held then.
struct ClearedAdvance
{
    qint64 id = 0;
    qint64 amount = 0;

    friend bool operator==(const ClearedAdvance&, const ClearedAdvance&) = default;
};

// What one salary takes from a loan: the balance B before, the deduction D, and B − D after.
struct LoanDeduction
{
    QString kode; // empty when the employee owes no loan of this kind
    qint64 balance = 0;
    qint64 deduction = 0;

    bool hasLoan() const { return !kode.isEmpty(); }
    qint64 balanceAfter() const { return balance - deduction; }
    // The employee owes this loan and the salary deducts nothing from it: the screens say
    // "tidak dipotong" about it.
    bool isSkipped() const { return hasLoan() && balance > 0 && deduction == 0; }

    friend bool operator==(const LoanDeduction&, const LoanDeduction&) = default;
};

// What one salary takes from the advances: the total and the rows it clears.
struct AdvanceDeduction
{
    qint64 total = 0;
    QList<ClearedAdvance> cleared;
};

// The loan a salary deducts from: among the loans with a balance above 0, the one with the
// lowest code. None when every loan is settled.
std::optional<Loan> outstandingLoan(const QList<Loan>& loans);

// The automatic monthly instalment of a loan, in whole rupiah: the instalment rounded to the
// nearest rupiah (halves away from zero), never more than the balance. When what would be left
// is less than one rupiah per instalment of the tenor, it is only the rounding's remainder and
// this instalment takes it too, so that 1.000.000 over 3 is paid as 333.333, 333.333 and
// 333.334 rather than with a fourth instalment of 1 rupiah. 0 for a settled loan.
qint64 automaticInstalment(const Loan& loan);

// The loan lookup of a new salary (HitungPinjaman, and HitungKendaraan for the vehicle loan):
// the automatic instalment of the outstanding loan. No loan gives no deduction.
LoanDeduction instalmentDue(const std::optional<Loan>& loan);

// An amount the user typed into the loan or vehicle field: 0 (or less) deducts nothing and
// leaves the balance as it is; any other amount is deducted, but never more than the balance.
// A typed amount is the user's choice and is not rounded up to the remainder. No loan gives no
// deduction, whatever was typed.
LoanDeduction typedInstalment(const std::optional<Loan>& loan, qint64 typed);

// An amount the clerk entered into the salary screen's loan field: 0 deducts nothing and leaves
// the balance as it is; any other amount asks for the loan's automatic instalment (instalmentDue),
// whatever figure was typed. No loan gives no deduction.
LoanDeduction enteredLoanInstalment(const std::optional<Loan>& loan, qint64 entered);

// The loan deduction of an imported salary line: the line's amount when it is above 0, capped
// at the balance; otherwise the automatic instalment. No loan gives no deduction.
LoanDeduction importedLoanInstalment(const std::optional<Loan>& loan, qint64 imported);

// The vehicle deduction of an imported salary line: as for a loan, except that an imported
// amount of exactly 1 means that nothing is deducted this month. No vehicle loan gives no
// deduction: money is never deducted for a debt that is not there.
LoanDeduction importedVehicleInstalment(const std::optional<Loan>& loan, qint64 imported);

// The remaining balance a reprinted slip shows: the balance the salary's own instalment row
// recorded after that salary, so a slip of an old month shows what it showed then. A salary
// without an instalment row shows 0, which the slip prints as blanks.
qint64 printedBalance(const std::optional<qint64>& recordedBalanceAfter);

// The advances a salary of that year deducts: every outstanding advance given in that year or
// an earlier one, whatever the month, in full. The rows are cleared in the order given.
AdvanceDeduction advancesDue(const QList<Advance>& advances, int year);

// An amount the user typed into the advance field: 0 deducts and clears nothing; any other
// amount is replaced by the total of the outstanding advances, which are always cleared whole.
AdvanceDeduction typedAdvances(const QList<Advance>& advances, int year, qint64 typed);

} // namespace pg::payroll
