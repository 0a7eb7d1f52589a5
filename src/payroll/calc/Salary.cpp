// A salary's totals and net summed by the catalogue's sides, and rupiah in words.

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

namespace {

qint64 sideTotal(const SalaryAmounts& amounts, SalarySide side)
{
    qint64 total = 0;
    for (const SalaryAmountInfo& info : salaryCatalogue) {
        if (info.side == side)
            total += amounts.*info.member;
    }
    return total;
}

} // namespace

qint64 Salary::incomeTotal() const
{
    return sideTotal(*this, SalarySide::Income);
}

qint64 Salary::deductionTotal() const
{
    return sideTotal(*this, SalarySide::Deduction);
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
