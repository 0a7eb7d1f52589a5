// Overtime computed: hours read, the wage and hourly wage, day and week limits, rounded pay.

#include "payroll/calc/Overtime.h"

#include "core/Amount.h"
#include "core/Format.h"

#include <QMap>
#include <QSet>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pg::payroll::overtime {

namespace {

// The most hours readHours accepts; compute checks each entry separately against the lower limit
// of its own day's table.
constexpr int MaxHoursText = 24;

// Only ASCII 0 to 9 count, so digits of other scripts, which QChar::isDigit would accept, are
// refused as not a number.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The Monday of the calendar week a date falls in: the week of Pasal 26's 18 hours.
QDate weekStart(const QDate& date)
{
    // QDate::dayOfWeek gives 1 for Monday through 7 for Sunday, so a Sunday moves back 6 days and
    // a Monday stays where it is.
    return date.addDays(1 - date.dayOfWeek());
}

// The pay of `halves` half-multiples of the hourly wage, rounded to whole rupiah, halves up.
// None when it does not fit 64 bits.
std::optional<qint64> roundedPay(const Wage& wage, Rounding rounding, qint64 halves)
{
    if (rounding == Rounding::HourlyTruncated) {
        // hourly × halves ÷ 2: only the 1,5 of a working day's first hour on an odd hourly wage
        // leaves a half rupiah.
        const std::optional<qint64> twice = amount::multiply(hourlyWage(wage), halves);
        if (!twice)
            return std::nullopt;
        // Adding 1 before halving rounds a half rupiah up: hourly 28.901 × 3 halves = 86.703, and
        // (86.703 + 1) / 2 = 43.352 for 43.351,5.
        return (*twice + 1) / 2;
    }
    // quarters ÷ 4 ÷ 173 × halves ÷ 2, in one division.
    constexpr qint64 Denominator = WholeWageDenominator * HoursPerMonth * 2;
    // Every multiplication and addition is checked, so an overflow at any step gives none.
    const std::optional<qint64> numerator = amount::multiply(wage.quarters, halves);
    if (!numerator)
        return std::nullopt;
    const std::optional<qint64> twice = amount::multiply(*numerator, 2);
    if (!twice)
        return std::nullopt;
    const std::optional<qint64> shifted = amount::add(*twice, Denominator);
    if (!shifted)
        return std::nullopt;
    // (2n + D) / 2D is n / D plus one half, floored. For example, 20.000.000 quarters
    // (Rp5.000.000) × 3 halves gives 60.000.000 / 1.384 = 43.352,6, and (120.000.000 + 1.384) /
    // 2.768 = 43.353.
    return *shifted / (2 * Denominator);
}

// Rest days also name the work week, since their limit and article depend on it, while the
// working-day limit is the same for both weeks.
QString dayLimitReason(WorkWeek week, DayKind kind, int hours)
{
    const QString day = kind == DayKind::Kerja ? dayKindCaption(kind)
                                               : u"%1 dengan %2"_s.arg(dayKindCaption(kind), workWeekCaption(week));
    return u"lembur pada %1 paling lama %2 jam sehari (%3), tertulis %4 jam."_s.arg(
        day, QString::number(dayLimit(week, kind)), article(week, kind), QString::number(hours));
}

} // namespace

std::optional<int> readHours(QStringView text, QString* reason)
{
    // Writes the reason only when a pointer was given, and always returns none.
    const auto refuse = [reason](const QString& why) -> std::optional<int> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return refuse(u"Jam lembur kosong."_s);
    qsizetype end = 0;
    while (end < trimmed.size() && isDigit(trimmed[end]))
        ++end;
    const QStringView whole = trimmed.left(end);
    const QStringView rest = trimmed.mid(end);
    // The whole part needs at least one digit, and anything after it must start with a comma or
    // dot, so "abc", ",5" and "2 jam" are refused here.
    if (whole.isEmpty() || (!rest.isEmpty() && rest[0] != u',' && rest[0] != u'.'))
        return refuse(u"Jam lembur \"%1\" bukan angka."_s.arg(trimmed.toString()));
    if (!rest.isEmpty()) {
        const QStringView fraction = rest.mid(1);
        // A separator must be followed by digits only, so "3," and "3,x" are refused.
        if (fraction.isEmpty() || !std::all_of(fraction.begin(), fraction.end(), isDigit))
            return refuse(u"Jam lembur \"%1\" bukan angka."_s.arg(trimmed.toString()));
        // A fraction made only of zeros is accepted and dropped, so "3,00" and "3.0" read as 3,
        // while "2,5" is refused.
        if (!std::all_of(fraction.begin(), fraction.end(), [](QChar c) { return c == u'0'; })) {
            return refuse(
                u"Jam lembur \"%1\" memuat pecahan jam: lembur dihitung per jam penuh."_s.arg(trimmed.toString()));
        }
    }
    // At most two digits are allowed, checked before toInt, so "007" is refused even though its
    // value is 7; "0" and "00" fail the lower bound.
    if (whole.size() > 2 || whole.toInt() < 1 || whole.toInt() > MaxHoursText)
        return refuse(u"Jam lembur \"%1\" harus antara 1 dan %2."_s.arg(trimmed.toString()).arg(MaxHoursText));
    return whole.toInt();
}

std::optional<Wage> wage(const SalaryAmounts& amounts)
{
    // If any one amount is outside its bounds, the whole wage is none, before anything is added.
    for (const qint64 value : {amounts.gajiPokok, amounts.tunjangan, amounts.transport, amounts.insentif}) {
        if (!amount::inBounds(value))
            return std::nullopt;
    }
    // Four amounts of at most amount::Max, times 4: far inside 64 bits.
    const qint64 fixed = amounts.gajiPokok + amounts.tunjangan + amounts.transport;
    const qint64 whole = fixed + amounts.insentif;
    const qint64 fixedQuarters = fixed * WholeWageDenominator;
    const qint64 wholeQuarters = whole * WholeWageNumerator;
    // Comparing fixed × 4 with whole × 3 tests fixed < 75 % of whole without a fraction. Base
    // 3.000.000 with insentif 2.000.000 gives 12.000.000 < 15.000.000, so the wage is 15.000.000
    // quarters (Rp3.750.000); on a tie the fixed wage is kept.
    if (fixedQuarters < wholeQuarters)
        return Wage{wholeQuarters, true};
    return Wage{fixedQuarters, false};
}

qint64 hourlyWage(const Wage& wage)
{
    // Dividing the quarters by 4 × 173 truncates: 20.000.000 / 692 = 28.901.
    return wage.quarters / (WholeWageDenominator * HoursPerMonth);
}

int dayHalves(WorkWeek week, DayKind kind, int hours)
{
    int halves = 0;
    // Negative hours count as 0, and hours left over after the last band earn nothing.
    int left = std::max(hours, 0);
    // Each band takes what it can in order, for example 9 hours on a six-day rest day: 7 × 4 + 1 ×
    // 6 + 1 × 8 = 42 halves, which is 21 times the hourly wage.
    for (const Band& band : bands(week, kind)) {
        const int taken = std::min(left, band.hours);
        halves += taken * band.halves;
        left -= taken;
    }
    return halves;
}

Month compute(int year, int month, const std::vector<Entry>& entries, const SalaryAmounts& amounts,
    const Settings& settings, const std::vector<Entry>& earlier)
{
    Month result;
    const std::optional<Wage> basis = wage(amounts);
    // A bad wage refuses the month as a whole (entry -1) before any entry is looked at, so no
    // per-entry reasons come with it.
    if (!basis) {
        result.refusals.push_back({-1,
            u"Gaji Pokok, Tunjangan, Transport dan Insentif harus di antara 0 dan %1."_s.arg(
                Format::amount(amount::Max))});
        return result;
    }

    const int count = int(entries.size());
    std::vector<QStringList> reasons(entries.size());
    // The entries that can be placed in the month, in date order (the order given among equals).
    std::vector<int> order;
    QSet<QDate> dates;
    for (int i = 0; i < count; ++i) {
        const Entry& entry = entries[std::size_t(i)];
        // An entry with no valid date, or one outside the month, is never placed, so it takes no
        // part in the duplicate or week checks below.
        if (!entry.tanggal.isValid()) {
            reasons[std::size_t(i)] << u"tanggal kosong atau tidak sah."_s;
            continue;
        }
        if (entry.tanggal.year() != year || entry.tanggal.month() != month) {
            reasons[std::size_t(i)] << u"bukan bulan %1 %2."_s.arg(Format::namaBulan(month), QString::number(year));
            continue;
        }
        // An entry with bad hours is still placed: it counts towards its date and its week, and it
        // collects every reason it has.
        if (entry.jam < 1)
            reasons[std::size_t(i)] << u"jam lembur harus 1 jam atau lebih."_s;
        else if (entry.jam > dayLimit(settings.week, entry.hari))
            reasons[std::size_t(i)] << dayLimitReason(settings.week, entry.hari, entry.jam);
        // The first entry of a date is kept; each later one given with the same date is refused.
        if (dates.contains(entry.tanggal))
            reasons[std::size_t(i)] << u"tanggal ini sudah ada lemburnya; satu tanggal satu entri."_s;
        dates.insert(entry.tanggal);
        order.push_back(i);
    }
    // The stable sort keeps the given order among entries with equal dates, which decides which of
    // them adds to the week first.
    std::stable_sort(order.begin(), order.end(),
        [&entries](int a, int b) { return entries[std::size_t(a)].tanggal < entries[std::size_t(b)].tanggal; });

    // Pasal 26 ayat (1): 18 working-day hours a calendar week, counting the days of the month
    // before that share the month's first week.
    const QDate first(year, month, 1);
    QMap<QDate, int> weekHours;
    // Only working-day entries dated before the first of the month and falling in the month's
    // first week are counted, all under that week's Monday; other earlier entries are ignored.
    for (const Entry& entry : earlier) {
        if (entry.hari == DayKind::Kerja && entry.tanggal.isValid() && entry.tanggal < first
            && weekStart(entry.tanggal) == weekStart(first))
            weekHours[weekStart(first)] += std::max(entry.jam, 0);
    }
    // Hours accumulate in date order per Monday, so once a week passes the limit, every later
    // working-day entry in it is refused too: 4 + 4 + 4 + 4 + 3 refuses the fifth entry at 19.
    for (const int i : order) {
        const Entry& entry = entries[std::size_t(i)];
        if (entry.hari != DayKind::Kerja)
            continue;
        const QDate monday = weekStart(entry.tanggal);
        int& hours = weekHours[monday];
        hours += std::max(entry.jam, 0);
        if (hours > WorkingWeekLimit) {
            reasons[std::size_t(i)] << u"lembur pada hari kerja paling lama %1 jam seminggu (%2); minggu %3 s.d. %4 "
                                       u"sampai tanggal ini %5 jam."_s.arg(QString::number(WorkingWeekLimit),
                                           article(settings.week, DayKind::Kerja), Format::tanggal(monday),
                                           Format::tanggal(monday.addDays(6)), QString::number(hours));
        }
    }

    // One refusal is made per refused entry, in the given order, with its reasons joined; an entry
    // without a valid date is named by its 1-based place instead.
    for (int i = 0; i < count; ++i) {
        if (reasons[std::size_t(i)].isEmpty())
            continue;
        const Entry& entry = entries[std::size_t(i)];
        const QString date
            = entry.tanggal.isValid() ? u"Tanggal %1"_s.arg(Format::tanggal(entry.tanggal)) : u"Entri %1"_s.arg(i + 1);
        result.refusals.push_back({i, date + u": "_s + reasons[std::size_t(i)].join(u' ')});
    }
    // Any refusal means nothing is paid: upah stays empty and the total stays 0.
    if (!result.refusals.empty())
        return result;

    // Each entry's pay is the month's rounded pay up to it less the rounded pay before it, so the
    // pays add up to the total that is rounded once.
    result.upah.assign(entries.size(), 0);
    qint64 halves = 0;
    qint64 paid = 0;
    for (const int i : order) {
        const Entry& entry = entries[std::size_t(i)];
        halves += dayHalves(settings.week, entry.hari, entry.jam);
        const std::optional<qint64> upTo = roundedPay(*basis, settings.rounding, halves);
        if (!upTo || *upTo > amount::Max) {
            // A fresh Month drops the pay and hours already filled in, leaving only the month-wide
            // refusal.
            Month tooLarge;
            tooLarge.refusals.push_back({-1, u"Upah lembur sebulan melebihi %1."_s.arg(Format::amount(amount::Max))});
            return tooLarge;
        }
        // On an hourly wage of 28.901, two 1-hour working days give 3 and then 6 halves, rounded
        // to 43.352 and then 86.703, so the second entry is paid 43.351 and the half rupiah
        // rounded up earlier is taken back.
        result.upah[std::size_t(i)] = *upTo - paid;
        paid = *upTo;
        result.jam += entry.jam;
    }
    result.total = paid;
    return result;
}

} // namespace pg::payroll::overtime
