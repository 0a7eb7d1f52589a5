#include "TempDataDir.h"
#include "TestRegistry.h"

#include "db/Database.h"
#include "db/Engine.h"
#include "db/Organisation.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

using namespace pg;
using namespace Qt::StringLiterals;
using db::engine::Durability;
using db::engine::LogEvent;

namespace {

// What the shared connection handed to the log while it was watched, in words.
class LogWatch
{
public:
    LogWatch()
    {
        db::engine::watchLog(db::connection(), [this](LogEvent event) {
            switch (event) {
            case LogEvent::DurableCommit:
                events << u"durable"_s;
                break;
            case LogEvent::RelaxedCommit:
                events << u"relaxed"_s;
                break;
            case LogEvent::Synced:
                events << u"synced"_s;
                break;
            }
        });
    }
    ~LogWatch() { db::engine::watchLog(db::connection(), {}); }
    Q_DISABLE_COPY_MOVE(LogWatch)

    QStringList events;
};

void addOffice(const QString& id)
{
    db::exec(u"INSERT INTO Kantor (IDKantor, NamaKantor) VALUES (?, ?)"_s,
        QVariantList{QVariant(id), QVariant(u"KANTOR "_s + id)});
}

int synchronousSetting()
{
    QSqlQuery query = db::exec(u"PRAGMA synchronous"_s);
    return query.next() ? query.value(0).toInt() : -1;
}

// Commits about `pages` pages of the log in one transaction, on a table of its own.
void fillLog(int pages)
{
    db::exec(u"CREATE TABLE IF NOT EXISTS Isi (Teks TEXT)"_s);
    db::Transaction write;
    const QString page(3000, u'x');
    for (int i = 0; i < pages; ++i)
        db::exec(u"INSERT INTO Isi (Teks) VALUES (?)"_s, QVariantList{QVariant(page + QString::number(i))});
    write.commit();
}

qint64 rowsFilled(const QSqlDatabase& db)
{
    QSqlQuery query = db::execOn(db, u"SELECT COUNT(*) FROM Isi"_s);
    return query.next() ? query.value(0).toLongLong() : -1;
}

} // namespace

class TestDurability : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Skipped function by function: a class skipped whole in initTestCase leaves every class the
    // executable runs after it without a single test.
    void init() { SKIP_ON_SERVER("about the database file: its log, its mark, its copies"); }

    // Every commit waits for the disk unless a transaction relaxes it, and only that transaction:
    // the connection waits again for whatever it commits next. Without the write-ahead log
    // nothing is relaxed.
    void commitsWaitForTheDisk_data()
    {
        QTest::addColumn<bool>("writeAheadLog");
        QTest::addColumn<QString>("work");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("save") << true << u"save"_s << QStringList{u"durable"_s};
        QTest::newRow("statement on its own") << true << u"statement"_s << QStringList{u"durable"_s};
        QTest::newRow("savepoint in a save") << true << u"nested"_s << QStringList{u"durable"_s};
        QTest::newRow("only reading") << true << u"read"_s << QStringList{};
        QTest::newRow("relaxed, then a save")
            << true << u"relaxed then save"_s << QStringList{u"relaxed"_s, u"durable"_s};
        QTest::newRow("relaxed rolled back, then a statement")
            << true << u"relaxed rolled back then statement"_s << QStringList{u"durable"_s};
        QTest::newRow("relaxed, then the log synced")
            << true << u"relaxed then sync"_s << QStringList{u"relaxed"_s, u"synced"_s};
        QTest::newRow("relaxed without the log")
            << false << u"relaxed then save"_s << QStringList{u"durable"_s, u"durable"_s};
    }
    void commitsWaitForTheDisk()
    {
        QFETCH(bool, writeAheadLog);
        QFETCH(QString, work);
        QFETCH(QStringList, events);
        test::TempDataDir dir;
        if (!writeAheadLog) {
            db::execOn(db::connection(), u"PRAGMA journal_mode = DELETE"_s);
            db::engine::setCommitDurability(db::connection());
        }
        QCOMPARE(synchronousSetting(), 2); // FULL
        LogWatch watch;
        if (work == u"save"_s) {
            db::Transaction save;
            addOffice(u"KTR001"_s);
            save.commit();
        } else if (work == u"statement"_s) {
            addOffice(u"KTR001"_s);
        } else if (work == u"nested"_s) {
            db::Transaction save;
            {
                db::Transaction inner(Durability::Relaxed);
                addOffice(u"KTR001"_s);
                inner.commit();
            }
            save.commit();
        } else if (work == u"read"_s) {
            db::Transaction read(db::Transaction::Access::Read);
            QVERIFY(!db::kantor::find(u"KTR001"_s));
            read.commit();
        } else if (work.startsWith(u"relaxed"_s)) {
            {
                db::Transaction batch(Durability::Relaxed);
                addOffice(u"KTR001"_s);
                if (!work.contains(u"rolled back"_s))
                    batch.commit();
            }
            if (work.endsWith(u"save"_s)) {
                db::Transaction save;
                addOffice(u"KTR002"_s);
                save.commit();
            } else if (work.endsWith(u"statement"_s)) {
                addOffice(u"KTR002"_s);
            } else {
                db::engine::syncLog(db::connection());
            }
        }
        QCOMPARE(watch.events, events);
        QCOMPARE(db::engine::commitDurability(db::connection()), Durability::Durable);
        QCOMPARE(synchronousSetting(), 2);
    }

    // A commit that fills the log past its mark leaves the copying of its pages into the file to
    // another thread; the pages do reach the file, and a connection closed while they are being
    // copied leaves a sound file with every row, its log taken in.
    void logCopiedIntoTheFileMeanwhile()
    {
        test::TempDataDir dir;
        const qint64 before = QFileInfo(dir.databaseFile()).size();
        fillLog(1500);
        QTRY_VERIFY_WITH_TIMEOUT(db::engine::backgroundCheckpoints(db::connection()) >= 1, 10'000);
        QVERIFY2(QFileInfo(dir.databaseFile()).size() > before + 1500 * 3000,
            qPrintable(QString::number(QFileInfo(dir.databaseFile()).size())));

        for (int round = 0; round < 3; ++round) {
            fillLog(1200);
            db::closeConnection();
            QVERIFY(!QFileInfo::exists(dir.databaseFile() + u"-wal"_s));
            db::BukaKoneksi();
            QCOMPARE(rowsFilled(db::connection()), 1500 + 1200 * (round + 1));
            QCOMPARE(db::engine::checkIntegrity(db::connection()), QString());
        }
    }
};

namespace {

// How far the server's log has come, and whether what came to it up to `position` is on its disk.
QString logPosition()
{
    QSqlQuery query = db::exec(u"SELECT CAST(pg_current_wal_insert_lsn() AS TEXT)"_s);
    return query.next() ? query.value(0).toString() : QString();
}

bool flushedUpTo(const QString& position)
{
    QSqlQuery query = db::exec(u"SELECT pg_current_wal_flush_lsn() >= CAST(? AS pg_lsn)"_s, {QVariant(position)});
    return query.next() && query.value(0).toBool();
}

bool setLogWriter(const QString& delay, const QString& flushAfter)
{
    QSqlQuery query(db::connection());
    return query.exec(u"ALTER SYSTEM SET wal_writer_delay = '%1'"_s.arg(delay))
        && query.exec(u"ALTER SYSTEM SET wal_writer_flush_after = '%1'"_s.arg(flushAfter))
        && query.exec(u"SELECT pg_reload_conf()"_s);
}

} // namespace

// The server's side of what is durable when: relaxed commits (synchronous_commit off) are on the
// server's disk once syncLog returns, so that the count a mass run reports survives a crash of the
// server.
class TestServerLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        if (!test::onServer())
            QSKIP("about the server's log, which a database file has none of");
    }

    void relaxedCommitsAreOnTheDiskOnceTheLogIsSynced()
    {
        test::TempDataDir dir;
        // The log writer takes relaxed commits to the disk only every two seconds here, so
        // nothing but a wait for it has them there sooner.
        if (!setLogWriter(u"2s"_s, u"1GB"_s))
            QSKIP("the test server's user may not set the log writer's pace");
        const auto reset = qScopeGuard([] {
            QSqlQuery query(db::connection());
            query.exec(u"ALTER SYSTEM RESET wal_writer_delay"_s);
            query.exec(u"ALTER SYSTEM RESET wal_writer_flush_after"_s);
            query.exec(u"SELECT pg_reload_conf()"_s);
        });
        {
            db::Transaction batch(Durability::Relaxed);
            addOffice(u"KTR001"_s);
            batch.commit();
        }
        // Other tests share the server, and any durable commit of theirs takes our relaxed ones to
        // the disk with it; so the relaxed commits are made again until the log writer has been
        // seen not to have them there yet.
        QString committed;
        bool pending = false;
        for (int attempt = 0; attempt < 8 && !pending; ++attempt) {
            // The log writer has just flushed: the next relaxed commit waits out its pause.
            const QString first = logPosition();
            QTRY_VERIFY_WITH_TIMEOUT(flushedUpTo(first), 10'000);
            for (const QString& office : {u"KTR002"_s, u"KTR003"_s}) {
                db::Transaction batch(Durability::Relaxed);
                db::exec(u"DELETE FROM Kantor WHERE IDKantor = ?"_s, {QVariant(office)});
                addOffice(office);
                batch.commit();
            }
            committed = logPosition();
            pending = !flushedUpTo(committed);
        }
        if (!pending)
            QSKIP("other sessions on the server flushed the log every time before it could be read");
        db::engine::syncLog(db::connection());
        QVERIFY(flushedUpTo(committed));
        QCOMPARE(db::engine::commitDurability(db::connection()), Durability::Durable);
    }
};

PG_TEST(TestDurability)
PG_TEST(TestServerLog)
#include "tst_durability.moc"
