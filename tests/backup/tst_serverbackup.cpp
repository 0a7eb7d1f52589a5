/*
 * Exercises the server backup routines against a live PostgreSQL test server: dumping the payroll
 * database with pg_dump, reading a dump back for its counts and schema version, restoring it, and
 * naming the period closures a restore would undo. Each test opens a ServerDatabase from the test
 * server's settings, writes its dumps into a QTemporaryDir, and changes the database after dumping
 * so that a restore's effect, or its absence, can be seen. Results are checked through the
 * routines' result structs and through psql run as a separate process. init runs before every test
 * and skips it when no test server is configured.
 */
#include "PgTestServer.h"
#include "TestRegistry.h"

#include "backup/ServerBackup.h"
#include "db/Database.h"
#include "db/ServerConnection.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

// Inserts one employee with the given NIP and returns whether exec succeeded. The NIP is pasted
// into the SQL text, so callers here pass only digit strings.
bool addEmployee(const ServerDatabase& database, const QString& nip)
{
    return database.exec(u"INSERT INTO Pegawai (NIP, NamaPegawai) VALUES ('%1', 'SITI')"_s.arg(nip));
}

// What a query finds in the server's database, through psql as a person would look.
QStringList psqlRows(const db::ConnectionSettings& settings, const QString& statement)
{
    // psql is located the same way as the backup tools and given the same connection arguments, so
    // it reaches exactly the database the routines under test worked on.
    QProcess psql;
    psql.start(backup::server::toolPath(u"psql"_s),
        backup::server::connectionArguments(settings)
            << u"--tuples-only"_s << u"--no-align"_s << u"--command"_s << statement);
    // Waits with Qt's default timeout, and the exit code is not checked. A failed query therefore
    // reads as whatever psql printed on standard output.
    psql.waitForFinished();
    // With --tuples-only and --no-align each row comes out as one bare line. Empty parts are
    // dropped, so a query with no rows gives an empty list, which the database-name test compares
    // against.
    return QString::fromUtf8(psql.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The employees' NIPs in the server's database.
QStringList employees(const db::ConnectionSettings& settings)
{
    // Sorted by NIP so comparisons against a fixed list do not depend on row order.
    return psqlRows(settings, u"SELECT NIP FROM Pegawai ORDER BY 1"_s);
}

} // namespace

// Each slot is one test case. Data-driven cases pair a _data slot, which lists rows of inputs and
// expected reasons, with a slot of the same name that fetches one row per run.
class TestServerBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test function. Without a configured server the test is
    // skipped rather than failed, but a missing pg_dump fails it, because every test needs that
    // tool.
    void init()
    {
        m_server = testServer();
        if (!m_server)
            QSKIP(serverMissing);
        QVERIFY2(!backup::server::toolPath(u"pg_dump"_s).isEmpty(), "pg_dump is not installed");
    }

    // A dump of the server's database reads back as a payroll backup with its counts.
    void dumpReadsBackAsABackup()
    {
        ServerDatabase database(*m_server);
        QVERIFY2(database.error().isEmpty(), qPrintable(database.error()));
        QVERIFY(database.makePayrollTables());
        QVERIFY(addEmployee(database, u"07230001"_s));
        QVERIFY(addEmployee(database, u"07230002"_s));
        QVERIFY(database.exec(u"INSERT INTO Gaji (NIP) VALUES ('07230001')"_s));
        QTemporaryDir dir;
        const QString file = dir.filePath(u"BackUp_server.dump"_s);
        // Plants a stale file under the dump's name so the test shows the dump replaces it.
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("lama");
        old.close();

        const backup::server::DumpResult dumped = backup::server::dump(database.settings(), file);
        QVERIFY2(dumped.done, qPrintable(dumped.reason + u' ' + dumped.detail));
        // Only the dump itself is left: no temporary file beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"BackUp_server.dump"_s});
        const backup::BackupFacts facts = backup::server::inspectDump(file);
        QVERIFY2(facts.usable, qPrintable(facts.reason + u' ' + facts.detail));
        // Two employees and one salary row were inserted above, so the counts read from the dump
        // must be exactly 2 and 1.
        QCOMPARE(facts.employees, 2);
        QCOMPARE(facts.salaries, 1);
    }

    // What is no backup of a payroll database is refused before anything is changed, with the
    // reason.
    void refusesWhatIsNoPayrollDump_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // The reason strings are compared exactly, against both inspectDump and restoreDump, so
        // any rewording in the backup routines must be made here too.
        QTest::newRow("missing") << u"missing"_s << u"File tidak ditemukan."_s;
        QTest::newRow("a text file") << u"text"_s
                                     << u"File ini bukan backup database server (format custom pg_dump)."_s;
        QTest::newRow("another database")
            << u"other"_s << u"Backup ini bukan database Penggajian: tabel Gaji, Audit tidak ada."_s;
        // A dump cut short, in its table of contents or in the data after it, which a look at the
        // contents alone passed.
        QTest::newRow("cut in its contents") << u"cut early"_s << u"Database di dalam file ini rusak."_s;
        QTest::newRow("cut in its data") << u"cut late"_s << u"Database di dalam file ini rusak."_s;
    }
    void refusesWhatIsNoPayrollDump()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"backup.dump"_s);
        ServerDatabase database(*m_server);
        QVERIFY2(database.error().isEmpty(), qPrintable(database.error()));
        // The "missing" kind writes nothing, so the file does not exist when it is inspected.
        if (kind == u"text") {
            QFile text(file);
            QVERIFY(text.open(QIODevice::WriteOnly));
            // The text starts with the same five letters a custom-format dump begins with, so the
            // check must look past the opening bytes.
            text.write("PGDMP bukan backup\n");
        } else if (kind == u"other") {
            QVERIFY(database.makePayrollTables({u"Gaji"_s, u"Audit"_s}));
            QVERIFY(backup::server::dump(database.settings(), file).done);
        } else if (kind.startsWith(u"cut"_s)) {
            QVERIFY(database.makePayrollTables());
            // Fifty employees with NIPs built by zero-padding i to four digits: i = 7 gives
            // 07230007, i = 50 gives 07230050.
            for (int i = 1; i <= 50; ++i)
                QVERIFY(addEmployee(database, u"0723%1"_s.arg(i, 4, 10, QChar(u'0'))));
            QVERIFY(backup::server::dump(database.settings(), file).done);
            // The dump is confirmed usable before it is cut, so any refusal afterwards comes from
            // the cut alone.
            QVERIFY(backup::server::inspectDump(file).usable);
            QFile dump(file);
            QVERIFY(dump.open(QIODevice::ReadWrite));
            // "cut early" keeps only the first 64 bytes, ending inside the table of contents. "cut
            // late" drops the last 64 bytes, for example 9000 bytes becomes 8936, cutting into the
            // data after it.
            QVERIFY(dump.resize(kind == u"cut early"_s ? 64 : dump.size() - 64));
            dump.close();
            // Emptying the table means a partial restore would show up as dumped NIPs coming back.
            QVERIFY(database.exec(u"DELETE FROM Pegawai"_s));
        }
        const backup::BackupFacts facts = backup::server::inspectDump(file);
        QVERIFY(!facts.usable);
        QCOMPARE(facts.reason, reason);

        // The missing and text kinds never created the tables, so they are made here to give the
        // next insert somewhere to go.
        if (kind == u"missing"_s || kind == u"text"_s)
            QVERIFY(database.makePayrollTables());
        // A row the dump does not hold. It must be the only employee left after the refused
        // restore.
        QVERIFY(addEmployee(database, u"07230009"_s));
        // Passing default options is enough here, because the restore is expected to refuse before
        // it uses them.
        const backup::RestoreResult result = backup::server::restoreDump(database.settings(), file, dir.path(), {});
        QVERIFY(!result.restored);
        QCOMPARE(result.reason, reason);
        QCOMPARE(employees(database.settings()), QStringList{u"07230009"_s});
        // No SebelumRestore_ copy in the folder shows the refusal came before the restore kept a
        // dump of the current database.
        QVERIFY(QDir(dir.path()).entryList({u"SebelumRestore_*"_s}).isEmpty());
    }

    // The restore brings back the dumped rows, keeps the database as it was in a dated dump first,
    // which restores in turn.
    void restoreKeepsTheCurrentDatabaseFirst()
    {
        ServerDatabase database(*m_server);
        QVERIFY2(database.error().isEmpty(), qPrintable(database.error()));
        QVERIFY(database.makePayrollTables());
        QVERIFY(addEmployee(database, u"07230001"_s));
        QTemporaryDir dir;
        const QString file = dir.filePath(u"BackUp.dump"_s);
        QVERIFY(backup::server::dump(database.settings(), file).done);
        // After this, the database holds 07230005 while the dump holds 07230001, so each restore
        // below can be told apart by which NIP remains.
        QVERIFY(database.exec(u"DELETE FROM Pegawai"_s));
        QVERIFY(addEmployee(database, u"07230005"_s));

        // A fixed time instead of the clock makes the kept copy's name predictable for the
        // comparison below.
        const QDateTime now(QDate(2024, 8, 5), QTime(9, 30));
        const backup::RestoreResult result
            = backup::server::restoreDump(database.settings(), file, dir.path(), {now, {}});
        QVERIFY2(result.restored, qPrintable(result.reason + u' ' + result.detail));
        QCOMPARE(employees(database.settings()), QStringList{u"07230001"_s});
        QCOMPARE(result.keptCopy,
            dir.filePath(u"SebelumRestore_05-Agu-2024_093000_%1.dump"_s.arg(database.settings().database)));
        QCOMPARE(backup::server::inspectDump(result.keptCopy).employees, 1);

        const backup::RestoreResult undo
            = backup::server::restoreDump(database.settings(), result.keptCopy, dir.path(), {now.addSecs(60), {}});
        QVERIFY2(undo.restored, qPrintable(undo.reason + u' ' + undo.detail));
        QCOMPARE(employees(database.settings()), QStringList{u"07230005"_s});
    }

    // A month closed on the server after the dump was made stays closed when the dump is restored,
    // and the history of closes goes on with the restore.
    void restoreKeepsTheClosuresInForce()
    {
        ServerDatabase database(*m_server);
        QVERIFY2(database.error().isEmpty(), qPrintable(database.error()));
        QVERIFY(database.makePayrollTables());
        QTemporaryDir dir;
        const QString file = dir.filePath(u"BackUp.dump"_s);
        QVERIFY(backup::server::dump(database.settings(), file).done);
        // The closure and its history row are added only after the dump, so the dump holds
        // neither.
        QVERIFY(database.exec(u"INSERT INTO Tutup_Periode (Buku, Periode, Tahun, Kantor, Oleh, Pada, IdKantor) VALUES "
                              "('Gaji', 'November', '2026', 'KANTOR PUSAT JAKARTA', 'BOS', '2026-12-01T08:00:00', "
                              "'KTR001')"_s));
        QVERIFY(database.exec(
            u"INSERT INTO Riwayat_Tutup (Urutan, Buku, Periode, Tahun, Kantor, Aksi, Oleh, Pada, Alasan, IdKantor) "
            "VALUES (1, 'Gaji', 'November', '2026', 'KANTOR PUSAT JAKARTA', 'Tutup', 'BOS', '2026-12-01T08:00:00', "
            "'', 'KTR001')"_s));

        // Said before: the close made since the dump is what the restore would have undone.
        const std::optional<backup::RestoreUndo> undo = backup::server::undoneByRestore(database.settings(), file);
        QVERIFY(undo);
        QCOMPARE(undo->closedSince.size(), 1);
        QCOMPARE(undo->closedSince.first().idKantor, u"KTR001"_s);
        QVERIFY(undo->reopenedSince.isEmpty());

        const QDateTime now(QDate(2026, 12, 5), QTime(9, 30));
        const backup::RestoreResult result
            = backup::server::restoreDump(database.settings(), file, dir.path(), {now, {}});
        QVERIFY2(result.restored, qPrintable(result.reason + u' ' + result.detail));
        QCOMPARE(
            psqlRows(database.settings(), u"SELECT Periode || ' ' || Tahun || ' ' || IdKantor FROM Tutup_Periode"_s),
            QStringList{u"November 2026 KTR001"_s});
        // The history keeps the Tutup row from after the dump and gains a Restore entry, ordered
        // by Urutan.
        QCOMPARE(psqlRows(database.settings(), u"SELECT Aksi FROM Riwayat_Tutup ORDER BY Urutan"_s),
            (QStringList{u"Tutup"_s, u"Restore"_s}));
    }

    // A month closed in the dump and reopened since is named before the restore, read from the
    // dump's rows.
    void undoNamesWhatWasReopenedSinceTheDump()
    {
        ServerDatabase database(*m_server);
        QVERIFY2(database.error().isEmpty(), qPrintable(database.error()));
        QVERIFY(database.makePayrollTables());
        // Here the closure is in place before the dump, so the dump holds it together with its
        // Tutup history row.
        QVERIFY(database.exec(u"INSERT INTO Tutup_Periode (Buku, Periode, Tahun, Kantor, Oleh, Pada, IdKantor) VALUES "
                              "('Gaji', 'Oktober', '2026', 'KANTOR PUSAT JAKARTA', 'BOS', '2026-11-01T08:00:00', "
                              "'KTR001')"_s));
        QVERIFY(database.exec(
            u"INSERT INTO Riwayat_Tutup (Urutan, Buku, Periode, Tahun, Kantor, Aksi, Oleh, Pada, Alasan, IdKantor) "
            "VALUES (1, 'Gaji', 'Oktober', '2026', 'KANTOR PUSAT JAKARTA', 'Tutup', 'BOS', '2026-11-01T08:00:00', "
            "'', 'KTR001')"_s));
        QTemporaryDir dir;
        const QString file = dir.filePath(u"BackUp.dump"_s);
        QVERIFY(backup::server::dump(database.settings(), file).done);
        // Reopening after the dump: the closure row is removed and a Buka history row is added, so
        // restoring the dump would bring the closure back.
        QVERIFY(database.exec(u"DELETE FROM Tutup_Periode"_s));
        QVERIFY(database.exec(
            u"INSERT INTO Riwayat_Tutup (Urutan, Buku, Periode, Tahun, Kantor, Aksi, Oleh, Pada, Alasan, IdKantor) "
            "VALUES (2, 'Gaji', 'Oktober', '2026', 'KANTOR PUSAT JAKARTA', 'Buka', 'BOS', '2026-11-03T08:00:00', "
            "'Salah input', 'KTR001')"_s));

        const std::optional<backup::RestoreUndo> undo = backup::server::undoneByRestore(database.settings(), file);
        QVERIFY(undo);
        QVERIFY(undo->closedSince.isEmpty());
        QCOMPARE(undo->reopenedSince.size(), 1);
        QCOMPARE(undo->reopenedSince.first().periode, u"Oktober"_s);
        // The summary text is checked only for the phrase about reopening, not for its full
        // wording.
        QVERIFY2(undo->summary().contains(u"dibuka kembali"_s), qPrintable(undo->summary()));
    }

    // A dump cut short (a copy to a drive that broke off) brings nothing back: whether its reading
    // or the restore finds the gap, the database keeps every row it had.
    void truncatedDumpRestoresNothing()
    {
        ServerDatabase database(*m_server);
        QVERIFY2(database.error().isEmpty(), qPrintable(database.error()));
        QVERIFY(database.makePayrollTables());
        // Two hundred employees, with the same zero-padded NIPs as above, give the dump a body of
        // row data to cut into.
        for (int i = 1; i <= 200; ++i)
            QVERIFY(addEmployee(database, u"0723%1"_s.arg(i, 4, 10, QChar(u'0'))));
        QTemporaryDir dir;
        const QString file = dir.filePath(u"BackUp.dump"_s);
        QVERIFY(backup::server::dump(database.settings(), file).done);
        QFile dump(file);
        QVERIFY(dump.open(QIODevice::ReadWrite));
        // Integer arithmetic keeps two thirds of the file, rounded down. For example, 30001 bytes
        // becomes 20000.
        QVERIFY(dump.resize(dump.size() * 2 / 3));
        dump.close();
        QVERIFY(database.exec(u"DELETE FROM Pegawai"_s));
        QVERIFY(addEmployee(database, u"07230005"_s));

        const backup::RestoreResult result = backup::server::restoreDump(
            database.settings(), file, dir.path(), {QDateTime(QDate(2024, 8, 5), QTime(9, 30)), {}});
        QVERIFY(!result.restored);
        // Only a non-empty reason is required, since either inspection or the restore itself may
        // be the one that detects the cut.
        QVERIFY(!result.reason.isEmpty());
        // The sole employee added after the dump must survive, proving the failed restore left the
        // database as it was.
        QCOMPARE(employees(database.settings()), QStringList{u"07230005"_s});
    }

    // A dump carries the schema version of the program that wrote it: a newer one is refused
    // before anything is replaced; an older one is brought up to this program's schema by the
    // restore, as a restored file is.
    void restoreChecksTheDumpsSchema_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("reason");
        QTest::newRow("newer")
            << db::SchemaVersion + 1
            << u"Backup ini dibuat oleh versi program yang lebih baru (skema %1, program ini skema %2)."_s
                   .arg(db::SchemaVersion + 1)
                   .arg(db::SchemaVersion);
        QTest::newRow("older") << db::SchemaVersion - 1 << QString();
        QTest::newRow("current") << db::SchemaVersion << QString();
    }
    void restoreChecksTheDumpsSchema()
    {
        QFETCH(int, version);
        QFETCH(QString, reason);
        ServerDatabase database(*m_server);
        QVERIFY2(database.error().isEmpty(), qPrintable(database.error()));
        QVERIFY(database.makePayrollTables());
        QVERIFY(addEmployee(database, u"07230001"_s));
        // The version is changed only for the dump and then set back, so the dump alone carries
        // the altered version while the live database stays current.
        QVERIFY(database.exec(u"UPDATE Skema SET Versi = %1"_s.arg(version)));
        QTemporaryDir dir;
        const QString file = dir.filePath(u"BackUp.dump"_s);
        QVERIFY(backup::server::dump(database.settings(), file).done);
        QVERIFY(database.exec(u"UPDATE Skema SET Versi = %1"_s.arg(db::SchemaVersion)));
        QVERIFY(database.exec(u"DELETE FROM Pegawai"_s));
        QVERIFY(addEmployee(database, u"07230005"_s));

        const backup::BackupFacts facts = backup::server::inspectDump(file);
        const backup::RestoreResult result = backup::server::restoreDump(
            database.settings(), file, dir.path(), {QDateTime(QDate(2024, 8, 5), QTime(9, 30)), {}});
        // A non-empty reason marks the "newer" row, which must be refused by both the inspection
        // and the restore. The older and current rows take the path below.
        if (!reason.isEmpty()) {
            QVERIFY(!facts.usable);
            QCOMPARE(facts.reason, reason);
            QVERIFY(!result.restored);
            QCOMPARE(result.reason, reason);
            QCOMPARE(employees(database.settings()), QStringList{u"07230005"_s});
            QVERIFY(QDir(dir.path()).entryList({u"SebelumRestore_*"_s}).isEmpty());
            return;
        }
        QVERIFY2(facts.usable, qPrintable(facts.reason));
        // inspectDump reports the version the dump was written with, so the older row reads back
        // one less than the current schema.
        QCOMPARE(facts.schemaVersion, version);
        QVERIFY2(result.restored, qPrintable(result.reason + u' ' + result.detail));
        QCOMPARE(employees(database.settings()), QStringList{u"07230001"_s});
        QCOMPARE(psqlRows(database.settings(), u"SELECT Versi FROM Skema"_s),
            QStringList{QString::number(db::SchemaVersion)});
        // The upgraded database is one the program opens as its own.
        QCOMPARE(psqlRows(database.settings(), u"SELECT count(*) FROM Gaji_Statutory"_s), QStringList{u"0"_s});
    }

    // A dump killed half-way left its temporary file; the next dump into the folder removes it
    // once it is older than any dump runs, and leaves one written lately.
    void dumpRemovesWhatKilledDumpsLeft()
    {
        ServerDatabase database(*m_server);
        QVERIFY2(database.error().isEmpty(), qPrintable(database.error()));
        QVERIFY(database.makePayrollTables());
        QTemporaryDir dir;
        auto leave = [&dir](const QString& name, int minutesAgo) {
            QFile file(dir.filePath(name));
            // The buffer is flushed before the modification time is set, so no buffered write
            // lands after it and moves the time forward again.
            return file.open(QIODevice::WriteOnly) && file.write(QByteArray(1024, 'x')) == 1024 && file.flush()
                && file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60 * qint64(minutesAgo)),
                    QFileDevice::FileModificationTime);
        };
        // Leftovers two hours and a day old, plus one only a minute old. The day-old file belongs
        // to a different dump name, yet the expected listing shows it is removed too.
        QVERIFY(leave(u"BackUp_server.dump.3f9a0c"_s, 120));
        QVERIFY(leave(u"BackUp_kemarin.dump.a1b2c3"_s, 24 * 60));
        QVERIFY(leave(u"BackUp_server.dump.77aa01"_s, 1));
        const backup::server::DumpResult dumped
            = backup::server::dump(database.settings(), dir.filePath(u"BackUp_server.dump"_s));
        QVERIFY2(dumped.done, qPrintable(dumped.reason + u' ' + dumped.detail));
        // Sorted by name so the comparison does not depend on directory order. Only the new dump
        // and the one-minute-old leftover remain.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
            QStringList({u"BackUp_server.dump"_s, u"BackUp_server.dump.77aa01"_s}));
    }

    // The database name reaches the tools as a name only: one that reads as a connection of its
    // own (another database, server or user) is refused before a tool runs, by the backup and by
    // the restore alike, and nothing is written; a name with blanks and quotes is taken as it is.
    void theDatabaseNameIsOnlyAName_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a connection as the name")
            << u"database"_s << u"dbname=%1 user=postgres"_s << u"nama database tidak boleh memuat tanda '='"_s;
        QTest::newRow("a line end in the name") << u"database"_s << u"%1\nx"_s << u"karakter kendali"_s;
        QTest::newRow("a folder in the name") << u"database"_s << u"../%1"_s << u"tanda '/'"_s;
        QTest::newRow("a connection as the user")
            << u"user"_s << u"postgres dbname=%1"_s << u"nama pengguna tidak boleh memuat tanda '='"_s;
        QTest::newRow("a connection as the host")
            << u"host"_s << u"localhost dbname=%1"_s << u"nama server tidak boleh memuat tanda '='"_s;
    }
    void theDatabaseNameIsOnlyAName()
    {
        QFETCH(QString, part);
        QFETCH(QString, value);
        QFETCH(QString, reason);
        ServerDatabase database(*m_server);
        QVERIFY2(database.error().isEmpty(), qPrintable(database.error()));
        QVERIFY(database.makePayrollTables());
        QVERIFY(addEmployee(database, u"07230001"_s));
        QTemporaryDir dir;
        const QString good = dir.filePath(u"BackUp_server.dump"_s);
        QVERIFY(backup::server::dump(database.settings(), good).done);

        db::ConnectionSettings settings = database.settings();
        const QString typed = value.arg(database.settings().database);
        if (part == u"database"_s)
            settings.database = typed;
        else if (part == u"user"_s)
            settings.user = typed;
        else
            settings.host = typed;
        const QString file = dir.filePath(u"BackUp_lain.dump"_s);
        const backup::server::DumpResult dumped = backup::server::dump(settings, file);
        QVERIFY(!dumped.done);
        QVERIFY2(dumped.reason.contains(reason), qPrintable(dumped.reason));
        // The refused dump wrote nothing: the folder still holds only the good dump made earlier.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"BackUp_server.dump"_s});

        // With the table emptied, a restore that went through despite the bad settings would bring
        // 07230001 back.
        QVERIFY(database.exec(u"DELETE FROM Pegawai"_s));
        const backup::RestoreResult restored = backup::server::restoreDump(settings, good, dir.path(), {});
        QVERIFY(!restored.restored);
        QVERIFY2(restored.reason.contains(reason), qPrintable(restored.reason));
        QCOMPARE(employees(database.settings()), QStringList{});
        // No kept copy was written either, so the restore refused before running any tool.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"BackUp_server.dump"_s});
    }

    void aNameWithBlanksAndQuotesIsTakenAsItIs()
    {
        ServerDatabase database(*m_server);
        QVERIFY2(database.error().isEmpty(), qPrintable(database.error()));
        db::ConnectionSettings settings = database.settings();
        // The name holds blanks and a single quote but no double quote, so wrapping it in double
        // quotes is enough for CREATE DATABASE and DROP DATABASE.
        settings.database = database.settings().database + u" o'neil x"_s;
        const QString created = u"\""_s + settings.database + u"\""_s;
        QVERIFY(database.execAdmin(u"CREATE DATABASE %1"_s.arg(created)));
        QTemporaryDir dir;
        const QString file = dir.filePath(u"BackUp_server.dump"_s);
        const backup::server::DumpResult dumped = backup::server::dump(settings, file);
        // The database is dropped before the result is checked, because a failing QVERIFY2 returns
        // at once and would otherwise leave it on the server.
        QVERIFY(database.execAdmin(u"DROP DATABASE %1"_s.arg(created)));
        QVERIFY2(dumped.done, qPrintable(dumped.reason + u' ' + dumped.detail));
        QVERIFY(QFileInfo(file).size() > 0);
    }

    // The restore screen works on the server the program's connection is open on, reached by
    // the tools as that connection reaches it.
    void theServerOfAConnection()
    {
        ServerDatabase database(*m_server);
        QVERIFY2(database.error().isEmpty(), qPrintable(database.error()));
        const QString name = u"server-of"_s;
        {
            db::server::Attempt attempt;
            const QSqlDatabase connection = db::server::open(database.settings(), name, {}, &attempt);
            QVERIFY2(attempt.ok(), qPrintable(attempt.detail));
            // serverOf must give back the same settings the connection was opened with.
            QCOMPARE(backup::server::serverOf(connection), std::optional(database.settings()));
        }
        QSqlDatabase::removeDatabase(name);
        {
            QSqlDatabase file = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
            // A connection that is not to a PostgreSQL server has no server to report, so serverOf
            // gives nullopt.
            QCOMPARE(backup::server::serverOf(file), std::nullopt);
        }
        QSqlDatabase::removeDatabase(name);
    }

private:
    // Settings of the configured test server, filled by init before each test. When it is empty
    // the test has already been skipped.
    std::optional<db::ConnectionSettings> m_server;
};

PG_TEST(TestServerBackup)
#include "tst_serverbackup.moc"
