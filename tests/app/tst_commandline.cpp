#include "TestRegistry.h"

#include "core/AppPaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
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

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void helpAndVersionNeedNoDisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("printed");
        QTest::newRow("--help") << u"--help"_s << u"  --data-dir <DIR>  Folder data (database dan setting).\n"_s;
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
};

PG_TEST(TestCommandLine)
#include "tst_commandline.moc"
