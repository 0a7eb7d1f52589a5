#include "ImportFixture.h"
#include "TestRegistry.h"

#include "core/Format.h"
#include "db/Audit.h"
#include "db/Database.h"
#include "db/Loans.h"
#include "db/Payroll.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "import/FrmImportGaji.h"
#include "import/FrmImportKasbon.h"
#include "import/ImportList.h"
#include "import/ImportPasses.h"

#include <QHash>
#include <QRandomGenerator>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

using workbook::Row;

const QStringList Periods{u"Maret"_s, u"April"_s};

// One generated advance line and what is wrong with it, as the generator made it.
struct Line
{
    QString nip;
    QString periode;
    qint64 amount = 0;
    bool knownEmployee = true;
    bool dateAgrees = true;
    bool amountReadable = true;
    Row cells;
};

QHash<QString, qint64> storedAdvances()
{
    QHash<QString, qint64> rows;
    for (const db::Kasbon& row : db::kasbon::table().list())
        rows.insert(row.nip + u' ' + row.periode, row.jmlKasbon);
    return rows;
}

qint64 total(const QHash<QString, qint64>& rows)
{
    qint64 sum = 0;
    for (const qint64 amount : rows)
        sum += amount;
    return sum;
}

} // namespace

// Generated advance sheets against generated tables: whatever the sheet and the table hold, the
// check refuses exactly the rows that must not be imported, and an import after a passed check puts
// in exactly the sheet's money, no more and no less, without touching an advance still owed.
class TestImportProperty : public ImportTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void advancesKeepTheirMoney()
    {
        QRandomGenerator random(20240325);
        const importer::ImportConfig config = importer::FrmImportKasbon::config();
        int passed = 0;
        int raced = 0;
        for (int round = 0; round < 400; ++round) {
            {
                db::Transaction setup;
                db::exec(u"DELETE FROM Kasbon"_s);
                for (int e = 1; e <= 6; ++e) {
                    for (int p = 0; p < Periods.size(); ++p) {
                        // None, settled or still owed.
                        const int state = random.bounded(6);
                        if (state <= 2)
                            continue;
                        const qint64 amount = state <= 4 ? 0 : 1 + random.bounded(1'000'000);
                        db::kasbon::table().insert({u"0723000%1"_s.arg(e), QDate(2024, 3 + p, 1 + random.bounded(28)),
                            Periods[p], u"2024"_s, amount});
                    }
                }
                setup.commit();
            }
            const QHash<QString, qint64> before = storedAdvances();

            QList<Line> lines;
            const int count = 1 + random.bounded(6);
            for (int i = 0; i < count; ++i) {
                Line line;
                const int employee = random.bounded(12) == 0 ? 7 : 1 + random.bounded(6);
                line.nip = u"0723000%1"_s.arg(employee);
                line.knownEmployee = employee <= 6;
                const int p = random.bounded(2);
                line.periode = Periods[p];
                line.dateAgrees = random.bounded(20) != 0;
                const QDate date(2024, 3 + (line.dateAgrees ? p : 1 - p), 1 + random.bounded(28));
                line.amount = random.bounded(2'000'000);
                workbook::Cell amount = n(double(line.amount));
                const int form = random.bounded(30);
                if (form < 2) {
                    amount = workbook::Cell::text(Format::amount(line.amount));
                } else if (form == 2) {
                    amount = t("seratus");
                    line.amountReadable = false;
                }
                const workbook::Cell nip = random.bounded(2) ? n(7230000 + employee) : workbook::Cell::text(line.nip);
                line.cells = {nip, workbook::Cell::date(date), workbook::Cell::text(line.periode), n(2024), amount};
                lines << line;
            }

            // The rows the check must refuse: each line that is wrong in itself, repeats an earlier
            // one, or meets an advance still owed. A line whose cells cannot be read is not compared
            // with the others.
            QList<qsizetype> expectedRefused;
            QSet<QString> seen;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const Line& line = lines.at(i);
                const QString key = line.nip + u' ' + line.periode;
                bool refused = !line.knownEmployee || !line.amountReadable;
                if (!refused) {
                    refused = !line.dateAgrees || seen.contains(key) || before.value(key, 0) != 0;
                    seen.insert(key);
                }
                if (refused)
                    expectedRefused << i;
            }

            importer::ImportList list(config.columns);
            QList<importer::ImportList::Row> rows;
            for (qsizetype i = 0; i < lines.size(); ++i)
                rows.append({lines.at(i).cells, i + 1});
            list.append(rows);

            const importer::CheckOutcome check = importer::checkList(config, list);
            QList<qsizetype> refused;
            for (const importer::RowFinding& finding : check.refusals) {
                QCOMPARE(finding.sheetRow, finding.index + 2);
                if (refused.isEmpty() || refused.last() != finding.index)
                    refused << finding.index;
            }
            QCOMPARE(refused, expectedRefused);
            QCOMPARE(check.refusedRows, expectedRefused.size());
            QCOMPARE(check.checked, lines.size());
            QCOMPARE(storedAdvances(), before);
            if (!check.passed())
                continue;
            ++passed;

            // Now and then an advance is written by someone else between the check and the import.
            QHash<QString, qint64> atImport = before;
            qsizetype racedRow = 0;
            if (random.bounded(3) == 0) {
                racedRow = 1 + random.bounded(int(lines.size()));
                const Line& line = lines.at(racedRow - 1);
                db::exec(u"DELETE FROM Kasbon WHERE NIP = ? AND Periode = ?"_s, {line.nip, line.periode});
                db::kasbon::table().insert({line.nip, QDate(2024, 3, 1), line.periode, u"2024"_s, 777});
                atImport = storedAdvances();
                ++raced;
            }

            const importer::ImportOutcome outcome = importer::importList(config, list);
            const QHash<QString, qint64> after = storedAdvances();
            QCOMPARE(outcome.imported + outcome.failed.size(), lines.size());
            // Named by the sheet row, the heading being row 1.
            QList<qint64> failedRows;
            for (const importer::RowFinding& failure : outcome.failed)
                failedRows << failure.sheetRow;
            QCOMPARE(failedRows, racedRow ? QList<qint64>{racedRow + 1} : QList<qint64>{});
            qint64 added = 0;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const Line& line = lines.at(i);
                const QString key = line.nip + u' ' + line.periode;
                if (i + 1 == racedRow) {
                    QCOMPARE(after.value(key), atImport.value(key));
                    continue;
                }
                // A new row, or a settled one (0) that took the amount.
                QCOMPARE(atImport.value(key, 0), 0);
                QCOMPARE(after.value(key, -1), line.amount);
                added += line.amount;
            }
            QCOMPARE(total(after), total(atImport) + added);
            // Every other advance is as it was.
            for (auto it = atImport.cbegin(); it != atImport.cend(); ++it) {
                if (it.value() != 0)
                    QCOMPARE(after.value(it.key()), it.value());
            }
        }
        qDebug("%d of 400 sheets passed the check, %d met a row written meanwhile", passed, raced);
        // The generator reaches both sides.
        QVERIFY(passed > 60);
        QVERIFY(raced > 15);
        QVERIFY(passed < 340);
    }
};

// A salary sheet is staged many lines to a statement. A line the database refuses although the
// check passed it fails alone, wherever it falls among the lines written together: the others are
// staged once each, each with its audit entry, and the chain holds.
class TestSalaryImportTogether : public ImportTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void oneRefusedLineFailsAlone_data()
    {
        QTest::addColumn<int>("refused"); // the list row the database refuses, -1 for none
        QTest::newRow("none") << -1;
        QTest::newRow("first") << 0;
        QTest::newRow("last of the first piece") << 255;
        QTest::newRow("first of the second piece") << 256;
        QTest::newRow("last") << 299;
    }
    void oneRefusedLineFailsAlone()
    {
        QFETCH(int, refused);
        const importer::ImportConfig config = importer::FrmImportGaji::config();
        const int amounts = int(config.columns.size()) - 5;
        // Six employees, twelve months, five years: no two lines of one employee and month.
        QList<importer::ImportList::Row> rows;
        qint64 expectedPay = 0;
        for (int i = 0; i < 300; ++i) {
            const int month = 1 + (i / 6) % 12;
            const int year = 2020 + i / 72;
            Row cells{workbook::Cell::text(u"0723000%1"_s.arg(1 + i % 6)), d(year, month, 25),
                workbook::Cell::text(Format::namaBulan(month)), n(year), t("KANTOR PUSAT")};
            const qint64 gajiPokok = 1'000'000 + i;
            cells.append(n(double(gajiPokok)));
            for (int a = 1; a < amounts; ++a)
                cells.append(n(double(a)));
            rows.append({cells, i + 1});
            if (i != refused)
                expectedPay += gajiPokok;
        }
        importer::ImportList list(config.columns);
        list.append(rows);

        // A rule the program does not know of: no two staged lines of one base salary. A line
        // staged earlier holds the refused line's.
        db::exec(u"CREATE UNIQUE INDEX Uji_GajiPokok ON Gaji_temp (GajiPokok)"_s);
        if (refused >= 0) {
            db::Gaji earlier;
            earlier.nip = u"07230001"_s;
            earlier.periode = u"Januari"_s;
            earlier.tahun = u"2030"_s;
            earlier.kantor = u"KANTOR PUSAT"_s;
            earlier.gajiPokok = 1'000'000 + refused;
            db::gajiTemp::insert(earlier);
        }

        const importer::ImportOutcome outcome = importer::importList(config, list);
        QCOMPARE(outcome.imported, refused >= 0 ? 299 : 300);
        QCOMPARE(outcome.failed.size(), refused >= 0 ? 1 : 0);
        if (refused >= 0) {
            QCOMPARE(outcome.failed.first().index, refused);
            QCOMPARE(outcome.failed.first().sheetRow, refused + 2);
            QCOMPARE(outcome.failed.first().text, u"Data tidak dapat disimpan."_s);
        }
        QSqlQuery staged = db::exec(u"SELECT COUNT(*), SUM(GajiPokok) FROM Gaji_temp WHERE Tahun <> '2030'"_s);
        QVERIFY(staged.next());
        QCOMPARE(staged.value(0).toLongLong(), outcome.imported);
        QCOMPARE(staged.value(1).toLongLong(), expectedPay);
        // One entry for each line staged, in the list's order.
        QStringList keys;
        QSqlQuery entries = db::exec(u"SELECT Kunci FROM Audit WHERE Aksi = 'Import' ORDER BY Id"_s);
        while (entries.next())
            keys << entries.value(0).toString();
        QStringList expectedKeys;
        for (int i = 0; i < 300; ++i) {
            if (i != refused)
                expectedKeys << db::audit::keyText({u"0723000%1"_s.arg(1 + i % 6), Format::namaBulan(1 + (i / 6) % 12),
                    QString::number(2020 + i / 72)});
        }
        QCOMPARE(keys, expectedKeys);
        QVERIFY(!db::audit::verifyChain(db::connection()).fault);
    }
};

PG_TEST(TestImportProperty)
PG_TEST(TestSalaryImportTogether)
#include "tst_importproperty.moc"
