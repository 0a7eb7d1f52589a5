#include "TestRegistry.h"

#include "core/AppPaths.h"
#include "db/Database.h"
#include "payroll/StatutorySetup.h"
#include "shell/CekAplikasi.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

#include <limits>

using namespace pg;
using namespace Qt::StringLiterals;

namespace {

// The program as a user starts it, without a display: the window system it would need is one
// that cannot start here.
struct Run
{
    int exitCode = -1;
    bool crashed = false;
    QString out;
    QString err;
};

QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    return environment;
}

Run run(const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(withoutDisplay());
    process.start(QStringLiteral(PENGGAJIAN_PROGRAM), arguments);
    Run result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
    }
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

int mode(const QString& path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// The rows of a table in a database file, read without changing the file; -1 when the file is
// not a complete payroll database.
int rowsIn(const QString& file, const QString& table)
{
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"check"_s);
        QUrl uri = QUrl::fromLocalFile(file);
        uri.setQuery(u"mode=ro"_s);
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        db.setConnectOptions(u"QSQLITE_OPEN_URI"_s);
        if (db.open()) {
            QSqlQuery version(db);
            QSqlQuery count(db);
            if (version.exec(u"PRAGMA user_version"_s) && version.next() && version.value(0).toInt() > 0
                && count.exec(u"SELECT COUNT(*) FROM "_s + table) && count.next())
                rows = count.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(u"check"_s);
    return rows;
}

// Every row of every table of a database file, read without changing the file; empty when the
// file does not open or fails the engine's check.
QStringList contentOf(const QString& file)
{
    QStringList content;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"content"_s);
        QUrl uri = QUrl::fromLocalFile(file);
        uri.setQuery(u"mode=ro"_s);
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        db.setConnectOptions(u"QSQLITE_OPEN_URI"_s);
        QSqlQuery check(db);
        if (db.open() && check.exec(u"PRAGMA integrity_check"_s) && check.next() && check.value(0) == u"ok"_s) {
            QStringList tables;
            QSqlQuery names(u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"_s, db);
            while (names.next())
                tables.append(names.value(0).toString());
            for (const QString& table : tables) {
                content.append(table + u':');
                QSqlQuery rows(u"SELECT * FROM \"%1\" ORDER BY rowid"_s.arg(table), db);
                while (rows.next()) {
                    QStringList values;
                    for (int column = 0; column < rows.record().count(); ++column)
                        values.append(rows.value(column).toString());
                    content.append(values.join(u'|'));
                }
            }
        }
        check = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(u"content"_s);
    return content;
}

// Runs statements on a database file, as another program would.
void change(const QString& file, const QStringList& statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"change"_s);
        db.setDatabaseName(file);
        QVERIFY(db.open());
        for (const QString& statement : statements) {
            QSqlQuery query(db);
            QVERIFY2(query.exec(statement), qPrintable(statement));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(u"change"_s);
}

// `count` salaries of January 2024, numbered from `first`.
QString salaries(int first, int count)
{
    return u"INSERT INTO Gaji (NIP, TglGaji, Periode, Tahun, Kantor) WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL "
           u"SELECT i + 1 FROM n WHERE i < %2) SELECT printf('%08d', i), '31-01-2024', 'Januari', '2024', "
           u"'Kantor Pusat Jakarta' FROM n"_s.arg(first)
               .arg(first + count - 1);
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void helpAndVersionNeedNoDisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("printed");
        QTest::newRow("--help") << u"--help"_s << u"  --data-dir <DIR>        Folder data (database dan setting).\n"_s;
        QTest::newRow("--help, the backup commands")
            << u"--help"_s
            << u"  --backup <FILE>         Salin database ke FILE sebagai backup lalu keluar.\n"
               u"  --restore <FILE>        Ganti database dengan backup FILE (database lama disimpan) lalu keluar.\n"
               u"  --verify-backup <FILE>  Periksa backup FILE lalu keluar.\n"_s;
        QTest::newRow("-h") << u"-h"_s << u"Pemakaian: penggajian [opsi]\n"_s;
        QTest::newRow("--version") << u"--version"_s << u"Penggajian 1.0.6\n"_s;
    }

    void helpAndVersionNeedNoDisplay()
    {
        QFETCH(QString, option);
        QFETCH(QString, printed);
        const Run result = run({option});
        QVERIFY2(!result.crashed, qPrintable(result.err));
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.contains(printed), qPrintable(result.out));
        QCOMPARE(result.err, QString());
    }

    void wrongArgumentsAreRefusedWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown option") << QStringList{u"--bogus"_s} << u"Opsi tidak dikenal: bogus. Lihat --help.\n"_s;
        QTest::newRow("--demo alone") << QStringList{u"--demo"_s} << u"--demo hanya berlaku bersama --init-db.\n"_s;
        QTest::newRow("folder missing")
            << QStringList{u"--data-dir"_s}
            << u"Baris perintah tidak dapat dibaca (opsi tanpa nilai, atau nilai pada opsi yang tidak memakainya). "
               u"Lihat --help.\n"_s;
    }

    void wrongArgumentsAreRefusedWithoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Run result = run(arguments);
        QVERIFY2(!result.crashed, qPrintable(result.err));
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err, message);
    }

    // Every message in Indonesian, and the files owner-only.
    void initDb()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(u"kantor/data"_s);
        const QString file = QDir(data).filePath(AppPaths::DatabaseFileName);
        Run result = run({u"--init-db"_s, u"--data-dir"_s, data});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, file + u'\n');
        QCOMPARE(mode(dir.filePath(u"kantor"_s)), 0700);
        QCOMPARE(mode(data), 0700);
        QCOMPARE(mode(file), 0600);
        QCOMPARE(rowsIn(file, u"Kantor"_s), 0);
        // The BPJS rates and ceilings of the program's rate file, for the office to extend.
        QCOMPARE(rowsIn(file, u"Tarif_BPJS"_s), payroll::barisTarif(*payroll::statutory::loadTables(nullptr)).size());

        result = run({u"--init-db"_s, u"--demo"_s, u"--data-dir"_s, data});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err, u"Database %1 sudah ada; tidak ditimpa.\n"_s.arg(file));

        QFile blocker(dir.filePath(u"berkas"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString impossible = blocker.fileName() + u"/data"_s;
        result = run({u"--init-db"_s, u"--data-dir"_s, impossible});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err, u"Folder %1 tidak dapat dibuat.\n"_s.arg(impossible));
    }

    // Killed at any moment, --init-db --demo leaves either no database or a complete one, and
    // the next run after a kill makes one.
    void initDbKilledLeavesNoPartialDatabase()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(u"data"_s);
        const QString file = QDir(data).filePath(AppPaths::DatabaseFileName);
        // The shortest of a few whole runs, so that a slow one does not spread the kills past
        // the end.
        qint64 whole = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 3; ++i) {
            QVERIFY(QDir(data).removeRecursively());
            QElapsedTimer clock;
            clock.start();
            QCOMPARE(run({u"--init-db"_s, u"--demo"_s, u"--data-dir"_s, data}).exitCode, 0);
            whole = qMin(whole, clock.elapsed() + 5);
        }
        const int offices = rowsIn(file, u"Kantor"_s);
        QVERIFY(offices > 0);

        int killedBefore = 0;
        constexpr int Kills = 40;
        for (int i = 0; i < Kills; ++i) {
            QVERIFY(QDir(data).removeRecursively());
            QProcess process;
            process.setProcessEnvironment(withoutDisplay());
            process.start(QStringLiteral(PENGGAJIAN_PROGRAM), {u"--init-db"_s, u"--demo"_s, u"--data-dir"_s, data});
            QVERIFY(process.waitForStarted());
            QTest::qSleep(int(whole * i / Kills));
            process.kill();
            process.waitForFinished();
            if (process.exitStatus() == QProcess::CrashExit)
                ++killedBefore;
            if (QFileInfo::exists(file))
                QCOMPARE(rowsIn(file, u"Kantor"_s), offices);
            else
                QCOMPARE(run({u"--init-db"_s, u"--demo"_s, u"--data-dir"_s, data}).exitCode, 0);
        }
        // Enough kills came before the end, or the test showed nothing.
        QVERIFY2(killedBefore >= Kills / 4, qPrintable(QString::number(killedBefore)));
    }

    // A nightly backup, its check, and the backup put back after the database changed.
    void backupVerifyAndRestore()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(u"data"_s);
        const QString database = QDir(data).filePath(AppPaths::DatabaseFileName);
        const QString copy = dir.filePath(u"BackUp_malam.Mdb"_s);
        QCOMPARE(run({u"--init-db"_s, u"--demo"_s, u"--data-dir"_s, data}).exitCode, 0);
        change(database, {salaries(1, 3)});

        Run result = run({u"--backup"_s, copy, u"--data-dir"_s, data});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, copy + u'\n');
        QCOMPARE(mode(copy), 0600);
        const QStringList backedUp = contentOf(copy);
        QCOMPARE(backedUp, contentOf(database));
        // The same name the next night is replaced.
        change(database, {salaries(10, 2)});
        QCOMPARE(run({u"--backup"_s, copy, u"--data-dir"_s, data}).exitCode, 0);
        QCOMPARE(rowsIn(copy, u"Gaji"_s), 5);
        QFile::remove(copy);
        QCOMPARE(run({u"--backup"_s, copy, u"--data-dir"_s, data}).exitCode, 0);

        const int employees = rowsIn(database, u"Pegawai"_s);
        result = run({u"--verify-backup"_s, copy});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out,
            u"Backup %1 dapat dipakai.\nJumlah pegawai: %2\nJumlah gaji: 5\nPeriode gaji terakhir: Januari 2024\n"
            u"Versi skema: %3\n"_s.arg(copy)
                .arg(employees)
                .arg(db::SchemaVersion));

        const QStringList before = contentOf(copy);
        change(database, {u"DELETE FROM Gaji"_s, salaries(100, 7)});
        const QStringList changed = contentOf(database);
        result = run({u"--restore"_s, copy, u"--data-dir"_s, data});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QVERIFY2(
            result.out.startsWith(u"Database %1 diganti dengan backup %2.\nJumlah pegawai: "_s.arg(database, copy)),
            qPrintable(result.out));
        QCOMPARE(contentOf(database), before);
        const QStringList kept = QDir(data).entryList({u"SebelumRestore_*_QLV.Mdb"_s});
        QCOMPARE(kept.size(), 1);
        QVERIFY(result.out.endsWith(u"Database lama disimpan sebagai %1\n"_s.arg(QDir(data).filePath(kept.first()))));
        QCOMPARE(contentOf(QDir(data).filePath(kept.first())), changed);

        // A new machine: the backup makes the database.
        const QString fresh = dir.filePath(u"baru"_s);
        result = run({u"--restore"_s, copy, u"--data-dir"_s, fresh});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QVERIFY2(result.out.startsWith(u"Database %1/QLV.Mdb dibuat dari backup %2.\n"_s.arg(fresh, copy)),
            qPrintable(result.out));
        QCOMPARE(contentOf(QDir(fresh).filePath(AppPaths::DatabaseFileName)), before);
    }

    void backupCommandsRefuse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // %1 is a folder holding a database in data/ and a text file catatan.mdb.
        QTest::newRow("verify a text file") << QStringList{u"--verify-backup"_s,
            u"%1/catatan.mdb"_s} << 8 << u"Backup %1/catatan.mdb tidak dapat dipakai: File ini bukan database.\n"_s;
        QTest::newRow("verify an unfinished backup")
            << QStringList{u"--verify-backup"_s, u"%1/BackUp_QLV.Mdb.aB3xYz"_s} << 8
            << u"Backup %1/BackUp_QLV.Mdb.aB3xYz tidak dapat dipakai: File ini adalah salinan yang tidak selesai "
               u"(backup yang terhenti), bukan backup.\n"_s;
        QTest::newRow("restore a text file") << QStringList{u"--restore"_s, u"%1/catatan.mdb"_s, u"--data-dir"_s,
            u"%1/data"_s} << 8 << u"Restore dari %1/catatan.mdb gagal: File ini bukan database.\n"_s;
        QTest::newRow("backup into a missing folder")
            << QStringList{u"--backup"_s, u"%1/usb/BackUp_QLV.Mdb"_s, u"--data-dir"_s, u"%1/data"_s} << 9
            << u"Backup ke %1/usb/BackUp_QLV.Mdb gagal: Direktori tujuan tidak ditemukan.\n"_s;
        QTest::newRow("backup without a database")
            << QStringList{u"--backup"_s, u"%1/BackUp_QLV.Mdb"_s, u"--data-dir"_s, u"%1/kosong"_s} << 9
            << u"Database %1/kosong/QLV.Mdb tidak ditemukan; backup tidak dibuat.\n"_s;
        QTest::newRow("two commands")
            << QStringList{u"--backup"_s, u"%1/a.Mdb"_s, u"--verify-backup"_s, u"%1/a.Mdb"_s} << 1
            << u"Hanya satu dari --init-db, --backup, --restore dan --verify-backup boleh diberikan.\n"_s;
    }
    void backupCommandsRefuse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QCOMPARE(run({u"--init-db"_s, u"--data-dir"_s, dir.filePath(u"data"_s)}).exitCode, 0);
        const QString database = dir.filePath(u"data/QLV.Mdb"_s);
        QFile::copy(database, dir.filePath(u"BackUp_QLV.Mdb.aB3xYz"_s));
        QFile text(dir.filePath(u"catatan.mdb"_s));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("bukan database\n");
        text.close();
        const QStringList before = contentOf(database);
        for (QString& argument : arguments)
            argument.replace(u"%1"_s, dir.path());
        const Run result = run(arguments);
        QCOMPARE(result.exitCode, status);
        // The engine may add a warning of its own about a missing runtime folder.
        QVERIFY2(result.err.endsWith(message.replace(u"%1"_s, dir.path())), qPrintable(result.err));
        QCOMPARE(contentOf(database), before);
        QVERIFY(!QFileInfo::exists(dir.filePath(u"usb"_s)));
    }

    // The program running on the data directory holds its database open: no restore under it.
    void restoreRefusedWhileTheProgramRuns()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(u"data"_s);
        const QString copy = dir.filePath(u"BackUp_QLV.Mdb"_s);
        QCOMPARE(run({u"--init-db"_s, u"--data-dir"_s, data}).exitCode, 0);
        QCOMPARE(run({u"--backup"_s, copy, u"--data-dir"_s, data}).exitCode, 0);
        const QStringList files = QDir(data).entryList(QDir::Files);
        CekAplikasi running(data);
        QVERIFY(running.mulai());
        const Run result = run({u"--restore"_s, copy, u"--data-dir"_s, data});
        QCOMPARE(result.exitCode, 10);
        QVERIFY2(
            result.err.endsWith(
                u"Program sedang dijalankan pada folder data %1; tutup program itu sebelum restore.\n"_s.arg(data)),
            qPrintable(result.err));
        QCOMPARE(QDir(data).entryList(QDir::Files), files);
    }

    // Killed at random moments, a restore leaves under the database's name either the database
    // as it was or the backup, whole; never a damaged file or a mix of the two.
    void restoreKilledLeavesOldOrRestoredDatabase()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(u"data"_s);
        const QString database = QDir(data).filePath(AppPaths::DatabaseFileName);
        const QString pristine = dir.filePath(u"lama.Mdb"_s);
        const QString copy = dir.filePath(u"BackUp_QLV.Mdb"_s);
        QCOMPARE(run({u"--init-db"_s, u"--demo"_s, u"--data-dir"_s, data}).exitCode, 0);
        // A backup large enough that copying it takes most of the run.
        change(database, {salaries(1, 20000)});
        QCOMPARE(run({u"--backup"_s, copy, u"--data-dir"_s, data}).exitCode, 0);
        change(database, {u"DELETE FROM Gaji"_s, salaries(500000, 50)});
        QVERIFY(QFile::copy(database, pristine));
        const QStringList old = contentOf(pristine);
        const QStringList restored = contentOf(copy);
        QVERIFY(!old.isEmpty() && !restored.isEmpty() && old != restored);

        const auto reset = [&] {
            QDir(data).removeRecursively();
            QDir().mkpath(data);
            QFile::copy(pristine, database);
        };
        qint64 whole = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 3; ++i) {
            reset();
            QElapsedTimer clock;
            clock.start();
            QCOMPARE(run({u"--restore"_s, copy, u"--data-dir"_s, data}).exitCode, 0);
            whole = qMin(whole, clock.elapsed() + 5);
        }
        QCOMPARE(contentOf(database), restored);

        constexpr int Kills = 20;
        int killedBefore = 0;
        int oldLeft = 0;
        for (int i = 0; i < Kills; ++i) {
            reset();
            QProcess process;
            process.setProcessEnvironment(withoutDisplay());
            process.start(QStringLiteral(PENGGAJIAN_PROGRAM), {u"--restore"_s, copy, u"--data-dir"_s, data});
            QVERIFY(process.waitForStarted());
            // A random moment in each twentieth of the run, so that the kills cover all of it.
            QTest::qSleep(int((whole * i + QRandomGenerator::global()->bounded(whole)) / Kills));
            process.kill();
            process.waitForFinished();
            if (process.exitStatus() == QProcess::CrashExit)
                ++killedBefore;
            const QStringList left = contentOf(database);
            QVERIFY2(left == old || left == restored, qPrintable(u"kill %1"_s.arg(i)));
            oldLeft += left == old ? 1 : 0;
            // The next restore finishes the work, whatever the kill left behind.
            QCOMPARE(run({u"--restore"_s, copy, u"--data-dir"_s, data}).exitCode, 0);
            QCOMPARE(contentOf(database), restored);
            QCOMPARE(QDir(data).entryList({u"QLV.Mdb.*"_s}, QDir::Files | QDir::Hidden), QStringList());
        }
        QVERIFY2(killedBefore >= Kills / 4, qPrintable(QString::number(killedBefore)));
        QVERIFY2(oldLeft > 0, qPrintable(QString::number(oldLeft)));
    }
};

PG_TEST(TestCommandLine)
#include "tst_commandline.moc"
