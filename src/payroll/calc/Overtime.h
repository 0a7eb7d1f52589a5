// Overtime pay of an employee's month: entries checked against the legal limits, pay, total.

#pragma once

#include "core/SalaryAmounts.h"
#include "payroll/calc/OvertimeRules.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// Overtime pay ("lembur") of one employee's month, by the rules of OvertimeRules.h: the month's
// entries checked against the legal limits, each entry's pay, the month's total. No database and
// no widgets: the salary screens, the overtime entries and their import call it.

namespace pg::payroll::overtime {

// How the fraction of 1/173 of the monthly wage is dealt with.
enum class Rounding
{
    // The hourly wage truncated to whole rupiah before it is multiplied, as the ministry's worked
    // examples do (5.000.000 ÷ 173 = 28.901,73 gives 28.901 an hour). The default.
    HourlyTruncated,
    // The exact fraction of wage × multiple × hours ÷ 173, rounded to the nearest rupiah (halves
    // up) once, for the month's total.
    ExactOnce,
};

// The company's overtime setting. The law names no default week; 6 days is the one it lists first
// (Pasal 21 ayat (2) huruf a), and the company's own choice is to be kept with its settings.
struct Settings
{
    WorkWeek week = WorkWeek::SixDays;
    Rounding rounding = Rounding::HourlyTruncated;
};

// One day's overtime. Hours are whole hours: the law pays "the first hour", "the eighth hour", so
// a part of an hour is no hour of its own. A fraction typed or imported is refused (see
// readHours), never rounded up or down in silence; the company decides whether a part counts and
// enters the whole hours it pays.
struct Entry
{
    QDate tanggal;
    int jam = 0;
    DayKind hari = DayKind::Kerja;
};

// Reads the hours of an entry: plain digits, 1 to 24, blanks around them ignored. A fraction
// ("2,5", "1.5") or anything else is refused with the reason in `reason` when given.
std::optional<int> readHours(QStringView text, QString* reason = nullptr);

// The monthly wage overtime is paid on (Pasal 32), in quarters of a rupiah, so that 75 % of any
// wage stays exact: GajiPokok + Tunjangan + Transport, or 75 % of those with the Insentif when that
// is more. The wage is taken as typed, also below the regional minimum: the program does not know
// the region's minimum, and Pasal 33 ayat (3) raises only a piece-rate wage to it.
struct Wage
{
    qint64 quarters = 0;
    bool wholeWage = false; // 75 % of the whole wage
};
// None when an amount lies outside 0..amount::Max.
std::optional<Wage> wage(const SalaryAmounts& amounts);
// 1/173 of the wage, truncated to whole rupiah.
qint64 hourlyWage(const Wage& wage);

// The multiple of the hourly wage a day's hours earn, in halves (the sum of each hour's multiple
// times two): 3 working-day hours give 3 + 4 + 4 = 11. The hours beyond the day's limit count
// nothing; the month's computation refuses them before.
int dayHalves(WorkWeek week, DayKind kind, int hours);

// An entry that cannot be paid, and why, in words the clerk reads, the date in the regional short
// format: "Tanggal 03-03-2026: lembur pada hari kerja paling lama 4 jam sehari (...), tertulis 5 jam."
struct Refusal
{
    int entry = -1; // the entry's place in the list given; -1 for the month as a whole
    QString reason;
};

struct Month
{
    qint64 total = 0; // whole rupiah
    int jam = 0; // the month's overtime hours
    // Each entry's pay, in the order of the entries given. They add up to the total exactly: each
    // is the rounded sum of the entries up to it (in date order) less the rounded sum before it.
    std::vector<qint64> upah;
    // Every entry refused, in the order given; when there is one, nothing is paid (total 0).
    std::vector<Refusal> refusals;

    bool computed() const { return refusals.empty(); }
};

// The overtime of a month (`year`, `month`) from its entries, on the month's salary amounts.
// Refused, each with the limit it breaks: an entry outside the month or without hours, a second
// entry of a date, more hours in a day than its table holds (4 on a working day, Pasal 26; 11, 9
// or 12 on a rest day or holiday, Pasal 31), and more than 18 working-day hours in a calendar week
// (Monday to Sunday, the week a date falls in wherever the month starts): every working-day entry
// from the one that takes the week past 18 hours on. A week that begins in the month before counts
// the working-day entries of those days too, given in `earlier` (checked for the week, never paid).
Month compute(int year, int month, const std::vector<Entry>& entries, const SalaryAmounts& amounts,
    const Settings& settings, const std::vector<Entry>& earlier = {});

} // namespace pg::payroll::overtime
