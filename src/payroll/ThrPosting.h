#pragma once

#include "db/Audit.h"
#include "db/Thr.h"
#include "payroll/StatutoryPosting.h"

#include <optional>

// Saving, editing and deleting a THR with what it does to the tax of its month: the THR row with
// its audit entry, and the month computed again (recomputeMonth in payroll/StatutoryPosting.h):
// the salary of the month with the THR in its gross income, or, in a month without a salary, the
// THR taxed on its own. Each call is one transaction, or part of the caller's when one is open
// (the THR screen's, the import's); the THR year's closure, the month's and the one THR of an
// employee and year are checked inside it. Refusals are db::Refused with the clerk's words: a
// closed year or month (PeriodClosed), a second THR of the year (KeyTaken), an amount the THR
// rules refuse (payroll/calc/Thr.h). Widget-free, for the THR screen and the THR import.

namespace pg::payroll {

// A new THR. `setting` is the company's statutory setting, read in the transaction when none is
// given; `action` is the audit entry's (the import's own).
void saveThr(const db::Thr& row, const std::optional<StatutorySetting>& setting = std::nullopt,
    db::audit::Action action = db::audit::Action::Save);
// A saved THR changed: every column but NIP and Tahun. Both its old month and its new one are
// computed again when its Periode moves.
void editThr(const db::Thr& row);
// The employee's THR of that year removed; a year without one fails (db::DbError).
void deleteThr(const QString& nip, const QString& tahun);

// The THR import's writes, one line after another in the import's transaction: the statutory
// setting is read once, at the first line.
class ThrImport
{
public:
    void insert(const db::Thr& row);

private:
    std::optional<StatutorySetting> m_setting;
};

} // namespace pg::payroll
