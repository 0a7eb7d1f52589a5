// A joiner's or leaver's part month: the days paid by calendar or working days, amounts prorated.

#pragma once

#include "core/SalaryAmounts.h"

#include <QDate>
#include <QList>
#include <QSet>

#include <optional>

// The pay of an employee who joined or left during a month: the base salary and the two
// allowances paid for the days of the month the employee was employed, by calendar days or by
// working days, as the company chose. Widget-free and without the database: the salary screen,
// the posting and the mass run decide with the same functions.

namespace pg::payroll::prorata {

enum class Dasar
{
    Tidak, // the month's amounts are paid whole
    HariKalender, // days employed of the month's days
    HariKerja, // working days employed of the month's working days
};

struct Aturan
{
    Dasar dasar = Dasar::Tidak;
    // 5: Monday to Friday; 6: Monday to Saturday.
    int hariKerjaSeminggu = 6;
    // The public holidays the company keeps; a holiday that falls on a day off changes nothing.
    QSet<QDate> hariLibur;
};

// How many days of how many a prorated salary pays.
struct HariDibayar
{
    int dibayar = 0;
    int periode = 0;

    friend bool operator==(const HariDibayar&, const HariDibayar&) = default;
};

// The days a salary of the month (`tahun`, `bulan` 1..12) pays an employee who started on
// `tglKerja` (invalid when unknown) and left on the dates of `tanggalKeluar`. A leaving date is
// the first day not worked, as the resignation records it: leaving on the 15th pays the 1st to
// the 14th, leaving on the 1st of the next month pays the whole month. A leaving date before the
// start of the employment that covers the month belongs to an earlier one and is passed over.
//
// None when the salary is paid whole: the rule is Tidak, the employee was employed every day of
// the month (or every working day of it), or the month has no working day to divide by.
std::optional<HariDibayar> hariDibayar(
    const Aturan& aturan, int tahun, int bulan, const QDate& tglKerja, const QList<QDate>& tanggalKeluar);

// The part of a month's amount that the days pay: amount * dibayar / periode, rounded half up to
// the whole rupiah (exactly half a rupiah and more goes up, less goes down). Exact integer
// arithmetic; the amount is whole rupiah, never below 0.
qint64 bagian(qint64 amount, const HariDibayar& hari);

// The salary with its base salary, position allowance and transport prorated by the days; every
// other amount as it is (they are not earned by the day).
SalaryAmounts prorate(SalaryAmounts amounts, const HariDibayar& hari);

// "Dibayar 10 dari 22 hari", as the salary screen and the slip say it.
QString keterangan(const HariDibayar& hari);

} // namespace pg::payroll::prorata
