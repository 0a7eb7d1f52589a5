#include "PgTestServer.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "db/Audit.h"
#include "db/CopyTables.h"
#include "db/Database.h"
#include "db/DemoData.h"
#include "db/Schema.h"
#include "db/ServerConnection.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

using db::transfer::CopyResult;

const QString Target = u"copy-target"_s;

// The shared connection's database with a sample company and a few audit entries.
void fillSource()
{
    db::Transaction transaction;
    db::writeDemoData(db::connection());
    for (int i = 1; i <= 4; ++i) {
        db::audit::record({db::audit::Action::Edit, u"Kasbon"_s, u"1000000%1"_s.arg(i), u"1000000%1"_s.arg(i),
            db::audit::changeOf({u"Jml_Kasbon"_s}, {qlonglong(i)}, {qlonglong(i * 10)})});
    }
    transaction.commit();
}

QStringList tablesOf(const QSqlDatabase& db)
{
    QStringList names = db.tables();
    names.sort();
    return names;
}

// A fault of the target, set up with its schema inside the copy's transaction.
using Fault = std::function<void(const QSqlDatabase&)>;

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestCopyTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_data = std::make_unique<TempDataDir>();
        fillSource();
        QSqlDatabase target = QSqlDatabase::addDatabase(u"QSQLITE"_s, Target);
        target.setDatabaseName(m_dir.filePath(u"salinan-%1.db"_s.arg(++m_count)));
        QVERIFY(target.open());
    }
    void cleanup()
    {
        QSqlDatabase::database(Target, false).close();
        QSqlDatabase::removeDatabase(Target);
        m_data.reset();
    }

    // Every row of every table arrives; the rows the schema seeds (the BPJS rates) are replaced,
    // not doubled; the audit trail's chain holds on the copy.
    void copiesEveryRow()
    {
        const QSqlDatabase target = QSqlDatabase::database(Target);
        const CopyResult result
            = db::transfer::copyTables(db::connection(), target, db::schema::tables(), db::schema::create);
        QVERIFY2(result.outcome == CopyResult::Outcome::Copied, qPrintable(result.reason + result.detail));
        const QList<db::transfer::TableFigures> source = db::transfer::figures(db::connection(), db::schema::tables());
        QCOMPARE(result.tables, source);
        QCOMPARE(db::transfer::figures(target, db::schema::tables()), source);
        QCOMPARE(result.auditEntries, 4);
        QVERIFY(!db::audit::verifyChain(target).fault);
        // The sample has money in it: the sums compared are not all zero.
        qint64 money = 0;
        for (const db::transfer::TableFigures& table : source)
            for (const auto& sum : table.sums)
                money += sum.second;
        QVERIFY(money > 0);
    }

    // A database that holds anything is never written into.
    void refusesATargetThatIsNotEmpty()
    {
        const QSqlDatabase target = QSqlDatabase::database(Target);
        db::execOn(target, u"CREATE TABLE Lain (A INTEGER)"_s);
        bool created = false;
        const CopyResult result = db::transfer::copyTables(
            db::connection(), target, db::schema::tables(), [&created](const QSqlDatabase&) { created = true; });
        QCOMPARE(result.outcome, CopyResult::Outcome::TargetNotEmpty);
        QVERIFY(!created);
        QCOMPARE(tablesOf(target), QStringList{u"Lain"_s});
    }

    // What goes wrong on the way is named, and nothing of the copy stays behind.
    void keepsNothingOfAFaultyCopy_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("reason");
        QTest::newRow("an amount changed") << Fault([](const QSqlDatabase& db) {
            db::execOn(db,
                u"CREATE TRIGGER ubah AFTER INSERT ON Pinjaman BEGIN "
                u"UPDATE Pinjaman SET Jml_Pinjaman = Jml_Pinjaman + 1 WHERE rowid = NEW.rowid; END"_s);
        }) << int(CopyResult::Outcome::Differs)
                                           << u"tabel Pinjaman, kolom Jml_Pinjaman: jumlah"_s;
        QTest::newRow("a row lost") << Fault([](const QSqlDatabase& db) {
            db::execOn(db,
                u"CREATE TRIGGER hilang AFTER INSERT ON Pegawai BEGIN "
                u"DELETE FROM Pegawai WHERE rowid = NEW.rowid; END"_s);
        }) << int(CopyResult::Outcome::Differs)
                                    << u"tabel Pegawai: "_s;
        QTest::newRow("an audit entry altered") << Fault([](const QSqlDatabase& db) {
            db::execOn(db, u"DROP TRIGGER Audit_tidak_diubah"_s);
            db::execOn(db,
                u"CREATE TRIGGER palsu AFTER INSERT ON Audit WHEN NEW.Id = 3 BEGIN "
                u"UPDATE Audit SET Pengguna = 'X' WHERE Id = 3; END"_s);
        }) << int(CopyResult::Outcome::Differs) << u"jejak audit di salinan tidak utuh (entri 3 tidak cocok)"_s;
        QTest::newRow("a row refused") << Fault([](const QSqlDatabase& db) {
            db::execOn(db, u"CREATE TRIGGER tolak BEFORE INSERT ON Kasbon BEGIN SELECT RAISE(ABORT, 'no'); END"_s);
        }) << int(CopyResult::Outcome::Failed)
                                       << u"salinan gagal"_s;
    }
    void keepsNothingOfAFaultyCopy()
    {
        QFETCH(Fault, fault);
        QFETCH(int, outcome);
        QFETCH(QString, reason);
        const QSqlDatabase target = QSqlDatabase::database(Target);
        const CopyResult result = db::transfer::copyTables(
            db::connection(), target, db::schema::tables(), [&fault](const QSqlDatabase& db) {
                db::schema::create(db);
                fault(db);
            });
        QCOMPARE(int(result.outcome), outcome);
        QVERIFY2(result.reason.contains(reason), qPrintable(result.reason));
        QVERIFY2(result.reason.endsWith(u"tidak ada yang disimpan di server."_s), qPrintable(result.reason));
        QCOMPARE(tablesOf(target), QStringList());
    }

    // Into a PostgreSQL database, with the program's own schema.
    void copiesToTheServer()
    {
        const std::optional<db::ConnectionSettings> server = testServer();
        if (!server)
            QSKIP(serverMissing);
        ServerDatabase database(*server);
        QVERIFY2(database.error().isEmpty(), qPrintable(database.error()));
        const QString name = u"copy-server"_s;
        {
            db::server::Attempt attempt;
            const QSqlDatabase target = db::server::open(database.settings(), name, {}, &attempt);
            QVERIFY2(attempt.ok(), qPrintable(attempt.detail));
            const CopyResult result
                = db::transfer::copyTables(db::connection(), target, db::schema::tables(), db::schema::create);
            QVERIFY2(result.outcome == CopyResult::Outcome::Copied, qPrintable(result.reason + u' ' + result.detail));
            QCOMPARE(db::transfer::figures(target, db::schema::tables()),
                db::transfer::figures(db::connection(), db::schema::tables()));
        }
        QSqlDatabase::removeDatabase(name);
    }

private:
    QTemporaryDir m_dir;
    int m_count = 0;
    std::unique_ptr<TempDataDir> m_data;
};

PG_TEST(TestCopyTables)
#include "tst_copytables.moc"
