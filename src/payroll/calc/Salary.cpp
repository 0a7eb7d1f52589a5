#include "payroll/calc/Salary.h"

#include "core/Format.h"
#include "core/Terbilang.h"

using namespace Qt::StringLiterals;

namespace pg::payroll {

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
