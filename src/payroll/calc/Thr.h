// THR: months of service, the allowance by the company's regulation, and the decision to write it.

#pragma once

#include "core/AturanThr.h"

#include <QDate>

#include <optional>

// The religious-holiday allowance (THR): how much of the base salary an employee receives,
// from the length of service on the processing date.

namespace pg::payroll {

// Which regulation the company applies (see core/AturanThr.h); the setting is kept with the
// company's settings.
using pg::AturanThr;

// The length of service in whole months of 30 days, from the entry date to the processing date,
// rounded down. An entry date after the processing date, or an unknown one, gives 0 months.
int lamaKerja(const QDate& masuk, const QDate& proses);

// The base salary for months of service out of twelve, to the nearest rupiah (halves up):
// 2.500.000 for 5 months gives 1.041.667.
qint64 thrProRata(qint64 gajiPokok, int months);

// The allowance and the months of service it was computed from.
struct ThrAmount
{
    int lamaKerja = 0;
    qint64 thr = 0;
};

// The allowance of an employee with that base salary and entry date, processed on that date,
// under the chosen rule (see AturanThr). Months are counted in 30 days, so twelve months
// (360 days) already give the full base salary under both rules.
ThrAmount hitungThr(qint64 gajiPokok, const QDate& masuk, const QDate& proses, AturanThr aturan);

// Why an allowance is not written.
enum class ThrRefusal
{
    NotAnAmount, // the allowance is no amount of rupiah, or below 0
    NotEntitled, // 0: the employee is not yet entitled; nothing is saved and the year stays open
    AlreadySaved, // a new allowance of a year for which the employee has one
    Gone, // the allowance an edit or a delete is of is no longer there
};

// Whether an allowance of `thr` (none: the box holds no amount) may be saved: for a new allowance
// (`isNew`), `savedThisYear` tells whether the employee has one of that year already.
std::optional<ThrRefusal> thrRefusal(const std::optional<qint64>& thr, bool isNew, bool savedThisYear);

// The base salary written with an allowance: the employee's, or for an employee without one (0)
// the allowance itself, which then stands in for it on the slip and in the report.
qint64 thrBase(qint64 gajiPokok, qint64 thr);

// An allowance as the clerk or the sheet gives it.
struct ThrRequest
{
    std::optional<qint64> thr; // the allowance; none: no amount of rupiah
    qint64 gajiPokok = 0; // the employee's base salary; an edit's: the one saved with the allowance
};

// What the caller writes, exactly, when the decision is not a refusal.
struct ThrDecision
{
    std::optional<ThrRefusal> refused;
    qint64 thr = 0;
    qint64 gajiPokok = 0; // thrBase of the request

    bool ok() const { return !refused; }
};

// A new allowance; `savedThisYear`: the employee has one of the request's year already. The
// caller reads that fact in the transaction that writes the decision.
ThrDecision decideNewThr(bool savedThisYear, const ThrRequest& request);
// An edit of the allowance shown; `stored`: it is still there.
ThrDecision decideThrEdit(bool stored, const ThrRequest& request);
// A delete of the allowance shown; `stored`: it is still there.
ThrDecision decideThrDelete(bool stored);

} // namespace pg::payroll
