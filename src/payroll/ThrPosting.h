// The THR posting: saving, editing and deleting a THR, with its month's tax computed again.

#pragma once

#include "core/PostingStep.h"
#include "db/Audit.h"
#include "db/Thr.h"
#include "payroll/StatutoryPosting.h"
#include "payroll/calc/Thr.h"

#include <optional>

// Saving, editing and deleting a THR with what it does to the tax of its month: the only writes
// of THR rows but the employee's delete, which takes the employee's every year with it. Each call reads the facts its
// decision needs (payroll/calc/Thr.h), asks for the decision and, with Step::Write, writes exactly the row decided with
// its audit entry, and computes the month again (recomputeMonth in payroll/StatutoryPosting.h): the salary of the month
// with the THR in its gross income, or, in a month without a salary, the THR taxed on its own.
// The facts are read inside the write's transaction (the caller's when one is open: the THR
// screen's, the import's), so the one THR of an employee and year is asked again where it counts.
// A refused write writes nothing and returns the refusal. The THR year's closure and the month's
// throw db::Refused (PeriodClosed) from inside the transaction, with the clerk's words. Widget-free,
// for the THR screen and the THR import.

namespace pg::payroll {

using Step = PostingStep;

// `row` is the THR as the screen or the sheet holds it: the employee's columns, the base salary
// (the employee's; for an edit the one saved with the THR), the month, the year and the months of
// service. `thr` is the allowance given, none when it is no amount of rupiah; the THR and the base
// salary written are the decision's. `setting` is the company's statutory setting, read in the
// transaction when none is given; `action` is the audit entry's (the import's own).
ThrDecision newThr(const db::Thr& row, const std::optional<qint64>& thr, Step step,
    const std::optional<StatutorySetting>& setting = std::nullopt, db::audit::Action action = db::audit::Action::Save);
// A saved THR changed: every column but NIP and Tahun. Both its old month and its new one are
// computed again when its Periode moves.
ThrDecision editThr(const db::Thr& row, const std::optional<qint64>& thr, Step step);
// The employee's THR of that year removed; the employee's other years stay.
ThrDecision deleteThr(const QString& nip, const QString& tahun, Step step);

// A refusal in the words of the import (and of a write refused for want of a screen of its own).
QString thrRefusalText(ThrRefusal refusal, const db::Thr& row);

// The THR import's writes, one line after another in the import's transaction: the statutory
// setting is read once, at the first line. A line the rules refuse throws db::Refused with
// thrRefusalText, a second THR of the year with the reason KeyTaken.
class ThrImport
{
public:
    void insert(const db::Thr& row);

private:
    std::optional<StatutorySetting> m_setting;
};

} // namespace pg::payroll
