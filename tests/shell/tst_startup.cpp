#include "PasswordServer.h"
#include "PgTestServer.h"
#include "ShellFixture.h"
#include "TestRegistry.h"
#include "core/Timing.h"
#include "db/Database.h"
#include "db/ServerConnection.h"
#include "screens/DialogService.h"
#include "screens/MainFrame.h"
#include "shell/CekAplikasi.h"
#include "shell/frmLoading.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocalServer>
#include <QPointer>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QTemporaryFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

frmLoading* splash()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* loading = qobject_cast<frmLoading*>(window); loading && loading->isVisible())
            return loading;
    }
    return nullptr;
}

QString label(QWidget* window, const char* name)
{
    return window->findChild<QLabel*>(QLatin1String(name))->text();
}

// Leaves a socket file behind with nobody listening on it, as a copy that crashed would.
bool leaveStaleSocket(const QString& serverName)
{
    const QByteArray path = QFile::encodeName(serverName);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound && QFile::exists(serverName);
}

// What the program writes to standard error while it lives.
class CapturedStderr
{
public:
    CapturedStderr()
    {
        std::fflush(stderr);
        if (m_file.open()) {
            m_saved = ::dup(STDERR_FILENO);
            ::dup2(m_file.handle(), STDERR_FILENO);
        }
    }
    ~CapturedStderr() { restore(); }
    Q_DISABLE_COPY_MOVE(CapturedStderr)

    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromLocal8Bit(m_file.readAll());
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

// A file this process can read but not write: its permissions for a user, and for the
// super-user, whom permissions do not stop, the file system's immutable flag.
class ReadOnlyFile
{
public:
    explicit ReadOnlyFile(const QString& path)
        : m_path(QFile::encodeName(path))
    {
        ::chmod(m_path.constData(), 0444);
        if (::access(m_path.constData(), W_OK) != 0) {
            ok = true;
            return;
        }
        m_immutable = setImmutable(true);
        ok = m_immutable;
    }
    ~ReadOnlyFile()
    {
        if (m_immutable)
            setImmutable(false);
        ::chmod(m_path.constData(), 0600);
    }
    Q_DISABLE_COPY_MOVE(ReadOnlyFile)

    bool ok = false;

private:
    bool setImmutable(bool on) const
    {
        const int fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QByteArray m_path;
    bool m_immutable = false;
};

int mode(const QString& path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void splashLeadsToLogin();
    void missingDatabaseEndsTheProgram_data();
    void missingDatabaseEndsTheProgram();
    void unreachableServerIsNamedAsSuch();
    void failedConnectionOffersTheDatabaseSetting_data();
    void failedConnectionOffersTheDatabaseSetting();
    void serverRefusingThePasswordIsToldInItsWords();
    void savedSettingOpensWithoutARestart();
    void typedPasswordServesTheSession();
    void secondCopyOnSameDataDirectoryEnds();
    void copiesOnDifferentDataDirectoriesRun();
    void staleSocketDoesNotBlock();
    void socketLivesInThePrivateRuntimeFolder();
    void socketOfAnotherUserCountsAsAbsent();
    void readOnlyDatabaseEndsTheProgramWithItsReason();
};

void TestStartup::splashLeadsToLogin()
{
    Program program;
    db::login::insert(u"ANI"_s, u"RAHASIA"_s, db::LevelUser);
    // The steps' own pace; the test fires each timer itself.
    const double scale = Timing::scale();
    Timing::setScale(1.0);
    program.app.start();
    Timing::setScale(scale);

    const QPointer<frmLoading> loading = splash();
    QVERIFY(loading);
    QVERIFY(loading->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(label(loading, "Label1"), u"Penggajian Pegawai "_s);
    QCOMPARE(label(loading, "lblNama"), u"PT. QLV"_s);
    QCOMPARE(label(loading, "lblVersi"), u"Versi 1.0.6"_s);
    QCOMPARE(label(loading, "lblStatus"), u"Tunggu: .."_s);
    QVERIFY(!program.app.loginWindow());

    // Every step's text as it shows, and the last one with the pointer as the splash closes.
    QStringList texts{label(loading, "lblStatus")};
    connect(loading, &frmLoading::statusBerubah, loading, [&texts](const QString& text) {
        if (texts.constLast() != text)
            texts << text;
    });
    QString atClose;
    bool hourglassAtClose = false;
    connect(loading, &frmLoading::selesai, loading, [&] {
        atClose = label(loading, "lblStatus");
        hourglassAtClose = loading->cursor().shape() == Qt::WaitCursor;
    });

    // One timer runs at a time, each with its interval, and each hands on to the next.
    const QList<std::pair<const char*, int>> steps{
        {"Timer1", 1500}, {"Timer2", 1000}, {"Timer3", 1000}, {"Timer4", 1000}};
    for (const auto& [step, interval] : steps) {
        for (const auto& [name, unused] : steps) {
            Q_UNUSED(unused)
            QVERIFY2(loading->findChild<QTimer*>(QLatin1String(name))->isActive() == (name == step), name);
        }
        QCOMPARE(loading->findChild<QTimer*>(QLatin1String(step))->interval(), interval);
        QVERIFY(!program.app.loginWindow());
        fireTimer(loading, step);
    }

    QVERIFY(program.app.loginWindow() && program.app.loginWindow()->isVisible());
    QVERIFY(!loading || !loading->isVisible());
    QCOMPARE(texts,
        (QStringList{u"Tunggu: .."_s, u"Tunggu: Pemeriksaan File.."_s, u"Tunggu: Periksa Database.."_s,
            u"Koneksi Database Sukses.."_s, u"Exit.."_s}));
    QCOMPARE(atClose, u"Exit.."_s);
    QVERIFY(hourglassAtClose);
    QVERIFY(program.dialogs.shown.isEmpty());
    QCOMPARE(program.exitCode(), -1);
}

void TestStartup::missingDatabaseEndsTheProgram_data()
{
    QTest::addColumn<bool>("removedAfterStart");
    QTest::newRow("no database file") << false;
    QTest::newRow("file gone before the connection step") << true;
}

void TestStartup::missingDatabaseEndsTheProgram()
{
    QFETCH(bool, removedAfterStart);
    if (removedAfterStart)
        SKIP_ON_SERVER("the database file of the data folder is removed; a server database is no file");
    Program program(removedAfterStart ? TempDataDir::WithDatabase : TempDataDir::Empty);
    QString statusDuringMessage;
    program.dialogs.onShow = [&statusDuringMessage](const ShownBox&) {
        if (frmLoading* loading = splash())
            statusDuringMessage = label(loading, "lblStatus");
    };

    CapturedStderr errors;
    program.app.start();
    if (removedAfterStart) {
        QVERIFY(program.dialogs.shown.isEmpty());
        QVERIFY(QFile::remove(program.dir.databaseFile()));
        // The third step opens the database again.
        const QPointer<frmLoading> loading = splash();
        QVERIFY(loading);
        for (const char* step : {"Timer1", "Timer2", "Timer3"})
            fireTimer(loading, step);
    }

    QCOMPARE(program.dialogs.shown.size(), 1);
    const ShownBox& message = program.dialogs.last();
    QCOMPARE(message.text, u"Koneksi Database Penggajian Gagal.., Coba Periksa Setting Database.."_s);
    QCOMPARE(message.icon, Icon::Information);
    QCOMPARE(message.buttons, Buttons::Ok);
    QCOMPARE(message.title, u"Connection Database Error.."_s);
    QCOMPARE(statusDuringMessage, u"Koneksi Gagal; Periksa Setting Database..."_s);
    QCOMPARE(program.exitCode(), int(KodeKeluar::KoneksiGagal));
    // The box says only that it failed; standard error says why.
    QCOMPARE(errors.text(),
        u"File database %1 tidak ada; database baru dibuat dengan --init-db.\n"_s.arg(program.dir.databaseFile()));
    QVERIFY(!splash());
    QVERIFY(!program.app.loginWindow());
    // The connection step never creates the file it looks for.
    QVERIFY(!QFile::exists(program.dir.databaseFile()));
}

// A server that cannot be reached is named as the server's database, not as a file of the data
// folder, and the reason follows in the plain words of "Tes Koneksi", in the box as well.
void TestStartup::unreachableServerIsNamedAsSuch()
{
    Program program(TempDataDir::Empty);
    const QTemporaryDir noServer;
    db::ConnectionSettings server;
    server.engine = db::ConnectionSettings::Engine::Postgres;
    server.host = noServer.path();
    server.database = u"kantorpusat"_s;
    server.user = u"kasir"_s;
    const db::ConnectionSettings before = db::chosenDatabase();
    db::chooseDatabase(server);
    const auto restore = qScopeGuard([&before] { db::chooseDatabase(before); });

    CapturedStderr errors;
    program.app.start();

    const QString reason = u"Database %1 tidak dapat dibuka: %2"_s.arg(
        db::chosenDatabaseName(), db::server::explain(db::server::Failure::Unreachable, server));
    QCOMPARE(program.dialogs.shown.size(), 1);
    QCOMPARE(program.dialogs.last().text,
        u"Koneksi Database Penggajian Gagal.., Coba Periksa Setting Database..\n\n"_s + reason);
    QCOMPARE(program.exitCode(), int(KodeKeluar::KoneksiGagal));
    const QString said = errors.text();
    QCOMPARE(said, reason + u'\n');
    QVERIFY2(said.contains(u"kantorpusat"_s), qPrintable(said));
    QVERIFY2(!said.contains(u"File database"_s), qPrintable(said));
}

void TestStartup::failedConnectionOffersTheDatabaseSetting_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("opened") << true;
    QTest::newRow("declined") << false;
}

// Where the program has its database setting window, the failure message offers it. A setting
// saved there is tried at once: a database still missing brings the message back, and the
// program ends when the clerk declines.
void TestStartup::failedConnectionOffersTheDatabaseSetting()
{
    QFETCH(bool, open);
    const QString window = u"FrmSettingDatabase"_s;
    int built = 0;
    frame::registerScreen(window, [&built, &window] {
        ++built;
        auto* dialog = new QDialog;
        dialog->setObjectName(window);
        return dialog;
    });
    const auto unregister = qScopeGuard([&window] { frame::registerScreen(window, {}); });

    Program program(TempDataDir::Empty);
    const QString text = u"Koneksi Database Penggajian Gagal.., Coba Periksa Setting Database..\n\n"
                         u"Buka Setting Database sekarang ?"_s;
    program.dialogs.answer(text, open ? Answer::Yes : Answer::No);
    bool shown = false;
    if (open) {
        program.dialogs.answerWindow(window, [&shown](QDialog* dialog) {
            shown = dialog->isVisible();
            dialog->accept();
        });
        program.dialogs.answer(text, Answer::No);
    }
    CapturedStderr errors;
    program.app.start();

    QCOMPARE(program.dialogs.shown.first().icon, Icon::Question);
    QCOMPARE(program.dialogs.shown.first().buttons, Buttons::YesNo);
    QCOMPARE(program.dialogs.shown.first().title, u"Connection Database Error.."_s);
    QCOMPARE(built, open ? 1 : 0);
    QCOMPARE(shown, open);
    QCOMPARE(program.dialogs.shown.size(), open ? 3 : 1);
    QCOMPARE(program.exitCode(), int(KodeKeluar::KoneksiGagal));
    // Each try says why on standard error.
    QCOMPARE(errors.text().count(u"tidak ada; database baru dibuat dengan --init-db."_s), open ? 2 : 1);
}

namespace {

db::ConnectionSettings serverAt(const QString& host, int port)
{
    db::ConnectionSettings server;
    server.engine = db::ConnectionSettings::Engine::Postgres;
    server.host = host;
    server.port = port;
    server.database = u"payroll"_s;
    server.user = u"kasir"_s;
    return server;
}

// The database chosen for the test, given back afterwards.
struct ChosenDatabase
{
    explicit ChosenDatabase(const db::ConnectionSettings& settings)
        : before(db::chosenDatabase())
    {
        db::chooseDatabase(settings);
    }
    ~ChosenDatabase() { db::chooseDatabase(before); }
    Q_DISABLE_COPY_MOVE(ChosenDatabase)

    db::ConnectionSettings before;
};

QStringList filesHolding(const QString& folder, const QByteArray& text)
{
    QStringList found;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile content(file.absoluteFilePath());
        if (content.open(QIODevice::ReadOnly) && content.readAll().contains(text))
            found << file.fileName();
    }
    return found;
}

} // namespace

// A server that wants a password PostgreSQL's files do not give: the clerk types it in a box that
// hides it; a refused one is said in plain words and asked again, and the clerk who gives up
// reads the server's reason in the failure message.
void TestStartup::serverRefusingThePasswordIsToldInItsWords()
{
    Program program(TempDataDir::Empty);
    PasswordServer server;
    QVERIFY(server.port() > 0);
    const ChosenDatabase chosen(serverAt(u"127.0.0.1"_s, server.port()));
    const QString where = u"127.0.0.1:%1"_s.arg(server.port());
    const QString prompt = u"Password user kasir untuk server %1 :"_s.arg(where);
    const QString refused
        = u"Password user kasir ditolak oleh server %1. Periksa password (atau file password ~/.pgpass)."_s.arg(where);
    program.dialogs.answerInput(prompt, u"Rahasia-123"_s);
    program.dialogs.answerInput(refused + u"\n\n"_s + prompt, std::nullopt);

    CapturedStderr errors;
    program.app.start();

    QCOMPARE(program.dialogs.shown.size(), 3);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(program.dialogs.shown.at(i).kind, ShownBox::Input);
        QVERIFY(program.dialogs.shown.at(i).hidden);
        QCOMPARE(program.dialogs.shown.at(i).title, u"Koneksi Database"_s);
    }
    QCOMPARE(server.passwords(), QStringList{u"Rahasia-123"_s});
    const QString reason = u"Database %1 tidak dapat dibuka: %2"_s.arg(db::chosenDatabaseName(), refused);
    QCOMPARE(program.dialogs.last().text,
        u"Koneksi Database Penggajian Gagal.., Coba Periksa Setting Database..\n\n"_s + reason);
    QCOMPARE(program.dialogs.last().title, u"Connection Database Error.."_s);
    QCOMPARE(errors.text(), reason + u'\n');
    QCOMPARE(program.exitCode(), int(KodeKeluar::KoneksiGagal));
    QCOMPARE(filesHolding(program.dir.path(), "Rahasia"), QStringList());
}

// The clerk puts the setting right from the failure message (here: back to the database the test
// runs on, the local file on SQLite) and the program goes on to the login, without a restart.
void TestStartup::savedSettingOpensWithoutARestart()
{
    Program program;
    const db::ConnectionSettings working = db::chosenDatabase();
    const QTemporaryDir noServer;
    const ChosenDatabase chosen(serverAt(noServer.path(), 5432));
    const QString window = u"FrmSettingDatabase"_s;
    frame::registerScreen(window, [&window] {
        auto* dialog = new QDialog;
        dialog->setObjectName(window);
        return dialog;
    });
    const auto unregister = qScopeGuard([&window] { frame::registerScreen(window, {}); });
    const QString unreachable = db::server::explain(db::server::Failure::Unreachable, db::chosenDatabase());
    const QString text = u"Koneksi Database Penggajian Gagal.., Coba Periksa Setting Database..\n\n"
                         u"Database %1 tidak dapat dibuka: %2\n\nBuka Setting Database sekarang ?"_s.arg(
                             db::chosenDatabaseName(), unreachable);
    program.dialogs.answer(text, Answer::Yes);
    program.dialogs.answerWindow(window, [&working](QDialog* dialog) {
        QVERIFY(working.save());
        dialog->accept();
    });

    CapturedStderr errors;
    program.app.start();
    QCOMPARE(program.dialogs.shown.size(), 2);
    QCOMPARE(program.exitCode(), -1);
    QCOMPARE(db::chosenDatabase(), working);
    QVERIFY(db::isOpen());
    const QPointer<frmLoading> loading = splash();
    QVERIFY(loading);
    for (const char* step : {"Timer1", "Timer2", "Timer3", "Timer4"})
        fireTimer(loading, step);
    QVERIFY(program.app.loginWindow() && program.app.loginWindow()->isVisible());
    QCOMPARE(program.exitCode(), -1);
    QCOMPARE(program.dialogs.shown.size(), 2);
    QVERIFY(errors.text().contains(unreachable));
}

// On a server that asks for a password: the one typed at the start opens every connection of the
// session (the splash's second opening asks no more), and the main window names the server.
void TestStartup::typedPasswordServesTheSession()
{
    const std::optional<db::ConnectionSettings> test = testServer();
    if (!test)
        QSKIP(serverMissing);
    if (!test->host.startsWith(u'/'))
        QSKIP("the password server hands sessions to a server on its socket folder");
    Program program;
    db::ConnectionSettings through = db::chosenDatabase();
    QVERIFY(through.isServer());
    PasswordServer server(u"Rahasia-123"_s, u"%1/.s.PGSQL.%2"_s.arg(through.host).arg(through.port));
    QVERIFY(server.port() > 0);
    through.host = u"127.0.0.1"_s;
    through.port = server.port();
    const ChosenDatabase chosen(through);
    program.dialogs.answerInput(
        u"Password user %1 untuk server 127.0.0.1:%2 :"_s.arg(through.user).arg(server.port()), u"Rahasia-123"_s);

    CapturedStderr errors;
    program.app.start();
    const QPointer<frmLoading> loading = splash();
    QVERIFY(loading);
    for (const char* step : {"Timer1", "Timer2", "Timer3", "Timer4"})
        fireTimer(loading, step);
    QVERIFY2(program.app.loginWindow(), qPrintable(errors.text()));
    FrmUtama* main = loginAs(program, u"ANI"_s, u"RAHASIA"_s, db::LevelUser);
    QVERIFY(main);
    // The session signs in anew (a lost link, a restore) with the password typed once.
    db::closeConnection();
    db::BukaKoneksi();

    QCOMPARE(program.dialogs.shown.size(), 1);
    QCOMPARE(program.dialogs.shown.first().kind, ShownBox::Input);
    QVERIFY(program.dialogs.shown.first().hidden);
    const QStringList sent = server.passwords();
    QVERIFY2(sent.size() >= 2, qPrintable(sent.join(u", "_s)));
    QCOMPARE(sent.count(u"Rahasia-123"_s), sent.size());
    QCOMPARE(main->findChild<QLabel*>(u"PanelDatabase"_s)->toolTip(),
        u"Server database: 127.0.0.1:%1, database %2, user %3"_s.arg(server.port())
            .arg(through.database, through.user));
    QCOMPARE(filesHolding(program.dir.path(), "Rahasia"), QStringList());
    QCOMPARE(program.exitCode(), -1);
}

void TestStartup::secondCopyOnSameDataDirectoryEnds()
{
    Program program;
    CekAplikasi running(program.dir.path());
    QVERIFY(running.mulai());
    QSignalSpy askedForward(&running, &CekAplikasi::dimintaTampil);

    CapturedStderr errors;
    program.app.start();

    QCOMPARE(program.dialogs.shown.size(), 1);
    const ShownBox& message = program.dialogs.last();
    QCOMPARE(message.text, u"Sistem ini sedang di jalankan.."_s);
    QCOMPARE(errors.text(), u"Program sudah berjalan pada folder data %1.\n"_s.arg(program.dir.path()));
    QCOMPARE(message.icon, Icon::None);
    QCOMPARE(message.buttons, Buttons::Ok);
    QCOMPARE(message.title, DialogService::applicationTitle());
    QCOMPARE(program.exitCode(), int(KodeKeluar::SudahBerjalan));
    QVERIFY(!splash());
    QTRY_COMPARE(askedForward.size(), 1);

    // The running copy keeps listening for the next one.
    CekAplikasi third(program.dir.path());
    QVERIFY(!third.mulai());
}

void TestStartup::copiesOnDifferentDataDirectoriesRun()
{
    QTemporaryDir first;
    QTemporaryDir second;
    CekAplikasi a(first.path());
    CekAplikasi b(second.path());
    QVERIFY(a.namaServer() != b.namaServer());
    QVERIFY(a.mulai());
    QVERIFY(b.mulai());
    // The same folder written another way is the same data directory.
    QCOMPARE(CekAplikasi::namaServer(first.path() + u"/."_s), a.namaServer());
}

void TestStartup::staleSocketDoesNotBlock()
{
    QTemporaryDir dir;
    const QString name = CekAplikasi::namaServer(dir.path());
    QVERIFY(leaveStaleSocket(name));

    CekAplikasi copy(dir.path());
    QVERIFY(copy.mulai());
    CekAplikasi later(dir.path());
    QVERIFY(!later.mulai());
}

// Another local user cannot reach the socket's folder, so cannot make the socket first.
void TestStartup::socketLivesInThePrivateRuntimeFolder()
{
    QTemporaryDir dir;
    const QString name = CekAplikasi::namaServer(dir.path());
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QVERIFY(!runtime.isEmpty());
    QCOMPARE(QFileInfo(name).absolutePath(), QFileInfo(runtime).absoluteFilePath());
    QCOMPARE(mode(runtime), 0700);
    QCOMPARE(QFileInfo(runtime).ownerId(), uint(::geteuid()));

    CekAplikasi copy(dir.path());
    QVERIFY(copy.mulai());
    QVERIFY(QFileInfo(name).exists());
}

// A socket in the place of the running copy's that another user made is no running copy: the
// program starts, takes the place over, and later copies of this user find it there.
void TestStartup::socketOfAnotherUserCountsAsAbsent()
{
    QTemporaryDir dir;
    const QString name = CekAplikasi::namaServer(dir.path());
    QLocalServer intruder;
    QVERIFY(intruder.listen(name));
    const QString socketFile = intruder.fullServerName();
    if (::chown(QFile::encodeName(socketFile).constData(), 65534, 65534) != 0)
        QSKIP("only the super-user can give a socket to another user");

    CekAplikasi copy(dir.path());
    QVERIFY(copy.mulai());
    QCOMPARE(QFileInfo(socketFile).ownerId(), uint(::geteuid()));
    QVERIFY(!intruder.hasPendingConnections());
    CekAplikasi later(dir.path());
    QVERIFY(!later.mulai());
}

// A database that can only be read would open without a word and refuse every save later.
void TestStartup::readOnlyDatabaseEndsTheProgramWithItsReason()
{
    SKIP_ON_SERVER("the database file is made read-only; a server database is no file");
    Program program;
    db::closeConnection();
    const ReadOnlyFile readOnly(program.dir.databaseFile());
    if (!readOnly.ok)
        QSKIP("this file system cannot make the file read-only for the super-user");

    CapturedStderr errors;
    program.app.start();

    QCOMPARE(program.dialogs.shown.size(), 1);
    QCOMPARE(program.dialogs.last().text, u"Koneksi Database Penggajian Gagal.., Coba Periksa Setting Database.."_s);
    QCOMPARE(program.dialogs.last().title, u"Connection Database Error.."_s);
    QCOMPARE(program.exitCode(), int(KodeKeluar::KoneksiGagal));
    QVERIFY(!db::isOpen());
    const QString reason = errors.text();
    const QString start = u"Database %1 hanya dapat dibaca karena "_s.arg(program.dir.databaseFile());
    QVERIFY2(reason.startsWith(start), qPrintable(reason));
    QVERIFY2(reason.endsWith(u"; perubahan tidak dapat disimpan.\n"_s), qPrintable(reason));
}

PG_TEST(TestStartup)
#include "tst_startup.moc"
