#include "TempDataDir.h"
#include "TestRegistry.h"

#include "core/SalaryAmounts.h"
#include "db/Audit.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Employees.h"
#include "db/Engine.h"
#include "db/Payroll.h"
#include "db/Pengaturan.h"
#include "db/PeriodClose.h"
#include "db/Schema.h"
#include "db/Sql.h"

#include <QSqlQuery>
#include <QTest>

#include <functional>

using namespace pg;
using namespace Qt::StringLiterals;

namespace {

void run(const QSqlDatabase& db, const QStringList& statements)
{
    for (const QString& statement : statements)
        db::execOn(db, statement);
}

// A table whose rows are only added goes with its guards, as before the step that made it.
void dropGuarded(const QSqlDatabase& db, const QString& table)
{
    const db::engine::Engine& engine = db::engine::Engine::of(db);
    run(db, engine.liftAppendOnly(table));
    db::execOn(db, u"DROP TABLE "_s + table);
    // The server's guards run a function of their own, which the step makes again.
    if (engine.kind() == db::engine::Engine::Kind::Postgres)
        db::execOn(db, u"DROP FUNCTION %1_hanya_ditambah()"_s.arg(table));
}

// What each upgrade step added, taken away again: undoing the steps above a version, latest
// first, leaves a database as that version of the program made it.
const QList<std::pair<int, std::function<void(const QSqlDatabase&)>>>& history()
{
    static const QList<std::pair<int, std::function<void(const QSqlDatabase&)>>> steps = {
        {18, [](const QSqlDatabase& db) { run(db, {u"ALTER TABLE Pajak_Awal DROP COLUMN NoBuktiSebelumnya"_s}); }},
        {17,
            [](const QSqlDatabase& db) {
                run(db,
                    {u"DROP TABLE Hari_Libur"_s, u"DROP VIEW QGaji"_s, u"DROP VIEW QGaji_temp"_s,
                        u"ALTER TABLE Gaji DROP COLUMN HariDibayar"_s, u"ALTER TABLE Gaji DROP COLUMN HariPeriode"_s,
                        u"ALTER TABLE Gaji_temp DROP COLUMN HariDibayar"_s,
                        u"ALTER TABLE Gaji_temp DROP COLUMN HariPeriode"_s,
                        u"ALTER TABLE Gaji_temp DROP COLUMN Prorata"_s, u"CREATE VIEW QGaji AS SELECT * FROM Gaji"_s,
                        u"CREATE VIEW QGaji_temp AS SELECT * FROM Gaji_temp"_s});
            }},
        {16, [](const QSqlDatabase& db) { db::execOn(db, u"DROP TABLE Lembur"_s); }},
        // The views go first: neither engine drops a column a view reads. Step 15 makes them again.
        {15,
            [](const QSqlDatabase& db) {
                run(db,
                    {u"DROP VIEW QGaji"_s, u"DROP VIEW QGaji_temp"_s, u"ALTER TABLE Gaji DROP COLUMN Lembur"_s,
                        u"ALTER TABLE Gaji_temp DROP COLUMN Lembur"_s, u"CREATE VIEW QGaji AS SELECT * FROM Gaji"_s,
                        u"CREATE VIEW QGaji_temp AS SELECT * FROM Gaji_temp"_s});
            }},
        {14, [](const QSqlDatabase& db) { db::execOn(db, u"DROP TABLE Pajak_Awal"_s); }},
        // The accounts' columns stay: the step adds them only where missing and makes the employee
        // and salary views again over whatever columns the table holds.
        {13, [](const QSqlDatabase&) {}},
        {12, [](const QSqlDatabase& db) { run(db, {u"ALTER TABLE Kantor DROP COLUMN Nitku"_s}); }},
        {11, [](const QSqlDatabase& db) { dropGuarded(db, db::audit::anchorTable().name()); }},
        {10,
            [](const QSqlDatabase& db) {
                run(db,
                    {u"ALTER TABLE Tutup_Periode DROP COLUMN IdKantor"_s,
                        u"ALTER TABLE Riwayat_Tutup DROP COLUMN IdKantor"_s});
            }},
        {9, [](const QSqlDatabase& db) { run(db, {u"ALTER TABLE Kantor DROP COLUMN Kota"_s}); }},
        {8,
            [](const QSqlDatabase& db) {
                run(db, {u"DROP VIEW QGaji"_s, u"DROP VIEW QGaji_temp"_s, u"DROP TABLE Gaji_Statutory"_s});
                for (const QString& table : {u"Gaji"_s, u"Gaji_temp"_s}) {
                    for (const SalaryAmountInfo& amount : salaryCatalogue) {
                        if (amount.statutory)
                            db::execOn(db, u"ALTER TABLE %1 DROP COLUMN %2"_s.arg(table, amount.column.toString()));
                    }
                }
                run(db,
                    {u"CREATE VIEW QGaji AS SELECT * FROM Gaji"_s,
                        u"CREATE VIEW QGaji_temp AS SELECT * FROM Gaji_temp"_s});
            }},
        {7,
            [](const QSqlDatabase& db) {
                for (const QString& table :
                    {db::pegawaiPajak::table().name(), db::pengaturan::tableInfo().name, db::tarifBpjs::table().name()})
                    db::execOn(db, u"DROP TABLE "_s + table);
            }},
        {6, [](const QSqlDatabase& db) { dropGuarded(db, db::audit::table().name()); }},
        {5,
            [](const QSqlDatabase& db) {
                run(db, {u"DROP TABLE "_s + db::tutup::table().name(), u"DROP TABLE "_s + db::tutup::history().name()});
            }},
        // Only an index changed.
        {4, [](const QSqlDatabase&) {}},
        {3, [](const QSqlDatabase& db) { db::execOn(db, u"DROP TABLE "_s + db::riwayatMutasi::table().name()); }},
        {2, [](const QSqlDatabase& db) { db::execOn(db, u"DROP TABLE "_s + db::potKasbon::table().name()); }},
    };
    return steps;
}

// Each amount a value of its own, so that one written into another's column shows.
db::Gaji distinctSalary()
{
    db::Gaji row;
    row.nip = u"07230001"_s;
    row.tglGaji = QDate(2026, 11, 25);
    row.periode = u"November"_s;
    row.tahun = u"2026"_s;
    row.kantor = u"KANTOR PUSAT JAKARTA"_s;
    qint64 value = 1000;
    for (const SalaryAmountInfo& amount : salaryCatalogue)
        row.*amount.member = value += 1001;
    return row;
}

} // namespace

// A database of any earlier schema version, upgraded by the program, holds a salary saved
// afterwards amount by amount in the column of its name, on both engines.
class TestUpgradeFromEveryVersion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void historyCoversEveryStep()
    {
        QList<int> versions;
        for (const auto& step : history())
            versions.prepend(step.first);
        QList<int> steps;
        for (const db::schema::Step& step : db::schema::steps())
            steps << step.version;
        std::sort(steps.begin(), steps.end());
        QCOMPARE(versions, steps);
        QCOMPARE(steps.constLast(), db::SchemaVersion);
    }

    void salaryReadsBackAmountByAmount_data()
    {
        QTest::addColumn<int>("version");
        for (int version = 1; version < db::SchemaVersion; ++version)
            QTest::addRow("from version %d", version) << version;
    }

    void salaryReadsBackAmountByAmount()
    {
        QFETCH(int, version);
        test::TempDataDir dir;
        try {
            {
                // Let go of the handle before the connection is opened again.
                const QSqlDatabase db = db::connection();
                for (const auto& [step, undo] : history()) {
                    if (step > version)
                        undo(db);
                }
                db::engine::setSchemaVersion(db, version);
            }
            // Opened anew, as the program starting on the older database does (a live server
            // connection would otherwise be kept).
            db::closeConnection();
            db::BukaKoneksi();
        } catch (const db::DbError& e) {
            QFAIL(qPrintable(e.text()));
        }
        QCOMPARE(db::schema::userVersion(db::connection()), db::SchemaVersion);

        const db::Gaji row = distinctSalary();
        for (const db::Table<db::Gaji>* table : {&db::gaji::table(), &db::gajiTemp::table()}) {
            table->insert(row);
            for (const SalaryAmountInfo& amount : salaryCatalogue) {
                const QString column = amount.column.toString();
                QSqlQuery read = db::exec(u"SELECT %1 FROM %2 WHERE NIP = ?"_s.arg(column, table->name()), {row.nip});
                QVERIFY(read.next());
                QCOMPARE(read.value(0).toLongLong(), row.*amount.member);
            }
            const std::optional<db::Gaji> back = table->find({row.nip, row.periode, row.tahun});
            QVERIFY(back);
            QCOMPARE(back->amounts(), row.amounts());
        }
    }
};

PG_TEST(TestUpgradeFromEveryVersion)
#include "tst_upgrade.moc"
