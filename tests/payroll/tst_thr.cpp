#include "TestRegistry.h"

#include "payroll/calc/Salary.h"
#include "payroll/calc/Thr.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>

using namespace pg::payroll;
using namespace Qt::StringLiterals;

class TestThr : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What keeps an allowance from being saved, new or edited.
    void refusals_data()
    {
        QTest::addColumn<std::optional<qint64>>("thr");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<bool>("savedThisYear");
        QTest::addColumn<int>("refusal"); // -1: saved
        const int saved = -1;
        QTest::newRow("no amount") << std::optional<qint64>() << true << false << int(ThrRefusal::NotAnAmount);
        QTest::newRow("below 0") << std::optional<qint64>(-1) << false << false << int(ThrRefusal::NotAnAmount);
        QTest::newRow("0: not yet entitled")
            << std::optional<qint64>(0) << true << false << int(ThrRefusal::NotEntitled);
        QTest::newRow("0, and the year saved")
            << std::optional<qint64>(0) << true << true << int(ThrRefusal::NotEntitled);
        QTest::newRow("new, the year saved")
            << std::optional<qint64>(2800000) << true << true << int(ThrRefusal::AlreadySaved);
        QTest::newRow("new") << std::optional<qint64>(2800000) << true << false << saved;
        QTest::newRow("edited, the year saved") << std::optional<qint64>(2800000) << false << true << saved;
    }
    void refusals()
    {
        QFETCH(std::optional<qint64>, thr);
        QFETCH(bool, isNew);
        QFETCH(bool, savedThisYear);
        QFETCH(int, refusal);
        const std::optional<ThrRefusal> refused = thrRefusal(thr, isNew, savedThisYear);
        QCOMPARE(refused ? int(*refused) : -1, refusal);
    }

    // Days of service on a base of 3.000.000 under both rules; a negative count is an entry
    // date after the processing date.
    void dayBoundaries_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("months");
        QTest::addColumn<qint64>("tigaBulan");
        QTest::addColumn<qint64>("satuBulan");
        QTest::newRow("29") << 29 << 0 << qint64(0) << qint64(0);
        QTest::newRow("30") << 30 << 1 << qint64(0) << qint64(250000);
        QTest::newRow("89") << 89 << 2 << qint64(0) << qint64(500000);
        QTest::newRow("90") << 90 << 3 << qint64(750000) << qint64(750000);
        QTest::newRow("200") << 200 << 6 << qint64(1500000) << qint64(1500000);
        QTest::newRow("359") << 359 << 11 << qint64(2750000) << qint64(2750000);
        QTest::newRow("360") << 360 << 12 << qint64(3000000) << qint64(3000000);
        QTest::newRow("364") << 364 << 12 << qint64(3000000) << qint64(3000000);
        QTest::newRow("365") << 365 << 12 << qint64(3000000) << qint64(3000000);
        QTest::newRow("400") << 400 << 13 << qint64(3000000) << qint64(3000000);
        QTest::newRow("future entry date") << -10 << 0 << qint64(0) << qint64(0);
    }
    void dayBoundaries()
    {
        QFETCH(int, days);
        QFETCH(int, months);
        QFETCH(qint64, tigaBulan);
        QFETCH(qint64, satuBulan);
        const QDate proses(2024, 4, 10);
        const QDate masuk = proses.addDays(-days);
        QCOMPARE(lamaKerja(masuk, proses), months);
        const ThrAmount older = hitungThr(3000000, masuk, proses, AturanThr::TigaBulan);
        QCOMPARE(older.lamaKerja, months);
        QCOMPARE(older.thr, tigaBulan);
        const ThrAmount current = hitungThr(3000000, masuk, proses, AturanThr::SatuBulan);
        QCOMPARE(current.lamaKerja, months);
        QCOMPARE(current.thr, satuBulan);
    }

    void proRata()
    {
        const QDate proses(2024, 4, 10);
        const ThrAmount thr = hitungThr(2500000, proses.addDays(-155), proses, AturanThr::TigaBulan);
        QCOMPARE(thr.lamaKerja, 5);
        QCOMPARE(thr.thr, qint64(1041667));
        QCOMPARE(rupiahInWords(thr.thr), u"Satu Juta Empat Puluh Satu Ribu Enam Ratus Enam Puluh Tujuh Rupiah"_s);
        // Halves go up: 6 × 7 ÷ 12 = 3,5.
        QCOMPARE(thrProRata(7, 6), qint64(4));
        QCOMPARE(thrProRata(11, 3), qint64(3));
        // An unknown entry date counts no service.
        QCOMPARE(hitungThr(3000000, QDate(), proses, AturanThr::SatuBulan).thr, qint64(0));
    }

    // The whole-number pro rata is what base ÷ 12 × months in floating point, rounded half away
    // from zero, has always shown, for bases up to 50.000.000.
    void proRataMatchesTheDecimalForm()
    {
        QRandomGenerator random(71);
        for (int i = 0; i < 200000; ++i) {
            const qint64 base = random.bounded(qint64(0), qint64(50000001));
            const int months = int(random.bounded(3, 13));
            const qint64 decimal = std::llround(double(base) / 12 * months);
            QVERIFY2(thrProRata(base, months) == decimal,
                qPrintable(u"base %1, %2 months: %3"_s.arg(base).arg(months).arg(decimal)));
        }
    }
};

PG_TEST(TestThr)
#include "tst_thr.moc"
