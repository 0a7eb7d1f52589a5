// An employee's tax year as a whole: its opening figures and its months computed again.

#pragma once

#include "db/TaxOpening.h"
#include "payroll/StatutoryPosting.h"

#include <QList>
#include <QString>

#include <optional>

// An employee's tax year as a whole: the figures it starts from beside the salaries
// (db::PajakAwal) and its statutory amounts computed again month by month. Widget-free; the
// screens and the command line call these.

namespace pg::payroll {

// Why the opening figures cannot be stored as they are, in the clerk's words; none when they can.
// Decided without the database.
std::optional<QString> pajakAwalSalah(const db::PajakAwal& row);

// The opening figures of the employee's year stored (replaced, or removed when `row` is none),
// with the audit entry, and the year's statutory amounts computed again (recomputeYear) in the
// same transaction. Refused, and nothing stored, when the figures are wrong or a month whose
// amounts they change is closed.
void simpanPajakAwal(const QString& nip, const QString& tahun, const std::optional<db::PajakAwal>& row);

// The employee's months of the year computed again in order, January first, each from the
// months before it as computed again (recomputeMonth), in the caller's transaction, which holds
// the employee's money. A month that comes to the same figures is left as it is, closed or not;
// one that changes in a closed month is refused, naming the month and who closed it. Returns the
// months (1..12) whose figures changed.
QList<int> recomputeYear(const QString& nip, const QString& tahun, const StatutorySetting& setting);

// What "Hitung ulang" did for one employee.
struct HasilHitungUlang
{
    QString nip;
    QList<int> bulanBerubah; // the months whose figures changed
    QString ditolak; // why nothing was changed for this employee; empty when it was done
};

// The year computed again for one employee, or for every employee with a salary or statutory
// figures of the year in the office (by name), or for every employee of the year: each employee
// in a transaction of his own, so that a closed month of one refuses only his. Refused (db::Refused)
// when the company does not compute the statutory amounts.
QList<HasilHitungUlang> hitungUlangTahun(
    const QString& tahun, const std::optional<QString>& nip, const std::optional<QString>& kantor);

} // namespace pg::payroll
