#include "ShellFixture.h"
#include "TestRegistry.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "shell/AppShell.h"
#include "shell/FrmXP.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

// A stand-in for a screen of a later subsystem, registered under that screen's form name.
void registerFakeScreen(const QString& formName)
{
    shell::registerScreen(formName, [] { return new QWidget; });
}

QStringList openScreens()
{
    QStringList names;
    for (QMdiSubWindow* sub : shell::mdiArea()->subWindowList())
        names << sub->widget()->objectName();
    return names;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void menuHasEveryEntry();
    void statusBarPanels();
    void logoutRebuildsTheWindowLoggedOut();
    void exitAsksFirst();
    void frameCloseIsRefused();
    void unregisteredScreensOpenNothing();
    void bulkQuestionChoosesTheScreen_data();
    void bulkQuestionChoosesTheScreen();
    void screenOpensOnce();
    void aboutBox();
    void progressWindowClosesItselfAt99();
};

void TestMainWindow::menuHasEveryEntry()
{
    Program program;
    FrmUtama* main = program.app.openMainWindow(std::nullopt);

    const QList<std::pair<const char*, QString>> entries{
        {"mnuPegawai", u"&Data Pegawai"_s},
        {"mnuPinjaman", u"Pinjaman"_s},
        {"mnuKasbon", u"Kasbon"_s},
        {"mnuKendaraan", u"Kendaraan"_s},
        {"mnuImportGaji", u"Import Gaji"_s},
        {"mnuSlip", u"Proses &Gaji"_s},
        {"mnuTHR", u"Proses THR"_s},
        {"mnuPrintSlip", u"Print Slip Gaji"_s},
        {"mnuPrintTHR", u"Print Slip THR"_s},
        {"mnuImportAbsen", u"Import Absensi"_s},
        {"mnuBackup", u"&BackUp Database"_s},
        {"mnuexit", u"Exit"_s},
        {"mnuKantor", u"Setup Kantor"_s},
        {"mnuPegawaiSetup", u"Setup Pegawai"_s},
        {"mnuUser", u"Setup User"_s},
        {"mnuPassword", u"Setup Password"_s},
        {"mnuLapPegawai", u"Laporan Pegawai"_s},
        {"mnuLapMutPegawai", u"Laporan Mutasi Pegawai"_s},
        {"mnuLapPinjaman", u"Laporan Pinjaman / Kasbon"_s},
        {"mnuLapKendaraan", u"Laporan Pinjaman Kendaraan"_s},
        {"mnuSlipGajiPeg", u"Laporan Gaji"_s},
        {"mnuSlipTHRPeg", u"Laporan THR"_s},
        {"mnuTentang", u"Tentang"_s},
    };
    for (const auto& [name, caption] : entries) {
        QAction* entry = action(main, name);
        QVERIFY2(entry, name);
        QCOMPARE(entry->text(), caption);
    }
    QVERIFY(!action(main, "mnuImportAbsen")->isVisible());

    QStringList bar;
    for (QAction* top : main->menuBar()->actions())
        bar << top->text();
    QCOMPARE(bar, (QStringList{u"&Master"_s, u"&Setup"_s, u"&Laporan"_s, u"Login"_s, u"Tentang"_s}));
    QCOMPARE(main->findChild<QMenu*>(u"mnuSetup"_s)->menuAction(), main->menuBar()->actions().at(1));
    QCOMPARE(main->findChild<QMenu*>(u"mnuReport"_s)->menuAction(), main->menuBar()->actions().at(2));
    QVERIFY(main->menuBar()->actions().contains(action(main, "mnuLog")));

    // A window that was never logged in or out still shows the caption it was built with.
    auto* fresh = new FrmUtama;
    QCOMPARE(action(fresh, "mnuLog")->text(), u"&Log"_s);
    fresh->deleteLater();
}

void TestMainWindow::statusBarPanels()
{
    Program program;
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 30)));
    FrmUtama* main = loginAs(program, u"ANI"_s, u"RAHASIA"_s, db::LevelUser);
    Clock::reset();

    QVERIFY(main->findChild<QStatusBar*>(u"StatusBar1"_s));
    QCOMPARE(shell::panel(1), u"Sistem Informasi Penggajian Pegawai - PT. QLV"_s);
    QCOMPARE(shell::panel(2), QString());
    QCOMPARE(shell::panel(3), u"CAPS"_s);
    QCOMPARE(shell::panel(4), u"NUM"_s);
    QCOMPARE(shell::panel(5), u"05-03-2024"_s);
    QCOMPARE(shell::panel(5), Format::tanggal(QDate(2024, 3, 5)));
    QCOMPARE(shell::panel(6), u"14:07"_s);
    QCOMPARE(shell::panel(7), u"ANI"_s);

    shell::setStatus(u"Ready"_s, u"Kantor"_s);
    QCOMPARE(main->findChild<QLabel*>(u"Panel1"_s)->text(), u"Ready"_s);
    QCOMPARE(main->findChild<QLabel*>(u"Panel2"_s)->text(), u"Kantor"_s);
}

void TestMainWindow::logoutRebuildsTheWindowLoggedOut()
{
    Program program;
    const QPointer<FrmUtama> loggedIn = loginAs(program, u"ANI"_s, u"RAHASIA"_s, db::LevelManager);
    QVERIFY(loggedIn);

    program.dialogs.answer(Answer::No);
    action(loggedIn, "mnuLog")->trigger();
    const ShownBox& question = program.dialogs.last();
    QCOMPARE(question.text, u"Apakah anda yakin akan Logout ?"_s);
    QCOMPARE(question.icon, Icon::Critical);
    QCOMPARE(question.buttons, Buttons::YesNo);
    QCOMPARE(question.title, u"Informasi System"_s);
    QCOMPARE(FrmUtama::current(), loggedIn.data());
    QCOMPARE(action(loggedIn, "mnuLog")->text(), u"Logout"_s);

    program.dialogs.answer(Answer::Yes);
    action(loggedIn, "mnuLog")->trigger();
    FrmUtama* main = FrmUtama::current();
    QVERIFY(main);
    QVERIFY(main != loggedIn);
    QVERIFY(!loggedIn || !loggedIn->isVisible());
    QVERIFY(main->isVisible());
    for (const char* name : {"mnuPegawai", "mnuPinjaman", "mnuKasbon", "mnuKendaraan", "mnuImportGaji", "mnuSlip",
             "mnuTHR", "mnuPrintSlip", "mnuPrintTHR", "mnuBackup"})
        QVERIFY2(!action(main, name)->isEnabled(), name);
    QVERIFY(!main->findChild<QMenu*>(u"mnuSetup"_s)->menuAction()->isEnabled());
    QVERIFY(!main->findChild<QMenu*>(u"mnuReport"_s)->menuAction()->isEnabled());
    for (const char* name : {"mnuexit", "mnuTentang", "mnuLog"})
        QVERIFY2(action(main, name)->isEnabled(), name);
    QCOMPARE(action(main, "mnuLog")->text(), u"Login"_s);
    QCOMPARE(shell::panel(7), QString());
    QCOMPARE(program.exitCode(), -1);

    // "Login" opens the login window beside the main window, not modally.
    const int questions = int(program.dialogs.shown.size());
    action(main, "mnuLog")->trigger();
    frmSecurity* login = program.app.loginWindow();
    QVERIFY(login && login->isVisible());
    QVERIFY(!login->isModal());
    QCOMPARE(program.dialogs.shown.size(), questions);

    // Logging in again rebuilds the window with every entry of the level.
    enterName(login, u"ANI"_s);
    enterPassword(login, u"RAHASIA"_s);
    QVERIFY(FrmUtama::current() != main);
    QVERIFY(action(FrmUtama::current(), "mnuKendaraan")->isEnabled());
    QVERIFY(action(FrmUtama::current(), "mnuUser")->isEnabled());
}

void TestMainWindow::exitAsksFirst()
{
    Program program;
    const QPointer<FrmUtama> main = loginAs(program, u"ANI"_s, u"RAHASIA"_s, db::LevelUser);

    program.dialogs.answer(Answer::No);
    action(main, "mnuexit")->trigger();
    QCOMPARE(program.dialogs.last().text, u"Apakah anda yakin akan Keluar ?"_s);
    QCOMPARE(program.dialogs.last().icon, Icon::Critical);
    QCOMPARE(program.dialogs.last().buttons, Buttons::YesNo);
    QCOMPARE(program.dialogs.last().title, u"Informasi System"_s);
    QVERIFY(main && main->isVisible());
    QCOMPARE(program.exitCode(), -1);

    program.dialogs.answer(Answer::Yes);
    action(main, "mnuexit")->trigger();
    QVERIFY(!main || !main->isVisible());
    QVERIFY(!FrmUtama::current());
    QCOMPARE(program.exitCode(), int(KodeKeluar::Selesai));
}

void TestMainWindow::frameCloseIsRefused()
{
    Program program;
    registerFakeScreen(u"FrmPinjaman"_s);
    FrmUtama* main = loginAs(program, u"ANI"_s, u"RAHASIA"_s, db::LevelUser);
    action(main, "mnuPinjaman")->trigger();

    QVERIFY(!main->close());
    QVERIFY(main->isVisible());
    QCOMPARE(openScreens(), QStringList{u"FrmPinjaman"_s});
    QCOMPARE(FrmUtama::current(), main);
    QCOMPARE(program.exitCode(), -1);
}

void TestMainWindow::unregisteredScreensOpenNothing()
{
    Program program;
    FrmUtama* main = loginAs(program, u"ANI"_s, u"RAHASIA"_s, db::LevelManager);
    // Nothing in this test program registers these screens.
    for (const char* name : {"mnuTHR", "mnuKasbon", "mnuBackup", "mnuSlipGajiPeg", "mnuImportGaji"})
        action(main, name)->trigger();
    QVERIFY(program.dialogs.shown.isEmpty());
    QVERIFY(openScreens().isEmpty());
    QCOMPARE(shell::panel(1), u"Sistem Informasi Penggajian Pegawai - PT. QLV"_s);
}

void TestMainWindow::bulkQuestionChoosesTheScreen_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("screen");
    QTest::newRow("Yes: mass screen") << Answer::Yes << u"FrmGajiMasal"_s;
    QTest::newRow("No: single screen") << Answer::No << u"FrmGaji"_s;
}

void TestMainWindow::bulkQuestionChoosesTheScreen()
{
    QFETCH(Answer, answer);
    QFETCH(QString, screen);
    Program program;
    registerFakeScreen(u"FrmGaji"_s);
    registerFakeScreen(u"FrmGajiMasal"_s);
    FrmUtama* main = loginAs(program, u"ANI"_s, u"RAHASIA"_s, db::LevelUser);

    QString panelWhileAsking;
    program.dialogs.onShow = [&panelWhileAsking](const ShownBox&) { panelWhileAsking = shell::panel(1); };
    program.dialogs.answer(answer);
    action(main, "mnuSlip")->trigger();

    QCOMPARE(program.dialogs.shown.size(), 1);
    QCOMPARE(program.dialogs.last().text, u"Apakah anda akan memproses gaji masal ?"_s);
    QCOMPARE(program.dialogs.last().icon, Icon::Question);
    QCOMPARE(program.dialogs.last().buttons, Buttons::YesNo);
    QCOMPARE(program.dialogs.last().title, u"Informasi System"_s);
    QCOMPARE(panelWhileAsking, u"Load.."_s);
    QCOMPARE(openScreens(), QStringList{screen});
    QCOMPARE(shell::panel(1), u"Ready.."_s);
    QCOMPARE(shell::panel(2), u"Entry Slip Gaji Pegawai.."_s);
}

void TestMainWindow::screenOpensOnce()
{
    Program program;
    registerFakeScreen(u"FrmPinjaman"_s);
    registerFakeScreen(u"FrmKendaraan"_s);
    FrmUtama* main = loginAs(program, u"ANI"_s, u"RAHASIA"_s, db::LevelUser);
    QMdiArea* area = shell::mdiArea();

    action(main, "mnuPinjaman")->trigger();
    QPointer<QWidget> pinjaman = area->activeSubWindow()->widget();
    action(main, "mnuKendaraan")->trigger();
    QCOMPARE(area->activeSubWindow()->widget()->objectName(), u"FrmKendaraan"_s);

    action(main, "mnuPinjaman")->trigger();
    QCOMPARE(openScreens().size(), 2);
    QCOMPARE(area->activeSubWindow()->widget(), pinjaman.data());

    // A screen that closes itself takes its frame along; the entry then opens a new one.
    pinjaman->close();
    QTRY_VERIFY(!pinjaman);
    QCOMPARE(openScreens(), QStringList{u"FrmKendaraan"_s});
    action(main, "mnuPinjaman")->trigger();
    QCOMPARE(openScreens().size(), 2);
}

void TestMainWindow::aboutBox()
{
    Program program;
    FrmUtama* main = loginAs(program, u"ANI"_s, u"RAHASIA"_s, db::LevelUser);
    bool seen = false;
    whenModal(u"FrmTentang"_s, [&seen, main](QWidget* about) {
        QCOMPARE(about->windowTitle(), u"Tentang"_s);
        QCOMPARE(about->parentWidget(), main);
        QCOMPARE(about->findChild<QLabel*>(u"lblNama"_s)->text(), u"Aplikasi Penggajian PT. QLV"_s);
        QCOMPARE(about->findChild<QLabel*>(u"lblVersi"_s)->text(), u"Versi 1.0.6"_s);
        QCOMPARE(shell::panel(1), u"Ready"_s);
        QCOMPARE(shell::panel(2), u"Tentang"_s);
        auto* tutup = about->findChild<QPushButton*>(u"cmdTutup"_s);
        QCOMPARE(tutup->text(), u"&Tutup"_s);
        QTest::mouseClick(tutup, Qt::LeftButton);
        seen = true;
    });
    action(main, "mnuTentang")->trigger();
    QVERIFY(seen);
    QCOMPARE(shell::panel(1), u"Ready"_s);
    QCOMPARE(shell::panel(2), QString());
}

void TestMainWindow::progressWindowClosesItselfAt99()
{
    Program program;
    FrmXP window;
    bool stayedOpen = false;
    QTimer::singleShot(0, &window, [&window, &stayedOpen] {
        QTest::keyClick(&window, Qt::Key_Escape);
        window.close();
        stayedOpen = window.isVisible();
    });
    QCOMPARE(window.windowTitle(), u" "_s);
    QCOMPARE(window.exec(), int(QDialog::Accepted));
    QVERIFY(stayedOpen);
    QCOMPARE(window.findChild<QProgressBar*>(u"XP"_s)->value(), 99);
    QCOMPARE(window.findChild<QLabel*>(u"Label2"_s)->text(), u"99%"_s);
}

PG_TEST(TestMainWindow)
#include "tst_mainwindow.moc"
