// Loan instalments rounded and capped at the balance, typed and imported deductions, advances due.

#include "payroll/calc/Deductions.h"

#include <algorithm>
#include <cmath>

namespace pg::payroll {

namespace {

// The instalment as whole rupiah, halves away from zero. An instalment without a value (a
// division by a tenor of 0) or below 0 deducts nothing automatically.
qint64 roundedInstalment(double instalment, qint64 balance)
{
    if (!std::isfinite(instalment) || instalment <= 0)
        return 0;
    // Compared before converting: an instalment beyond the balance is capped anyway, and a
    // huge double must not overflow the conversion.
    if (instalment >= double(balance))
        return balance;
    return std::min<qint64>(std::llround(instalment), balance);
}

LoanDeduction capped(const Loan& loan, qint64 amount)
{
    return {loan.kode, loan.balance, std::clamp<qint64>(amount, 0, std::max<qint64>(loan.balance, 0))};
}

} // namespace

std::optional<Loan> outstandingLoan(const QList<Loan>& loans)
{
    std::optional<Loan> found;
    for (const Loan& loan : loans) {
        if (loan.isOutstanding() && (!found || loan.kode < found->kode))
            found = loan;
    }
    return found;
}

qint64 automaticInstalment(const Loan& loan)
{
    if (!loan.isOutstanding())
        return 0;
    const qint64 deduction = roundedInstalment(loan.instalment, loan.balance);
    if (loan.balance - deduction < qint64(std::max(loan.tenor, 0)))
        return loan.balance;
    return deduction;
}

LoanDeduction instalmentDue(const std::optional<Loan>& loan)
{
    if (!loan)
        return {};
    return {loan->kode, loan->balance, automaticInstalment(*loan)};
}

LoanDeduction typedInstalment(const std::optional<Loan>& loan, qint64 typed)
{
    if (!loan)
        return {};
    return capped(*loan, typed);
}

LoanDeduction enteredLoanInstalment(const std::optional<Loan>& loan, qint64 entered)
{
    return entered != 0 ? instalmentDue(loan) : typedInstalment(loan, 0);
}

LoanDeduction importedLoanInstalment(const std::optional<Loan>& loan, qint64 imported)
{
    if (!loan)
        return {};
    return imported > 0 ? capped(*loan, imported) : instalmentDue(loan);
}

LoanDeduction importedVehicleInstalment(const std::optional<Loan>& loan, qint64 imported)
{
    if (imported == 1)
        return loan ? LoanDeduction{loan->kode, loan->balance, 0} : LoanDeduction{};
    return importedLoanInstalment(loan, imported);
}

qint64 printedBalance(const std::optional<qint64>& recordedBalanceAfter)
{
    return recordedBalanceAfter.value_or(0);
}

AdvanceDeduction advancesDue(const QList<Advance>& advances, int year)
{
    AdvanceDeduction due;
    for (const Advance& advance : advances) {
        if (advance.isOutstanding() && advance.year <= year) {
            due.total += advance.amount;
            due.cleared.append({advance.id, advance.amount});
        }
    }
    return due;
}

AdvanceDeduction typedAdvances(const QList<Advance>& advances, int year, qint64 typed)
{
    if (typed == 0)
        return {};
    return advancesDue(advances, year);
}

} // namespace pg::payroll
