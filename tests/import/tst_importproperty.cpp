#include "ImportFixture.h"
#include "TestRegistry.h"

#include "core/Format.h"
#include "db/Loans.h"
#include "db/Sql.h"
#include "db/Transaction.h"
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

PG_TEST(TestImportProperty)
#include "tst_importproperty.moc"
