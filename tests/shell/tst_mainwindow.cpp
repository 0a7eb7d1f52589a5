/*
 * Qt Test cases that drive the payroll program's main window `FrmUtama` through its menu, its
 * status bar panels, login, logout and exit, the opening of screens, the about and settings
 * dialogs, and the `FrmXP` progress window. Each case builds its own `Program` fixture. That
 * fixture records every message box in `program.dialogs` and answers it with a preset reply, so a
 * reply must be set before the action that asks is triggered. Screens open through factories
 * registered by form name with `frame::registerScreen`, a process-wide registry, so each case that
 * registers names removes them again before it ends. Other process-wide state is also restored
 * once the case has used it: the clock, the `Timing` scale and the chosen database.
 */
#include "SecondCopy.h"
#include "ShellFixture.h"
#include "TestRegistry.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/CompanySettings.h"
#include "core/Format.h"
#include "core/Timing.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Sql.h"
#include "screens/FrmXP.h"
#include "screens/MainFrame.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSqlQuery>
#include <QStatusBar>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

// Stand-ins for screens of later subsystems, registered under those screens' form names for
// one test only, so that the entries of the other tests still open nothing.
class FakeScreens
{
public:
    // Registers one factory per name. Each factory records what panel 1 shows and whether a wait
    // cursor is overridden at the moment the frame asks for the screen, then returns an empty
    // widget. Every call overwrites both fields, so they hold the last opening only.
    explicit FakeScreens(const QStringList& formNames)
        : m_names(formNames)
    {
        for (const QString& name : m_names) {
            // The factory captures `this`, so the object must stay alive as long as its entries
            // can be triggered. The destructor clears the names again for that reason.
            frame::registerScreen(name, [this] {
                panelWhileOpening = frame::panel(1);
                hourglassWhileOpening
                    = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
                return new QWidget;
            });
        }
    }
    // Registers an empty factory under each name so that later tests find these names unregistered
    // again. `unregisteredScreensOpenNothing` depends on this.
    ~FakeScreens()
    {
        for (const QString& name : m_names)
            frame::registerScreen(name, {});
    }
    // Copying or moving is disabled because the registered factories hold this object's address.
    Q_DISABLE_COPY_MOVE(FakeScreens)

    QString panelWhileOpening;
    // True only if an override cursor exists and its shape is `Qt::WaitCursor` while the factory
    // runs.
    bool hourglassWhileOpening = false;

private:
    // Kept so that the destructor clears exactly the names the constructor registered.
    QStringList m_names;
};

// A screen with work not saved yet: it refuses to close while `refuse` is set.
class RefusingScreen : public QWidget
{
public:
    // Tests set this to false to let the screen, and so the program, close.
    bool refuse = true;

protected:
    // Ignoring the event keeps the screen open. The tests below show that this also stops both
    // Exit and Logout.
    void closeEvent(QCloseEvent* event) override
    {
        if (refuse)
            event->ignore();
        else
            event->accept();
    }
};

// Lists the object names of the widgets in the MDI area's subwindows, in the area's list order.
// Tests compare it to see which screens an entry opened.
QStringList openScreens()
{
    QStringList names;
    for (QMdiSubWindow* sub : frame::mdiArea()->subWindowList())
        names << sub->widget()->objectName();
    return names;
}

} // namespace

// Each slot makes its own `Program`. Registrations, the chosen database, the clock and the timing
// scale are shared by the whole process and are put back by the tests that change them.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void menuHasEveryEntry();
    void statusBarPanels();
    void statusBarNamesTheDatabase_data();
    void statusBarNamesTheDatabase();
    void logoutRebuildsTheWindowLoggedOut();
    void endedSessionLogsOutWithoutAsking();
    void lostLinkIsSaidOnce();
    void exitAsksFirst();
    void frameCloseIsRefused();
    void screenRefusingToCloseKeepsTheProgram();
    void unregisteredScreensOpenNothing();
    void entriesOpenTheirScreensWithStatusTexts_data();
    void entriesOpenTheirScreensWithStatusTexts();
    void screenOpensOnce();
    void aboutBox();
    void companySettingsFromTheSetupMenu();
    void progressWindowClosesItselfAt99();
};

// Checks every menu entry's caption, the order of each drop-down menu with its separators, and the
// top-level menu bar of a window opened without logging in.
void TestMainWindow::menuHasEveryEntry()
{
    Program program;
    FrmUtama* main = program.app.openMainWindow(std::nullopt);

    // Object name and expected caption for each entry; `&` marks the mnemonic letter, so it is
    // part of the compared text.
    const QList<std::pair<const char*, QString>> entries{
        {"mnuPegawai", u"&Data Pegawai"_s},
        {"mnuPinjaman", u"Pinjaman"_s},
        {"mnuKasbon", u"Kasbon"_s},
        {"mnuKendaraan", u"Kendaraan"_s},
        {"mnuImportGaji", u"Import Gaji"_s},
        {"mnuImportRekening", u"Import Rekening Pegawai"_s},
        {"mnuSlip", u"Proses &Gaji"_s},
        {"mnuTHR", u"Proses THR"_s},
        {"mnuPrintSlip", u"Print Slip Gaji"_s},
        {"mnuPrintTHR", u"Print Slip THR"_s},
        {"mnuSlipPassword", u"Slip PDF Ber-password"_s},
        {"mnuImportAbsen", u"Import Absensi"_s},
        {"mnuBackup", u"&BackUp Database"_s},
        {"mnuRestore", u"&Restore Database"_s},
        {"mnuexit", u"Exit"_s},
        {"mnuKantor", u"Setup Kantor"_s},
        {"mnuPegawaiSetup", u"Setup Pegawai"_s},
        {"mnuUser", u"Setup User"_s},
        {"mnuPassword", u"Setup Password"_s},
        {"mnuTutupPeriode", u"Tutup Periode"_s},
        {"mnuRegional", u"Setting Regional dan Perusahaan"_s},
        {"mnuSettingDatabase", u"Setting Database"_s},
        {"mnuLogPerubahan", u"Log Perubahan"_s},
        {"mnuLapPegawai", u"Laporan Pegawai"_s},
        {"mnuLapMutPegawai", u"Laporan Mutasi Pegawai"_s},
        {"mnuLapPinjaman", u"Laporan Pinjaman / Kasbon"_s},
        {"mnuLapKendaraan", u"Laporan Pinjaman Kendaraan"_s},
        {"mnuSlipGajiPeg", u"Laporan Gaji"_s},
        {"mnuSlipTHRPeg", u"Laporan THR"_s},
        {"mnuLapBpjsPph21", u"Laporan BPJS dan PPh 21"_s},
        {"mnuFileBank", u"File Transfer Gaji ke Bank"_s},
        {"mnuTentang", u"Tentang"_s},
    };
    for (const auto& [name, caption] : entries) {
        // `QVERIFY2` comes before the caption check so that a missing entry fails with its name
        // instead of a null dereference.
        QAction* entry = action(main, name);
        QVERIFY2(entry, name);
        QCOMPARE(entry->text(), caption);
    }
    // The attendance import entry exists and has its caption, but it is hidden.
    QVERIFY(!action(main, "mnuImportAbsen")->isVisible());

    // The order of every menu, separators ("-") included.
    const auto layout = [main](const char* menu) {
        QStringList names;
        // Separators carry no object name, so they are written as "-". `mnuLembur` and
        // `mnuLapCoretax` appear only here, so only their place is checked, not their caption.
        for (QAction* entry : main->findChild<QMenu*>(QLatin1String(menu))->actions())
            names << (entry->isSeparator() ? u"-"_s : entry->objectName());
        return names;
    };
    QCOMPARE(layout("mnuMaster"),
        (QStringList{u"mnuPegawai"_s, u"mnuPinjaman"_s, u"mnuKasbon"_s, u"mnuKendaraan"_s, u"mnuLembur"_s, u"-"_s,
            u"mnuImportGaji"_s, u"mnuImportRekening"_s, u"mnuSlip"_s, u"mnuTHR"_s, u"-"_s, u"mnuPrintSlip"_s,
            u"mnuPrintTHR"_s, u"mnuSlipPassword"_s, u"mnuImportAbsen"_s, u"-"_s, u"mnuBackup"_s, u"mnuRestore"_s,
            u"mnuexit"_s}));
    QCOMPARE(layout("mnuSetup"),
        (QStringList{u"mnuKantor"_s, u"mnuPegawaiSetup"_s, u"-"_s, u"mnuUser"_s, u"mnuPassword"_s, u"-"_s,
            u"mnuTutupPeriode"_s, u"-"_s, u"mnuRegional"_s, u"mnuSettingDatabase"_s, u"mnuLogPerubahan"_s}));
    QCOMPARE(layout("mnuReport"),
        (QStringList{u"mnuLapPegawai"_s, u"mnuLapMutPegawai"_s, u"-"_s, u"mnuLapPinjaman"_s, u"mnuLapKendaraan"_s,
            u"-"_s, u"mnuSlipGajiPeg"_s, u"mnuSlipTHRPeg"_s, u"mnuLapBpjsPph21"_s, u"mnuLapCoretax"_s, u"-"_s,
            u"mnuFileBank"_s}));

    QStringList bar;
    // On a window opened with no login the fourth top-level entry reads "Login"; the next two
    // checks tie Setup and Laporan to positions 1 and 2.
    for (QAction* top : main->menuBar()->actions())
        bar << top->text();
    QCOMPARE(bar, (QStringList{u"&Master"_s, u"&Setup"_s, u"&Laporan"_s, u"Login"_s, u"Tentang"_s}));
    QCOMPARE(main->findChild<QMenu*>(u"mnuSetup"_s)->menuAction(), main->menuBar()->actions().at(1));
    QCOMPARE(main->findChild<QMenu*>(u"mnuReport"_s)->menuAction(), main->menuBar()->actions().at(2));
    // `mnuLog` is a top-level action of the bar itself, not an entry inside a drop-down menu.
    QVERIFY(main->menuBar()->actions().contains(action(main, "mnuLog")));

    // A window that was never logged in or out still shows the caption it was built with.
    auto* fresh = new FrmUtama;
    // A window built directly, outside `openMainWindow`, keeps its designer caption "&Log" because
    // no login state has been applied to it.
    QCOMPARE(action(fresh, "mnuLog")->text(), u"&Log"_s);
    // This window is not owned by the fixture, so the test schedules its deletion itself.
    fresh->deleteLater();
}

void TestMainWindow::statusBarPanels()
{
    Program program;
    // The clock is fixed before login because the date and time panels are filled at that moment.
    // It is reset right afterwards, and the panels keep what they were given. The seconds of
    // 14:07:30 are dropped, so panel 6 reads "14:07".
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 30)));
    FrmUtama* main = loginAs(program, u"ANI"_s, u"RAHASIA"_s, db::LevelUser);
    Clock::reset();

    QVERIFY(main->findChild<QStatusBar*>(u"StatusBar1"_s));
    QCOMPARE(frame::panel(1), u"Sistem Informasi Penggajian Pegawai - PT. QLV"_s);
    // Panel 2 stays empty until a screen writes to it. Panels 3 and 4 hold fixed texts, and panel
    // 7 shows the logged-in user's name.
    QCOMPARE(frame::panel(2), QString());
    QCOMPARE(frame::panel(3), u"CAPS"_s);
    QCOMPARE(frame::panel(4), u"NUM"_s);
    QCOMPARE(frame::panel(5), u"05-03-2024"_s);
    // The date panel must match `Format::tanggal`, day-month-year with dashes, not only the
    // literal text.
    QCOMPARE(frame::panel(5), Format::tanggal(QDate(2024, 3, 5)));
    QCOMPARE(frame::panel(6), u"14:07"_s);
    QCOMPARE(frame::panel(7), u"ANI"_s);

    // `setStatus` writes its two texts into the labels `Panel1` and `Panel2`.
    frame::setStatus(u"Ready"_s, u"Kantor"_s);
    QCOMPARE(main->findChild<QLabel*>(u"Panel1"_s)->text(), u"Ready"_s);
    QCOMPARE(main->findChild<QLabel*>(u"Panel2"_s)->text(), u"Kantor"_s);
}

void TestMainWindow::statusBarNamesTheDatabase_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("shown");
    // An empty host is the file of the data folder.
    QTest::newRow("file") << QString() << 0 << QString() << u"File database: %1"_s;
    // A network host shows host:port, the database and the user.
    QTest::newRow("server") << u"db.kantor"_s << 5433 << u"kasir"_s
                            << u"Server database: db.kantor:5433, database payroll, user kasir"_s;
    // A socket directory as host with no user shows the port in parentheses and leaves out the
    // user part.
    QTest::newRow("socket, libpq's user") << u"/var/run/postgresql"_s << 5432 << QString()
                                          << u"Server database: /var/run/postgresql (port 5432), database payroll"_s;
}

// Whoever looks at the main window sees whether the program works on the file or on a server,
// and on which: the program may be set to either, and both look alike otherwise.
void TestMainWindow::statusBarNamesTheDatabase()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, user);
    QFETCH(QString, shown);
    Program program;
    const db::ConnectionSettings before = db::chosenDatabase();
    // The chosen database is process-wide. The guard restores it even when a failing `QCOMPARE`
    // returns early from the test.
    const auto restore = qScopeGuard([&before] { db::chooseDatabase(before); });
    // A default `ConnectionSettings` is used for the file row; only a non-empty host switches the
    // engine to Postgres.
    db::ConnectionSettings chosen;
    if (!host.isEmpty()) {
        chosen.engine = db::ConnectionSettings::Engine::Postgres;
        chosen.host = host;
        chosen.port = port;
        chosen.database = u"payroll"_s;
        chosen.user = user;
    }
    db::chooseDatabase(chosen);

    FrmUtama* main = program.app.openMainWindow(std::nullopt);
    const auto* panel = main->findChild<QLabel*>(u"PanelDatabase"_s);
    QVERIFY(panel);
    // The file row's text depends on the run's data folder, so it is completed here; the tooltip
    // always carries the whole text.
    const QString expected = host.isEmpty() ? shown.arg(QFileInfo(AppPaths::databaseFile()).absoluteFilePath()) : shown;
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->parentWidget(), main->findChild<QStatusBar*>(u"StatusBar1"_s));
    QCOMPARE(panel->toolTip(), expected);
    // A window with room shows it whole.
    main->showNormal();
    main->resize(2400, 700);
    // `QTRY_COMPARE` keeps processing events until the label's text follows the new width.
    QTRY_COMPARE(panel->text(), expected);

    // A window without room shortens it in the middle rather than growing for it.
    const int narrow = main->minimumSizeHint().width() + 40;
    main->resize(narrow, 600);
    QTRY_VERIFY(panel->text() != expected);
    // The width check proves that the label gave up text rather than widening the window.
    QCOMPARE(main->width(), narrow);
    // The text is shortened in the middle: for the server row it must still start with "Serv", end
    // with "ir" and contain an ellipsis.
    QVERIFY2(panel->text().contains(u'…'), qPrintable(panel->text()));
    QVERIFY(panel->text().startsWith(expected.left(4)));
    QVERIFY(panel->text().endsWith(expected.right(2)));
}

// A restored database ends the session: every window closes and the main window comes back
// logged out, without the logout question.
void TestMainWindow::endedSessionLogsOutWithoutAsking()
{
    Program program;
    const QPointer<FrmUtama> loggedIn = loginAs(program, u"ANI"_s, u"RAHASIA"_s, db::LevelManager);
    QVERIFY(loggedIn);
    // The number of boxes before the session ends, used to prove that no logout question was
    // added.
    const qsizetype shown = program.dialogs.shown.size();
    frame::endSession();
    // The new window appears through the event loop, so the test polls for it. `QPointer` becomes
    // null if the old window is deleted.
    QTRY_VERIFY(FrmUtama::current() && FrmUtama::current() != loggedIn.data());
    QCOMPARE(program.dialogs.shown.size(), shown);
    QCOMPARE(action(FrmUtama::current(), "mnuLog")->text(), u"Login"_s);
    // Panel 7, the user name, is empty once logged out.
    QCOMPARE(frame::panel(7), QString());
}

// The server ends the program's session (a restart, a dropped VPN): the statement that meets
// the dead link fails, the clerk is told what became of the work, and the next statement runs on
// a new link without a word.
void TestMainWindow::lostLinkIsSaidOnce()
{
    // Only a Postgres connection has a server-side process that can be ended.
    if (!onServer())
        QSKIP("a database file has no link to lose");
    Program program;
    QVERIFY(loginAs(program, u"ANI"_s, u"RAHASIA"_s, db::LevelManager));
    const qsizetype shown = program.dialogs.shown.size();
    // The backend process id of this program's connection, or -1 if the query returns no row.
    const qint64 pid = [] {
        QSqlQuery query = db::exec(u"SELECT pg_backend_pid()"_s);
        return query.next() ? query.value(0).toLongLong() : -1;
    }();
    // A second connection to the same database ends the first connection's backend, as a server
    // restart would.
    SecondCopy(program.dir.databaseFile()).run(u"SELECT pg_terminate_backend(?)"_s, {pid});
    // Only the first statement after the cut fails, and it throws `db::DbError`.
    QVERIFY_THROWS_EXCEPTION(db::DbError, db::exec(u"SELECT COUNT(*) FROM Pegawai"_s));
    // The notice box arrives through the event loop, hence the polling.
    QTRY_COMPARE(program.dialogs.shown.size(), shown + 1);
    const QString text = program.dialogs.shown.constLast().text;
    QVERIFY2(
        text.startsWith(u"Hubungan ke server database "_s) && text.contains(u"tidak ada yang tersimpan setengah"_s),
        qPrintable(text));
    // The next statement succeeds on a new link, and the count check after it proves that no
    // second box was shown.
    QVERIFY(db::exec(u"SELECT COUNT(*) FROM Pegawai"_s).next());
    QCOMPARE(program.dialogs.shown.size(), shown + 1);
}

void TestMainWindow::logoutRebuildsTheWindowLoggedOut()
{
    Program program;
    const QPointer<FrmUtama> loggedIn = loginAs(program, u"ANI"_s, u"RAHASIA"_s, db::LevelManager);
    QVERIFY(loggedIn);

    // With the reply No, the window, its "Logout" caption and the session all stay as they were.
    program.dialogs.answer(u"Apakah anda yakin akan Logout ?"_s, Answer::No);
    action(loggedIn, "mnuLog")->trigger();
    const ShownBox& question = program.dialogs.last();
    QCOMPARE(question.text, u"Apakah anda yakin akan Logout ?"_s);
    QCOMPARE(question.icon, Icon::Critical);
    QCOMPARE(question.buttons, Buttons::YesNo);
    QCOMPARE(question.title, u"Informasi System"_s);
    QCOMPARE(FrmUtama::current(), loggedIn.data());
    QCOMPARE(action(loggedIn, "mnuLog")->text(), u"Logout"_s);

    // With the reply Yes, a new main window replaces the logged-in one.
    program.dialogs.answer(u"Apakah anda yakin akan Logout ?"_s, Answer::Yes);
    action(loggedIn, "mnuLog")->trigger();
    FrmUtama* main = FrmUtama::current();
    QVERIFY(main);
    QVERIFY(main != loggedIn);
    // The old window is either deleted (null pointer) or hidden.
    QVERIFY(!loggedIn || !loggedIn->isVisible());
    QVERIFY(main->isVisible());
    // Every data entry of the Master menu is disabled, and the whole Setup and Report menus are
    // disabled through their menu actions.
    for (const char* name :
        {"mnuPegawai", "mnuPinjaman", "mnuKasbon", "mnuKendaraan", "mnuImportGaji", "mnuImportRekening", "mnuSlip",
            "mnuTHR", "mnuPrintSlip", "mnuPrintTHR", "mnuSlipPassword", "mnuBackup", "mnuRestore"})
        QVERIFY2(!action(main, name)->isEnabled(), name);
    QVERIFY(!main->findChild<QMenu*>(u"mnuSetup"_s)->menuAction()->isEnabled());
    QVERIFY(!main->findChild<QMenu*>(u"mnuReport"_s)->menuAction()->isEnabled());
    // Only Exit, About and Login stay usable while logged out.
    for (const char* name : {"mnuexit", "mnuTentang", "mnuLog"})
        QVERIFY2(action(main, name)->isEnabled(), name);
    QCOMPARE(action(main, "mnuLog")->text(), u"Login"_s);
    QCOMPARE(frame::panel(7), QString());
    // -1 means the program has not exited; `exitAsksFirst` shows the code after a real exit.
    QCOMPARE(program.exitCode(), -1);

    // "Login" opens the login window beside the main window, not modally.
    const int questions = int(program.dialogs.shown.size());
    action(main, "mnuLog")->trigger();
    const QPointer<frmSecurity> login = program.app.loginWindow();
    QVERIFY(login && login->isVisible());
    // The login window is not modal, so the main window stays usable beside it.
    QVERIFY(!login->isModal());
    QCOMPARE(program.dialogs.shown.size(), questions);

    // Logging in again closes every window, the logged-out frame too, and builds a new one
    // with every entry of the level.
    const QPointer<FrmUtama> loggedOut = main;
    // No button is clicked here: entering the name and then the password completes the login in
    // these helpers.
    enterName(login, u"ANI"_s);
    enterPassword(login, u"RAHASIA"_s);
    QVERIFY(!loggedOut || !loggedOut->isVisible());
    QVERIFY(FrmUtama::current() && FrmUtama::current() != main);
    QVERIFY(FrmUtama::current()->isVisible());
    QVERIFY(!login || !login->isVisible());
    // Manager level enables entries that the logged-out window had disabled, such as
    // `mnuKendaraan` and `mnuUser`.
    QVERIFY(action(FrmUtama::current(), "mnuKendaraan")->isEnabled());
    QVERIFY(action(FrmUtama::current(), "mnuUser")->isEnabled());
}

void TestMainWindow::exitAsksFirst()
{
    Program program;
    const QPointer<FrmUtama> main = loginAs(program, u"ANI"_s, u"RAHASIA"_s, db::LevelUser);

    // No keeps the window and the program running.
    program.dialogs.answer(u"Apakah anda yakin akan Keluar ?"_s, Answer::No);
    action(main, "mnuexit")->trigger();
    QCOMPARE(program.dialogs.last().text, u"Apakah anda yakin akan Keluar ?"_s);
    QCOMPARE(program.dialogs.last().icon, Icon::Critical);
    QCOMPARE(program.dialogs.last().buttons, Buttons::YesNo);
    QCOMPARE(program.dialogs.last().title, u"Informasi System"_s);
    QVERIFY(main && main->isVisible());
    QCOMPARE(program.exitCode(), -1);

    // Yes hides or deletes the window and leaves no current main window. The exit code becomes
    // `KodeKeluar::Selesai`.
    program.dialogs.answer(u"Apakah anda yakin akan Keluar ?"_s, Answer::Yes);
    action(main, "mnuexit")->trigger();
    QVERIFY(!main || !main->isVisible());
    QVERIFY(!FrmUtama::current());
    QCOMPARE(program.exitCode(), int(KodeKeluar::Selesai));
}

void TestMainWindow::frameCloseIsRefused()
{
    Program program;
    // Registering `FrmPinjaman` gives the entry a screen to open, so the refusal below happens
    // with a screen open.
    FakeScreens fake({u"FrmPinjaman"_s});
    FrmUtama* main = loginAs(program, u"ANI"_s, u"RAHASIA"_s, db::LevelUser);
    action(main, "mnuPinjaman")->trigger();

    // `close()` on the frame always returns false. Only the Exit entry ends the program, and the
    // open screen survives the attempt.
    QVERIFY(!main->close());
    QVERIFY(main->isVisible());
    QCOMPARE(openScreens(), QStringList{u"FrmPinjaman"_s});
    QCOMPARE(FrmUtama::current(), main);
    QCOMPARE(program.exitCode(), -1);
}

void TestMainWindow::screenRefusingToCloseKeepsTheProgram()
{
    Program program;
    QPointer<RefusingScreen> screen;
    // Its own factory is used so that the test can reach the screen through `screen`. The guard
    // clears the name afterwards.
    frame::registerScreen(u"FrmPinjaman"_s, [&screen] { return screen = new RefusingScreen; });
    const auto unregister = qScopeGuard([] { frame::registerScreen(u"FrmPinjaman"_s, {}); });
    const QPointer<FrmUtama> main = loginAs(program, u"ANI"_s, u"RAHASIA"_s, db::LevelUser);
    action(main, "mnuPinjaman")->trigger();
    QVERIFY(screen);

    program.dialogs.answer(u"Apakah anda yakin akan Keluar ?"_s, Answer::Yes);
    // Exit is confirmed, but the screen refuses to close, so nothing ends and the exit code stays
    // -1.
    action(main, "mnuexit")->trigger();
    QVERIFY(main && main->isVisible());
    QCOMPARE(openScreens(), QStringList{u"FrmPinjaman"_s});
    QCOMPARE(program.exitCode(), -1);

    program.dialogs.answer(u"Apakah anda yakin akan Logout ?"_s, Answer::Yes);
    // Logout is asked and confirmed, but it is stopped the same way: the same window stays current
    // and its entry still reads "Logout".
    action(main, "mnuLog")->trigger();
    QCOMPARE(program.dialogs.last().text, u"Apakah anda yakin akan Logout ?"_s);
    QCOMPARE(FrmUtama::current(), main.data());
    QVERIFY(main->isVisible());
    QCOMPARE(action(main, "mnuLog")->text(), u"Logout"_s);

    // Once the screen lets go, the frame's close button is still refused and Exit goes through.
    screen->refuse = false;
    // A screen that would close does not change the frame's own refusal.
    QVERIFY(!main->close());
    program.dialogs.answer(u"Apakah anda yakin akan Keluar ?"_s, Answer::Yes);
    action(main, "mnuexit")->trigger();
    QVERIFY(!main || !main->isVisible());
    QCOMPARE(program.exitCode(), int(KodeKeluar::Selesai));
}

void TestMainWindow::unregisteredScreensOpenNothing()
{
    Program program;
    FrmUtama* main = loginAs(program, u"ANI"_s, u"RAHASIA"_s, db::LevelManager);
    // Nothing in this test program registers these screens.
    for (const char* name : {"mnuTHR", "mnuKasbon", "mnuBackup", "mnuSlipGajiPeg", "mnuImportGaji"})
        action(main, name)->trigger();
    // `mnuTHR` and `mnuKasbon` ask a question when their screens are registered, yet with no
    // screens registered no box is shown at all.
    QVERIFY(program.dialogs.shown.isEmpty());
    QVERIFY(openScreens().isEmpty());
    // Panel 1 keeps its starting text because nothing was opened.
    QCOMPARE(frame::panel(1), u"Sistem Informasi Penggajian Pegawai - PT. QLV"_s);
}

void TestMainWindow::entriesOpenTheirScreensWithStatusTexts_data()
{
    // Each row gives the entry, its question (empty if none), the reply, the screen names to
    // register, the one expected to open, panel 1 and the cursor while opening, and both panels
    // afterwards.
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("question");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QStringList>("screens");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("panel1While");
    QTest::addColumn<bool>("hourglass");
    QTest::addColumn<QString>("panel1After");
    QTest::addColumn<QString>("panel2After");

    const QString gaji = u"Apakah anda akan memproses gaji masal ?"_s;
    const QString thr = u"Apakah anda akan memproses THR masal ?"_s;
    const QString kasbon = u"Apakah anda akan memproses Kasbon masal ?"_s;
    const QString load = u"Load.."_s;
    const QString ready = u"Ready.."_s;
    const QString start = u"Sistem Informasi Penggajian Pegawai - PT. QLV"_s;
    const QStringList slip{u"FrmGaji"_s, u"FrmGajiMasal"_s};
    const QStringList thrScreens{u"FrmTHR"_s, u"FrmImportTHR"_s};
    const QStringList kasbonScreens{u"FrmKasbon"_s, u"FrmImportKasbon"_s};
    const QString entrySlip = u"Entry Slip Gaji Pegawai.."_s;
    const QString entryThr = u"Entry Slip THR Pegawai.."_s;
    const QString entryKasbon = u"Entry Kasbon Pegawai.."_s;

    // Both screens of an entry are registered, so a row also proves that the other screen stays
    // closed: Yes opens the mass or import screen, No the single one.
    QTest::newRow("Proses Gaji, Yes: mass screen")
        << "mnuSlip"_ba << gaji << Answer::Yes << slip << u"FrmGajiMasal"_s << load << true << ready << entrySlip;
    QTest::newRow("Proses Gaji, No: single screen")
        << "mnuSlip"_ba << gaji << Answer::No << slip << u"FrmGaji"_s << load << true << ready << entrySlip;
    QTest::newRow("Proses THR, Yes: THR import")
        << "mnuTHR"_ba << thr << Answer::Yes << thrScreens << u"FrmImportTHR"_s << load << true << ready << entryThr;
    QTest::newRow("Proses THR, No: THR screen")
        << "mnuTHR"_ba << thr << Answer::No << thrScreens << u"FrmTHR"_s << load << true << ready << entryThr;
    QTest::newRow("Kasbon, Yes: advance import") << "mnuKasbon"_ba << kasbon << Answer::Yes << kasbonScreens
                                                 << u"FrmImportKasbon"_s << load << true << ready << entryKasbon;
    QTest::newRow("Kasbon, No: advance screen") << "mnuKasbon"_ba << kasbon << Answer::No << kasbonScreens
                                                << u"FrmKasbon"_s << load << true << ready << entryKasbon;
    // This entry opens its screen directly, yet still shows "Load.." and the wait cursor while the
    // screen is built.
    QTest::newRow("Data Pegawai: no question")
        << "mnuPegawai"_ba << QString() << Answer::Ok << QStringList{u"frmPegawai"_s} << u"frmPegawai"_s << load << true
        << ready << u"Entry Pegawai"_s;
    // The screen writes its own texts; the entry writes none and shows no hourglass.
    QTest::newRow("Setup Kantor: the screen's own texts")
        << "mnuKantor"_ba << QString() << Answer::Ok << QStringList{u"FrmKantor"_s} << u"FrmKantor"_s << start << false
        << start << QString();
    // Only the wait cursor is shown; neither panel is changed.
    QTest::newRow("Setup User: hourglass only") << "mnuUser"_ba << QString() << Answer::Ok << QStringList{u"FrmUser"_s}
                                                << u"FrmUser"_s << start << true << start << QString();
    QTest::newRow("Tutup Periode: hourglass only")
        << "mnuTutupPeriode"_ba << QString() << Answer::Ok << QStringList{u"FrmTutupPeriode"_s} << u"FrmTutupPeriode"_s
        << start << true << start << QString();
}

void TestMainWindow::entriesOpenTheirScreensWithStatusTexts()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, question);
    QFETCH(Answer, answer);
    QFETCH(QStringList, screens);
    QFETCH(QString, opened);
    QFETCH(QString, panel1While);
    QFETCH(bool, hourglass);
    QFETCH(QString, panel1After);
    QFETCH(QString, panel2After);
    Program program;
    FakeScreens fake(screens);
    FrmUtama* main = loginAs(program, u"ANI"_s, u"RAHASIA"_s, db::LevelManager);

    QString panelWhileAsking;
    // The hook fires when a box appears and records panel 1 then, proving that "Load.." is written
    // before the question is asked.
    program.dialogs.onShow = [&panelWhileAsking](const ShownBox&) { panelWhileAsking = frame::panel(1); };
    // A reply is preset only for rows that expect a question; otherwise no box may appear at all.
    if (!question.isEmpty())
        program.dialogs.answer(question, answer);
    action(main, entry.constData())->trigger();

    if (question.isEmpty()) {
        QVERIFY(program.dialogs.shown.isEmpty());
    } else {
        QCOMPARE(program.dialogs.shown.size(), 1);
        QCOMPARE(program.dialogs.last().text, question);
        QCOMPARE(program.dialogs.last().icon, Icon::Question);
        QCOMPARE(program.dialogs.last().buttons, Buttons::YesNo);
        QCOMPARE(program.dialogs.last().title, u"Informasi System"_s);
        QCOMPARE(panelWhileAsking, u"Load.."_s);
    }
    // Exactly one screen opens, the one chosen by the reply.
    QCOMPARE(openScreens(), QStringList{opened});
    QCOMPARE(fake.panelWhileOpening, panel1While);
    QCOMPARE(fake.hourglassWhileOpening, hourglass);
    // The override cursor is removed again once the screen is open.
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(frame::panel(1), panel1After);
    QCOMPARE(frame::panel(2), panel2After);
}

void TestMainWindow::screenOpensOnce()
{
    Program program;
    FakeScreens fake({u"FrmPinjaman"_s, u"FrmKendaraan"_s});
    FrmUtama* main = loginAs(program, u"ANI"_s, u"RAHASIA"_s, db::LevelUser);
    QMdiArea* area = frame::mdiArea();

    action(main, "mnuPinjaman")->trigger();
    // The first screen is kept in a `QPointer`, which becomes null once the widget is deleted.
    QPointer<QWidget> pinjaman = area->activeSubWindow()->widget();
    action(main, "mnuKendaraan")->trigger();
    QCOMPARE(area->activeSubWindow()->widget()->objectName(), u"FrmKendaraan"_s);

    // Triggering an entry whose screen is already open brings that screen to the front instead of
    // opening a second one, so the count stays 2.
    action(main, "mnuPinjaman")->trigger();
    QCOMPARE(openScreens().size(), 2);
    QCOMPARE(area->activeSubWindow()->widget(), pinjaman.data());

    // A screen that closes itself takes its frame along; the entry then opens a new one.
    pinjaman->close();
    // The subwindow is deleted later through the event loop, so the test polls until the pointer
    // is null.
    QTRY_VERIFY(!pinjaman);
    QCOMPARE(openScreens(), QStringList{u"FrmKendaraan"_s});
    // With the old screen gone, the entry builds a new one.
    action(main, "mnuPinjaman")->trigger();
    QCOMPARE(openScreens().size(), 2);
}

void TestMainWindow::aboutBox()
{
    Program program;
    FrmUtama* main = loginAs(program, u"ANI"_s, u"RAHASIA"_s, db::LevelUser);
    bool seen = false;
    // The handler runs while the dialog is open in its modal loop, so its checks see the open
    // state. Clicking Tutup closes the dialog, and `seen` proves that the handler ran.
    program.dialogs.answerWindow(u"FrmTentang"_s, [&seen, main](QDialog* about) {
        QCOMPARE(about->windowTitle(), u"Tentang"_s);
        QCOMPARE(about->parentWidget(), main);
        QVERIFY(about->isModal());
        QCOMPARE(about->findChild<QLabel*>(u"lblNama"_s)->text(), u"Aplikasi Penggajian PT. QLV"_s);
        QCOMPARE(about->findChild<QLabel*>(u"lblVersi"_s)->text(), u"Versi 1.0.6"_s);
        // While the about box is open, panel 1 reads "Ready" and panel 2 "Tentang".
        QCOMPARE(frame::panel(1), u"Ready"_s);
        QCOMPARE(frame::panel(2), u"Tentang"_s);
        auto* tutup = about->findChild<QPushButton*>(u"cmdTutup"_s);
        QCOMPARE(tutup->text(), u"&Tutup"_s);
        QTest::mouseClick(tutup, Qt::LeftButton);
        seen = true;
    });
    action(main, "mnuTentang")->trigger();
    QVERIFY(seen);
    QCOMPARE(program.dialogs.texts(), QStringList{u"FrmTentang"_s});
    QCOMPARE(frame::panel(1), u"Ready"_s);
    // Closing the box clears panel 2, while panel 1 keeps "Ready".
    QCOMPARE(frame::panel(2), QString());
}

// The THR rule is chosen in the settings window, which the Setup menu opens; the choice is kept
// in the settings file and applies at once.
void TestMainWindow::companySettingsFromTheSetupMenu()
{
    Program program;
    FrmUtama* main = loginAs(program, u"ANI"_s, u"RAHASIA"_s, db::LevelManager);
    bool seen = false;
    program.dialogs.answerWindow(u"FrmRegional"_s, [&seen](QDialog* regional) {
        auto* aturan = regional->findChild<QComboBox*>(u"cmbAturanThr"_s);
        QVERIFY(aturan);
        // Two THR rules are offered, and the file starts with `TigaBulan`.
        QCOMPARE(aturan->count(), 2);
        QCOMPARE(aturan->currentData().toString(), u"TigaBulan"_s);
        // The rule is chosen by its item data, not by its position in the list.
        aturan->setCurrentIndex(aturan->findData(u"SatuBulan"_s));
        // The places of signing are typed; one emptied goes back to its default.
        auto* gaji = regional->findChild<QLineEdit*>(u"txtTempatSlipGaji"_s);
        auto* thr = regional->findChild<QLineEdit*>(u"txtTempatSlipThr"_s);
        QVERIFY(gaji && thr);
        QCOMPARE(gaji->text(), u"Bandung"_s);
        QCOMPARE(thr->text(), u"Bogor"_s);
        // Surrounding spaces are trimmed on save, so "  Cimahi " is stored as "Cimahi".
        gaji->setText(u"  Cimahi "_s);
        // An emptied place goes back to its default, which is the same "Bogor" shown before.
        thr->clear();
        QTest::mouseClick(regional->findChild<QPushButton*>(u"cmdSimpan"_s), Qt::LeftButton);
        seen = true;
    });
    action(main, "mnuRegional")->trigger();
    QVERIFY(seen);
    QCOMPARE(program.dialogs.texts(), QStringList{u"FrmRegional"_s});
    QCOMPARE(CompanySettings::current().aturanThr(), AturanThr::SatuBulan);
    QCOMPARE(CompanySettings::current().tempatSlipGaji(), u"Cimahi"_s);
    QCOMPARE(CompanySettings::current().tempatSlipThr(), u"Bogor"_s);
    // Reading the INI file directly proves that the choices were written to disk, not only held in
    // memory.
    QSettings file(AppPaths::settingsFile(), QSettings::IniFormat);
    QCOMPARE(file.value(u"Perusahaan/AturanThr"_s).toString(), u"SatuBulan"_s);
    QCOMPARE(file.value(u"Perusahaan/TempatSlipGaji"_s).toString(), u"Cimahi"_s);
    // Saving also writes the regional date format, `dd-MM-yyyy`.
    QCOMPARE(file.value(u"Regional/ShortDate"_s).toString(), u"dd-MM-yyyy"_s);
}

void TestMainWindow::progressWindowClosesItselfAt99()
{
    Program program;
    // The window's own pace; the test ticks the timer itself.
    const double scale = Timing::scale();
    // The timing scale is process-wide. It is set to 1.0 only while the window is built, so that
    // the timer takes its unscaled interval, and it is restored right after.
    Timing::setScale(1.0);
    FrmXP window;
    Timing::setScale(scale);
    // The window's timer ticks every 10 ms.
    QCOMPARE(window.findChild<QTimer*>(u"Timer1"_s)->interval(), 10);
    bool stayedOpen = false;
    // A zero-delay single shot runs once `exec()` has started its event loop. Escape and `close()`
    // are both tried there, and `stayedOpen` records that the window ignored them.
    QTimer::singleShot(0, &window, [&window, &stayedOpen] {
        QTest::keyClick(&window, Qt::Key_Escape);
        window.close();
        stayedOpen = window.isVisible();
        // Ticks of 10 ms each; the 100th closes the window.
        for (int tick = 0; tick < 150 && window.isVisible(); ++tick)
            fireTimer(&window, "Timer1");
    });
    QCOMPARE(window.windowTitle(), u" "_s);
    // The window closes itself with Accepted; the bar ends at 99, not 100, and its label reads
    // "99%".
    QCOMPARE(window.exec(), int(QDialog::Accepted));
    QVERIFY(stayedOpen);
    QCOMPARE(window.findChild<QProgressBar*>(u"XP"_s)->value(), 99);
    QCOMPARE(window.findChild<QLabel*>(u"Label2"_s)->text(), u"99%"_s);

    // With every pause scaled to nothing the first tick fills the bar and closes the window.
    Timing::setScale(0);
    FrmXP quick;
    Timing::setScale(scale);
    fireTimer(&quick, "Timer1");
    QCOMPARE(quick.findChild<QProgressBar*>(u"XP"_s)->value(), 99);
    QCOMPARE(quick.result(), int(QDialog::Accepted));
}

// The test class is declared in this .cpp, so its meta-object code comes from the
// `tst_mainwindow.moc` file included after it.
PG_TEST(TestMainWindow)
#include "tst_mainwindow.moc"
