#include "payroll/calc/Thr.h"

#include <algorithm>

namespace pg::payroll {

namespace {

constexpr int DaysPerMonth = 30;

qint64 daysOfService(const QDate& masuk, const QDate& proses)
{
    if (!masuk.isValid() || !proses.isValid())
        return 0;
    return std::max<qint64>(masuk.daysTo(proses), 0);
}

} // namespace

int lamaKerja(const QDate& masuk, const QDate& proses)
{
    return int(daysOfService(masuk, proses) / DaysPerMonth);
}

qint64 thrProRata(qint64 gajiPokok, int months)
{
    // base × months ÷ 12 rounded to the nearest rupiah, halves away from zero, in integers so
    // that no base is off by a rupiah through a binary fraction.
    const qint64 twice = gajiPokok * months * 2;
    return twice >= 0 ? (twice + 12) / 24 : -((-twice + 12) / 24);
}

ThrAmount hitungThr(qint64 gajiPokok, const QDate& masuk, const QDate& proses, AturanThr aturan)
{
    const qint64 days = daysOfService(masuk, proses);
    const int months = int(days / DaysPerMonth);
    qint64 thr = 0;
    switch (aturan) {
    case AturanThr::TigaBulan:
        if (days >= 365)
            thr = gajiPokok;
        else if (days >= 90)
            thr = thrProRata(gajiPokok, months);
        break;
    case AturanThr::SatuBulan:
        if (months >= 12)
            thr = gajiPokok;
        else if (months >= 1)
            thr = thrProRata(gajiPokok, months);
        break;
    }
    return {months, thr};
}

std::optional<ThrRefusal> thrRefusal(const std::optional<qint64>& thr, bool isNew, bool savedThisYear)
{
    if (!thr || *thr < 0)
        return ThrRefusal::NotAnAmount;
    if (*thr == 0)
        return ThrRefusal::NotEntitled;
    if (isNew && savedThisYear)
        return ThrRefusal::AlreadySaved;
    return std::nullopt;
}

} // namespace pg::payroll
