// The rules of overtime pay as PP 35/2021 fixes them: day kinds, work weeks, bands and limits.

#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <optional>
#include <span>

// The rules of overtime pay ("upah kerja lembur") as the law fixes them, kept in one place so that
// each figure can be held against its source:
//
//   Peraturan Pemerintah Nomor 35 Tahun 2021 tentang Perjanjian Kerja Waktu Tertentu, Alih Daya,
//   Waktu Kerja dan Waktu Istirahat, dan Pemutusan Hubungan Kerja (PP 35/2021):
//   - Pasal 26 ayat (1): overtime at most 4 hours a day and 18 hours a week; ayat (2): those limits
//     leave out overtime on the weekly rest day and on public holidays.
//   - Pasal 31 ayat (1): on a working day the first hour at 1,5 times the hourly wage, each later
//     hour at 2 times.
//   - Pasal 31 ayat (2): on the weekly rest day or a public holiday, for 6 working days and 40 hours
//     a week: (a) hours 1 to 7 at 2 times, the 8th at 3 times, the 9th to 11th at 4 times; (b) when
//     the public holiday falls on the shortest working day, hours 1 to 5 at 2 times, the 6th at 3
//     times, the 7th to 9th at 4 times.
//   - Pasal 31 ayat (3): the same for 5 working days and 40 hours a week: hours 1 to 8 at 2 times,
//     the 9th at 3 times, the 10th to 12th at 4 times.
//   - Pasal 32 ayat (1) and (2): overtime is paid on the monthly wage; the hourly wage is 1/173 of
//     it (52 weeks × 40 hours ÷ 12 months = 173,3 hours, taken as 173).
//   - Pasal 32 ayat (3) and (4): the monthly wage is the base pay with the fixed allowances; when
//     there are allowances that are not fixed and the base pay with the fixed allowances is less
//     than 75 % of the whole wage, 75 % of the whole wage.
//   - Pasal 33: the monthly wage of day labourers (the day's wage × 25 or × 21) and of piece-rate
//     workers (the average of the last 12 months, at least the regional minimum wage). Neither is
//     paid through this program: its salaries are monthly.
//
// The ministry of manpower's worked examples (Kementerian Ketenagakerjaan, on its official
// Instagram account @kemnaker, 30 December 2024 and before Lebaran 2025; quoted in the press, e.g.
// Okezone Economy, 2 April 2025, "Begini Cara Menghitung Upah Lembur Pekerja yang Masuk saat
// Lebaran", economy.okezone.com/read/2025/04/02/622/3127843), each on a monthly wage (base pay and
// fixed allowances) of Rp5.000.000, hourly wage 1/173 × 5.000.000 = Rp28.901 (the fraction
// dropped):
//   - 6 working days a week, 9 hours on a public holiday not on the shortest working day:
//     7 × 2 × 28.901 + 1 × 3 × 28.901 + 1 × 4 × 28.901 = Rp606.921;
//   - the same on the shortest working day, 8 hours:
//     5 × 2 × 28.901 + 1 × 3 × 28.901 + 2 × 4 × 28.901 = Rp606.921;
//   - 5 working days a week, 10 hours on a public holiday:
//     8 × 2 × 28.901 + 1 × 3 × 28.901 + 1 × 4 × 28.901 = Rp664.723.
// The computation (Overtime.h) follows them: the hourly wage is truncated to whole rupiah before
// it is multiplied, unless the company chooses the exact fraction.

namespace pg::payroll::overtime {

// The kind of day an overtime entry was worked on, as an entry or a sheet names it.
enum class DayKind
{
    Kerja, // "kerja": a working day, overtime after the day's working hours
    Istirahat, // "istirahat": the weekly rest day
    Libur, // "libur": a public holiday
    LiburPendek, // "libur-pendek": a public holiday falling on the shortest working day
};
constexpr int DayKindCount = 4;

// The company's working week (PP 35/2021 Pasal 21 ayat (2)): 6 days of 7 hours or 5 days of 8
// hours, 40 hours either way.
enum class WorkWeek
{
    SixDays,
    FiveDays,
};

// Consecutive overtime hours of a day paid at one multiple of the hourly wage. The multiple is
// kept in halves, so that the 1,5 of the first hour on a working day stays an integer (3).
struct Band
{
    int hours = 0;
    int halves = 0;
};

// Pasal 31 ayat (1), cut at the 4 hours a day of Pasal 26 ayat (1): the table ends where the
// law's limit does, so an hour past it has no multiple and is refused.
inline constexpr std::array<Band, 2> WorkingDayBands = {{{1, 3}, {3, 4}}};
// Pasal 31 ayat (2) huruf a.
inline constexpr std::array<Band, 3> SixDayRestBands = {{{7, 4}, {1, 6}, {3, 8}}};
// Pasal 31 ayat (2) huruf b.
inline constexpr std::array<Band, 3> SixDayShortestBands = {{{5, 4}, {1, 6}, {3, 8}}};
// Pasal 31 ayat (3). A 5-day week has no shorter working day (every day has 8 hours), so a
// holiday the clerk marks "libur-pendek" there is paid and limited as any other holiday.
inline constexpr std::array<Band, 3> FiveDayRestBands = {{{8, 4}, {1, 6}, {3, 8}}};

// Pasal 26 ayat (1).
constexpr int WorkingDayLimit = 4;
constexpr int WorkingWeekLimit = 18;
// Pasal 32 ayat (2).
constexpr qint64 HoursPerMonth = 173;
// Pasal 32 ayat (4): 75 % as a fraction.
constexpr qint64 WholeWageNumerator = 3;
constexpr qint64 WholeWageDenominator = 4;

// The bands of a day of that kind under that working week.
constexpr std::span<const Band> bands(WorkWeek week, DayKind kind)
{
    if (kind == DayKind::Kerja)
        return WorkingDayBands;
    if (week == WorkWeek::FiveDays)
        return FiveDayRestBands;
    return kind == DayKind::LiburPendek ? std::span<const Band>(SixDayShortestBands)
                                        : std::span<const Band>(SixDayRestBands);
}

// The most overtime hours one day of that kind may hold: the last hour of its table.
constexpr int dayLimit(WorkWeek week, DayKind kind)
{
    int hours = 0;
    for (const Band& band : bands(week, kind))
        hours += band.hours;
    return hours;
}

static_assert(dayLimit(WorkWeek::SixDays, DayKind::Kerja) == WorkingDayLimit);
static_assert(dayLimit(WorkWeek::SixDays, DayKind::Libur) == 11);
static_assert(dayLimit(WorkWeek::SixDays, DayKind::LiburPendek) == 9);
static_assert(dayLimit(WorkWeek::FiveDays, DayKind::Istirahat) == 12);

// The article a day's table and limit come from, as a refusal cites it:
// "PP 35/2021 Pasal 31 ayat (2) huruf a".
QString article(WorkWeek week, DayKind kind);

// "kerja", "istirahat", "libur", "libur-pendek": the names an entry and an imported sheet use.
QString dayKindName(DayKind kind);
// The name in any letter case, blanks around it ignored; none for any other text.
std::optional<DayKind> dayKindFromName(QStringView text);
// What the day is called in a sentence: "hari kerja", "hari istirahat mingguan", "hari libur
// resmi", "hari libur resmi pada hari kerja terpendek".
QString dayKindCaption(DayKind kind);
// "6 hari kerja seminggu", "5 hari kerja seminggu".
QString workWeekCaption(WorkWeek week);

} // namespace pg::payroll::overtime
