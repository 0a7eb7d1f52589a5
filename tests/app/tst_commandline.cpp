/*
 * Tests the payroll program's command line by starting the built program as a separate process
 * without a display and checking its exit status, its standard output and error, and what it
 * leaves in its database files. Helpers in the anonymous namespace start the program
 * (withoutDisplay, run), read SQLite files without changing them (rowsIn, contentOf, valueIn),
 * change them as an outside tool would (change), and build a data directory holding the sample
 * company (ImportData). The slots that touch files each make their own temporary directory, so no
 * slot depends on another or on their order, and the server slots skip when testServer() gives no
 * server. The kill tests time a few whole runs first, then kill the program at moments spread over
 * that time and check that no partial or mixed database is left.
 */
#include "LockedPdf.h"
#include "PgTestServer.h"
#include "TestRegistry.h"

#include "core/AppPaths.h"
#include "core/Format.h"
#include "db/Database.h"
#include "db/ServerConnection.h"
#include "payroll/StatutorySetup.h"
#include "shell/CekAplikasi.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

// The program as a user starts it, without a display: the window system it would need is one
// that cannot start here.
struct Run
{
    // Starts at -1 but run() always overwrites it with QProcess::exitCode(), which only means
    // something when crashed is false, so tests check crashed first where a crash is possible.
    int exitCode = -1;
    // True for any end other than a normal exit, including the kill run() does after its timeout.
    bool crashed = false;
    // Decoded with the local 8-bit codec once the process has ended; both outputs are read only
    // then.
    QString out;
    // Can hold lines written by Qt itself as well as the program's own; ownLines() separates them.
    QString err;
};

// Copies the test's own environment, then removes both display variables and forces the xcb
// platform. With no DISPLAY, xcb cannot connect, so any command that tried to bring up the window
// system would fail instead of showing a window; the commands under test must therefore work with
// no GUI at all.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    // xcb rather than offscreen, so that opening the window system is an error and not a silent
    // success.
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    return environment;
}

// Runs the program named by the PENGGAJIAN_PROGRAM build definition with the given arguments and
// the display-less environment, and returns its status and both outputs once it has ended.
Run run(const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(withoutDisplay());
    process.start(QStringLiteral(PENGGAJIAN_PROGRAM), arguments);
    Run result;
    // A run still going after 60 seconds is killed and reaped, so the test gets a Run with crashed
    // set instead of hanging.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
    }
    // A run killed by the timeout above also lands here as CrashExit.
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// The twelve permission bits of a path (owner, group, others, plus setuid, setgid and sticky), or
// -1 when stat fails, as for a missing path; tests compare it in octal, so 0700 means read, write
// and search for the owner only.
int mode(const QString& path)
{
    // Zero-initialised, so nothing stale is read when stat fails.
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// The rows of a table in a database file, read without changing the file; -1 when the file is
// not a complete payroll database.
int rowsIn(const QString& file, const QString& table)
{
    // Stays -1 when the file does not open, when its user_version is not positive, or when the
    // table cannot be counted.
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"check"_s);
        // A file: URI with mode=ro makes SQLite refuse any write and fail on a missing file rather
        // than create it, so the check never makes or changes what it measures.
        QUrl uri = QUrl::fromLocalFile(file);
        uri.setQuery(u"mode=ro"_s);
        // FullyEncoded keeps spaces and other special characters of temporary paths valid inside
        // the URI.
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        // Without this option the driver would take the URI string as a plain file name.
        db.setConnectOptions(u"QSQLITE_OPEN_URI"_s);
        if (db.open()) {
            QSqlQuery version(db);
            QSqlQuery count(db);
            // A positive user_version is what marks a complete payroll database here: a file with
            // tables but version 0 gives -1. The table name is appended unquoted, so callers pass
            // fixed table names only.
            if (version.exec(u"PRAGMA user_version"_s) && version.next() && version.value(0).toInt() > 0
                && count.exec(u"SELECT COUNT(*) FROM "_s + table) && count.next())
                rows = count.value(0).toInt();
        }
        // Closed inside the scope so the queries and handle are gone before removeDatabase().
        db.close();
    }
    // After the scope, when no handle to the "check" connection remains.
    QSqlDatabase::removeDatabase(u"check"_s);
    return rows;
}

// Every row of every table of a database file (but those left out), read without changing the
// file; empty when the file does not open or fails the engine's check.
QStringList contentOf(const QString& file, const QStringList& leftOut = {})
{
    // Stays empty when the file does not open or integrity_check does not answer exactly "ok"; two
    // unreadable files then compare equal, so callers that need a real database check for an empty
    // list first, as checkImport does.
    QStringList content;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"content"_s);
        QUrl uri = QUrl::fromLocalFile(file);
        uri.setQuery(u"mode=ro"_s);
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        db.setConnectOptions(u"QSQLITE_OPEN_URI"_s);
        // Made before the open; its exec runs only once db.open() has succeeded, through the
        // short-circuit of the condition below.
        QSqlQuery check(db);
        // integrity_check returns a single row "ok" for a sound file and rows describing the
        // damage otherwise, so a torn or mixed file yields no content and cannot match a sound
        // one.
        if (db.open() && check.exec(u"PRAGMA integrity_check"_s) && check.next() && check.value(0) == u"ok"_s) {
            QStringList tables;
            // Sorted by name, so two databases with the same tables list them in the same order
            // whatever order they were created in.
            QSqlQuery names(u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"_s, db);
            while (names.next()) {
                // The left-out tables are the audit tables callers expect to differ, e.g. a
                // backup's extra anchor or a restore's own entry.
                if (!leftOut.contains(names.value(0).toString()))
                    tables.append(names.value(0).toString());
            }
            for (const QString& table : tables) {
                // Each table's rows follow a "Name:" line, so a row moved from one table to
                // another still changes the list.
                content.append(table + u':');
                // The name comes from sqlite_master, so it is quoted; ORDER BY rowid makes the row
                // order the same on every read.
                QSqlQuery rows(u"SELECT * FROM \"%1\" ORDER BY rowid"_s.arg(table), db);
                while (rows.next()) {
                    QStringList values;
                    // Every column, in table order, each converted to text and joined with '|'.
                    for (int column = 0; column < rows.record().count(); ++column)
                        values.append(rows.value(column).toString());
                    content.append(values.join(u'|'));
                }
            }
        }
        // Reset before close so the statement it holds is finalised; the other queries lived
        // inside the if block and are gone already.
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
        // A plain read-write connection with no URI or options, as an outside SQLite tool would
        // open it. A failing QVERIFY here returns from change() only: the test is marked failed
        // but the caller goes on.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"change"_s);
        db.setDatabaseName(file);
        QVERIFY(db.open());
        for (const QString& statement : statements) {
            QSqlQuery query(db);
            // The failing statement's text is printed with the failure.
            QVERIFY2(query.exec(statement), qPrintable(statement));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(u"change"_s);
}

// `count` salaries of January 2024, numbered from `first`.
QString salaries(int first, int count)
{
    // One INSERT whose recursive CTE counts i from first to first + count - 1, and printf pads
    // each number to an eight-digit NIP: salaries(10, 2) inserts 00000010 and 00000011. The anchor
    // row is always produced, so even a count of 0 inserts one row; every use passes at least 1.
    // Every row is January 2024, which is the latest period --verify-backup reports in
    // backupVerifyAndRestore.
    return u"INSERT INTO Gaji (NIP, TglGaji, Periode, Tahun, Kantor) WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL "
           u"SELECT i + 1 FROM n WHERE i < %2) SELECT printf('%08d', i), '31-01-2024', 'Januari', '2024', "
           u"'Kantor Pusat Jakarta' FROM n"_s.arg(first)
               .arg(first + count - 1);
}

// A database with the sample company in a data directory of its own, for the import commands.
struct ImportData
{
    // Declared first, so it is built before the two paths below that are initialised from it, and
    // removed with the object.
    QTemporaryDir dir;
    // Not made here: create() runs --init-db, which makes the folder.
    QString data = dir.filePath(u"data"_s);
    QString database = QDir(data).filePath(AppPaths::DatabaseFileName);

    // --init-db --demo fills the new database with the sample company that the import, export,
    // slip and mass-run tests rely on; true only on status 0.
    bool create() { return run({u"--init-db"_s, u"--demo"_s, u"--data-dir"_s, data}).exitCode == 0; }

    // A sheet as a .csv (or whatever the name says) beside the data directory.
    QString sheet(const QString& name, const QByteArray& bytes) const
    {
        // Written beside the data folder, not in it; an empty string on any open or short-write
        // failure, which callers check with isEmpty().
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }
};

// One value read from a database file without changing it.
QVariant valueIn(const QString& file, const QString& select)
{
    // Stays invalid when the file does not open or the query returns no row; exportCommand relies
    // on isValid() to see that a column exists. QSQLITE_OPEN_READONLY without a create flag makes
    // a missing file fail to open instead of being made.
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"value"_s);
        db.setDatabaseName(file);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        if (db.open()) {
            QSqlQuery query(select, db);
            if (query.next())
                value = query.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(u"value"_s);
    return value;
}

// The data directory's "Setting Database" naming a server, as the window keeps it.
bool setServer(const QString& data, const db::ConnectionSettings& server)
{
    // Writes penggajian.ini in the data folder, group Database, with engine, host, port, name and
    // user but no password; the data folder must already exist.
    QSettings file(QDir(data).filePath(u"penggajian.ini"_s), QSettings::IniFormat);
    file.beginGroup(u"Database"_s);
    file.setValue(u"Engine"_s, u"postgresql"_s);
    file.setValue(u"Host"_s, server.host);
    file.setValue(u"Port"_s, server.port);
    file.setValue(u"Name"_s, server.database);
    file.setValue(u"User"_s, server.user);
    file.endGroup();
    // Flushed before the program is started, since the program reads the file from disk.
    file.sync();
    // False when the file could not be written, e.g. a data folder that does not exist.
    return file.status() == QSettings::NoError;
}

// The rows of a table in a server's database; -1 when it cannot be read.
int rowsOnServer(const db::ConnectionSettings& server, const QString& table)
{
    // Stays -1 unless the callback runs and the count succeeds.
    int rows = -1;
    // rows and table are captured by reference; rows is only set inside the callback.
    db::onServerDatabase(server, [&rows, &table](const QSqlDatabase& db) {
        QSqlQuery count(db);
        if (count.exec(u"SELECT COUNT(*) FROM "_s + table) && count.next())
            rows = count.value(0).toInt();
    });
    return rows;
}

// What the program itself wrote to standard error: the lines a headless Qt platform adds about
// the machine's runtime folder left out.
QStringList ownLines(const QString& err)
{
    // Empty parts are skipped, so the trailing newline adds no empty line; callers join the rest
    // with '\n' and add one back when they compare whole messages.
    QStringList lines = err.split(u'\n', Qt::SkipEmptyParts);
    // Only lines starting "QStandardPaths:" are dropped; any other line, from Qt or not, is kept
    // and counted.
    lines.removeIf([](const QString& line) { return line.startsWith(u"QStandardPaths:"_s); });
    return lines;
}

// The salaries of November 2026 of the sample company's head office (nine employees), a
// THR of 2026 for two of them, and a salary at Bandung.
QStringList slipsOfTheSampleCompany()
{
    // One column list for both salary inserts, so each of the 22 values lines up with its column:
    // NIP, four period and office fields, then 17 amounts.
    const QString columns = u"NIP, TglGaji, Periode, Tahun, Kantor, GajiPokok, Tunjangan, Transport, Insentif, Bonus, "
                            u"MasukLain, IuranKoperasi, PotonganKoperasi, JPK, Pinjaman, Kasbon, PotonganKendaraan, "
                            u"Absensi, KeluarLain, BPJSTK, PPh21, PPh21Kembali"_s;
    // The head-office salaries come from Pegawai rows of IDKantor KTR001; the last statement
    // clears the birth date of NIP 07080002, whose slips are then refused with "Tanggal lahir
    // belum diisi", which leaves 8 of 9 salary slips and 1 of 2 THR slips in slipsCommand.
    return {
        u"INSERT INTO Gaji (%1) SELECT NIP, '25-11-2026', 'November', '2026', 'KANTOR PUSAT JAKARTA', 5000000, "
        u"750000, 250000, 0, 0, 0, 50000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 FROM Pegawai WHERE IDKantor = 'KTR001'"_s.arg(
            columns),
        u"INSERT INTO Gaji (%1) VALUES ('09100005', '25-11-2026', 'November', '2026', 'CABANG BANDUNG', 4000000, 0, 0, "
        u"0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"_s.arg(columns),
        u"INSERT INTO THR (NIP, NamaPegawai, IDGolongan, Jabatan, Bagian, Kantor, GajiPokok, THR, Periode, Tahun, "
        u"LamaKerja) VALUES ('02080001', 'BUDI SANTOSO', '3B', 'MANAJER', 'KEUANGAN', 'KANTOR PUSAT JAKARTA', 5000000, "
        u"5000000, 'Maret', '2026', 200), ('07080002', 'SRI WAHYUNI', '3A', 'STAF', 'KEUANGAN', "
        u"'KANTOR PUSAT JAKARTA', 4000000, 4000000, 'Maret', '2026', 180)"_s,
        u"UPDATE Pegawai SET TglLahir = NULL WHERE NIP = '07080002'"_s};
}

// Seven columns A to G, so column F is Gaji Pokok, as the refusals in checkImport name it; each
// test appends data rows ending in "\n".
const QByteArray SalaryHeadings = "NIP,Tgl Gaji,Periode,Tahun,Kantor,Gaji Pokok,Tunj Jabatan\n";
// Five columns, the amount last.
const QByteArray AdvanceHeadings = "NIP,Tgl Kasbon,Periode,Tahun,Jumlah Kasbon\n";
// Eleven columns, with the name second; the import takes the name from the employee records
// instead (see importCommand).
const QByteArray AllowanceHeadings = "NIP,Nama Pegawai,Gol,Jabatan,Bagian,Kantor,Gapok,THR,Periode,Tahun,Lama Kerja\n";

} // namespace

// Every slot runs the built program through run() or its own QProcess and judges only what the
// program prints, its status and the files it leaves.
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // printed need only appear somewhere in standard output, so each row pins just the lines it
    // lists.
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
        QTest::newRow("--help, the slip commands")
            << u"--help"_s << u"  --slips-thr <TAHUN> --out <DIR>        Slip THR tahun TAHUN.\n"_s;
        QTest::newRow("-h") << u"-h"_s << u"Pemakaian: penggajian [opsi]\n"_s;
        QTest::newRow("--version") << u"--version"_s << u"Penggajian 1.0.6\n"_s;
    }

    // Standard error must be wholly empty, stricter than ownLines(): not even the QStandardPaths
    // lines stripped elsewhere may appear for help and version.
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

    // Each row's whole message on standard error, with status 1 for all of them.
    void wrongArgumentsAreRefusedWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown option") << QStringList{u"--bogus"_s} << u"Opsi tidak dikenal: bogus. Lihat --help.\n"_s;
        QTest::newRow("--demo alone") << QStringList{u"--demo"_s} << u"--demo hanya berlaku bersama --init-db.\n"_s;
        // "Bulan13" is neither a month name nor a number from 1 to 12.
        QTest::newRow("--slips, month of no name") << QStringList{u"--slips"_s, u"Bulan13"_s, u"2026"_s, u"--out"_s,
            u"slips"_s} << u"Periode Bulan13 tidak dikenal; tulis nama bulan atau angka 1 sampai 12.\n"_s;
        QTest::newRow("--slips without the year") << QStringList{u"--slips"_s, u"11"_s, u"--out"_s, u"slips"_s}
                                                  << u"Berikan PERIODE dan TAHUN slip gaji. Lihat --help.\n"_s;
        QTest::newRow("--slips without a folder")
            << QStringList{u"--slips"_s, u"11"_s, u"2026"_s} << u"Berikan folder slip dengan --out DIR.\n"_s;
        QTest::newRow("--slips-thr, two digits") << QStringList{u"--slips-thr"_s, u"26"_s, u"--out"_s, u"slips"_s}
                                                 << u"Tahun 26 tidak benar; tulis empat angka tahun.\n"_s;
        QTest::newRow("--slips and --slips-thr")
            << QStringList{u"--slips"_s, u"11"_s, u"2026"_s, u"--slips-thr"_s, u"2026"_s, u"--out"_s, u"slips"_s}
            << u"Hanya satu dari --slips dan --slips-thr boleh diberikan, sekali.\n"_s;
        // --data-dir given as the last argument, with no value after it.
        QTest::newRow("folder missing")
            << QStringList{u"--data-dir"_s}
            << u"Baris perintah tidak dapat dibaca (opsi tanpa nilai, atau nilai pada opsi yang tidak memakainya). "
               u"Lihat --help.\n"_s;
    }

    // Only the program's own lines are compared, but those must match the message exactly,
    // trailing newline included.
    void wrongArgumentsAreRefusedWithoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Run result = run(arguments);
        QVERIFY2(!result.crashed, qPrintable(result.err));
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(ownLines(result.err).join(u'\n') + u'\n', message);
    }

    // Every message in Indonesian, and the files owner-only.
    void initDb()
    {
        // The data folder is two levels deep, so init must make both "kantor" and "kantor/data",
        // and both are checked owner-only.
        QTemporaryDir dir;
        const QString data = dir.filePath(u"kantor/data"_s);
        const QString file = QDir(data).filePath(AppPaths::DatabaseFileName);
        Run result = run({u"--init-db"_s, u"--data-dir"_s, data});
        QCOMPARE(result.exitCode, 0);
        // Standard output is exactly the database path and a newline.
        QCOMPARE(result.out, file + u'\n');
        QCOMPARE(mode(dir.filePath(u"kantor"_s)), 0700);
        QCOMPARE(mode(data), 0700);
        QCOMPARE(mode(file), 0600);
        // Without --demo the database has no offices.
        QCOMPARE(rowsIn(file, u"Kantor"_s), 0);
        // The BPJS rates and ceilings of the program's rate file, for the office to extend.
        QCOMPARE(rowsIn(file, u"Tarif_BPJS"_s), payroll::barisTarif(*payroll::statutory::loadTables(nullptr)).size());

        // A second init, even with --demo, must refuse with status 1 and leave the existing
        // database alone.
        result = run({u"--init-db"_s, u"--demo"_s, u"--data-dir"_s, data});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err, u"Database %1 sudah ada; tidak ditimpa.\n"_s.arg(file));

        // A regular file "berkas" used as a parent folder, so making "berkas/data" must fail.
        QFile blocker(dir.filePath(u"berkas"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString impossible = blocker.fileName() + u"/data"_s;
        // Refused with status 1 and the path of the folder that could not be made.
        result = run({u"--init-db"_s, u"--data-dir"_s, impossible});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err, u"Folder %1 tidak dapat dibuat.\n"_s.arg(impossible));
    }

    // Killed at any moment, --init-db --demo leaves either no database or a complete one, and
    // the next run after a kill makes one.
    void initDbKilledLeavesNoPartialDatabase()
    {
        // The kill test's folder; each kill starts from a folder removed whole.
        QTemporaryDir dir;
        const QString data = dir.filePath(u"data"_s);
        const QString file = QDir(data).filePath(AppPaths::DatabaseFileName);
        // The shortest of a few whole runs, so that a slow one does not spread the kills past
        // the end.
        qint64 whole = std::numeric_limits<qint64>::max();
        // Three whole runs; the shortest plus 5 ms becomes the span the kills are spread over.
        // With runs of 800, 760 and 790 ms, whole is 765 ms and kill i sleeps 765 * i / 40 ms: 0
        // ms, then about 19 ms more each time, up to 745 ms.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(QDir(data).removeRecursively());
            QElapsedTimer clock;
            clock.start();
            QCOMPARE(run({u"--init-db"_s, u"--demo"_s, u"--data-dir"_s, data}).exitCode, 0);
            whole = qMin(whole, clock.elapsed() + 5);
        }
        // The office count of a complete run, which every database left after a kill must match.
        const int offices = rowsIn(file, u"Kantor"_s);
        QVERIFY(offices > 0);

        // Kills that landed while the program still ran; one that finished first reports a normal
        // exit.
        int killedBefore = 0;
        constexpr int Kills = 40;
        for (int i = 0; i < Kills; ++i) {
            QVERIFY(QDir(data).removeRecursively());
            QProcess process;
            process.setProcessEnvironment(withoutDisplay());
            process.start(QStringLiteral(PENGGAJIAN_PROGRAM), {u"--init-db"_s, u"--demo"_s, u"--data-dir"_s, data});
            // Waiting for the start makes the sleep count from a running process rather than from
            // the start request.
            QVERIFY(process.waitForStarted());
            // i = 0 kills at once; the last kill falls just before the shortest whole run would
            // end.
            QTest::qSleep(int(whole * i / Kills));
            process.kill();
            process.waitForFinished();
            // CrashExit means the kill reached the program before it ended.
            if (process.exitStatus() == QProcess::CrashExit)
                ++killedBefore;
            // A file left behind must be whole: rowsIn() gives -1 for a file that does not open or
            // has no positive user_version, which fails the comparison with offices.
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
        // Each step below runs a separate program instance on the same temporary folder.
        QTemporaryDir dir;
        const QString data = dir.filePath(u"data"_s);
        const QString database = QDir(data).filePath(AppPaths::DatabaseFileName);
        // The backup lies outside the data folder, under a name of the user's choosing.
        const QString copy = dir.filePath(u"BackUp_malam.Mdb"_s);
        QCOMPARE(run({u"--init-db"_s, u"--demo"_s, u"--data-dir"_s, data}).exitCode, 0);
        // Three January 2024 salaries, NIPs 00000001 to 00000003.
        change(database, {salaries(1, 3)});

        // Standard output is exactly the backup path; the copy is owner-only like the database.
        Run result = run({u"--backup"_s, copy, u"--data-dir"_s, data});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, copy + u'\n');
        QCOMPARE(mode(copy), 0600);
        // The copy is the database with, beside its data, where the audit trail's chain stood.
        const QStringList backedUp = contentOf(copy, {u"Jangkar_Audit"_s});
        // Equal once the anchor table is left out of both.
        QCOMPARE(backedUp, contentOf(database, {u"Jangkar_Audit"_s}));
        // The copy holds one anchor more than the database it came from: the backup records where
        // the chain stood in the copy only.
        QCOMPARE(rowsIn(copy, u"Jangkar_Audit"_s), rowsIn(database, u"Jangkar_Audit"_s) + 1);
        // The same name the next night is replaced.
        change(database, {salaries(10, 2)});
        QCOMPARE(run({u"--backup"_s, copy, u"--data-dir"_s, data}).exitCode, 0);
        // 5 = the 3 salaries before plus the 2 added, so the second backup replaced the old copy
        // rather than leaving it.
        QCOMPARE(rowsIn(copy, u"Gaji"_s), 5);
        QFile::remove(copy);
        // A backup to a name that does not exist yet also succeeds.
        QCOMPARE(run({u"--backup"_s, copy, u"--data-dir"_s, data}).exitCode, 0);

        // The employee count the check must report for the copy.
        const int employees = rowsIn(database, u"Pegawai"_s);
        // --verify-backup takes no data folder: it reads only the backup file.
        result = run({u"--verify-backup"_s, copy});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out,
            u"Backup %1 dapat dipakai.\nJumlah pegawai: %2\nJumlah gaji: 5\nPeriode gaji terakhir: Januari 2024\n"
            u"Versi skema: %3\n"_s.arg(copy)
                .arg(employees)
                .arg(db::SchemaVersion));

        // The database now holds seven other salaries (NIPs 00000100 to 00000106); its whole
        // content is kept to compare with the copy the restore sets aside.
        change(database, {u"DELETE FROM Gaji"_s, salaries(100, 7)});
        const QStringList changed = contentOf(database);
        // The backup was made before this change, so restoring it brings back its five salaries.
        result = run({u"--restore"_s, copy, u"--data-dir"_s, data});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QVERIFY2(
            result.out.startsWith(u"Database %1 diganti dengan backup %2.\nJumlah pegawai: "_s.arg(database, copy)),
            qPrintable(result.out));
        // The restored database is the backup with the restore's own entry and anchor in its trail.
        QCOMPARE(
            contentOf(database, {u"Audit"_s, u"Jangkar_Audit"_s}), contentOf(copy, {u"Audit"_s, u"Jangkar_Audit"_s}));
        // Exactly one audit entry in the restored database: the restore writes a single entry of
        // its own.
        QCOMPARE(rowsIn(database, u"Audit"_s), 1);
        // The replaced database is kept in the data folder under one name matching this pattern,
        // and only one such file exists.
        const QStringList kept = QDir(data).entryList({u"SebelumRestore_*_QLV.Mdb"_s});
        QCOMPARE(kept.size(), 1);
        QVERIFY(result.out.endsWith(u"Database lama disimpan sebagai %1\n"_s.arg(QDir(data).filePath(kept.first()))));
        // The kept file is the database as it stood just before the restore, every table included.
        QCOMPARE(contentOf(QDir(data).filePath(kept.first())), changed);

        // A new machine: the backup makes the database.
        const QString fresh = dir.filePath(u"baru"_s);
        // A data folder with no database: the restore makes one from the backup, and says "dibuat"
        // rather than "diganti".
        result = run({u"--restore"_s, copy, u"--data-dir"_s, fresh});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QVERIFY2(result.out.startsWith(u"Database %1/QLV.Mdb dibuat dari backup %2.\n"_s.arg(fresh, copy)),
            qPrintable(result.out));
        QCOMPARE(contentOf(QDir(fresh).filePath(AppPaths::DatabaseFileName), {u"Audit"_s, u"Jangkar_Audit"_s}),
            contentOf(copy, {u"Audit"_s, u"Jangkar_Audit"_s}));
    }

    // In every argument and message %1 stands for the test's temporary folder; status is the
    // expected exit code.
    void backupCommandsRefuse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // %1 is a folder holding a database in data/ and a text file catatan.mdb.
        QTest::newRow("verify a text file") << QStringList{u"--verify-backup"_s,
            u"%1/catatan.mdb"_s} << 8 << u"Backup %1/catatan.mdb tidak dapat dipakai: File ini bukan database.\n"_s;
        // A copy of a sound database under a name with a suffix after the database name; its
        // content would pass, yet it is refused as an unfinished copy.
        QTest::newRow("verify an unfinished backup")
            << QStringList{u"--verify-backup"_s, u"%1/BackUp_QLV.Mdb.aB3xYz"_s} << 8
            << u"Backup %1/BackUp_QLV.Mdb.aB3xYz tidak dapat dipakai: File ini adalah salinan yang tidak selesai "
               u"(backup yang terhenti), bukan backup.\n"_s;
        QTest::newRow("restore a text file") << QStringList{u"--restore"_s, u"%1/catatan.mdb"_s, u"--data-dir"_s,
            u"%1/data"_s} << 8 << u"Restore dari %1/catatan.mdb gagal: File ini bukan database.\n"_s;
        // The "usb" folder does not exist; backupCommandsRefuse also checks it is not created.
        QTest::newRow("backup into a missing folder")
            << QStringList{u"--backup"_s, u"%1/usb/BackUp_QLV.Mdb"_s, u"--data-dir"_s, u"%1/data"_s} << 9
            << u"Backup ke %1/usb/BackUp_QLV.Mdb gagal: Direktori tujuan tidak ditemukan.\n"_s;
        // "kosong" holds no database, so there is nothing to back up.
        QTest::newRow("backup without a database")
            << QStringList{u"--backup"_s, u"%1/BackUp_QLV.Mdb"_s, u"--data-dir"_s, u"%1/kosong"_s} << 9
            << u"Backup ke %1/BackUp_QLV.Mdb gagal: Database %1/kosong/QLV.Mdb tidak ditemukan.\n"_s;
        // Any two of the commands listed in the message are refused together, before either runs.
        QTest::newRow("two commands")
            << QStringList{u"--backup"_s, u"%1/a.Mdb"_s, u"--verify-backup"_s, u"%1/a.Mdb"_s} << 1
            << u"Hanya satu dari --init-db, --backup, --restore, --verify-backup, --verify-audit dan --copy-to-server "
               u"boleh diberikan.\n"_s;
        // No server in the data folder's setting and no --db-name, so there is no target.
        QTest::newRow("copy to no server named")
            << QStringList{u"--copy-to-server"_s, u"--data-dir"_s, u"%1/data"_s} << 16
            << u"Server tujuan belum ditentukan: isi \"Setting Database\" atau beri "
               u"--db-name (dan --db-host, --db-port, --db-user).\n"_s;
        // The host is the temporary folder's path; a host starting with '/' is taken by the
        // PostgreSQL client as a socket folder, where no server listens, so the connection fails
        // without reaching the network.
        QTest::newRow("copy to a server that does not answer")
            << QStringList{u"--copy-to-server"_s, u"--data-dir"_s, u"%1/data"_s, u"--db-host"_s, u"%1"_s,
                   u"--db-name"_s, u"payroll"_s, u"--db-user"_s, u"kasir"_s}
            << 16
            << u"Server %1 (port 5432) tidak dapat dihubungi. Periksa nama server dan port, jaringan, dan apakah "
               u"server PostgreSQL sedang berjalan. Tidak ada yang disalin.\n"_s;
        // Port 0 is refused as an argument, with status 1, before any connection is tried.
        QTest::newRow("copy to a port that is none")
            << QStringList{u"--copy-to-server"_s, u"--data-dir"_s, u"%1/data"_s, u"--db-port"_s, u"0"_s} << 1
            << u"--db-port bukan nomor port: \"0\".\n"_s;
    }
    // Each row gets its own folder holding an initialised database, a copy of it under an
    // unfinished-copy name, and a text file named like a database.
    void backupCommandsRefuse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QCOMPARE(run({u"--init-db"_s, u"--data-dir"_s, dir.filePath(u"data"_s)}).exitCode, 0);
        const QString database = dir.filePath(u"data/QLV.Mdb"_s);
        // The copy is sound; only its name marks it unfinished.
        QFile::copy(database, dir.filePath(u"BackUp_QLV.Mdb.aB3xYz"_s));
        QFile text(dir.filePath(u"catatan.mdb"_s));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("bukan database\n");
        text.close();
        // The database's content before the command, which no refused command may change.
        const QStringList before = contentOf(database);
        // Replaced in place through the reference, so run() gets the real paths.
        for (QString& argument : arguments)
            argument.replace(u"%1"_s, dir.path());
        // The expected status, then the message at the end of standard error, with %1 replaced in
        // it the same way.
        const Run result = run(arguments);
        QCOMPARE(result.exitCode, status);
        // The engine may add a warning of its own about a missing runtime folder.
        QVERIFY2(result.err.endsWith(message.replace(u"%1"_s, dir.path())), qPrintable(result.err));
        QCOMPARE(contentOf(database), before);
        QVERIFY(!QFileInfo::exists(dir.filePath(u"usb"_s)));
    }

    // A company copied to a PostgreSQL database: refused into one that holds anything, and into
    // an empty one copied and checked, table by table.
    void copyToServer()
    {
        // Without a server to test against the slot is skipped rather than failed.
        const std::optional<db::ConnectionSettings> server = testServer();
        if (!server)
            QSKIP(serverMissing);
        QTemporaryDir dir;
        const QString data = dir.filePath(u"data"_s);
        QCOMPARE(run({u"--init-db"_s, u"--demo"_s, u"--data-dir"_s, data}).exitCode, 0);
        // Builds --db-* options from a target's settings; no password is passed on the command
        // line.
        const auto arguments = [&data](const db::ConnectionSettings& target) {
            return QStringList{u"--copy-to-server"_s, u"--data-dir"_s, data, u"--db-host"_s, target.host,
                u"--db-port"_s, QString::number(target.port), u"--db-name"_s, target.database, u"--db-user"_s,
                target.user};
        };

        // This database is given a table before the copy, so it is not empty.
        ServerDatabase used(*server);
        QVERIFY2(used.error().isEmpty(), qPrintable(used.error()));
        QVERIFY(used.exec(u"CREATE TABLE catatan (isi text)"_s));
        Run result = run(arguments(used.settings()));
        // Refused with status 16, naming how many tables the target already holds.
        QCOMPARE(result.exitCode, 16);
        QVERIFY2(result.err.contains(u"database tujuan tidak kosong (sudah berisi 1 tabel)"_s), qPrintable(result.err));

        // A second database, expected to hold nothing, which the copy must fill.
        ServerDatabase empty(*server);
        QVERIFY2(empty.error().isEmpty(), qPrintable(empty.error()));
        result = run(arguments(empty.settings()));
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        // The copy's report names the tables it copied and ends by saying the copy is whole.
        QVERIFY2(result.out.contains(u"Pegawai: "_s), qPrintable(result.out));
        QVERIFY2(result.out.trimmed().endsWith(u"utuh."_s), qPrintable(result.out));
    }

    // With a server named, --backup writes a dump of its database that --verify-backup reads,
    // and a database file is still checked as a file.
    void backupOfTheServer()
    {
        // Skipped without a test server, like copyToServer.
        const std::optional<db::ConnectionSettings> server = testServer();
        if (!server)
            QSKIP(serverMissing);
        ServerDatabase database(*server);
        QVERIFY2(database.error().isEmpty(), qPrintable(database.error()));
        // The payroll tables with two employees and three salaries, inserted directly on the
        // server.
        QVERIFY(database.makePayrollTables());
        QVERIFY(database.exec(
            u"INSERT INTO Pegawai (NIP, NamaPegawai) VALUES ('07230001', 'SITI'), ('07230002', 'BUDI')"_s));
        // The latest period is the latest by month and year, not the last row nor the last name.
        QVERIFY(database.exec(u"INSERT INTO Gaji (NIP, Periode, Tahun) VALUES ('07230001', 'Desember', '2023'), "
                              u"('07230001', 'Februari', '2024'), ('07230002', 'Januari', '2024')"_s));
        // The data folder is only named; nothing is made in it for this slot.
        QTemporaryDir dir;
        const QString data = dir.filePath(u"data"_s);
        // The dump lies in the temporary folder, outside the data folder.
        const QString dump = dir.filePath(u"penggajian-Sen.dump"_s);
        const db::ConnectionSettings& target = database.settings();
        // With --db-* options naming a server, --backup dumps that server's database to the given
        // file and prints its path.
        Run result = run({u"--backup"_s, dump, u"--data-dir"_s, data, u"--db-host"_s, target.host, u"--db-port"_s,
            QString::number(target.port), u"--db-name"_s, target.database, u"--db-user"_s, target.user});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QCOMPARE(result.out, dump + u'\n');
        // Latest by year then month: Desember 2023, Januari 2024, Februari 2024 gives Februari
        // 2024, whereas the last row inserted and the last name alphabetically would both give
        // Januari 2024.
        result = run({u"--verify-backup"_s, dump});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QCOMPARE(result.out,
            u"Backup %1 dapat dipakai.\nJumlah pegawai: 2\nJumlah gaji: 3\nPeriode gaji terakhir: Februari 2024\n"
            u"Versi skema: %2\n"_s.arg(dump)
                .arg(db::SchemaVersion));

        // The target folder "tiada" is missing: status 9 with the folder message, even though the
        // database name does not exist either, so the folder is checked first.
        result = run({u"--backup"_s, dir.filePath(u"tiada/x.dump"_s), u"--data-dir"_s, data, u"--db-host"_s,
            target.host, u"--db-name"_s, target.database + u"_tiada"_s});
        QCOMPARE(result.exitCode, 9);
        QVERIFY2(result.err.contains(u"Direktori tujuan tidak ditemukan."_s), qPrintable(result.err));
        // The same missing database with a folder that exists: status 9 again, now naming
        // pg_dump's failure.
        result = run({u"--backup"_s, dir.filePath(u"x.dump"_s), u"--data-dir"_s, data, u"--db-host"_s, target.host,
            u"--db-name"_s, target.database + u"_tiada"_s});
        QCOMPARE(result.exitCode, 9);
        QVERIFY2(result.err.contains(u"pg_dump gagal membuat backup database %1_tiada."_s.arg(target.database)),
            qPrintable(result.err));
        // No dump, and no partial file starting with its name, is left after the failed dump.
        QVERIFY(QDir(dir.path()).entryList({u"x.dump*"_s}).isEmpty());
    }

    // The program running on the data directory holds its database open: no restore under it.
    void restoreRefusedWhileTheProgramRuns()
    {
        // A database and a backup of it, made before anything holds the folder.
        QTemporaryDir dir;
        const QString data = dir.filePath(u"data"_s);
        const QString copy = dir.filePath(u"BackUp_QLV.Mdb"_s);
        QCOMPARE(run({u"--init-db"_s, u"--data-dir"_s, data}).exitCode, 0);
        QCOMPARE(run({u"--backup"_s, copy, u"--data-dir"_s, data}).exitCode, 0);
        // The folder's files before the restore; the restore must leave exactly these, with no
        // kept copy or temporary file added.
        const QStringList files = QDir(data).entryList(QDir::Files);
        // The test itself holds a CekAplikasi on the data folder, started with mulai(), while the
        // restore is tried.
        CekAplikasi running(data);
        QVERIFY(running.mulai());
        // Refused with status 10, the message naming the data folder.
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
        // The folder of the restore kill test.
        QTemporaryDir dir;
        const QString data = dir.filePath(u"data"_s);
        const QString database = QDir(data).filePath(AppPaths::DatabaseFileName);
        // The database as it is before each restore, outside the data folder, to put back before
        // every attempt.
        const QString pristine = dir.filePath(u"lama.Mdb"_s);
        // The backup every attempt restores.
        const QString copy = dir.filePath(u"BackUp_QLV.Mdb"_s);
        QCOMPARE(run({u"--init-db"_s, u"--demo"_s, u"--data-dir"_s, data}).exitCode, 0);
        // A backup large enough that copying it takes most of the run.
        change(database, {salaries(1, 20000)});
        // The backup is made with the 20000 salaries; the database is then changed to 50 others so
        // old and restored content differ.
        QCOMPARE(run({u"--backup"_s, copy, u"--data-dir"_s, data}).exitCode, 0);
        change(database, {u"DELETE FROM Gaji"_s, salaries(500000, 50)});
        // Saved after the change, so it holds the 50 salaries and not the backup's.
        QVERIFY(QFile::copy(database, pristine));
        // The restore adds its own entry to the trail of the database it brings back.
        const QStringList old = contentOf(pristine, {u"Audit"_s, u"Jangkar_Audit"_s});
        // What a finished restore must leave, apart from the audit tables the restore itself
        // writes to.
        const QStringList restored = contentOf(copy, {u"Audit"_s, u"Jangkar_Audit"_s});
        // Both sound and different, or the checks below could not tell old from restored.
        QVERIFY(!old.isEmpty() && !restored.isEmpty() && old != restored);

        // Removes the data folder with any leftovers of the last attempt and puts the pristine
        // database back.
        const auto reset = [&] {
            QDir(data).removeRecursively();
            QDir().mkpath(data);
            QFile::copy(pristine, database);
        };
        // As in initDbKilledLeavesNoPartialDatabase: the shortest of three whole restores plus 5
        // ms.
        qint64 whole = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 3; ++i) {
            reset();
            QElapsedTimer clock;
            clock.start();
            QCOMPARE(run({u"--restore"_s, copy, u"--data-dir"_s, data}).exitCode, 0);
            whole = qMin(whole, clock.elapsed() + 5);
        }
        // The restores timed above finished: the database matches the backup apart from the audit
        // tables.
        QCOMPARE(contentOf(database, {u"Audit"_s, u"Jangkar_Audit"_s}), restored);

        constexpr int Kills = 20;
        int killedBefore = 0;
        // Kills that left the old database; at least one must, showing some kills landed before
        // the switch.
        int oldLeft = 0;
        for (int i = 0; i < Kills; ++i) {
            reset();
            QProcess process;
            process.setProcessEnvironment(withoutDisplay());
            process.start(QStringLiteral(PENGGAJIAN_PROGRAM), {u"--restore"_s, copy, u"--data-dir"_s, data});
            // The sleep then falls in the twentieth of the span given by i: for whole = 2000 ms
            // and i = 3, (6000 + r) / 20 with r below 2000 lands between 300 and 399 ms.
            QVERIFY(process.waitForStarted());
            // A random moment in each twentieth of the run, so that the kills cover all of it.
            QTest::qSleep(int((whole * i + QRandomGenerator::global()->bounded(whole)) / Kills));
            // Killed while copying, while switching or after the end, depending on when the sleep
            // ran out.
            process.kill();
            process.waitForFinished();
            if (process.exitStatus() == QProcess::CrashExit)
                ++killedBefore;
            // Read without the audit tables; the audit row count tells the two cases apart below.
            const QStringList left = contentOf(database, {u"Audit"_s, u"Jangkar_Audit"_s});
            // Any other content, or an empty list from a damaged file, fails here.
            QVERIFY2(left == old || left == restored, qPrintable(u"kill %1"_s.arg(i)));
            // The old database holds no audit row, the restored one the restore's single entry, so
            // the trail follows whichever file is in place.
            QCOMPARE(rowsIn(database, u"Audit"_s), left == old ? 0 : 1);
            oldLeft += left == old ? 1 : 0;
            // The next restore finishes the work, whatever the kill left behind.
            QCOMPARE(run({u"--restore"_s, copy, u"--data-dir"_s, data}).exitCode, 0);
            // The restore run just before must finish whatever the kill left behind.
            QCOMPARE(contentOf(database, {u"Audit"_s, u"Jangkar_Audit"_s}), restored);
            // No temporary file named after the database is left, hidden files included.
            QCOMPARE(QDir(data).entryList({u"QLV.Mdb.*"_s}, QDir::Files | QDir::Hidden), QStringList());
        }
        // At least a quarter of the 20 kills must have reached a running program.
        QVERIFY2(killedBefore >= Kills / 4, qPrintable(QString::number(killedBefore)));
        // At least one kill left the old database in place.
        QVERIFY2(oldLeft > 0, qPrintable(QString::number(oldLeft)));
    }

    // --check-import reads and checks a sheet as the import screen does, prints every bad row
    // (sheet row, column, reason) and writes nothing; 0 only when every row is sound.
    void checkImport_data()
    {
        // out and err are compared whole; an err holding %1 gets the sheet's path put in.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // Sheet rows count the heading as row 1, so the third data row is "Baris 4". "2.000.000"
        // is read as grouped digits and an empty allowance is accepted; the resigned employee is
        // only noted, so the status stays 0.
        QTest::newRow("salary sound, a resigned employee noted")
            << u"gaji"_s << u"gaji.csv"_s
            << SalaryHeadings
                + "02080001,25-03-2024,Maret,2024,KANTOR PUSAT JAKARTA,5000000,0\n"
                  "07080002,25-03-2024,Maret,2024,CABANG BANDUNG,2.000.000,\n"
                  "11180020,25-03-2024,Maret,2024,CABANG BANDUNG,1000000,\n"
            << 0
            << u"Sebanyak 3 baris sudah diperiksa dan dapat diimport.\nPerhatikan baris berikut:\n"
               u"Baris 4: NIP 11180020 sudah keluar, gajinya tidak akan diproses masal.\n"_s
            << QString();
        // Status 11 with 3 of 4 rows bad: a non-number, then one row with two faults (unknown NIP
        // and "Mar" as a month), each listed, then an office that does not exist. The first row is
        // sound.
        QTest::newRow("salary with bad rows")
            << u"gaji"_s << u"gaji.csv"_s
            << SalaryHeadings
                + "02080001,25-03-2024,Maret,2024,KANTOR PUSAT JAKARTA,5000000,0\n"
                  "07080002,25-03-2024,Maret,2024,CABANG BANDUNG,dua juta,\n"
                  "99999999,25-03-2024,Mar,2024,CABANG BANDUNG,1000000,\n"
                  "04090003,25-03-2024,Maret,2024,CABANG BALI,1000000,\n"
            << 11
            << u"Baris 3, kolom F (Gaji Pokok): Nilai Gaji Pokok \"dua juta\" bukan angka.\n"
               u"Baris 4, kolom A (NIP): NIP 99999999 tidak terdaftar sebagai pegawai.\n"
               u"Baris 4, kolom C (Periode): Periode \"Mar\" bukan nama bulan.\n"
               u"Baris 5: Kantor CABANG BALI tidak terdaftar.\n"_s
            << u"Sebanyak 3 dari 4 baris tidak dapat diimport.\n"_s;
        // The sample company's 07160016 still owes an advance of December 2026.
        QTest::newRow("advance owed")
            << u"kasbon"_s << u"kasbon.csv"_s
            << AdvanceHeadings
                + "07160016,05-12-2026,Desember,2026,100000\n"
                  "02080001,05-12-2026,November,2026,100000\n"
                  "07080002,05-12-2026,Desember,2026,100000\n"
            << 11
            << u"Baris 2: NIP 07160016 pada Periode ini sudah ada dalam database.\n"
               u"Baris 3: Periode November 2026 tidak sesuai dengan Tgl Kasbon 05-12-2026.\n"_s
            << u"Sebanyak 2 dari 3 baris tidak dapat diimport.\n"_s;
        // A THR of 0 is refused on its own.
        QTest::newRow("allowance of 0") << u"thr"_s << u"thr.csv"_s
                                        << AllowanceHeadings
                + "02080001,BUDI SANTOSO,2A,STAF,UMUM,KANTOR PUSAT JAKARTA,5000000,0,April,2024,12\n"
                                        << 11 << u"Baris 2: THR NIP 02080001 tidak boleh 0.\n"_s
                                        << u"Sebanyak 1 dari 1 baris tidak dapat diimport.\n"_s;
        // Text bytes under a .xlsx name: status 12, nothing on standard output, and the path in
        // the message.
        QTest::newRow("not a workbook") << u"gaji"_s << u"gaji.xlsx"_s << QByteArray("bukan workbook\n") << 12
                                        << QString() << u"File %1 tidak dapat diimport: Bukan file workbook\n"_s;
        // An unknown kind is refused as an argument, with status 1, before the sheet is read.
        QTest::newRow("unknown kind")
            << u"pajak"_s << u"gaji.csv"_s << SalaryHeadings << 1 << QString()
            << u"Jenis import pajak tidak dikenal; pilih gaji, kasbon, thr, rekening atau lembur.\n"_s;
    }
    // Every row gets a fresh sample database; it must read non-empty so the final comparison
    // proves something.
    void checkImport()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QByteArray, sheet);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        ImportData data;
        QVERIFY(data.create());
        const QString path = data.sheet(name, sheet);
        QVERIFY(!path.isEmpty());
        const QStringList before = contentOf(data.database);
        QVERIFY(!before.isEmpty());

        // The check runs against the data folder's database and, by the last comparison, leaves
        // all of its tables unchanged, audit included.
        const Run result = run({u"--check-import"_s, kind, path, u"--data-dir"_s, data.data});
        QVERIFY2(!result.crashed, qPrintable(result.err));
        QCOMPARE(result.out, out);
        // Only messages carrying %1 get the path put in.
        QCOMPARE(result.err, err.contains(u"%1"_s) ? err.arg(path) : err);
        QCOMPARE(result.exitCode, status);
        QCOMPARE(contentOf(data.database), before);
    }

    // A nightly job sends both outputs into one log: each bad row and the closing count stay
    // lines of their own, the count after the rows, however long the list.
    void checkImportLinesStayWholeInOneLog()
    {
        // Fresh sample database; each of the 300 rows has an unregistered NIP 10000001 to 10000300
        // and a non-number amount, so each yields two lines.
        ImportData data;
        QVERIFY(data.create());
        QByteArray sheet = AdvanceHeadings;
        constexpr int Rows = 300;
        for (int i = 1; i <= Rows; ++i)
            sheet += QByteArray::number(10000000 + i) + ",05-12-2026,Desember,2026,seratus ribu\n";
        QProcess process;
        process.setProcessEnvironment(withoutDisplay());
        // Both channels go into one stream in the order they are written, like a shell's 2>&1 into
        // a log.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(PENGGAJIAN_PROGRAM),
            {u"--check-import"_s, u"kasbon"_s, data.sheet(u"kasbon.csv"_s, sheet), u"--data-dir"_s, data.data});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 11);
        // Read only after the end, when all output is in.
        const QString log = QString::fromLocal8Bit(process.readAll());
        QVERIFY(log.endsWith(u'\n'));
        const QStringList lines = log.chopped(1).split(u'\n');
        // 2 * 300 row lines plus the closing count: 601 lines.
        QCOMPARE(lines.size(), 2 * Rows + 1);
        QCOMPARE(lines.constLast(), u"Sebanyak %1 dari %1 baris tidak dapat diimport."_s.arg(Rows));
        // lines.first(600) leaves out the count; each of the others must be one whole row line,
        // with no count mixed into it.
        for (const QString& line : lines.first(2 * Rows))
            QVERIFY2(
                line.startsWith(u"Baris "_s) && line.endsWith(u'.') && !line.contains(u"Sebanyak"_s), qPrintable(line));
    }

    // A line of a closed month or THR year: the check names the closed period and who closed it,
    // as the screens do, and the sheet is not importable.
    void checkImportNamesTheClosedPeriod_data()
    {
        // closure fills the closed-period insert; an empty Kantor closes the period for every
        // office, as the "advance, every office" row shows.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<QString>("closure"); // Buku, Periode, Tahun, Kantor as SQL values
        QTest::addColumn<QString>("closed"); // the period as the refusal names it
        QTest::newRow("salary, its office")
            << u"gaji"_s << SalaryHeadings + "02080001,25-03-2024,Maret,2024,KANTOR PUSAT JAKARTA,5000000,0\n"
            << u"'Gaji', 'Maret', '2024', 'KANTOR PUSAT JAKARTA'"_s
            << u"Periode Maret 2024 kantor KANTOR PUSAT JAKARTA"_s;
        QTest::newRow("advance, every office")
            << u"kasbon"_s << AdvanceHeadings + "02080001,05-03-2024,Maret,2024,100000\n"
            << u"'Gaji', 'Maret', '2024', ''"_s << u"Periode Maret 2024 semua kantor"_s;
        QTest::newRow("THR, its office") << u"thr"_s
                                         << AllowanceHeadings
                + "02080001,BUDI SANTOSO,2A,STAF,UMUM,KANTOR PUSAT JAKARTA,5000000,4000000,April,2024,12\n"
                                         << u"'THR', '', '2024', 'KANTOR PUSAT JAKARTA'"_s
                                         << u"THR tahun 2024 kantor KANTOR PUSAT JAKARTA"_s;
    }
    // The sheet's only line falls in the closed period.
    void checkImportNamesTheClosedPeriod()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, sheet);
        QFETCH(QString, closure);
        QFETCH(QString, closed);
        ImportData data;
        QVERIFY(data.create());
        // The closing row names its closer and the moment 2024-04-01T08:00:00, which the refusal
        // must show as 01-04-2024 08:00.
        change(data.database,
            {u"INSERT INTO Tutup_Periode (Buku, Periode, Tahun, Kantor, Oleh, Pada) VALUES (%1, 'BOS', "
             "'2024-04-01T08:00:00')"_s.arg(closure)});
        // The file name follows the kind, e.g. "thr.csv".
        const QString path = data.sheet(kind + u".csv"_s, sheet);
        QVERIFY(!path.isEmpty());
        const Run result = run({u"--check-import"_s, kind, path, u"--data-dir"_s, data.data});
        QVERIFY2(!result.crashed, qPrintable(result.err));
        // The only data row, sheet row 2, is the refused one.
        QVERIFY2(result.out.startsWith(u"Baris 2"_s), qPrintable(result.out));
        QVERIFY2(
            result.out.contains(closed + u" sudah ditutup oleh BOS pada 01-04-2024 08:00"_s), qPrintable(result.out));
        // No "can be imported" line: the count goes to standard error instead.
        QVERIFY(!result.out.contains(u"dapat diimport"_s));
        QCOMPARE(result.err, u"Sebanyak 1 dari 1 baris tidak dapat diimport.\n"_s);
        QCOMPARE(result.exitCode, 11);
    }

    // --restore says first what it undoes of the database it replaces, and keeps the periods
    // closed since the backup closed: a save into them is refused afterwards.
    void restoreSaysWhatItUndoesAndKeepsClosures()
    {
        // Backup first, then a closure of November 2026 at the head office in both the closure
        // table and its history, so the backup holds neither.
        QTemporaryDir dir;
        const QString data = dir.filePath(u"data"_s);
        const QString database = QDir(data).filePath(AppPaths::DatabaseFileName);
        const QString copy = dir.filePath(u"BackUp_malam.Mdb"_s);
        QCOMPARE(run({u"--init-db"_s, u"--demo"_s, u"--data-dir"_s, data}).exitCode, 0);
        QCOMPARE(run({u"--backup"_s, copy, u"--data-dir"_s, data}).exitCode, 0);
        change(database,
            {u"INSERT INTO Tutup_Periode (Buku, Periode, Tahun, Kantor, Oleh, Pada, IdKantor) VALUES ('Gaji', "
             "'November', '2026', 'KANTOR PUSAT JAKARTA', 'BOS', '2026-12-01T08:00:00', 'KTR001')"_s,
                u"INSERT INTO Riwayat_Tutup (Urutan, Buku, Periode, Tahun, Kantor, Aksi, Oleh, Pada, Alasan, IdKantor) "
                "VALUES (1, 'Gaji', 'November', '2026', 'KANTOR PUSAT JAKARTA', 'Tutup', 'BOS', "
                "'2026-12-01T08:00:00', '', 'KTR001')"_s});

        // The restore reports first what it undoes relative to the database it replaces.
        const Run result = run({u"--restore"_s, copy, u"--data-dir"_s, data});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QVERIFY2(result.out.startsWith(
                     u"Sejak backup %1 dibuat:\n1 periode ditutup sesudah backup dibuat (Periode "
                     "November 2026 kantor KANTOR PUSAT JAKARTA); periode itu tetap ditutup.\n"_s.arg(copy)),
            qPrintable(result.out));
        // The closure made after the backup is still there once the backup is restored.
        QCOMPARE(rowsIn(database, u"Tutup_Periode"_s), 1);
        // The restore adds its own history entry, second after the closing one.
        QCOMPARE(valueIn(database, u"SELECT Aksi FROM Riwayat_Tutup WHERE Urutan = 2"_s).toString(), u"Restore"_s);
        QCOMPARE(rowsIn(database, u"Riwayat_Tutup"_s), 2);
    }

    // --import writes the rows only when every row is sound, all in one go, as the screen's
    // import does; a bad row anywhere leaves the database as it was.
    // --export writes the Coretax file or the BPJS totals of what the database holds, or ends with
    // the status of what kept it from writing, and no file is left behind.
    void exportCommand()
    {
        // A fresh sample database; the output files go beside its data folder.
        ImportData data;
        QVERIFY(data.create());
        const QString out = data.dir.filePath(u"bpmp.xml"_s);
        // Every call ends with the test's data folder.
        const auto exported = [&](const QStringList& arguments) {
            return run(QStringList{u"--export"_s} + arguments + QStringList{u"--data-dir"_s, data.data});
        };

        // Status 20, naming the Desember period in its refusal.
        Run result = exported({u"bpmp"_s, u"Desember"_s, u"2024"_s, u"--out"_s, out});
        QCOMPARE(result.exitCode, 20);
        QVERIFY2(result.err.contains(u"masa Desember"_s), qPrintable(result.err));
        // No January 2024 salary yet: status 22 and no file written.
        result = exported({u"bpmp"_s, u"Januari"_s, u"2024"_s, u"--out"_s, out});
        QCOMPARE(result.exitCode, 22);
        QVERIFY(!QFile::exists(out));
        // Wrong arguments for bpa1 and a missing --out both end with status 1.
        QCOMPARE(exported({u"bpa1"_s, u"2024"_s, u"2025"_s, u"--out"_s, out}).exitCode, 1);
        QCOMPARE(exported({u"bpmp"_s, u"Januari"_s, u"2024"_s}).exitCode, 1);

        // A salary of January with its statutory record, as the posting writes them.
        {
            // A salary and its statutory record, written directly under a connection name of this
            // slot's own.
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"export"_s);
            db.setDatabaseName(data.database);
            QVERIFY(db.open());
            QSqlQuery salary(db);
            QVERIFY(
                salary.exec(u"INSERT INTO Gaji (NIP, TglGaji, Periode, Tahun, Kantor, GajiPokok, Tunjangan, "
                            "Transport, Insentif, Bonus, MasukLain, IuranKoperasi, PotonganKoperasi, JPK, Pinjaman, "
                            "Kasbon, PotonganKendaraan, Absensi, KeluarLain, BPJSTK, PPh21, PPh21Kembali) VALUES "
                            "('02080001', '2024-01-25', 'Januari', '2024', 'KANTOR PUSAT JAKARTA', 10000000, 0, 0, "
                            "0, 0, 0, 0, 0, 100000, 0, 0, 0, 0, 0, 300000, 125000, 0)"_s));
            QSqlQuery record(db);
            QVERIFY(
                record.exec(u"INSERT INTO Gaji_Statutory (NIP, Periode, Tahun, Kantor, StatusPTKP, KategoriTER, "
                            "TarifTER, UpahIuran, Bruto, THR, KesehatanPekerja, JHTPekerja, JPPekerja, "
                            "KesehatanPemberi, JHTPemberi, JPPemberi, JKKPemberi, JKMPemberi, PPh21, PPh21Kembali, "
                            "BulanTerakhir, BrutoSetahun, BiayaJabatan, IuranPensiun, Neto, PTKP, PKP, PajakSetahun, "
                            "DipotongSebelumnya) VALUES ('02080001', 'Januari', '2024', 'KANTOR PUSAT JAKARTA', "
                            "'K/0', 'A', '0.0125', 10000000, 10000000, 0, 100000, 200000, 100000, 400000, 370000, "
                            "200000, 24000, 30000, 125000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"_s));
        }
        // Removed once the scope above has closed the handle, before the program is run on the
        // file.
        QSqlDatabase::removeDatabase(u"export"_s);
        // Now the export writes the file.
        result = exported({u"bpmp"_s, u"Januari"_s, u"2024"_s, u"--out"_s, out});
        QCOMPARE(result.exitCode, 0);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray xml = file.readAll();
        QVERIFY(xml.contains("<MmPayrollBulk"));
        QVERIFY(xml.contains("<Gross>10000000</Gross>"));
        // The stored rate 0.0125 is written as a percentage: 0.0125 * 100 = 1.25.
        QVERIFY(xml.contains("<Rate>1.25</Rate>"));
        QVERIFY(xml.contains("<IDPlaceOfBusinessActivity>0013245768091000000000</IDPlaceOfBusinessActivity>"));

        // The file name's extension chooses the output: a workbook here, a PDF below; only a
        // non-empty file is checked.
        const QString workbook = data.dir.filePath(u"bpjs.xlsx"_s);
        QCOMPARE(exported({u"bpjs"_s, u"Januari"_s, u"2024"_s, u"--out"_s, workbook}).exitCode, 0);
        QVERIFY(QFileInfo(workbook).size() > 0);
        const QString pdf = data.dir.filePath(u"bpjs.pdf"_s);
        QCOMPARE(exported({u"bpjs"_s, u"Januari"_s, u"2024"_s, u"--out"_s, pdf}).exitCode, 0);
        QVERIFY(QFileInfo(pdf).size() > 0);

        // The office without its NITKU: named, and the file asked for is not made.
        QVERIFY(valueIn(data.database, u"SELECT Nitku FROM Kantor WHERE IDKantor = 'KTR001'"_s).isValid());
        {
            // The same connection name is used again, which works only because it was removed
            // above.
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"export"_s);
            db.setDatabaseName(data.database);
            QVERIFY(db.open());
            QSqlQuery blank(db);
            // The head office's NITKU is blanked.
            QVERIFY(blank.exec(u"UPDATE Kantor SET Nitku = '' WHERE IDKantor = 'KTR001'"_s));
        }
        QSqlDatabase::removeDatabase(u"export"_s);
        const QString refused = data.dir.filePath(u"refused.xml"_s);
        // Asked for that office by name: status 20 naming the office, and the requested file is
        // not made.
        result = exported(
            {u"bpmp"_s, u"Januari"_s, u"2024"_s, u"--kantor"_s, u"KANTOR PUSAT JAKARTA"_s, u"--out"_s, refused});
        QCOMPARE(result.exitCode, 20);
        QVERIFY2(result.err.contains(u"Kantor KANTOR PUSAT JAKARTA belum mempunyai NITKU"_s), qPrintable(result.err));
        QVERIFY(!QFile::exists(refused));
    }

    void importCommand()
    {
        // A fresh sample database whose whole content the refused import must leave as it was.
        ImportData data;
        QVERIFY(data.create());
        const QStringList before = contentOf(data.database);

        // One bad row at the end keeps the sound rows before it out as well.
        const QByteArray good = SalaryHeadings
            + "02080001,25-03-2024,Maret,2024,KANTOR PUSAT JAKARTA,5000000,250000\n"
              "07080002,25-03-2024,maret,2024,CABANG BANDUNG,2.000.000,\n";
        // The two sound rows plus one with a fraction: grouped "2.000.000" passes while "12.5" is
        // refused, so status 11, with the count saying nothing was imported.
        Run result = run({u"--import"_s, u"gaji"_s,
            data.sheet(u"buruk.csv"_s, good + "04090003,25-03-2024,Maret,2024,CABANG BANDUNG,12.5,\n"), u"--data-dir"_s,
            data.data});
        QCOMPARE(result.exitCode, 11);
        QCOMPARE(result.out, u"Baris 4, kolom F (Gaji Pokok): Nilai Gaji Pokok \"12.5\" tidak boleh pecahan.\n"_s);
        QCOMPARE(result.err, u"Sebanyak 1 dari 3 baris tidak dapat diimport; tidak ada data yang diimport.\n"_s);
        QCOMPARE(contentOf(data.database), before);

        const QString sheet = data.sheet(u"gaji.csv"_s, good);
        // The two sound rows alone are imported.
        result = run({u"--import"_s, u"gaji"_s, sheet, u"--data-dir"_s, data.data});
        QVERIFY2(!result.crashed, qPrintable(result.err));
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out,
            u"Import data sebanyak 2 lembar, berhasil dilakukan.\nData tersimpan di database %1.\n"_s.arg(
                data.database));
        QCOMPARE(result.err, QString());
        // The rows land in the staging table, two of them.
        QCOMPARE(rowsIn(data.database, u"Gaji_temp"_s), 2);
        QCOMPARE(
            valueIn(data.database, u"SELECT GajiPokok FROM Gaji_temp WHERE NIP = '07080002'"_s).toLongLong(), 2000000);
        // The lowercase "maret" of the sheet is stored as "Maret".
        QCOMPARE(
            valueIn(data.database, u"SELECT Periode FROM Gaji_temp WHERE NIP = '07080002'"_s).toString(), u"Maret"_s);
        // Each staged line's audit entry names the operating-system user and the command.
        QCOMPARE(valueIn(data.database,
                     u"SELECT COUNT(*) FROM Audit WHERE Aksi = 'Import' AND (Pengguna = '' OR Perintah = '')"_s)
                     .toLongLong(),
            0);
        // The command is recorded with the program's name and its arguments as given.
        QCOMPARE(valueIn(data.database, u"SELECT Perintah FROM Audit WHERE NIP = '07080002'"_s).toString(),
            u"penggajian --import gaji %1 --data-dir %2"_s.arg(sheet, data.data));
        QVERIFY(!valueIn(data.database, u"SELECT Pengguna FROM Audit WHERE NIP = '07080002'"_s).toString().isEmpty());

        // The same sheet again: both lines are staged already.
        const QStringList staged = contentOf(data.database);
        // Importing the same sheet again refuses both rows as duplicates and changes nothing.
        result = run({u"--import"_s, u"gaji"_s, sheet, u"--data-dir"_s, data.data});
        QCOMPARE(result.exitCode, 11);
        QCOMPARE(result.out,
            u"Baris 2: NIP 02080001 pada Periode ini sudah ada dalam database.\n"
            u"Baris 3: NIP 07080002 pada Periode ini sudah ada dalam database.\n"_s);
        QCOMPARE(contentOf(data.database), staged);

        // The allowance takes its name from the employee records.
        result = run({u"--import"_s, u"thr"_s,
            data.sheet(u"thr.csv"_s,
                AllowanceHeadings
                    + "02080001,PEGAWAI 0,2A,STAF,UMUM,KANTOR PUSAT JAKARTA,5000000,5000000,April,2024,12\n"),
            u"--data-dir"_s, data.data});
        // The name differs from the records: status 0 with a note, and the records' name is the
        // one stored.
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out,
            u"Perhatikan baris berikut:\n"
            u"Baris 2: Nama \"PEGAWAI 0\" pada file berbeda dengan nama NIP 02080001 \"BUDI SANTOSO\"; yang disimpan "
            u"\"BUDI SANTOSO\".\n"
            u"Import data sebanyak 1 lembar, berhasil dilakukan.\n"
            u"Data tersimpan di database %1.\n"_s.arg(data.database));
        QCOMPARE(valueIn(data.database, u"SELECT NamaPegawai FROM THR WHERE NIP = '02080001'"_s).toString(),
            u"BUDI SANTOSO"_s);

        // No database in the data directory.
        const QString empty = data.dir.filePath(u"kosong"_s);
        QVERIFY(QDir().mkpath(empty));
        // A data folder without a database: status 13, and the import creates no database there.
        result = run({u"--import"_s, u"gaji"_s, sheet, u"--data-dir"_s, empty});
        QCOMPARE(result.exitCode, 13);
        QCOMPARE(
            result.err, u"Database %1 tidak dapat dibuka.\n"_s.arg(QDir(empty).filePath(AppPaths::DatabaseFileName)));
        QVERIFY(!QFileInfo::exists(QDir(empty).filePath(AppPaths::DatabaseFileName)));
    }

    // With the data directory set to a server, a check and an import go to the server or nowhere,
    // never into the file beside the setting; --db-* options after the command choose another.
    // --export bank writes the month's transfer file of the sample company (whose employees have
    // accounts and whose debit account is set) in each layout, stops with the names of the
    // employees without an account, and says what is wrong with its arguments.
    void exportBank()
    {
        // A fresh sample database: its employees have accounts and its debit account is set.
        ImportData data;
        QVERIFY(data.create());
        // One January 2025 salary per employee, with an allowance of 100000 and the office name
        // taken from its office.
        change(data.database,
            {u"INSERT INTO Gaji (NIP, TglGaji, Periode, Tahun, Kantor, GajiPokok, Tunjangan, Transport, Insentif, "
             "Bonus, MasukLain, IuranKoperasi, PotonganKoperasi, JPK, Pinjaman, Kasbon, PotonganKendaraan, Absensi, "
             "KeluarLain, BPJSTK, PPh21, PPh21Kembali) SELECT p.NIP, '25-01-2025', 'Januari', '2025', k.NamaKantor, "
             "p.GajiPokok, 100000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 FROM Pegawai p INNER JOIN Kantor k "
             "ON k.IDKantor = p.IDKantor"_s});
        const qint64 salaries = valueIn(data.database, u"SELECT COUNT(*) FROM Gaji"_s).toLongLong();
        // The transfer total is base pay plus allowance over all salaries, formatted as the
        // program prints amounts.
        const qint64 total = valueIn(data.database, u"SELECT SUM(GajiPokok + Tunjangan) FROM Gaji"_s).toLongLong();
        QVERIFY(salaries > 0);
        // Each layout writes to a file named after it.
        for (const QString& layout : {u"csv-sederhana"_s, u"csv-header"_s, u"teks-lebar-tetap"_s}) {
            const QString out = data.dir.filePath(layout + u".txt"_s);
            const Run result = run({u"--export"_s, u"bank"_s, u"januari"_s, u"2025"_s, u"--layout"_s, layout,
                u"--out"_s, out, u"--data-dir"_s, data.data});
            QVERIFY2(result.exitCode == 0, qPrintable(result.err));
            // The report line names the file, the salary count and the total.
            QCOMPARE(result.out,
                u"File transfer gaji %1 ditulis: %2 gaji, total %3.\n"_s.arg(
                    out, QString::number(salaries), Format::amount(total)));
            QFile file(out);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // A heading or header record, then one record a salary.
            QCOMPARE(file.readAll().count("\r\n"), salaries + 1);
        }

        // An employee without an account stops the file; nothing is written.
        change(data.database, {u"UPDATE Pegawai SET NoRekening = '' WHERE NIP = '01230027'"_s});
        const QString refusedOut = data.dir.filePath(u"ditolak.csv"_s);
        // Status 23, the count and the employees without an account listed on standard error, and
        // no file.
        Run result = run(
            {u"--export"_s, u"bank"_s, u"Januari"_s, u"2025"_s, u"--out"_s, refusedOut, u"--data-dir"_s, data.data});
        QCOMPARE(result.exitCode, 23);
        QVERIFY2(result.err.startsWith(u"Sebanyak 1 pegawai belum mempunyai nomor rekening; file tidak dibuat:\n"
                                       u"01230027 "_s),
            qPrintable(result.err));
        QVERIFY(!QFileInfo::exists(refusedOut));

        // A file that cannot be written.
        change(data.database, {u"UPDATE Pegawai SET NoRekening = '1234567890' WHERE NIP = '01230027'"_s});
        // The account is set again; the lowercase office name is accepted (an unknown office would
        // end with status 1), so the missing folder is what stops it, with status 24.
        result = run({u"--export"_s, u"bank"_s, u"Januari"_s, u"2025"_s, u"--kantor"_s, u"cabang bandung"_s, u"--out"_s,
            data.dir.filePath(u"tidak/ada/folder.csv"_s), u"--data-dir"_s, data.data});
        QCOMPARE(result.exitCode, 24);
    }

    void exportRefusesItsArguments_data()
    {
        // Every row is refused with status 1 and exactly this message.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown kind") << QStringList{u"--export"_s, u"pajak"_s, u"--out"_s, u"x"_s}
                                      << u"Jenis export pajak tidak dikenal; pilih bank.\n"_s;
        QTest::newRow("no period") << QStringList{u"--export"_s, u"bank"_s, u"2025"_s, u"--out"_s,
            u"x"_s} << u"Berikan PERIODE dan TAHUN: --export bank Januari 2025 --out FILE. Lihat --help.\n"_s;
        QTest::newRow("no month")
            << QStringList{u"--export"_s, u"bank"_s, u"Jan"_s, u"2025"_s, u"--out"_s, u"x"_s}
            << u"Periode Jan tidak dikenal; tulis nama bulan (Januari, Februari, Maret, April, Mei, Juni, Juli, "
               u"Agustus, September, Oktober, November, Desember).\n"_s;
        QTest::newRow("no year") << QStringList{u"--export"_s, u"bank"_s, u"Januari"_s, u"25"_s, u"--out"_s, u"x"_s}
                                 << u"Tahun 25 harus empat angka.\n"_s;
        QTest::newRow("unknown layout") << QStringList{u"--export"_s, u"bank"_s, u"Januari"_s, u"2025"_s, u"--layout"_s,
            u"xml"_s, u"--out"_s,
            u"x"_s} << u"Layout xml tidak dikenal; pilih csv-header, csv-sederhana, teks-lebar-tetap.\n"_s;
        QTest::newRow("no file") << QStringList{u"--export"_s, u"bank"_s, u"Januari"_s, u"2025"_s}
                                 << u"Berikan file tujuan dengan --out FILE.\n"_s;
        QTest::newRow("unknown office") << QStringList{u"--export"_s, u"bank"_s, u"Januari"_s, u"2025"_s, u"--kantor"_s,
            u"CABANG BALI"_s, u"--out"_s, u"x"_s}
                                        << u"Kantor CABANG BALI tidak terdaftar.\n"_s;
    }
    // "x" is a relative path, so the last check looks in the test's working folder for a stray
    // file.
    void exportRefusesItsArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        ImportData data;
        QVERIFY(data.create());
        const Run result = run(arguments + QStringList{u"--data-dir"_s, data.data});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.err, error);
        QVERIFY(!QFileInfo::exists(u"x"_s));
    }

    void importUsesTheDatabaseSetting()
    {
        // A sample database whose file must stay unchanged while the setting points elsewhere.
        ImportData data;
        QVERIFY(data.create());
        const QString sheet
            = data.sheet(u"kasbon.csv"_s, AdvanceHeadings + "07080002,05-12-2026,Desember,2026,100000\n");
        const QStringList before = contentOf(data.database);
        // An empty temporary folder used as host: taken as a socket folder where no server
        // listens, as in backupCommandsRefuse.
        const QTemporaryDir noServer;
        db::ConnectionSettings server;
        server.engine = db::ConnectionSettings::Engine::Postgres;
        server.host = noServer.path();
        server.database = u"payroll"_s;
        server.user = u"kasir"_s;
        // The data folder's setting now names that server.
        QVERIFY(setServer(data.data, server));
        const QString unreachable = u"Database payroll di %1 (port 5432) tidak dapat dibuka: Server %1 (port 5432) "
                                    u"tidak dapat dihubungi. Periksa nama server dan port, jaringan, dan apakah server "
                                    u"PostgreSQL sedang berjalan.\n"_s.arg(noServer.path());
        // Both commands go to the server named in the setting, fail to open it with status 13 and
        // never fall back to the file beside the setting.
        for (const QString& command : {u"--check-import"_s, u"--import"_s}) {
            const Run result = run({command, u"kasbon"_s, sheet, u"--data-dir"_s, data.data});
            QVERIFY2(!result.crashed, qPrintable(result.err));
            QCOMPARE(result.exitCode, 13);
            QCOMPARE(result.out, QString());
            QCOMPARE(result.err, unreachable);
            QCOMPARE(contentOf(data.database), before);
        }

        const int advances = rowsIn(data.database, u"Kasbon"_s);
        // --db-engine sqlite after the command overrides the setting for this run only.
        const Run result
            = run({u"--import"_s, u"kasbon"_s, sheet, u"--data-dir"_s, data.data, u"--db-engine"_s, u"sqlite"_s});
        QVERIFY2(!result.crashed, qPrintable(result.err));
        QCOMPARE(result.err, QString());
        QCOMPARE(result.out,
            u"Import data sebanyak 1 lembar, berhasil dilakukan.\nData tersimpan di database %1.\n"_s.arg(
                data.database));
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(rowsIn(data.database, u"Kasbon"_s), advances + 1);

        // Only sqlite and postgresql are accepted engines.
        const Run wrong
            = run({u"--import"_s, u"kasbon"_s, sheet, u"--data-dir"_s, data.data, u"--db-engine"_s, u"mysql"_s});
        QCOMPARE(wrong.exitCode, 1);
        QCOMPARE(wrong.err, u"--db-engine hanya sqlite atau postgresql, bukan \"mysql\".\n"_s);
    }

    // On a real server: the import named with --db-* options, and the one the data directory's
    // setting names, both write there and say so; the file beside them is left as it was.
    void importIntoTheServer()
    {
        // Skipped without a test server.
        const std::optional<db::ConnectionSettings> server = testServer();
        if (!server)
            QSKIP(serverMissing);
        ServerDatabase database(*server);
        QVERIFY2(database.error().isEmpty(), qPrintable(database.error()));
        const db::ConnectionSettings& target = database.settings();
        // The --db-* options naming the test server; no password among them.
        const QStringList options{u"--db-host"_s, target.host, u"--db-port"_s, QString::number(target.port),
            u"--db-name"_s, target.database, u"--db-user"_s, target.user};
        ImportData data;
        QVERIFY(data.create());
        // --init-db --demo with these options; the imports below then find the sample company on
        // the server.
        Run result = run(QStringList{u"--init-db"_s, u"--demo"_s, u"--data-dir"_s, data.data} + options);
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        // The file beside the setting, which no later step may change.
        const QStringList file = contentOf(data.database);
        const int advances = rowsOnServer(target, u"Kasbon"_s);
        QVERIFY(advances >= 0);
        // The closing line for a server names the database and the server.
        const QString written
            = u"Data tersimpan di database %1 di %2.\n"_s.arg(target.database, db::server::serverName(target));

        // Named with --db-* options: the advance goes to the server.
        result = run(QStringList{u"--import"_s, u"kasbon"_s,
                         data.sheet(u"satu.csv"_s, AdvanceHeadings + "07080002,05-12-2026,Desember,2026,100000\n"),
                         u"--data-dir"_s, data.data}
            + options);
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QCOMPARE(result.out, u"Import data sebanyak 1 lembar, berhasil dilakukan.\n"_s + written);
        QCOMPARE(rowsOnServer(target, u"Kasbon"_s), advances + 1);

        // Now named by the data folder's setting instead, with no options.
        QVERIFY(setServer(data.data, target));
        result = run({u"--import"_s, u"kasbon"_s,
            data.sheet(u"dua.csv"_s, AdvanceHeadings + "02080001,05-12-2026,Desember,2026,50000\n"), u"--data-dir"_s,
            data.data});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QCOMPARE(result.out, u"Import data sebanyak 1 lembar, berhasil dilakukan.\n"_s + written);
        QCOMPARE(rowsOnServer(target, u"Kasbon"_s), advances + 2);
        // The file holds what it held before both imports.
        QCOMPARE(contentOf(data.database), file);
    }

    // Restores from the command line chain up a trail of their own: each backup holds the entries
    // of the restores before it. The check then names the first entry an SQLite tool changed.
    // --slips writes an office's slips of a month locked into the folder: each file on standard
    // output, each slip not written with its reason on standard error, and the status says some
    // were left out. Without --kantor every office's; --slips-thr the year's THR slips.
    void slipsCommand()
    {
        // Fresh sample database plus the November salaries and THR of slipsOfTheSampleCompany().
        ImportData data;
        QVERIFY(data.create());
        change(data.database, slipsOfTheSampleCompany());
        const QString out = data.dir.filePath(u"slips"_s);
        // The head office's November slips: status 18 because one slip is left out, so 8 files.
        Run result = run({u"--slips"_s, u"november"_s, u"2026"_s, u"--kantor"_s, u"KANTOR PUSAT JAKARTA"_s, u"--out"_s,
            out, u"--data-dir"_s, data.data});
        QVERIFY2(!result.crashed, qPrintable(result.err));
        QCOMPARE(result.exitCode, 18);
        const QStringList written = QDir(out).entryList(QDir::Files);
        QCOMPARE(written.size(), 8);
        QVERIFY(!written.contains(u"SlipGaji_07080002_2026-11.pdf"_s));
        QStringList paths;
        for (const QString& name : written)
            paths << QDir(out).filePath(name);
        // Standard output lists each written file's path, one per line, in the same name order
        // QDir lists them.
        QCOMPARE(result.out.split(u'\n', Qt::SkipEmptyParts), paths);
        QCOMPARE(ownLines(result.err),
            (QStringList{u"Tidak ditulis: NIP 07080002 SRI WAHYUNI: Tanggal lahir belum diisi"_s,
                u"Sebanyak 8 slip ditulis dengan password di folder %1; 1 slip tidak ditulis."_s.arg(out)}));
        // Budi Santoso was born on 14 March 1972.
        const QString budi = QDir(out).filePath(u"SlipGaji_02080001_2026-11.pdf"_s);
        // A slip does not open without a password.
        QVERIFY(!openLockedFile(budi, QString()).opens);
        // The birth date written as day, month, four-digit year opens it; it has one page.
        const QStringList pages = lockedPages(budi, u"14031972"_s);
        QCOMPARE(pages.size(), 1);
        // 5.950.000 matches the head-office salary: 5000000 + 750000 + 250000 less the 50000
        // cooperative fee.
        QVERIFY2(pages.first().contains(u"Rp. 5.950.000"_s), qPrintable(pages.first()));

        // Every office of the month: Bandung's slip as well.
        result = run({u"--slips"_s, u"11"_s, u"2026"_s, u"--out"_s, out, u"--data-dir"_s, data.data});
        QCOMPARE(result.exitCode, 18);
        QCOMPARE(QDir(out).entryList(QDir::Files).size(), 9);
        QVERIFY(result.out.contains(u"SlipGaji_09100005_2026-11.pdf"_s));

        // Two THR rows, but one employee has no birth date, so one slip and status 18.
        result = run({u"--slips-thr"_s, u"2026"_s, u"--out"_s, out, u"--data-dir"_s, data.data});
        QCOMPARE(result.exitCode, 18);
        QCOMPARE(result.out, QDir(out).filePath(u"SlipTHR_02080001_2026.pdf"_s) + u'\n');
        QVERIFY(openLockedFile(QDir(out).filePath(u"SlipTHR_02080001_2026.pdf"_s), u"14031972"_s).opens);

        // A month without salaries writes nothing, and says so.
        result = run({u"--slips"_s, u"Oktober"_s, u"2026"_s, u"--out"_s, out, u"--data-dir"_s, data.data});
        // A month with no salaries: status 19 and a single line.
        QCOMPARE(result.exitCode, 19);
        QCOMPARE(ownLines(result.err), QStringList{u"Tidak ada slip gaji Oktober 2026."_s});
    }

    // --mass-run saves an office's staged lines of a month as the mass payroll screen does: each
    // line's end on standard output, the closing message, and the status says lines were left
    // staged. The salaries' entries name the operating-system user and the command. Run again, the
    // saved lines are gone and the one left is refused again; a month without lines ends with 21.
    void massRunCommand()
    {
        // A fresh sample database with two head-office salary lines for March 2024 staged by
        // --import.
        ImportData data;
        QVERIFY(data.create());
        const QString sheet = data.sheet(u"gaji.csv"_s,
            SalaryHeadings
                + "02080001,25-03-2024,Maret,2024,KANTOR PUSAT JAKARTA,5000000,250000\n"
                  "07080002,25-03-2024,Maret,2024,KANTOR PUSAT JAKARTA,4000000,\n");
        QCOMPARE(run({u"--import"_s, u"gaji"_s, sheet, u"--data-dir"_s, data.data}).exitCode, 0);
        // One employee left after the import: his line stays staged.
        change(data.database, {u"UPDATE Pegawai SET StatusPegawai = 'Keluar' WHERE NIP = '07080002'"_s});

        // The month given as 3; status 25 because one line stays staged.
        Run result = run({u"--mass-run"_s, u"KANTOR PUSAT JAKARTA"_s, u"3"_s, u"2024"_s, u"--data-dir"_s, data.data});
        QVERIFY2(!result.crashed, qPrintable(result.err));
        QCOMPARE(result.exitCode, 25);
        const QStringList out = result.out.split(u'\n', Qt::SkipEmptyParts);
        // A heading, one line per staged line, then the count, the income and the deductions: 6
        // lines.
        QCOMPARE(out.size(), 6);
        QVERIFY2(out[0].startsWith(u"Proses masal gaji kantor KANTOR PUSAT JAKARTA, periode Maret 2024"_s)
                && out[0].endsWith(u": 2 lembar."_s),
            qPrintable(out[0]));
        // Fixed-width columns: the action, the NIP, then the name.
        QVERIFY2(out[1].startsWith(u"Disimpan            02080001  BUDI SANTOSO"_s), qPrintable(out[1]));
        QVERIFY2(out[2].startsWith(u"Tidak disimpan      07080002"_s), qPrintable(out[2]));
        // Then what was saved, added up as the salary was stored: its PPh 21 and BPJS shares are
        // the computed ones, which the sheet did not have.
        const auto stored = [&data](const QString& column) {
            // A stored column of the saved salary, formatted with digit groups as the summary
            // prints it.
            return Format::amount(valueIn(data.database,
                                      u"SELECT %1 FROM Gaji WHERE NIP = '02080001' AND Periode = 'Maret'"_s.arg(column))
                                      .toLongLong(),
                Mask::Grouped);
        };
        QCOMPARE(out[3], u"Jumlah gaji yang disimpan: 1 lembar"_s);
        QVERIFY2(out[4].startsWith(u"Pendapatan: "_s), qPrintable(out[4]));
        QCOMPARE(out[5],
            u"PPh 21: %1   BPJS Kesehatan pegawai: %2   BPJS Ketenagakerjaan pegawai: %3"_s.arg(
                stored(u"PPh21"_s), stored(u"JPK"_s), stored(u"BPJSTK"_s)));
        // The save message first on standard error, and the note that one employee has left.
        const QStringList err = ownLines(result.err);
        QVERIFY2(
            err.value(0).startsWith(u"Data Gaji Cabang KANTOR PUSAT JAKARTA sebanyak 1 lembar, berhasil disimpan."_s)
                && result.err.contains(u"1 pegawai sudah keluar"_s),
            qPrintable(result.err));
        // The line of the employee who left stays staged.
        QCOMPARE(rowsIn(data.database, u"Gaji_temp"_s), 1);
        QCOMPARE(valueIn(data.database, u"SELECT GajiPokok FROM Gaji WHERE NIP = '02080001' AND Periode = 'Maret'"_s)
                     .toLongLong(),
            5000000);
        QCOMPARE(
            valueIn(data.database, u"SELECT Perintah FROM Audit WHERE Aksi = 'Proses Masal' AND NIP = '02080001'"_s)
                .toString(),
            u"penggajian --mass-run KANTOR PUSAT JAKARTA 3 2024 --data-dir %1"_s.arg(data.data));

        // Every line saved: status 0 and the message on standard output.
        change(data.database, {u"UPDATE Pegawai SET StatusPegawai = 'Tetap' WHERE NIP = '07080002'"_s});
        // Back in service and the month as "maret": the remaining line is saved, status 0, and the
        // save message moves to standard output.
        result = run({u"--mass-run"_s, u"KANTOR PUSAT JAKARTA"_s, u"maret"_s, u"2024"_s, u"--data-dir"_s, data.data});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.contains(u"Disimpan            07080002"_s)
                && result.out.contains(
                    u"Data Gaji Cabang KANTOR PUSAT JAKARTA sebanyak 1 lembar, berhasil disimpan."_s),
            qPrintable(result.out));
        QCOMPARE(rowsIn(data.database, u"Gaji_temp"_s), 0);

        // No staged lines left for March: status 26 and a pointer to --import gaji.
        result = run({u"--mass-run"_s, u"KANTOR PUSAT JAKARTA"_s, u"Maret"_s, u"2024"_s, u"--data-dir"_s, data.data});
        QCOMPARE(result.exitCode, 26);
        QCOMPARE(ownLines(result.err),
            QStringList{u"Tidak ada data import gaji Maret 2024 untuk kantor KANTOR PUSAT JAKARTA; import dulu lewat "
                        u"--import gaji."_s});
        // Month 13 is refused as an argument, with status 1.
        result = run({u"--mass-run"_s, u"KANTOR PUSAT JAKARTA"_s, u"13"_s, u"2024"_s, u"--data-dir"_s, data.data});
        QCOMPARE(result.exitCode, 1);
    }

    // --recompute refuses what it cannot do with its own status and words: the company does not
    // compute BPJS and PPh 21, or the command line names one employee and one office at once.
    void recomputeCommandRefuses()
    {
        // A fresh sample database whose content every refused run must leave unchanged.
        ImportData data;
        QVERIFY(data.create());
        // The sample company computes them: switched off here.
        change(data.database, {u"DELETE FROM Pengaturan WHERE Kunci = 'PajakBpjsOtomatis'"_s});
        const QStringList before = contentOf(data.database);
        // Without the automatic BPJS and PPh 21 setting: status 28 and nothing recomputed.
        Run result = run({u"--recompute"_s, u"2026"_s, u"--data-dir"_s, data.data});
        QVERIFY2(!result.crashed, qPrintable(result.err));
        QCOMPARE(result.exitCode, 28);
        QCOMPARE(ownLines(result.err),
            QStringList{u"BPJS dan PPh 21 tidak dihitung otomatis (menu Setup > Pajak & "
                        u"BPJS), sehingga tidak ada yang dihitung ulang."_s});
        // An employee and an office together are refused with status 1.
        result = run({u"--recompute"_s, u"2026"_s, u"--nip"_s, u"02080001"_s, u"--kantor"_s, u"CABANG BANDUNG"_s,
            u"--data-dir"_s, data.data});
        QCOMPARE(result.exitCode, 1);
        // A two-digit year is refused with status 1.
        result = run({u"--recompute"_s, u"26"_s, u"--data-dir"_s, data.data});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(ownLines(result.err), QStringList{u"Tahun 26 tidak benar; tulis empat angka tahun."_s});
        QCOMPARE(contentOf(data.database), before);
    }

    void verifyAuditNamesTheFirstBrokenEntry()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(u"data"_s);
        const QString database = QDir(data).filePath(AppPaths::DatabaseFileName);
        // Without --demo the new trail holds no entries.
        QCOMPARE(run({u"--init-db"_s, u"--data-dir"_s, data}).exitCode, 0);
        Run result = run({u"--verify-audit"_s, u"--data-dir"_s, data});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, u"Jejak audit %1 utuh: 0 entri.\n"_s.arg(database));
        // Three backup-and-restore pairs; each restore adds one entry, so entry 2 belongs to the
        // restore of BackUp_2.Mdb.
        for (int i = 1; i <= 3; ++i) {
            const QString copy = dir.filePath(u"BackUp_%1.Mdb"_s.arg(i));
            QCOMPARE(run({u"--backup"_s, copy, u"--data-dir"_s, data}).exitCode, 0);
            result = run({u"--restore"_s, copy, u"--data-dir"_s, data});
            QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        }
        result = run({u"--verify-audit"_s, u"--data-dir"_s, data});
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QCOMPARE(result.out, u"Jejak audit %1 utuh: 3 entri.\n"_s.arg(database));

        // The entries name the operating-system user and the command that did the work.
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"audit"_s);
            db.setDatabaseName(database);
            QVERIFY(db.open());
            QSqlQuery query(u"SELECT Pengguna, Perintah, Aksi, Kunci FROM Audit WHERE Id = 2"_s, db);
            QVERIFY(query.next());
            // The user name of the effective user of this process, which also ran the program.
            QCOMPARE(query.value(0).toString(), QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name));
            QCOMPARE(query.value(1).toString(),
                u"penggajian --restore %1 --data-dir %2"_s.arg(dir.filePath(u"BackUp_2.Mdb"_s), data));
            QCOMPARE(query.value(2).toString(), u"Restore"_s);
            // The key holds the backup's file name only, not its path.
            QCOMPARE(query.value(3).toString(), u"BackUp_2.Mdb"_s);
            // Reset before close so no statement keeps the connection in use.
            query = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(u"audit"_s);

        // The triggers are dropped first so the outside edit can succeed; split on "; " into two
        // statements, since each exec runs one.
        const QString drop = u"DROP TRIGGER IF EXISTS Audit_tidak_diubah; DROP TRIGGER IF EXISTS Audit_tidak_dihapus"_s;
        // Each case: a name, the outside statement, the expected status, and the message start
        // with %1 for the file.
        const QList<std::tuple<QString, QString, int, QString>> cases{
            {u"entry edited"_s, u"UPDATE Audit SET Pengguna = 'ANI' WHERE Id = 2"_s, 14,
                u"Jejak audit %1 tidak utuh: entri 2 tidak cocok (diubah di luar program, atau entri sebelumnya "
                u"diubah).\n"_s},
            {u"entry deleted"_s, u"DELETE FROM Audit WHERE Id = 2"_s, 14,
                u"Jejak audit %1 tidak utuh: entri 2 hilang (dihapus di luar program).\n"_s},
            {u"trail gone"_s, u"DROP TABLE Audit"_s, 2, u"Jejak audit database %1 tidak dapat dibaca.\n"_s},
            // The backups and restores anchored the chain: a trail emptied is one cut short.
            {u"trail emptied"_s, u"DELETE FROM Audit"_s, 14,
                u"Jejak audit %1 lebih pendek dari jangkar 2 (Restore BackUp_1.Mdb, "_s},
        };
        for (const auto& [name, statement, status, message] : cases) {
            // Each case works on its own copy of the database, in a folder named after the case.
            const QString other = dir.filePath(name);
            QVERIFY(QDir().mkpath(other));
            QVERIFY(QFile::copy(database, QDir(other).filePath(AppPaths::DatabaseFileName)));
            const QString file = QDir(other).filePath(AppPaths::DatabaseFileName);
            change(file, drop.split(u"; "_s) + QStringList{statement});
            result = run({u"--verify-audit"_s, u"--data-dir"_s, other});
            // The status tells a broken chain (14) from a trail that cannot be read at all (2).
            QCOMPARE(result.exitCode, status);
            // What the chain says comes first; the anchors it no longer reaches follow.
            QVERIFY2(result.err.startsWith(message.arg(file)), qPrintable(result.err));
        }
    }
};

PG_TEST(TestCommandLine)
#include "tst_commandline.moc"
