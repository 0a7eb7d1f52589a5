#pragma once

#include "db/Payroll.h"
#include "payroll/EmployeeDebts.h"
#include "payroll/StatutoryPosting.h"
#include "payroll/calc/Ledger.h"
#include "payroll/calc/Salary.h"
#include "payroll/calc/SalaryFill.h"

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

// A new salary from an imported line, as the mass run saves it: the line's amounts with the base
// amounts chosen by importedBase, the loan and vehicle deductions from the line's amounts capped
// at the balances, and the outstanding advances in place of the line's advance amount
// (importedSalary), all from the debts as they are read in the save's own transaction; then saved
// as saveSalary saves. The stored deductions are in the result. The statutory amounts are computed
// with `setting`, which the caller read inside the transaction this save runs in (the mass run's
// batch), so that a run reads the company's setting and tables once for each batch; the
// year-to-date is still read in the save's own savepoint.
//
// `openChecked` says the caller has found the salary's month open for the salary's office inside
// the transaction this save runs in (the mass run asks once for each batch, holding the write
// lock to its commit); otherwise the save asks itself.
enum class MonthOpen
{
    CheckHere,
    CheckedByCaller,
};
PostingResult saveImportedSalary(const db::Gaji& line, const BaseAmounts& employee, const BaseAmounts& reference,
    const StatutorySetting& setting, MonthOpen openChecked = MonthOpen::CheckHere);

// A saved salary changed: the Gaji row (every column but NIP, TglGaji, Periode and Tahun; exactly
// one row), the employee's base amounts, then the loan, vehicle loan and advances from the
// balances as they were before this salary, so an edit never deducts twice.
PostingResult editSalary(const db::Gaji& salary);

// A saved salary removed: every amount it took goes back to the row it came from, its instalment
// rows and its record of cleared advances go, then the Gaji row (exactly one row).
PostingResult deleteSalary(const SalaryKey& key);

// The fourteen amounts of a salary row, and the other way round.
Salary amountsOf(const db::Gaji& row);
void setAmounts(db::Gaji& row, const Salary& salary);

} // namespace pg::payroll
