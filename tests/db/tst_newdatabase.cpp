#include "TempDataDir.h"
#include "TestRegistry.h"

#include "core/AppPaths.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/DemoData.h"
#include "db/Organisation.h"
#include "db/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTest>

#include <sys/stat.h>

using namespace pg;
using namespace Qt::StringLiterals;

namespace {

// The file's permission bits as `ls -l` shows them.
int mode(const QString& path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

int rows(const QSqlDatabase& db, const QString& table)
{
    QSqlQuery query = db::execOn(db, u"SELECT COUNT(*) FROM "_s + table);
    return query.next() ? query.value(0).toInt() : -1;
}

} // namespace

// A new database is built beside its final name and takes that name only once complete.
class TestNewDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Skipped function by function: a class skipped whole in initTestCase leaves every class the
    // executable runs after it without a single test.
    void init() { SKIP_ON_SERVER("about the database file: its log, its mark, its copies"); }

    void completeDatabaseTakesItsName()
    {
        test::TempDataDir dir(test::TempDataDir::Empty);
        db::createDatabase(dir.databaseFile(), [](const QSqlDatabase& db) { db::writeDemoData(db); });

        QCOMPARE(filesIn(dir.path()), QStringList{AppPaths::DatabaseFileName});
        db::BukaKoneksi();
        QVERIFY(!db::kantor::list().isEmpty());
    }

    // A failure between the schema and the sample rows (or a kill there) leaves nothing under
    // the final name and nothing beside it: the next --init-db starts afresh.
    void failureWhileFillingLeavesNothing()
    {
        test::TempDataDir dir(test::TempDataDir::Empty);
        bool schemaWritten = false;
        bool finalNameFree = false;
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::createDatabase(dir.databaseFile(), [&](const QSqlDatabase& db) {
            schemaWritten = rows(db, u"Kantor"_s) == 0;
            finalNameFree = !QFileInfo::exists(dir.databaseFile());
            db::writeDemoData(db);
            throw db::DbError(u"disk full"_s);
        }));
        QVERIFY(schemaWritten);
        QVERIFY(finalNameFree);
        QCOMPARE(filesIn(dir.path()), QStringList());

        db::createDatabase(dir.databaseFile());
        QCOMPARE(filesIn(dir.path()), QStringList{AppPaths::DatabaseFileName});
    }

    // A file that appears under the name while the new one is built is kept, not replaced.
    void fileAppearingMeanwhileIsKept()
    {
        test::TempDataDir dir(test::TempDataDir::Empty);
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::createDatabase(dir.databaseFile(), [&dir](const QSqlDatabase&) {
            QFile other(dir.databaseFile());
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("keep me");
        }));
        QFile kept(dir.databaseFile());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep me"));
        QCOMPARE(filesIn(dir.path()), QStringList{AppPaths::DatabaseFileName});
    }

    // Payroll data and password hashes: the database, its journal files and a folder made for
    // it are readable by their owner only.
    void databaseAndFolderAreOwnerOnly()
    {
        test::TempDataDir dir(test::TempDataDir::Empty);
        const QString folder = dir.path() + u"/kantor/data"_s;
        AppPaths::setDataDir(folder);
        db::createDatabase(AppPaths::databaseFile());
        QCOMPARE(mode(dir.path() + u"/kantor"_s), 0700);
        QCOMPARE(mode(folder), 0700);
        QCOMPARE(mode(AppPaths::databaseFile()), 0600);

        db::BukaKoneksi();
        db::kantor::insert({u"KTR001"_s, u"PUSAT"_s, {}});
        for (const QString& suffix : {u"-wal"_s, u"-shm"_s}) {
            QVERIFY2(QFileInfo::exists(AppPaths::databaseFile() + suffix), qPrintable(suffix));
            QCOMPARE(mode(AppPaths::databaseFile() + suffix), 0600);
        }
    }
};

PG_TEST(TestNewDatabase)
#include "tst_newdatabase.moc"
