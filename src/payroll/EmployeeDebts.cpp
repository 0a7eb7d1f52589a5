// Reading an employee's debts and a salary's effects, advance periods numbered for the ledger.

#include "payroll/EmployeeDebts.h"

#include "db/DbError.h"
#include "db/Loans.h"
#include "db/Payroll.h"
#include "payroll/calc/Periode.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace pg::payroll {

namespace {

QList<Loan> loansOf(const QList<db::Pinjaman>& rows)
{
    QList<Loan> loans;
    // Each row keeps its code, balance, instalment and tenor, in the order given.
    for (const db::Pinjaman& row : rows)
        loans.append({row.kode, row.sisa, row.jmlAngsuran, row.tenor});
    return loans;
}

// An instalment row as the salary recorded it. The amounts are whole rupiah; the column keeps
// a fraction only because a loan's instalment has one.
std::optional<Instalment> instalmentOf(const std::optional<db::Potongan>& row)
{
    if (!row)
        return std::nullopt;
    // std::llround rounds halves away from zero, so an instalment of 150000.5 is read as 150001.
    return Instalment{row->kode, std::llround(row->jmlAngsuran), std::llround(row->sisa)};
}

} // namespace

EmployeeDebts EmployeeDebts::read(const SalaryKey& salary)
{
    // The owed advances are numbered first, oldest first, so the saved cleared advances below
    // reuse their numbers, and a period no longer owed gets the next free number.
    EmployeeDebts book = readOwed(salary.nip);
    const auto savedOf = [&salary](db::JenisPinjaman jenis) {
        // An absent instalment row for a kind leaves that kind's saved instalment empty.
        return instalmentOf(db::potongan::find(jenis, salary.nip, salary.periode, salary.tahun));
    };
    book.m_saved.loan = savedOf(db::JenisPinjaman::Pinjaman);
    book.m_saved.vehicle = savedOf(db::JenisPinjaman::Kendaraan);
    for (const db::PotKasbon& row : db::potKasbon::ofSalary(salary.nip, salary.periode, salary.tahun))
        book.m_saved.advances.append({book.idOf(row.kasbonPeriode, row.kasbonTahun), row.jumlah});
    return book;
}

EmployeeDebts EmployeeDebts::readOwed(const QString& nip)
{
    return owed(db::loans::ofEmployee(db::JenisPinjaman::Pinjaman, nip),
        db::loans::ofEmployee(db::JenisPinjaman::Kendaraan, nip), db::kasbon::ofEmployee(nip));
}

EmployeeDebts EmployeeDebts::owed(
    const QList<db::Pinjaman>& loans, const QList<db::Pinjaman>& vehicles, QList<db::Kasbon> advances)
{
    EmployeeDebts book;
    book.m_ledger.loans = loansOf(loans);
    book.m_ledger.vehicles = loansOf(vehicles);
    // Oldest first: the order the advances are listed and cleared in.
    std::stable_sort(advances.begin(), advances.end(), [](const db::Kasbon& a, const db::Kasbon& b) {
        return Periode::fromText(a.periode, a.tahun) < Periode::fromText(b.periode, b.tahun);
    });
    for (const db::Kasbon& row : std::as_const(advances))
        book.m_ledger.advances.append({book.idOf(row.periode, row.tahun), row.tahun.toInt(), row.jmlKasbon});
    return book;
}

const EmployeeDebts::AdvancePeriod& EmployeeDebts::advancePeriod(qint64 id) const
{
    // Numbers start at 1, so both 0 and anything past the count throw.
    if (id < 1 || id > m_periods.size())
        throw db::DbError(u"No advance numbered %1"_s.arg(id));
    return m_periods.at(id - 1);
}

qint64 EmployeeDebts::idOf(const QString& periode, const QString& tahun)
{
    // A linear search; for example, with periods [A] known, A gives 1, and a new B is appended and
    // gets 2.
    for (qsizetype i = 0; i < m_periods.size(); ++i) {
        if (m_periods[i].periode.compare(periode, Qt::CaseInsensitive) == 0
            && m_periods[i].tahun.compare(tahun, Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    m_periods.append({periode, tahun});
    return m_periods.size();
}

} // namespace pg::payroll
