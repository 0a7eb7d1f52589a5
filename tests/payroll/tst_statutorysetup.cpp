#include "TempDataDir.h"
#include "TestRegistry.h"

#include "db/Pengaturan.h"
#include "payroll/StatutorySetup.h"
#include "payroll/calc/StatutoryTables.h"

#include <QTest>

using namespace pg;
using namespace pg::payroll;
using namespace pg::payroll::statutory;
using namespace Qt::StringLiterals;

namespace {

Tables shipped()
{
    QString error;
    std::optional<Tables> tables = loadTables(&error);
    if (!tables)
        qFatal("%s", qPrintable(error));
    return *tables;
}

bool sameBpjs(const Tables& a, const Tables& b)
{
    for (int i = 0; i < BpjsItemCount; ++i) {
        const auto& x = a.bpjs.at(size_t(i));
        const auto& y = b.bpjs.at(size_t(i));
        if (x.size() != y.size())
            return false;
        for (size_t j = 0; j < x.size(); ++j) {
            if (x[j].fromMonth != y[j].fromMonth || x[j].value != y[j].value)
                return false;
        }
    }
    return true;
}

} // namespace

// The tables as the program runs with them: the rate file's BPJS lines handed to the database
// and read back, and lines an office added in the database.
class TestStatutorySetup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { db::tarifBpjs::setBawaan({}); }

    void rateTexts_data()
    {
        QTest::addColumn<qint64>("rate");
        QTest::addColumn<QString>("text");
        QTest::newRow("0,24 %") << qint64(240) << u"0.24"_s;
        QTest::newRow("3,7 %") << qint64(3700) << u"3.7"_s;
        QTest::newRow("2 %") << qint64(2000) << u"2"_s;
        QTest::newRow("0,005 %") << qint64(5) << u"0.005"_s;
        QTest::newRow("100 %") << qint64(100000) << u"100"_s;
    }
    void rateTexts()
    {
        QFETCH(qint64, rate);
        QFETCH(QString, text);
        QCOMPARE(rateText(rate), text);
    }

    // Written into a new database at start and read back, the lines give the file's tables.
    void shippedLinesRoundTripThroughTheDatabase()
    {
        QCOMPARE(siapkanTabelStatutory(), std::nullopt);
        QVERIFY(sameBpjs(tabelStatutory(), shipped()));
        test::TempDataDir dir;
        const QList<db::TarifBpjs> stored = db::tarifBpjs::list();
        QCOMPARE(stored.size(), barisTarif(shipped()).size());
        QString error;
        Tables empty = shipped();
        for (auto& values : empty.bpjs)
            values.clear();
        const std::optional<Tables> read = denganTarifDatabase(empty, stored, &error);
        QVERIFY2(read, qPrintable(error));
        QVERIFY(sameBpjs(*read, shipped()));
    }

    // Next year's JP ceiling typed by the office applies from its month; the months before keep
    // theirs. A rate the office changed replaces the file's.
    void officeLinesComeIntoForce()
    {
        QString error;
        const std::optional<Tables> tables = denganTarifDatabase(shipped(),
            {{u"JP_BATAS_UPAH"_s, u"2027-03"_s, u"11600000"_s}, {u"JKK_2"_s, u"2015-07"_s, u"0.6"_s}}, &error);
        QVERIFY2(tables, qPrintable(error));
        QCOMPARE(tables->bpjsValue(BpjsItem::JpBatasUpah, monthKey(2027, 2)),
            shipped().bpjsValue(BpjsItem::JpBatasUpah, monthKey(2027, 2)));
        QCOMPARE(tables->bpjsValue(BpjsItem::JpBatasUpah, monthKey(2027, 3)), 11600000);
        QCOMPARE(tables->bpjsValue(BpjsItem::Jkk2, monthKey(2025, 1)), 600);
        QCOMPARE(tables->bpjsValue(BpjsItem::Jkk1, monthKey(2025, 1)), 240);
    }

    void unknownComponentIsRefused()
    {
        QString error;
        QVERIFY(!denganTarifDatabase(shipped(), {{u"JKK_6"_s, u"2027-01"_s, u"2"_s}}, &error));
        QVERIFY2(error.contains(u"komponen \"JKK_6\" tidak dikenal"_s), qPrintable(error));
    }
};

PG_TEST(TestStatutorySetup)
#include "tst_statutorysetup.moc"
