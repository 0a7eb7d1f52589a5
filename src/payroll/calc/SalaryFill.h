// How a salary's amounts are filled: base amounts from employee, references or an imported line.

#pragma once

#include "payroll/calc/Deductions.h"
#include "payroll/calc/Ledger.h"
#include "payroll/calc/Salary.h"

#include <QHash>
#include <QString>

#include <utility>

// The ways a salary's amounts are filled before the user or the mass run saves it. A saved
// salary needs no filling: its Salary is its stored amounts.

namespace pg::payroll {

// The three base amounts: base salary, position allowance and transport allowance. They come
// from the employee's record, from the references (the grade's base salary, the position's two
// allowances; a grade or position that does not exist leaves its amounts at 0), or from an
// imported line.
struct BaseAmounts
{
    qint64 gajiPokok = 0;
    qint64 tunjangan = 0;
    qint64 transport = 0;

    friend bool operator==(const BaseAmounts&, const BaseAmounts&) = default;
};

// The references of the base amounts: the grades' base salaries and the positions' two
// allowances, by ID. IDs compare without regard to letter case, as the tables compare them.
class SalaryReferences
{
public:
    void addGrade(const QString& idGolongan, qint64 gajiPokok);
    void addPosition(const QString& idJabatan, qint64 tunjangan, qint64 transport);

    // The reference of an employee of that grade and position, for the single salary screen and
    // the mass run alike: a grade or position that does not exist leaves its amounts at 0.
    BaseAmounts referenceBase(const QString& idGolongan, const QString& idJabatan) const;

private:
    QHash<QString, qint64> m_grades;
    QHash<QString, std::pair<qint64, qint64>> m_positions;
};

// A new salary's base amounts: each the employee's own, or the reference's when the employee's
// is 0. The grade's and position's amounts thus serve only until the employee's first salary
// gives the employee amounts of its own.
BaseAmounts employeeBase(const BaseAmounts& employee, const BaseAmounts& reference);

// An imported line's base amounts, each chosen among the imported amount, the employee's and the
// reference: the imported amount when it is not 0, else the employee's when it is not 0, else
// the reference. An imported 0 never wipes out an amount the employee has.
BaseAmounts importedBase(const BaseAmounts& imported, const BaseAmounts& employee, const BaseAmounts& reference);

// A salary ready to be shown and saved, with the loan, vehicle and advance deductions it holds
// and the balances they come from.
struct FilledSalary
{
    Salary salary;
    LoanDeduction loan;
    LoanDeduction vehicle;
    AdvanceDeduction advances;
};

// A new salary on the single screen: the base amounts from the employee (employeeBase), the
// automatic loan and vehicle instalments, and the outstanding advances of the salary's year and
// earlier. Every other amount is 0, for the user to type.
FilledSalary newSalary(
    const BaseAmounts& employee, const BaseAmounts& reference, const DeductionBasis& basis, int year);

// A salary from an imported line for the mass run: the base amounts by importedBase, the other
// income and deduction amounts from the line, the loan and vehicle deductions from the line's
// amounts (importedLoanInstalment, importedVehicleInstalment), and the outstanding advances in
// place of the line's advance amount, which is never used.
FilledSalary importedSalary(const Salary& line, const BaseAmounts& employee, const BaseAmounts& reference,
    const DeductionBasis& basis, int year);

} // namespace pg::payroll
