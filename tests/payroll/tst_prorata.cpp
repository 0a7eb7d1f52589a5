/*
 * Checks the proration calculator against day counts and amounts worked out by hand from the
 * calendar. Each data-driven slot is paired with its `_data` table. `hariDibayar` turns a rule, a
 * month, a join date and leaving dates into paid and period days, or nothing when the month is
 * paid whole. `bagian` scales one amount by those days. `prorate` applies them to a salary's
 * day-earned amounts, and `keterangan` words them for a slip.
 */
#include "TestRegistry.h"

#include "payroll/calc/Prorata.h"

#include <QTest>

using namespace pg;
using namespace pg::payroll;
using namespace Qt::StringLiterals;

// Lets a `Dasar` value sit in a QTest data column; without it `addColumn<prorata::Dasar>` does not
// compile.
Q_DECLARE_METATYPE(pg::payroll::prorata::Dasar)

namespace {

using Holidays = QList<QDate>;

} // namespace

// The days a joiner's or leaver's salary pays, counted by hand from the calendar, and the amounts
// they give.
class TestProrata : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void days_data()
    {
        QTest::addColumn<prorata::Dasar>("dasar");
        QTest::addColumn<int>("week");
        QTest::addColumn<Holidays>("holidays");
        QTest::addColumn<QDate>("month"); // its first day
        QTest::addColumn<QDate>("joined");
        QTest::addColumn<QDate>("left"); // the first day not worked
        // With -1 the call must return no days at all, and `of` is then never read, so those rows
        // give 0.
        QTest::addColumn<int>("paid"); // -1: paid whole
        QTest::addColumn<int>("of");

        const auto kal = prorata::Dasar::HariKalender;
        const auto kerja = prorata::Dasar::HariKerja;
        // Weekdays matter only to the working-day rows. March 2026 starts on a Sunday, so it has 5
        // Sundays and 26 days that are not Sundays.
        const QDate jan(2026, 1, 1); // a Thursday
        const QDate feb(2026, 2, 1); // a Sunday, 28 days
        const QDate febLeap(2028, 2, 1); // a Tuesday, 29 days
        const QDate mar(2026, 3, 1);
        // Calendar days: January has 31.
        QTest::newRow("kalender joined on the 1st") << kal << 6 << Holidays{} << jan << jan << QDate() << -1 << 0;
        QTest::newRow("kalender joined before the month")
            << kal << 6 << Holidays{} << jan << QDate(2024, 5, 6) << QDate() << -1 << 0;
        QTest::newRow("kalender joined on the 15th")
            << kal << 6 << Holidays{} << jan << QDate(2026, 1, 15) << QDate() << 17 << 31;
        QTest::newRow("kalender joined on the 31st")
            << kal << 6 << Holidays{} << jan << QDate(2026, 1, 31) << QDate() << 1 << 31;
        // Leaving on the 1st still yields a prorated result of 0 of 31, not a whole month: the
        // left date is exclusive, so no day is paid.
        QTest::newRow("kalender left on the 1st")
            << kal << 6 << Holidays{} << jan << QDate(2020, 1, 6) << QDate(2026, 1, 1) << 0 << 31;
        QTest::newRow("kalender left on the 15th")
            << kal << 6 << Holidays{} << jan << QDate() << QDate(2026, 1, 15) << 14 << 31;
        QTest::newRow("kalender left on the last day")
            << kal << 6 << Holidays{} << jan << QDate() << QDate(2026, 1, 31) << 30 << 31;
        QTest::newRow("kalender left on the 1st of the next month")
            << kal << 6 << Holidays{} << jan << QDate() << QDate(2026, 2, 1) << -1 << 0;
        // A leaving date before the join date is ignored. Only the join counts, and days 20 to 31
        // give 12.
        QTest::newRow("kalender left an earlier employment")
            << kal << 6 << Holidays{} << jan << QDate(2026, 1, 20) << QDate(2025, 3, 1) << 12 << 31;
        // Days 10 through 19 are paid, since the 20th is the first day not worked: 10 of 31.
        QTest::newRow("kalender joined and left in the month")
            << kal << 6 << Holidays{} << mar << QDate(2026, 3, 10) << QDate(2026, 3, 20) << 10 << 31;
        QTest::newRow("kalender February joined on the 15th")
            << kal << 6 << Holidays{} << feb << QDate(2026, 2, 15) << QDate() << 14 << 28;
        QTest::newRow("kalender February 29 days joined on the 15th")
            << kal << 6 << Holidays{} << febLeap << QDate(2028, 2, 15) << QDate() << 15 << 29;
        QTest::newRow("kalender February 29 days left on the 29th")
            << kal << 6 << Holidays{} << febLeap << QDate() << QDate(2028, 2, 29) << 28 << 29;
        // Under calendar days the holidays and a week of 5 are both ignored, so the row gives the
        // same 17 of 31 as joining on the 15th.
        QTest::newRow("kalender holidays change nothing") << kal << 5 << Holidays{QDate(2026, 1, 1), QDate(2026, 1, 16)}
                                                          << jan << QDate(2026, 1, 15) << QDate() << 17 << 31;
        QTest::newRow("kalender February joined on the 1st")
            << kal << 6 << Holidays{} << feb << feb << QDate() << -1 << 0;

        // Working days: January 2026 has 22 weekdays and 27 days but Sundays.
        QTest::newRow("kerja 5 joined on the 1st") << kerja << 5 << Holidays{} << jan << jan << QDate() << -1 << 0;
        QTest::newRow("kerja 5 joined on the 15th")
            << kerja << 5 << Holidays{} << jan << QDate(2026, 1, 15) << QDate() << 12 << 22;
        QTest::newRow("kerja 6 joined on the 15th")
            << kerja << 6 << Holidays{} << jan << QDate(2026, 1, 15) << QDate() << 15 << 27;
        // Joining on a non-working last day still prorates, to 0 of 22, unlike leaving on it,
        // which pays whole.
        QTest::newRow("kerja 5 joined on the 31st, a Saturday")
            << kerja << 5 << Holidays{} << jan << QDate(2026, 1, 31) << QDate() << 0 << 22;
        QTest::newRow("kerja 6 joined on the 31st of March, a Tuesday")
            << kerja << 6 << Holidays{} << mar << QDate(2026, 3, 31) << QDate() << 1 << 26;
        QTest::newRow("kerja 5 left on the 15th")
            << kerja << 5 << Holidays{} << jan << QDate() << QDate(2026, 1, 15) << 10 << 22;
        QTest::newRow("kerja 5 left on the 1st") << kerja << 5 << Holidays{} << jan << QDate() << jan << 0 << 22;
        // The 31st is a Saturday, so days 1 to 30 cover all 22 weekdays and the month counts as
        // whole.
        QTest::newRow("kerja 5 left on the last day, a Saturday: every working day paid")
            << kerja << 5 << Holidays{} << jan << QDate() << QDate(2026, 1, 31) << -1 << 0;
        // Both holidays fall on weekdays and leave the period at 22 - 2 = 20. Only the 16th is on
        // or after joining, so 12 - 1 = 11 are paid.
        QTest::newRow("kerja 5 with holidays before and after joining")
            << kerja << 5 << Holidays{QDate(2026, 1, 1), QDate(2026, 1, 16)} << jan << QDate(2026, 1, 15) << QDate()
            << 11 << 20;
        QTest::newRow("kerja 5 a holiday on a Saturday counts for nothing")
            << kerja << 5 << Holidays{QDate(2026, 1, 3)} << jan << QDate(2026, 1, 15) << QDate() << 12 << 22;
        QTest::newRow("kerja 5 a holiday of another year counts for nothing")
            << kerja << 5 << Holidays{QDate(2025, 1, 16)} << jan << QDate(2026, 1, 15) << QDate() << 12 << 22;
        // With a 6-day week Saturday the 17th is a working day: the period drops to 27 - 1 = 26
        // and the paid days to 15 - 1 = 14.
        QTest::newRow("kerja 6 a holiday on a Saturday counts")
            << kerja << 6 << Holidays{QDate(2026, 1, 17)} << jan << QDate(2026, 1, 15) << QDate() << 14 << 26;
        QTest::newRow("kerja 5 February joined on the 15th, a Sunday")
            << kerja << 5 << Holidays{} << feb << QDate(2026, 2, 15) << QDate() << 10 << 20;
        QTest::newRow("kerja 5 February with a holiday")
            << kerja << 5 << Holidays{QDate(2026, 2, 17)} << feb << QDate(2026, 2, 15) << QDate() << 9 << 19;
        // February 2028 is 4 weeks plus a Tuesday, so it has 21 weekdays. Leaving on the 29th
        // loses that Tuesday, leaving 20.
        QTest::newRow("kerja 5 February 29 days left on the 29th")
            << kerja << 5 << Holidays{} << febLeap << QDate() << QDate(2028, 2, 29) << 20 << 21;
        // Days 1 to 14 minus Sundays the 6th and 13th give 12. The period is 29 minus 4 Sundays,
        // 25.
        QTest::newRow("kerja 6 February 29 days left on the 15th")
            << kerja << 6 << Holidays{} << febLeap << QDate() << QDate(2028, 2, 15) << 12 << 25;
    }

    void days()
    {
        QFETCH(prorata::Dasar, dasar);
        QFETCH(int, week);
        QFETCH(Holidays, holidays);
        QFETCH(QDate, month);
        QFETCH(QDate, joined);
        QFETCH(QDate, left);
        QFETCH(int, paid);
        QFETCH(int, of);
        // Holidays go into a set, so a date listed twice counts once.
        const prorata::Aturan aturan{dasar, week, QSet<QDate>(holidays.cbegin(), holidays.cend())};
        // No leaving date is passed as an empty list rather than an invalid date.
        const QList<QDate> leaving = left.isValid() ? QList<QDate>{left} : QList<QDate>{};
        const std::optional<prorata::HariDibayar> hari
            = prorata::hariDibayar(aturan, month.year(), month.month(), joined, leaving);
        // A whole month must come back empty, and the paid and period checks would then have
        // nothing to read.
        if (paid < 0) {
            QVERIFY(!hari);
            return;
        }
        QVERIFY(hari);
        QCOMPARE(hari->dibayar, paid);
        QCOMPARE(hari->periode, of);
    }

    // The setting off pays every joiner and leaver the month's amounts, as before it existed.
    void offPaysWhole()
    {
        const prorata::Aturan aturan{prorata::Dasar::Tidak, 5, {}};
        // Even a join and a leave inside the same month give no days when proration is off.
        QVERIFY(!prorata::hariDibayar(aturan, 2026, 1, QDate(2026, 1, 15), {QDate(2026, 1, 20)}));
    }

    void rounding_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<int>("paid");
        QTest::addColumn<int>("of");
        QTest::addColumn<qint64>("part");
        QTest::newRow("exact") << qint64(3'100'000) << 17 << 31 << qint64(1'700'000);
        // Half a rupiah rounds up: 1,000,001 × 14 / 28 = 500,000.5 gives 500,001.
        QTest::newRow("exactly half goes up") << qint64(1'000'001) << 14 << 28 << qint64(500'001);
        QTest::newRow("below half goes down") << qint64(100) << 1 << 3 << qint64(33);
        QTest::newRow("above half goes up") << qint64(200) << 1 << 3 << qint64(67);
        // 5,000,000 × 12 / 22 = 2,727,272.7, rounded to 2,727,273.
        QTest::newRow("working days") << qint64(5'000'000) << 12 << 22 << qint64(2'727'273);
        QTest::newRow("nothing worked") << qint64(5'000'000) << 0 << 22 << qint64(0);
        // The product 999,999,999,999 × 30 is about 3 × 10^13 and fits in a qint64. Divided by 31
        // it is 967,741,935,482.9, rounded up.
        QTest::newRow("the largest amount") << qint64(999'999'999'999) << 30 << 31 << qint64(967'741'935'483);
    }

    void rounding()
    {
        QFETCH(qint64, amount);
        QFETCH(int, paid);
        QFETCH(int, of);
        QFETCH(qint64, part);
        // The days go in as a brace-initialised `HariDibayar`, paid first and period second.
        QCOMPARE(prorata::bagian(amount, {paid, of}), part);
    }

    // Only what is earned by the day is prorated; a bonus, overtime-like income and every
    // deduction stay as they are.
    void onlyTheBaseAmounts()
    {
        SalaryAmounts amounts;
        amounts.gajiPokok = 3'100'000;
        amounts.tunjangan = 620'000;
        amounts.transport = 310'000;
        amounts.insentif = 100'000;
        amounts.bonus = 200'000;
        amounts.masukLain = 300'000;
        amounts.pinjaman = 50'000;
        amounts.absensi = 10'000;
        // Starting from a copy means every field the test does not reset must come back unchanged,
        // including bonus, loan and attendance deductions.
        SalaryAmounts expected = amounts;
        expected.gajiPokok = 1'700'000;
        // 620,000 × 17 / 31 = 340,000 and 310,000 × 17 / 31 = 170,000, both exact, so no rounding
        // is tested here.
        expected.tunjangan = 340'000;
        expected.transport = 170'000;
        QCOMPARE(prorata::prorate(amounts, {17, 31}), expected);
        // The slip wording puts the paid days first and the period second.
        QCOMPARE(prorata::keterangan({17, 31}), u"Dibayar 17 dari 31 hari"_s);
    }
};

PG_TEST(TestProrata)
#include "tst_prorata.moc"
