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

    // The decision the THR posting writes: the amount given, the base salary (the THR itself
    // for an employee without one), and nothing at all on a refusal.
    void decisions_data()
    {
        QTest::addColumn<QString>("kind"); // new, edit, delete
        QTest::addColumn<bool>("fact"); // new: saved this year; edit and delete: still stored
        QTest::addColumn<std::optional<qint64>>("thr");
        QTest::addColumn<qint64>("gajiPokok");
        QTest::addColumn<int>("refusal"); // -1: written
        QTest::addColumn<qint64>("writtenBase");
        const std::optional<qint64> none;
        QTest::newRow("new") << u"new"_s << false << std::optional<qint64>(2500000) << qint64(3000000) << -1
                             << qint64(3000000);
        QTest::newRow("new, no base salary")
            << u"new"_s << false << std::optional<qint64>(1750000) << qint64(0) << -1 << qint64(1750000);
        QTest::newRow("new, the year saved") << u"new"_s << true << std::optional<qint64>(1750000) << qint64(0)
                                             << int(ThrRefusal::AlreadySaved) << qint64(0);
        QTest::newRow("new, 0") << u"new"_s << false << std::optional<qint64>(0) << qint64(0)
                                << int(ThrRefusal::NotEntitled) << qint64(0);
        QTest::newRow("new, no amount") << u"new"_s << false << none << qint64(3000000) << int(ThrRefusal::NotAnAmount)
                                        << qint64(0);
        QTest::newRow("edit keeps the base saved")
            << u"edit"_s << true << std::optional<qint64>(4800000) << qint64(1750000) << -1 << qint64(1750000);
        QTest::newRow("edit of a THR that went") << u"edit"_s << false << std::optional<qint64>(4800000)
                                                 << qint64(1750000) << int(ThrRefusal::Gone) << qint64(0);
        QTest::newRow("edit to 0") << u"edit"_s << true << std::optional<qint64>(0) << qint64(1750000)
                                   << int(ThrRefusal::NotEntitled) << qint64(0);
        QTest::newRow("delete") << u"delete"_s << true << none << qint64(0) << -1 << qint64(0);
        QTest::newRow("delete of a THR that went")
            << u"delete"_s << false << none << qint64(0) << int(ThrRefusal::Gone) << qint64(0);
    }
    void decisions()
    {
        QFETCH(QString, kind);
        QFETCH(bool, fact);
        QFETCH(std::optional<qint64>, thr);
        QFETCH(qint64, gajiPokok);
        QFETCH(int, refusal);
        QFETCH(qint64, writtenBase);
        const ThrRequest request{thr, gajiPokok};
        const ThrDecision decision = kind == u"new"_s ? decideNewThr(fact, request)
            : kind == u"edit"_s                       ? decideThrEdit(fact, request)
                                                      : decideThrDelete(fact);
        QCOMPARE(decision.refused ? int(*decision.refused) : -1, refusal);
        QCOMPARE(decision.ok(), refusal == -1);
        QCOMPARE(decision.gajiPokok, writtenBase);
        QCOMPARE(decision.thr, decision.ok() && thr ? *thr : 0);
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
