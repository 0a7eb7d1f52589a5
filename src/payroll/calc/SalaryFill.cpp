#include "payroll/calc/SalaryFill.h"

namespace pg::payroll {

namespace {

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

void setDeductions(FilledSalary& filled)
{
    filled.salary.pinjaman = filled.loan.deduction;
    filled.salary.potonganKendaraan = filled.vehicle.deduction;
    filled.salary.kasbon = filled.advances.total;
}

} // namespace

BaseAmounts employeeBase(const BaseAmounts& employee, const BaseAmounts& reference)
{
    return {firstNonZero(employee.gajiPokok, reference.gajiPokok),
        firstNonZero(employee.tunjangan, reference.tunjangan), firstNonZero(employee.transport, reference.transport)};
}

BaseAmounts importedBase(const BaseAmounts& imported, const BaseAmounts& employee, const BaseAmounts& reference)
{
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
    filled.salary = line;
    setBase(filled.salary, importedBase({line.gajiPokok, line.tunjangan, line.transport}, employee, reference));
    filled.loan = importedLoanInstalment(basis.loan, line.pinjaman);
    filled.vehicle = importedVehicleInstalment(basis.vehicle, line.potonganKendaraan);
    filled.advances = advancesDue(basis.advances, year);
    setDeductions(filled);
    return filled;
}

} // namespace pg::payroll
