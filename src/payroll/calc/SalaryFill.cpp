// Filling a new or imported salary: base amounts chosen, references by grade and position.

#include "payroll/calc/SalaryFill.h"

namespace pg::payroll {

namespace {

// Treats 0 as "no amount" and falls back to b; any other value, negative included, is kept:
// firstNonZero(0, 1500000) gives 1500000.
qint64 firstNonZero(qint64 a, qint64 b)
{
    return a != 0 ? a : b;
}

void setBase(Salary& salary, const BaseAmounts& base)
{
    salary.gajiPokok = base.gajiPokok;
    salary.tunjangan = base.tunjangan;
    salary.transport = base.transport;
}

// Copies the three deduction amounts from the computed balances into the salary, so it must run
// after loan, vehicle and advances are set.
void setDeductions(FilledSalary& filled)
{
    filled.salary.pinjaman = filled.loan.deduction;
    filled.salary.potonganKendaraan = filled.vehicle.deduction;
    filled.salary.kasbon = filled.advances.total;
}

} // namespace

// IDs are stored upper-cased so referenceBase finds them whatever their case; adding the same ID
// again replaces the earlier amount.
void SalaryReferences::addGrade(const QString& idGolongan, qint64 gajiPokok)
{
    m_grades.insert(idGolongan.toUpper(), gajiPokok);
}

void SalaryReferences::addPosition(const QString& idJabatan, qint64 tunjangan, qint64 transport)
{
    m_positions.insert(idJabatan.toUpper(), {tunjangan, transport});
}

BaseAmounts SalaryReferences::referenceBase(const QString& idGolongan, const QString& idJabatan) const
{
    // A missing position gives the default pair {0, 0}, and a missing grade gives 0, so unknown
    // IDs leave their amounts at 0.
    const std::pair<qint64, qint64> allowances = m_positions.value(idJabatan.toUpper());
    return {m_grades.value(idGolongan.toUpper()), allowances.first, allowances.second};
}

BaseAmounts employeeBase(const BaseAmounts& employee, const BaseAmounts& reference)
{
    return {firstNonZero(employee.gajiPokok, reference.gajiPokok),
        firstNonZero(employee.tunjangan, reference.tunjangan), firstNonZero(employee.transport, reference.transport)};
}

BaseAmounts importedBase(const BaseAmounts& imported, const BaseAmounts& employee, const BaseAmounts& reference)
{
    // Falls back three levels: imported 0, employee 0 and reference 2000000 give 2000000.
    return {firstNonZero(imported.gajiPokok, firstNonZero(employee.gajiPokok, reference.gajiPokok)),
        firstNonZero(imported.tunjangan, firstNonZero(employee.tunjangan, reference.tunjangan)),
        firstNonZero(imported.transport, firstNonZero(employee.transport, reference.transport))};
}

FilledSalary newSalary(const BaseAmounts& employee, const BaseAmounts& reference, const DeductionBasis& basis, int year)
{
    FilledSalary filled;
    setBase(filled.salary, employeeBase(employee, reference));
    filled.loan = instalmentDue(basis.loan);
    filled.vehicle = instalmentDue(basis.vehicle);
    filled.advances = advancesDue(basis.advances, year);
    setDeductions(filled);
    return filled;
}

FilledSalary importedSalary(const Salary& line, const BaseAmounts& employee, const BaseAmounts& reference,
    const DeductionBasis& basis, int year)
{
    FilledSalary filled;
    // The whole line is copied first so its other amounts survive. setBase then overwrites the
    // three base amounts, and setDeductions overwrites the loan, vehicle and advance amounts,
    // replacing the line's kasbon.
    filled.salary = line;
    setBase(filled.salary, importedBase({line.gajiPokok, line.tunjangan, line.transport}, employee, reference));
    filled.loan = importedLoanInstalment(basis.loan, line.pinjaman);
    filled.vehicle = importedVehicleInstalment(basis.vehicle, line.potonganKendaraan);
    filled.advances = advancesDue(basis.advances, year);
    setDeductions(filled);
    return filled;
}

} // namespace pg::payroll
