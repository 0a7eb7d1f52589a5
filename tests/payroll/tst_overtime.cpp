/*
 * Tests the monthly overtime calculation: the wage basis and hourly wage, the pay of each day and
 * of the whole month under both rounding settings, the legal limits that refuse a month, the
 * reading of day-kind names and typed hours, and the amount bounds. Most slots are Qt data-driven
 * tests whose expected rupiah are worked out in the comments beside each row. The anonymous
 * namespace holds small builders for wages and March 2026 entries, plus an independent reference
 * that recomputes totals and refusals hour by hour. generatedMonths then checks thousands of
 * seeded random months against that reference.
 */
#include "TestRegistry.h"

#include "core/Amount.h"
#include "payroll/calc/Overtime.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <array>
#include <cstdlib>
#include <map>
#include <set>

using namespace pg;
using namespace pg::payroll::overtime;
using namespace Qt::StringLiterals;

namespace {

using Entries = std::vector<Entry>;

// Every part left out is zero, so wageOf(x) is a basic wage only, with no allowance and no
// incentive.
SalaryAmounts wageOf(qint64 gajiPokok, qint64 tunjangan = 0, qint64 transport = 0, qint64 insentif = 0)
{
    SalaryAmounts amounts;
    amounts.gajiPokok = gajiPokok;
    amounts.tunjangan = tunjangan;
    amounts.transport = transport;
    amounts.insentif = insentif;
    return amounts;
}

// March 2026 begins on a Sunday; its first whole week runs from Monday 2 to Sunday 8.
QDate march(int day)
{
    return QDate(2026, 3, day);
}

// Entries default to a working day, the only kind counted against the 18-hour week.
Entry entry(int day, int jam, DayKind hari = DayKind::Kerja)
{
    return {march(day), jam, hari};
}

// Each refusal becomes one "index: reason" line, used as the failure message whenever a month that
// should compute does not.
QString refusalsText(const Month& month)
{
    QStringList lines;
    for (const Refusal& refusal : month.refusals)
        lines << u"%1: %2"_s.arg(refusal.entry).arg(refusal.reason);
    return lines.join(u'\n');
}

// The overtime multiple of each hour of a day, times two, written out hour by hour as the
// regulation reads ("jam pertama sampai dengan jam ketujuh ... jam kedelapan ..."), apart from
// the code's bands.
std::vector<int> hourMultiples(WorkWeek week, DayKind kind)
{
    // A working day pays 1,5 for the first hour and 2 after it, so doubled it is 3 then 4, and its
    // list is 4 hours long.
    if (kind == DayKind::Kerja)
        return {3, 4, 4, 4};
    // A 5-day week uses this 12-hour table for every non-working kind, LiburPendek included.
    if (week == WorkWeek::FiveDays)
        return {4, 4, 4, 4, 4, 4, 4, 4, 6, 8, 8, 8};
    // Only a 6-day week has the shorter 9-hour table: 5 hours at 2, the 6th at 3, the 7th to 9th
    // at 4.
    if (kind == DayKind::LiburPendek)
        return {4, 4, 4, 4, 4, 6, 8, 8, 8};
    return {4, 4, 4, 4, 4, 4, 4, 6, 8, 8, 8};
}

// The month's total computed another way: the wage basis as a percentage, each hour of each entry
// looked up on its own, and the rounding applied to the month's sum of multiples. The generated
// wages stay below 200.000.000, so every product here fits 64 bits many times over.
qint64 referenceTotal(const SalaryAmounts& amounts, const Entries& entries, const Settings& settings)
{
    // The parts are added in 64 bits before scaling by 100 and 75.
    const qint64 fixed = qint64(amounts.gajiPokok) + amounts.tunjangan + amounts.transport;
    const qint64 whole = fixed + amounts.insentif;
    // The basis times 100: 100 % of the fixed wage, or 75 % of the whole when that is more.
    const qint64 basis100 = std::max(fixed * 100, whole * 75);
    // Holds the month's sum of doubled multiples; for the ministry's 9 hours on a 6-day holiday it
    // is 7 × 4 + 6 + 8 = 42.
    qint64 doubled = 0;
    for (const Entry& e : entries) {
        const std::vector<int> multiples = hourMultiples(settings.week, e.hari);
        for (int hour = 0; hour < e.jam; ++hour)
            doubled += multiples.at(std::size_t(hour));
    }
    if (settings.rounding == Rounding::HourlyTruncated) {
        // The hourly wage is truncated before any multiple is applied: 500.000.000 / 17.300 gives
        // 28.901 for a 5.000.000 wage.
        const qint64 hourly = basis100 / (100 * 173);
        // Adding 1 before halving rounds a half rupiah up: 28.901 × 42 = 1.213.842, which halves
        // to 606.921.
        return qint64((hourly * doubled + 1) / 2);
    }
    const qint64 denominator = qint64(100) * 173 * 2;
    return qint64((basis100 * doubled * 2 + denominator) / (2 * denominator));
}

// Which entries break a limit, found another way: the day's limit is the length of its list of
// multiples; the week is the ISO week number (weeks begin on Monday).
std::set<int> referenceRefused(const Entries& entries, const Settings& settings)
{
    std::set<int> refused;
    // Keyed by ISO year and week, so late-December days that fall in week 1 of the next year join
    // that week.
    std::map<std::pair<int, int>, int> weekHours;
    std::vector<int> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // A stable sort by date makes the weekly sums grow in calendar order, so the entry that
    // crosses 18 is the later-dated one whatever order the entries were given in.
    std::stable_sort(order.begin(), order.end(),
        [&](int a, int b) { return entries[std::size_t(a)].tanggal < entries[std::size_t(b)].tanggal; });
    for (const int i : order) {
        const Entry& e = entries[std::size_t(i)];
        // The daily check does not stop the weekly one: an entry over its own day's limit still
        // adds its hours to its week.
        if (e.jam > int(hourMultiples(settings.week, e.hari).size()))
            refused.insert(i);
        // Rest-day and holiday hours are never summed into the week.
        if (e.hari == DayKind::Kerja) {
            int isoYear = 0;
            const int week = e.tanggal.weekNumber(&isoYear);
            // Once a week has passed 18, its sum only grows, so every later working-day entry of
            // that week is refused as well.
            if ((weekHours[{isoYear, week}] += e.jam) > 18)
                refused.insert(i);
        }
    }
    return refused;
}

} // namespace

// Each slot runs against the pure calculation with no database; data slots give the rows and the
// matching slot checks them.
class TestOvertime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The ministry's worked examples, on a monthly wage of 5.000.000 (28.901 an hour), and the
    // same days with the exact fraction rounded once.
    void ministryExamples_data()
    {
        QTest::addColumn<int>("week");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("jam");
        QTest::addColumn<qint64>("truncated");
        QTest::addColumn<qint64>("exact");
        // Enums travel through the int columns and are cast back in the test slot.
        const int six = int(WorkWeek::SixDays);
        const int five = int(WorkWeek::FiveDays);
        // 7 × 2 + 3 + 4 = 21 hours' wages; 5,000,000 × 21 / 173 = 606,936.42.
        QTest::newRow("6 hari, libur, 9 jam") << six << int(DayKind::Libur) << 9 << qint64(606921) << qint64(606936);
        // 5 × 2 + 3 + 2 × 4 = 21.
        QTest::newRow("6 hari, libur pada hari kerja terpendek, 8 jam")
            << six << int(DayKind::LiburPendek) << 8 << qint64(606921) << qint64(606936);
        // 8 × 2 + 3 + 4 = 23; 664,739.88 exact.
        QTest::newRow("5 hari, libur, 10 jam") << five << int(DayKind::Libur) << 10 << qint64(664723) << qint64(664740);
        // 7 × 2 = 14; 404,624.28 exact.
        QTest::newRow("6 hari, libur, 7 jam") << six << int(DayKind::Libur) << 7 << qint64(404614) << qint64(404624);
    }
    void ministryExamples()
    {
        QFETCH(int, week);
        QFETCH(int, kind);
        QFETCH(int, jam);
        QFETCH(qint64, truncated);
        QFETCH(qint64, exact);
        const SalaryAmounts amounts = wageOf(5000000);
        // 5.000.000 / 173 = 28.901,73, so the hourly wage is the truncated 28.901.
        QCOMPARE(hourlyWage(*wage(amounts)), qint64(28901));
        // March 11 is a Wednesday, yet it is paid as the row's kind: the kind comes from the
        // entry, not from the date.
        const Entries entries = {{march(11), jam, DayKind(kind)}};
        const Month byHour = compute(2026, 3, entries, amounts, {WorkWeek(week), Rounding::HourlyTruncated});
        // computed() is false when anything was refused, and the refusals are printed as the
        // reason.
        QVERIFY2(byHour.computed(), qPrintable(refusalsText(byHour)));
        QCOMPARE(byHour.total, truncated);
        // With a single entry, its pay is the whole total.
        QCOMPARE(byHour.upah, std::vector<qint64>{truncated});
        QCOMPARE(byHour.jam, jam);
        // The same day again, this time with the exact fraction rounded once instead of the hourly
        // wage truncated.
        const Month once = compute(2026, 3, entries, amounts, {WorkWeek(week), Rounding::ExactOnce});
        QCOMPARE(once.total, exact);
    }

    // Each step of each table on a wage of 1.730.000, 10.000 an hour.
    void days_data()
    {
        QTest::addColumn<int>("week");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("jam");
        QTest::addColumn<qint64>("upah");
        const int six = int(WorkWeek::SixDays);
        const int five = int(WorkWeek::FiveDays);
        const int kerja = int(DayKind::Kerja);
        const int istirahat = int(DayKind::Istirahat);
        const int libur = int(DayKind::Libur);
        const int pendek = int(DayKind::LiburPendek);
        QTest::newRow("kerja 1 jam") << six << kerja << 1 << qint64(15000);
        QTest::newRow("kerja 2 jam") << six << kerja << 2 << qint64(35000);
        QTest::newRow("kerja 3 jam") << six << kerja << 3 << qint64(55000);
        QTest::newRow("kerja 4 jam") << six << kerja << 4 << qint64(75000);
        QTest::newRow("kerja 4 jam, 5 hari") << five << kerja << 4 << qint64(75000);
        QTest::newRow("6 hari istirahat 1 jam") << six << istirahat << 1 << qint64(20000);
        QTest::newRow("6 hari istirahat 7 jam") << six << istirahat << 7 << qint64(140000);
        QTest::newRow("6 hari istirahat 8 jam") << six << istirahat << 8 << qint64(170000);
        QTest::newRow("6 hari istirahat 9 jam") << six << istirahat << 9 << qint64(210000);
        QTest::newRow("6 hari istirahat 11 jam") << six << istirahat << 11 << qint64(290000);
        QTest::newRow("6 hari libur 8 jam") << six << libur << 8 << qint64(170000);
        QTest::newRow("6 hari libur 11 jam") << six << libur << 11 << qint64(290000);
        QTest::newRow("6 hari libur-pendek 5 jam") << six << pendek << 5 << qint64(100000);
        QTest::newRow("6 hari libur-pendek 6 jam") << six << pendek << 6 << qint64(130000);
        QTest::newRow("6 hari libur-pendek 7 jam") << six << pendek << 7 << qint64(170000);
        QTest::newRow("6 hari libur-pendek 9 jam") << six << pendek << 9 << qint64(250000);
        QTest::newRow("5 hari istirahat 1 jam") << five << istirahat << 1 << qint64(20000);
        QTest::newRow("5 hari istirahat 8 jam") << five << istirahat << 8 << qint64(160000);
        QTest::newRow("5 hari istirahat 9 jam") << five << istirahat << 9 << qint64(190000);
        QTest::newRow("5 hari libur 10 jam") << five << libur << 10 << qint64(230000);
        QTest::newRow("5 hari libur 12 jam") << five << libur << 12 << qint64(310000);
        // A 5-day week has no shorter day: its holiday table.
        QTest::newRow("5 hari libur-pendek 9 jam") << five << pendek << 9 << qint64(190000);
        QTest::newRow("5 hari libur-pendek 12 jam") << five << pendek << 12 << qint64(310000);
    }
    void days()
    {
        QFETCH(int, week);
        QFETCH(int, kind);
        QFETCH(int, jam);
        QFETCH(qint64, upah);
        // The 14th is a Saturday, but only the row's kind matters; at exactly 10.000 an hour both
        // roundings agree, so the rounding left at its default does not change the result.
        const Month month = compute(2026, 3, {{march(14), jam, DayKind(kind)}}, wageOf(1730000), {WorkWeek(week)});
        QVERIFY2(month.computed(), qPrintable(refusalsText(month)));
        QCOMPARE(month.total, upah);
    }

    // The wage overtime is paid on: the fixed wage, or 75 % of the whole when that is more
    // (Pasal 32 ayat (4)); a wage below any minimum is computed as typed.
    void wageBasis_data()
    {
        QTest::addColumn<SalaryAmounts>("amounts");
        QTest::addColumn<bool>("wholeWage");
        QTest::addColumn<qint64>("hourly");
        QTest::addColumn<qint64>("kerjaDuaJam"); // a working day's 2 hours: 3,5 hourly wages
        QTest::newRow("fixed wage, no incentive")
            << wageOf(3000000, 1500000, 500000) << false << qint64(28901) << qint64(101154);
        QTest::newRow("incentive small: fixed wage")
            << wageOf(3500000, 500000, 0, 1000000) << false << qint64(23121) << qint64(80924);
        // 75 % of 4.000.000 equals the fixed wage: the fixed wage is not less, so it stays.
        QTest::newRow("75 % equal") << wageOf(3000000, 0, 0, 1000000) << false << qint64(17341) << qint64(60694);
        // 75 % of 5.000.000 = 3.750.000 > 3.000.000.
        QTest::newRow("75 % of the whole")
            << wageOf(2500000, 300000, 200000, 2000000) << true << qint64(21676) << qint64(75866);
        // 75 % of 1.000.001 = 750.000,75: the quarter is kept until the hourly wage is cut.
        QTest::newRow("75 %, a quarter rupiah") << wageOf(0, 0, 0, 1000001) << true << qint64(4335) << qint64(15173);
        // 1.000.000 / 173 = 5.780,35, which truncates to 5.780; 5.780 × 7 / 2 = 20.230.
        QTest::newRow("below the minimum, as typed") << wageOf(1000000) << false << qint64(5780) << qint64(20230);
        // A zero wage still yields a basis, pays nothing, and leaves the month computed.
        QTest::newRow("no wage") << wageOf(0) << false << qint64(0) << qint64(0);
    }
    void wageBasis()
    {
        QFETCH(SalaryAmounts, amounts);
        QFETCH(bool, wholeWage);
        QFETCH(qint64, hourly);
        QFETCH(qint64, kerjaDuaJam);
        const std::optional<Wage> basis = wage(amounts);
        // Every row, the zero wage included, must produce a basis.
        QVERIFY(basis);
        QCOMPARE(basis->wholeWage, wholeWage);
        QCOMPARE(hourlyWage(*basis), hourly);
        // With default Settings the expected totals are the truncated hourly wage times 3,5
        // rounded half up: 28.901 × 7 = 202.307, which gives 101.154, where the exact fraction
        // would give 101.156.
        const Month month = compute(2026, 3, {entry(10, 2)}, amounts, {});
        QVERIFY2(month.computed(), qPrintable(refusalsText(month)));
        QCOMPARE(month.total, kerjaDuaJam);
    }

    // The half rupiah of a first working-day hour on an odd hourly wage: the month's total is
    // rounded once and the entries' pays add up to it. By date, the first entry's 43.351,5 rounds
    // up, the second brings the sum to a whole rupiah, the third rounds up again.
    void halfRupiahsAddUp()
    {
        // The entries are out of date order; upah follows this input order, not the order of the
        // dates.
        const Entries entries = {entry(12, 1), entry(10, 1), entry(11, 1)};
        const Month month = compute(2026, 3, entries, wageOf(5000000), {});
        QVERIFY2(month.computed(), qPrintable(refusalsText(month)));
        // 3 × 1,5 × 28.901 = 130.054,5.
        QCOMPARE(month.total, qint64(130055));
        // Index 0 is the 12th, which brings the sum to 130.054,5 and so rounds up to 43.352; index
        // 1 is the 10th at 43.352; index 2 is the 11th, which makes 86.703 whole and so gets
        // 43.351.
        QCOMPARE(month.upah, (std::vector<qint64>{43352, 43352, 43351}));
        QCOMPARE(month.jam, 3);
    }

    // What the month refuses, with the limit named.
    void refusals_data()
    {
        QTest::addColumn<Entries>("entries");
        // Entries from outside the month count toward their week's 18 hours but are never paid.
        QTest::addColumn<Entries>("earlier");
        QTest::addColumn<int>("week");
        QTest::addColumn<QList<int>>("refused");
        // Each string must appear somewhere in the month's joined reasons.
        QTest::addColumn<QStringList>("says");
        const int six = int(WorkWeek::SixDays);
        const int five = int(WorkWeek::FiveDays);
        const QString daily4 = u"paling lama 4 jam sehari (PP 35/2021 Pasal 26 ayat (1))"_s;
        const QString weekly = u"paling lama 18 jam seminggu (PP 35/2021 Pasal 26 ayat (1))"_s;
        QTest::newRow("5 jam on a working day")
            << Entries{entry(3, 5)} << Entries{} << six << QList<int>{0} << QStringList{daily4, u"tertulis 5 jam"_s};
        QTest::newRow("4 jam on a working day")
            << Entries{entry(3, 4)} << Entries{} << six << QList<int>{} << QStringList{};
        // By date the 2nd to the 5th make 16, the 6th (index 0) reaches 19, and the 7th (index 5)
        // reaches 20.
        QTest::newRow("19 in a week: the entry that passes 18 and those after")
            << Entries{entry(6, 3), entry(2, 4), entry(3, 4), entry(4, 4), entry(5, 4), entry(7, 1)} << Entries{} << six
            << QList<int>{0, 5} << QStringList{weekly, u"19 jam"_s};
        QTest::newRow("18 in a week") << Entries{entry(2, 4), entry(3, 4), entry(4, 4), entry(5, 4), entry(6, 2)}
                                      << Entries{} << six << QList<int>{} << QStringList{};
        // Monday to Sunday: Sunday the 15th closes the week of the 9th.
        QTest::newRow("Sunday is in the week of the Monday before")
            << Entries{entry(10, 4), entry(11, 4), entry(12, 4), entry(13, 4), entry(15, 3)} << Entries{} << six
            << QList<int>{4} << QStringList{weekly};
        QTest::newRow("Monday begins a new week")
            << Entries{entry(10, 4), entry(11, 4), entry(12, 4), entry(13, 4), entry(14, 2), entry(16, 4)} << Entries{}
            << six << QList<int>{} << QStringList{};
        QTest::newRow("rest-day hours are not in the week's 18") << Entries{entry(2, 4), entry(3, 4), entry(4, 4),
            entry(5, 4), entry(7, 11, DayKind::Istirahat), entry(8, 11, DayKind::Libur)}
                                                                 << Entries{} << six << QList<int>{} << QStringList{};
        // February 22 is a Sunday and closes the week before, so only the 24th to the 27th (16
        // hours) join March 1 in its week: 16 + 3 = 19.
        QTest::newRow("the week begun in February")
            << Entries{entry(1, 3)}
            << Entries{{QDate(2026, 2, 24), 4, DayKind::Kerja}, {QDate(2026, 2, 25), 4, DayKind::Kerja},
                   {QDate(2026, 2, 26), 4, DayKind::Kerja}, {QDate(2026, 2, 27), 4, DayKind::Kerja},
                   {QDate(2026, 2, 22), 4, DayKind::Kerja}}
            << six << QList<int>{0} << QStringList{weekly, u"19 jam"_s};
        QTest::newRow("12 jam on a 6-day rest day")
            << Entries{entry(8, 12, DayKind::Istirahat)} << Entries{} << six << QList<int>{0}
            << QStringList{u"paling lama 11 jam sehari (PP 35/2021 Pasal 31 ayat (2) huruf a)"_s,
                   u"hari istirahat mingguan dengan 6 hari kerja seminggu"_s};
        QTest::newRow("10 jam on the shortest day")
            << Entries{entry(7, 10, DayKind::LiburPendek)} << Entries{} << six << QList<int>{0}
            << QStringList{u"paling lama 9 jam sehari (PP 35/2021 Pasal 31 ayat (2) huruf b)"_s};
        QTest::newRow("12 jam on a 5-day holiday")
            << Entries{entry(7, 12, DayKind::Libur)} << Entries{} << five << QList<int>{} << QStringList{};
        QTest::newRow("13 jam on a 5-day holiday")
            << Entries{entry(7, 13, DayKind::Libur)} << Entries{} << five << QList<int>{0}
            << QStringList{u"paling lama 12 jam sehari (PP 35/2021 Pasal 31 ayat (3))"_s};
        QTest::newRow("outside the month") << Entries{entry(3, 2), {QDate(2026, 4, 1), 2, DayKind::Kerja}} << Entries{}
                                           << six << QList<int>{1} << QStringList{u"bukan bulan"_s};
        // An invalid date is refused at index 0, while the text numbers entries from 1.
        QTest::newRow("no date") << Entries{{QDate(), 2, DayKind::Kerja}} << Entries{} << six << QList<int>{0}
                                 << QStringList{u"Entri 1: tanggal kosong"_s};
        QTest::newRow("0 hours") << Entries{entry(3, 0)} << Entries{} << six << QList<int>{0}
                                 << QStringList{u"1 jam atau lebih"_s};
        // The first entry on a date stands and the repeat (index 1) is refused.
        QTest::newRow("a date twice") << Entries{entry(3, 3), entry(3, 2)} << Entries{} << six << QList<int>{1}
                                      << QStringList{u"satu tanggal satu entri"_s};
    }
    void refusals()
    {
        QFETCH(Entries, entries);
        QFETCH(Entries, earlier);
        QFETCH(int, week);
        QFETCH(QList<int>, refused);
        QFETCH(QStringList, says);
        // The earlier entries go in as the last argument, after the settings.
        const Month month = compute(2026, 3, entries, wageOf(5000000), {WorkWeek(week)}, earlier);
        QList<int> indices;
        QStringList reasons;
        for (const Refusal& refusal : month.refusals) {
            indices << refusal.entry;
            reasons << refusal.reason;
        }
        // The indices must match the row's list exactly, in the same order, with no extra refusal.
        QCOMPARE(indices, refused);
        for (const QString& part : says)
            QVERIFY2(reasons.join(u'\n').contains(part), qPrintable(reasons.join(u'\n') + u" / "_s + part));
        if (refused.isEmpty()) {
            QVERIFY(month.total > 0);
        } else {
            // Nothing is paid from a month with a refused entry.
            QCOMPARE(month.total, qint64(0));
            QVERIFY(month.upah.empty());
        }
    }

    // A wage outside the amount bounds, and a month whose total passes them, are refused whole.
    void outOfBounds()
    {
        // A negative wage is refused before any entry is looked at; entry -1 marks a refusal of
        // the whole month rather than of one entry.
        const Month negative = compute(2026, 3, {entry(3, 2)}, wageOf(-1), {});
        QCOMPARE(negative.refusals.size(), std::size_t(1));
        QCOMPARE(negative.refusals[0].entry, -1);
        QCOMPARE(negative.total, qint64(0));

        // Twelve hours is within a 5-day holiday's limit, and holiday hours stay out of the weekly
        // 18, so the only refusal left is the total passing the amount bound.
        Entries everyDay;
        for (int day = 1; day <= 31; ++day)
            everyDay.push_back(entry(day, 12, DayKind::Libur));
        const SalaryAmounts largest = wageOf(amount::Max, amount::Max, amount::Max, amount::Max);
        // Both rounding paths must catch the overflow on their own.
        for (const Rounding rounding : {Rounding::HourlyTruncated, Rounding::ExactOnce}) {
            const Month month = compute(2026, 3, everyDay, largest, {WorkWeek::FiveDays, rounding});
            QCOMPARE(month.refusals.size(), std::size_t(1));
            QCOMPARE(month.refusals[0].entry, -1);
            QVERIFY(month.refusals[0].reason.contains(u"melebihi"_s));
            QCOMPARE(month.total, qint64(0));
        }
    }

    // The names an entry and an imported sheet give a day.
    void dayKindNames_data()
    {
        QTest::addColumn<QString>("text");
        // A sentinel, so an unreadable name can be compared as a plain int.
        QTest::addColumn<int>("kind"); // -1: not a name
        QTest::newRow("kerja") << u"kerja"_s << int(DayKind::Kerja);
        QTest::newRow("KERJA") << u"KERJA"_s << int(DayKind::Kerja);
        QTest::newRow("Istirahat") << u"Istirahat"_s << int(DayKind::Istirahat);
        QTest::newRow("libur, blanks") << u"  libur "_s << int(DayKind::Libur);
        QTest::newRow("Libur-Pendek") << u"Libur-Pendek"_s << int(DayKind::LiburPendek);
        // The dash is required: a space between the words is not read as LiburPendek.
        QTest::newRow("libur pendek without the dash") << u"libur pendek"_s << -1;
        QTest::newRow("empty") << QString() << -1;
        QTest::newRow("minggu") << u"minggu"_s << -1;
        QTest::newRow("kerja2") << u"kerja2"_s << -1;
    }
    void dayKindNames()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        const std::optional<DayKind> read = dayKindFromName(text);
        QCOMPARE(read ? int(*read) : -1, kind);
        if (read)
            QCOMPARE(dayKindFromName(dayKindName(*read)), read);
    }

    // Whole hours only: a part of an hour is refused, not rounded.
    void hours_data()
    {
        QTest::addColumn<QString>("text");
        // 0 works as the refusal marker because 0 hours is itself refused by the 1-to-24 range.
        QTest::addColumn<int>("jam"); // 0: refused
        QTest::addColumn<QString>("says");
        QTest::newRow("3") << u"3"_s << 3 << QString();
        QTest::newRow("blanks") << u" 4 "_s << 4 << QString();
        // A fraction of zeros after either a comma or a point is accepted as the whole number.
        QTest::newRow("2,0") << u"2,0"_s << 2 << QString();
        QTest::newRow("11.00") << u"11.00"_s << 11 << QString();
        QTest::newRow("2,5") << u"2,5"_s << 0 << u"pecahan jam"_s;
        QTest::newRow("1.5") << u"1.5"_s << 0 << u"pecahan jam"_s;
        QTest::newRow("0,25") << u"0,25"_s << 0 << u"pecahan jam"_s;
        QTest::newRow("0") << u"0"_s << 0 << u"antara 1 dan 24"_s;
        QTest::newRow("25") << u"25"_s << 0 << u"antara 1 dan 24"_s;
        // A minus sign is not read as a number at all, so this is refused before the range check.
        QTest::newRow("-2") << u"-2"_s << 0 << u"bukan angka"_s;
        QTest::newRow("2 jam") << u"2 jam"_s << 0 << u"bukan angka"_s;
        QTest::newRow("2,") << u"2,"_s << 0 << u"bukan angka"_s;
        QTest::newRow("empty") << QString() << 0 << u"kosong"_s;
    }
    void hours()
    {
        QFETCH(QString, text);
        QFETCH(int, jam);
        QFETCH(QString, says);
        QString reason;
        const std::optional<int> read = readHours(text, &reason);
        QCOMPARE(read.value_or(0), jam);
        // The reason is checked only when the text was refused.
        if (!read)
            QVERIFY2(reason.contains(says), qPrintable(reason));
    }

    // Generated months against the reference above: the same entries refused, and else the same
    // total, the entries' pays adding up to it, each within a rupiah of its own share.
    void generatedMonths()
    {
        // A fixed seed makes every round reproducible; the round number goes into each failure
        // message.
        QRandomGenerator random(35);
        int computed = 0;
        int refusedMonths = 0;
        for (int round = 0; round < 3000; ++round) {
            const Settings settings{random.bounded(2) ? WorkWeek::SixDays : WorkWeek::FiveDays,
                random.bounded(2) ? Rounding::HourlyTruncated : Rounding::ExactOnce};
            // Insentif is zero three times in four, so most months use the fixed wage and the rest
            // often switch to the 75 % basis.
            const SalaryAmounts amounts = wageOf(random.bounded(qint64(0), qint64(60'000'001)),
                random.bounded(qint64(0), qint64(10'000'001)), random.bounded(qint64(0), qint64(3'000'001)),
                random.bounded(4) ? 0 : random.bounded(qint64(0), qint64(80'000'001)));
            // Years 2024 to 2026 bring in a leap February and weeks that cross a year's end.
            const int year = 2024 + int(random.bounded(3));
            const int month = 1 + int(random.bounded(12));
            // Mostly within the limits, now and then an hour or a few too many.
            const bool lawful = random.bounded(3) != 0;
            Entries entries;
            const QDate first(year, month, 1);
            for (int day = 0; day < first.daysInMonth(); ++day) {
                // Each day of the month gets an entry with a chance of 45 in 100.
                if (random.bounded(100) >= 45)
                    continue;
                static constexpr std::array<DayKind, 4> Kinds
                    = {DayKind::Kerja, DayKind::Istirahat, DayKind::Libur, DayKind::LiburPendek};
                // Two times in three the day is a working day; otherwise any of the four kinds is
                // drawn, working day included.
                const DayKind kind = random.bounded(3) ? DayKind::Kerja : Kinds[random.bounded(4)];
                const int limit = int(hourMultiples(settings.week, kind).size());
                // A lawful month keeps working days to 1–3 hours, so a week can pass 18 only when
                // all seven of its days are working-day entries; otherwise any kind may go up to
                // two hours past its limit.
                const int jam = 1 + int(random.bounded(lawful ? (kind == DayKind::Kerja ? 3 : limit) : limit + 2));
                entries.push_back({first.addDays(day), jam, kind});
            }
            // Shuffled: the month takes its entries in any order.
            for (std::size_t i = entries.size(); i > 1; --i)
                std::swap(entries[i - 1], entries[random.bounded(quint32(i))]);

            const Month result = compute(year, month, entries, amounts, settings);
            const std::set<int> expectedRefused = referenceRefused(entries, settings);
            std::set<int> refused;
            for (const Refusal& refusal : result.refusals)
                refused.insert(refusal.entry);
            QVERIFY2(refused == expectedRefused, qPrintable(u"round %1:\n%2"_s.arg(round).arg(refusalsText(result))));
            // A refused month pays nothing, so its totals are not compared.
            if (!expectedRefused.empty()) {
                ++refusedMonths;
                continue;
            }
            ++computed;
            QCOMPARE(result.total, referenceTotal(amounts, entries, settings));
            // There is one pay per entry, in entry order.
            QCOMPARE(result.upah.size(), entries.size());
            qint64 sum = 0;
            int hours = 0;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                sum += result.upah[i];
                hours += entries[i].jam;
                // The entry's own share is the reference total of a month holding only that entry;
                // spreading the month's single rounding may move it by at most one rupiah.
                const qint64 own = referenceTotal(amounts, {entries[i]}, settings);
                QVERIFY2(std::abs(result.upah[i] - own) <= 1,
                    qPrintable(u"round %1 entry %2: %3 against %4"_s.arg(round).arg(i).arg(result.upah[i]).arg(own)));
            }
            // The entries' pays must add up to exactly the rounded total, with no rupiah lost or
            // gained.
            QCOMPARE(sum, result.total);
            QCOMPARE(result.jam, hours);
        }
        // Both sides of the generator were reached.
        QVERIFY(computed > 500);
        QVERIFY(refusedMonths > 500);
    }
};

PG_TEST(TestOvertime)
#include "tst_overtime.moc"
