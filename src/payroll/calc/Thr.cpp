// THR computed from months of 30 days, pro rata to the nearest rupiah, and its save decisions.

#include "payroll/calc/Thr.h"

#include <algorithm>

namespace pg::payroll {

namespace {

constexpr int DaysPerMonth = 30;

// Days from the entry date to the processing date, as the base for both lamaKerja and hitungThr so
// that the two count service alike: an invalid date on either side gives 0, and an entry date
// after the processing date is clamped to 0 by the max.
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
    // Doubling before dividing by 24 puts the half at +12. For example, 2.500.000 for 5 months
    // gives twice = 25.000.000, and (25.000.000 + 12) / 24 = 1.041.667. The negative branch
    // mirrors this, so halves go away from zero on both sides.
    return twice >= 0 ? (twice + 12) / 24 : -((-twice + 12) / 24);
}

ThrAmount hitungThr(qint64 gajiPokok, const QDate& masuk, const QDate& proses, AturanThr aturan)
{
    const qint64 days = daysOfService(masuk, proses);
    const int months = int(days / DaysPerMonth);
    qint64 thr = 0;
    switch (aturan) {
    // Entitlement here is by days, while the pro rata share is by whole 30-day months: 100 days
    // gives 3 months, so base × 3 ÷ 12. Under 90 days it stays 0, and from 360 days the 12 months
    // already give the full base.
    case AturanThr::TigaBulan:
        if (days >= 365)
            thr = gajiPokok;
        else if (days >= 90)
            thr = thrProRata(gajiPokok, months);
        break;
    // Here entitlement is by whole months: the first 30 days open it, and 12 months give the full
    // base.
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
    // A missing or negative amount is checked first, so it is never taken for "not entitled". The
    // year check applies only to new allowances.
    if (!thr || *thr < 0)
        return ThrRefusal::NotAnAmount;
    if (*thr == 0)
        return ThrRefusal::NotEntitled;
    if (isNew && savedThisYear)
        return ThrRefusal::AlreadySaved;
    return std::nullopt;
}

qint64 thrBase(qint64 gajiPokok, qint64 thr)
{
    return gajiPokok == 0 ? thr : gajiPokok;
}

namespace {

ThrDecision decided(const std::optional<ThrRefusal>& refused, const ThrRequest& request)
{
    ThrDecision decision;
    decision.refused = refused;
    if (!refused) {
        // Reached only without a refusal, and thrRefusal refuses a missing amount, so thr holds a
        // value here.
        decision.thr = *request.thr;
        decision.gajiPokok = thrBase(request.gajiPokok, decision.thr);
    }
    return decision;
}

} // namespace

ThrDecision decideNewThr(bool savedThisYear, const ThrRequest& request)
{
    return decided(thrRefusal(request.thr, true, savedThisYear), request);
}

ThrDecision decideThrEdit(bool stored, const ThrRequest& request)
{
    if (!stored)
        return decided(ThrRefusal::Gone, request);
    // isNew is false, so AlreadySaved never applies to an edit. The true passed for savedThisYear
    // is not read.
    return decided(thrRefusal(request.thr, false, true), request);
}

ThrDecision decideThrDelete(bool stored)
{
    // The only refusal for a delete is Gone. thr and gajiPokok stay 0.
    ThrDecision decision;
    if (!stored)
        decision.refused = ThrRefusal::Gone;
    return decision;
}

} // namespace pg::payroll
