#include "payroll/calc/Salary.h"

#include "core/Amount.h"
#include "core/Format.h"
#include "core/Terbilang.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace pg::payroll {

// Every amount that reaches a salary is read, imported and stored within 0..amount::Max, so the
// totals and the net below are plain sums that cannot come near 64 bits: the bound is their
// overflow check.
static_assert(SalaryAmounts::Count * amount::Max < std::numeric_limits<qint64>::max() / 2);

qint64 Salary::incomeTotal() const
{
    return gajiPokok + tunjangan + transport + insentif + bonus + masukLain;
}

qint64 Salary::deductionTotal() const
{
    return iuranKoperasi + potonganKoperasi + jpk + pinjaman + kasbon + potonganKendaraan + absensi + keluarLain;
}

qint64 Salary::net() const
{
    return incomeTotal() - deductionTotal();
}

QString Salary::netInWords() const
{
    return rupiahInWords(net());
}

QString rupiahInWords(qint64 amount)
{
    if (amount < 0)
        return {};
    const auto words = terbilang(QString::number(amount), u"rupiah"_s);
    return words ? Format::properCase(*words) : QString();
}

} // namespace pg::payroll
