// The ledger: what saving, editing and deleting a salary do to the employee's loans and advances.

#pragma once

#include "payroll/calc/Deductions.h"
#include "payroll/calc/Salary.h"

#include <QList>
#include <QString>

#include <optional>

// What saving, editing and deleting a salary do to the employee's loans, vehicle loans and
// advances, decided without the database: the caller reads the employee's rows and the
// salary's recorded effects, asks for a decision, and writes exactly the rows the decision names
// in the salary's transaction. Because every change is derived from what the salary itself
// recorded, money is never deducted twice, and a delete gives back exactly what was taken.

namespace pg::payroll {

// An instalment row a salary wrote: the loan, the amount deducted, and the loan's balance
// after that deduction.
struct Instalment
{
    QString kode;
    qint64 amount = 0;
    qint64 balanceAfter = 0;

    friend bool operator==(const Instalment&, const Instalment&) = default;
};

// What a saved salary took from the employee's debts: its loan instalment row, its vehicle
// instalment row, and the advance rows it cleared with what each held. None of them for a
// salary that deducted nothing.
struct SalaryEffects
{
    std::optional<Instalment> loan;
    std::optional<Instalment> vehicle;
    QList<ClearedAdvance> advances;

    // The salary's loan, vehicle and advance deductions: what its amounts must hold.
    qint64 pinjaman() const { return loan ? loan->amount : 0; }
    qint64 potonganKendaraan() const { return vehicle ? vehicle->amount : 0; }
    qint64 kasbon() const;
    bool isEmpty() const { return !loan && !vehicle && advances.isEmpty(); }

    friend bool operator==(const SalaryEffects&, const SalaryEffects&) = default;
};

// One employee's loans, vehicle loans and advance rows as they stand now, settled ones
// included (a salary's instalment row may name a loan that the salary itself settled).
struct Ledger
{
    QList<Loan> loans;
    QList<Loan> vehicles;
    QList<Advance> advances;
};

// What a salary's deductions are computed from: the loan and vehicle loan it deducts from, with
// their balances before this salary, and the advances it can clear.
struct DeductionBasis
{
    std::optional<Loan> loan;
    std::optional<Loan> vehicle;
    QList<Advance> advances;
};

// A new salary deducts from the outstanding loan and vehicle loan (the lowest code among those
// with a balance) and clears the outstanding advances.
DeductionBasis basisForNew(const Ledger& now);

// An edited salary starts from the balances as they were before it: the loan its instalment
// row names, with the balance it has now plus what this salary deducted from it, so an edit
// never deducts twice. A salary that deducted no loan starts from the outstanding loan, as a new
// one does. A loan named by the row that no longer exists counts as owing only what this salary
// deducted: the edit can lower that deduction but not raise it, and writes no balance.
// The advances are those the salary cleared, with what each held; a salary that cleared none
// starts from the outstanding advances, as a new one does.
DeductionBasis basisForEdit(const SalaryEffects& saved, const Ledger& now);

// The deductions a salary asks for, as its fields hold them, and the salary's year (advances
// of later years are not due).
struct DeductionRequest
{
    qint64 pinjaman = 0;
    qint64 potonganKendaraan = 0;
    qint64 kasbon = 0;
    int year = 0;

    static DeductionRequest of(const Salary& salary, int year)
    {
        return {salary.pinjaman, salary.potonganKendaraan, salary.kasbon, year};
    }
};

// A balance a decision changes: from what was read to what must be written. The database adds
// delta() to the balance, which gives after when nothing else changed the row meanwhile.
struct BalanceChange
{
    QString kode;
    qint64 before = 0;
    qint64 after = 0;

    qint64 delta() const { return after - before; }
    friend bool operator==(const BalanceChange&, const BalanceChange&) = default;
};

// An advance row a decision changes. A give-back adds to the row and never overwrites it, since
// a cleared row may meanwhile hold a new advance.
struct AdvanceChange
{
    qint64 id = 0;
    qint64 before = 0;
    qint64 after = 0;

    qint64 delta() const { return after - before; }
    friend bool operator==(const AdvanceChange&, const AdvanceChange&) = default;
};

// What happens to the salary's instalment row of one kind of loan.
struct InstalmentRowAction
{
    enum class Kind
    {
        Keep, // nothing to write (no row, or the row stays as it is)
        Insert, // write row as the salary's new instalment row
        Update, // replace the salary's instalment row by row
        Remove, // delete the salary's instalment row (row is what it held)
    };
    Kind kind = Kind::Keep;
    Instalment row;
};

// The outcome of a save, edit or delete: the salary's effects afterwards, and every row to
// write so that the database matches them. Applied in one transaction with the salary row.
struct Posting
{
    // What the salary has taken after this step; empty after a delete. The salary row keeps
    // these deductions (applyTo), so the amounts and the instalment rows never disagree.
    SalaryEffects effects;
    // The loan and vehicle loan as the salary now deducts them: the balance it deducts from
    // (today's balance plus what this salary had taken), the deduction, and the balance that
    // leaves today, which the screens show. isSkipped() tells them to say "tidak dipotong".
    LoanDeduction loan;
    LoanDeduction vehicle;
    // Balances to write, by loan code; none when a balance stays as it is.
    std::optional<BalanceChange> loanBalance;
    std::optional<BalanceChange> vehicleBalance;
    // The salary's instalment rows.
    InstalmentRowAction loanRow;
    InstalmentRowAction vehicleRow;
    // Advance rows to write, by id.
    QList<AdvanceChange> advances;
    // The salary's record of cleared advances must be replaced by effects.advances.
    bool advanceRecordChanged = false;

    // Puts the decided loan, vehicle and advance deductions into the salary's amounts.
    void applyTo(Salary& salary) const;
};

// Saving a new salary: the loan and vehicle deductions asked for, each capped at its balance
// (0 deducts nothing and writes no instalment row); the outstanding advances of the salary's
// year and earlier cleared whole unless the advance deduction asked for is 0.
Posting decideSave(const Ledger& now, const DeductionRequest& request);

// Editing a saved salary: the same rules from the balances before this salary (basisForEdit).
// The loan the instalment row names is changed, by the difference only. A row is added when
// the salary now deducts and had none, and removed when its deduction becomes 0; an updated
// row's balance moves by the change of its deduction, so the row of an older month keeps that
// month's balance rather than taking today's. The advances
// the salary cleared stay cleared, unless the advance deduction asked for is 0, which gives
// them back.
Posting decideEdit(const SalaryEffects& saved, const Ledger& now, const DeductionRequest& request);

// Deleting a saved salary: every amount the salary took is given back to the very row it came
// from, and its instalment rows and its record of cleared advances go with it. A row that no
// longer exists gets nothing back.
Posting decideDelete(const SalaryEffects& saved, const Ledger& now);

} // namespace pg::payroll
