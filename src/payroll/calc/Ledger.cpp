// The ledger's decisions: the basis before a salary, each loan's outcome, the advances cleared.

#include "payroll/calc/Ledger.h"

#include <algorithm>

namespace pg::payroll {

namespace {

// A linear search by code; the pointer points into the list, so it is valid only while that list
// is unchanged.
const Loan* findRow(const QList<Loan>& loans, const QString& kode)
{
    for (const Loan& loan : loans) {
        if (loan.kode == kode)
            return &loan;
    }
    return nullptr;
}

// A linear search by id; as with loans, the pointer is valid only while the list is unchanged.
const Advance* findRow(const QList<Advance>& advances, qint64 id)
{
    for (const Advance& advance : advances) {
        if (advance.id == id)
            return &advance;
    }
    return nullptr;
}

// The loan of one kind an edit starts from (see basisForEdit).
std::optional<Loan> loanBefore(const std::optional<Instalment>& saved, const QList<Loan>& loans)
{
    // There is no saved instalment, so the basis is the outstanding loan with the lowest code, as
    // for a new salary.
    if (!saved)
        return outstandingLoan(loans);
    // The saved deduction is undone: a balance of 600 now with 400 saved gives a basis of 1000.
    if (const Loan* named = findRow(loans, saved->kode)) {
        Loan before = *named;
        before.balance += saved->amount;
        return before;
    }
    // When the row has vanished, it is rebuilt from the saved instalment, with a balance equal to
    // the saved amount and instalment and tenor 0.
    return Loan{saved->kode, saved->amount, 0, 0};
}

QList<Advance> advancesBefore(const QList<ClearedAdvance>& saved, const QList<Advance>& now)
{
    // When the salary cleared no advances, the current rows are used as they stand.
    if (saved.isEmpty())
        return now;
    // The rows are rebuilt from the amounts saved with the salary, because a cleared row now holds
    // 0.
    QList<Advance> before;
    for (const ClearedAdvance& cleared : saved) {
        const Advance* row = findRow(now, cleared.id);
        // The year only decides whether an advance is due; these were due when the salary
        // cleared them, and a vanished row's year is no longer known.
        before.append({cleared.id, row ? row->year : 0, cleared.amount});
    }
    return before;
}

// For one kind of loan: the deduction shown, the instalment saved with the salary, the stored
// balance change, and what happens to the instalment row.
struct LoanOutcome
{
    LoanDeduction deduction;
    std::optional<Instalment> effect;
    std::optional<BalanceChange> balance;
    InstalmentRowAction row;
};

LoanOutcome decideLoan(
    const std::optional<Instalment>& saved, const QList<Loan>& loans, qint64 requested, bool removing)
{
    LoanOutcome out;
    const std::optional<Loan> basis = loanBefore(saved, loans);
    // Removing forces 0, so nothing is deducted and the basis balance becomes the balance after.
    out.deduction = typedInstalment(basis, removing ? 0 : requested);
    // The balance changes only when the stored row differs from basis minus deduction: with 600
    // now, 400 saved and 300 asked, the basis is 1000 and the stored balance goes from 600 to 700.
    const Loan* current = basis ? findRow(loans, basis->kode) : nullptr;
    if (current && current->balance != out.deduction.balanceAfter())
        out.balance = BalanceChange{current->kode, current->balance, out.deduction.balanceAfter()};
    if (out.deduction.deduction > 0) {
        // The row records the balance after its own salary. An edit moves it by the change of
        // the deduction only: for the latest salary that is the balance now, and the row of an
        // older month keeps telling that month's story rather than taking today's balance.
        const qint64 after = saved ? std::max<qint64>(saved->balanceAfter + saved->amount - out.deduction.deduction, 0)
                                   : out.deduction.balanceAfter();
        // Here, with saved balanceAfter 600, amount 400 and a new deduction of 300, after is 700;
        // it never goes below 0.
        out.effect = Instalment{out.deduction.kode, out.deduction.deduction, after};
    }

    using Kind = InstalmentRowAction::Kind;
    // When none of these cases holds, row keeps its default action, so nothing is done to the
    // instalment row.
    if (saved && !out.effect)
        out.row = {Kind::Remove, *saved};
    else if (saved && *out.effect != *saved)
        out.row = {Kind::Update, *out.effect};
    else if (!saved && out.effect)
        out.row = {Kind::Insert, *out.effect};
    return out;
}

Posting decide(const SalaryEffects& saved, const Ledger& now, const DeductionRequest& request, bool removing)
{
    Posting posting;

    // The loan and the vehicle loan are decided alike, each from its own list and its own request
    // field.
    const LoanOutcome loan = decideLoan(saved.loan, now.loans, request.pinjaman, removing);
    posting.loan = loan.deduction;
    posting.effects.loan = loan.effect;
    posting.loanBalance = loan.balance;
    posting.loanRow = loan.row;

    const LoanOutcome vehicle = decideLoan(saved.vehicle, now.vehicles, request.potonganKendaraan, removing);
    posting.vehicle = vehicle.deduction;
    posting.effects.vehicle = vehicle.effect;
    posting.vehicleBalance = vehicle.balance;
    posting.vehicleRow = vehicle.row;

    const qint64 asked = removing ? 0 : request.kasbon;
    // A salary that cleared advances keeps the same rows for any nonzero request; a request of 0
    // gives each row still present its amount back, so a row at 0 with 250 cleared returns to 250.
    if (!saved.advances.isEmpty()) {
        if (asked != 0) {
            posting.effects.advances = saved.advances;
        } else {
            for (const ClearedAdvance& cleared : saved.advances) {
                if (const Advance* row = findRow(now.advances, cleared.id))
                    posting.advances.append({row->id, row->amount, row->amount + cleared.amount});
            }
            posting.advanceRecordChanged = true;
        }
    } else {
        // When the salary cleared nothing before, a nonzero request clears every due advance down
        // to 0, with entries of id, amount before and 0 after.
        const AdvanceDeduction due = typedAdvances(now.advances, request.year, asked);
        for (const ClearedAdvance& cleared : due.cleared)
            posting.advances.append({cleared.id, cleared.amount, 0});
        posting.effects.advances = due.cleared;
        posting.advanceRecordChanged = !due.cleared.isEmpty();
    }
    return posting;
}

} // namespace

qint64 SalaryEffects::kasbon() const
{
    // The amount of every cleared row is added, so a salary that cleared none gives 0.
    qint64 total = 0;
    for (const ClearedAdvance& cleared : advances)
        total += cleared.amount;
    return total;
}

DeductionBasis basisForNew(const Ledger& now)
{
    return {outstandingLoan(now.loans), outstandingLoan(now.vehicles), now.advances};
}

DeductionBasis basisForEdit(const SalaryEffects& saved, const Ledger& now)
{
    // The edit starts from the state before the salary: each saved deduction is undone and the
    // advances it cleared are restored.
    return {loanBefore(saved.loan, now.loans), loanBefore(saved.vehicle, now.vehicles),
        advancesBefore(saved.advances, now.advances)};
}

void Posting::applyTo(Salary& salary) const
{
    // Only the totals are copied; the balance changes and row actions stay in the Posting for the
    // caller to apply.
    salary.pinjaman = effects.pinjaman();
    salary.potonganKendaraan = effects.potonganKendaraan();
    salary.kasbon = effects.kasbon();
}

Posting decideSave(const Ledger& now, const DeductionRequest& request)
{
    // A new salary has no saved effects, so only the current ledger and the request decide.
    return decide({}, now, request, false);
}

Posting decideEdit(const SalaryEffects& saved, const Ledger& now, const DeductionRequest& request)
{
    return decide(saved, now, request, false);
}

Posting decideDelete(const SalaryEffects& saved, const Ledger& now)
{
    // Delete is an edit with removing set, so every saved deduction is undone and nothing new is
    // deducted.
    return decide(saved, now, {}, true);
}

} // namespace pg::payroll
