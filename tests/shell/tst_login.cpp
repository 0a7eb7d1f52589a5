/*
 * Tests the login window and what follows it, through Program from ShellFixture: a fresh data
 * directory, scripted dialog answers, and a spy on the controller's finished signal whose argument
 * serves as the exit code. Wrong names and wrong passwords are counted separately, and the third
 * of either ends the program. A right login opens FrmUtama with entries enabled by level, and
 * closing the login ends the program. A timer named Timer1 checks the short date format and asks
 * through a 'Cek Tanggal' box, and an empty user table offers a first-account window. Each case
 * checks the recorded boxes in order, the exit code and which window is active or has focus.
 */
#include "ShellFixture.h"
#include "TestRegistry.h"
#include "core/AppPaths.h"
#include "core/RegionalSettings.h"
#include "core/Timing.h"
#include "db/Audit.h"
#include "db/Password.h"
#include "db/Sql.h"
#include "screens/DialogService.h"
#include "screens/MainFrame.h"

#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSettings>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

// The date check's question, compared in full by the date tests.
const QString DateQuestion = u"Ubah Format tanggal jadi dd-mm-yyyy di Control Panel, Regional Settings \n"
                             u"Customize.., Date, Short Date Style, karena program tidak dapat dijalankan!"_s;

// Day/month/year with slashes: the short date format the login window refuses.
void useDatesWithSlashes()
{
    RegionalSettings settings;
    settings.shortDateFormat = u"dd/MM/yy"_s;
    RegionalSettings::setCurrent(settings);
}

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    void wrongNamesEndTheProgram_data();
    void wrongNamesEndTheProgram();
    void wrongPasswordsEndTheProgram();
    void rightNameDoesNotResetTheCounters();
    void levelDecidesTheFourEntries_data();
    void levelDecidesTheFourEntries();
    void otherLevelEndsWithoutMessage();
    void passwordStoredInLowerCaseMatches();
    void closingTheLoginEndsTheProgram_data();
    void closingTheLoginEndsTheProgram();
    void wrongDateFormatAsksWithinHalfASecond();
    void dateQuestionOkOpensRegionalSettings();
    void dateCheckWaitsForItsQuestionsAndAsksAgain();
    void firstAccountOnEmptyUserTable();
    void firstAccountCancelledLeavesTheNameToType();
    void dateRefusedWhileFirstAccountIsOpen();
};

void TestLogin::wrongNamesEndTheProgram_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("unknown names") << QStringList{u"BUDI"_s, u"ANTO"_s, u"CICI"_s};
    QTest::newRow("Enter on an empty name counts") << QStringList{QString(), QString(), QString()};
}

void TestLogin::wrongNamesEndTheProgram()
{
    QFETCH(QStringList, names);
    Program program;
    db::login::insert(u"ANI"_s, u"RAHASIA"_s, db::LevelUser);
    const QPointer<frmSecurity> login = program.login();

    // After a wrong name its text stays selected in txtNama, so the next typing replaces it.
    enterName(login, names[0]);
    QCOMPARE(box(login, "txtNama")->selectedText(), names[0]);
    enterName(login, names[1]);
    // Two wrong names leave the program running; the third ends it.
    QCOMPARE(program.exitCode(), -1);
    enterName(login, names[2]);

    // Four boxes: one for each wrong name, then the closing box with the application title.
    QCOMPARE(program.dialogs.shown.size(), 4);
    for (int i = 0; i < 3; ++i) {
        const ShownBox& shown = program.dialogs.shown[i];
        QCOMPARE(shown.text, u"User Name tidak terdaftar.."_s);
        QCOMPARE(shown.icon, Icon::Question);
        QCOMPARE(shown.buttons, Buttons::Ok);
        QCOMPARE(shown.title, u"System login"_s);
    }
    const ShownBox& last = program.dialogs.last();
    QCOMPARE(last.text, u"Kesempatan Anda Sudah Habis.."_s);
    QCOMPARE(last.icon, Icon::None);
    QCOMPARE(last.title, DialogService::applicationTitle());
    QCOMPARE(program.exitCode(), int(KodeKeluar::NamaSalah));
    // login is a QPointer: the window may already be deleted; if not, it must be hidden.
    QVERIFY(!login || !login->isVisible());
}

void TestLogin::wrongPasswordsEndTheProgram()
{
    Program program;
    db::login::insert(u"ANI"_s, u"RAHASIA"_s, db::LevelUser);
    const QPointer<frmSecurity> login = program.login();

    // A known name typed in lower case is shown upper case and the name box is locked, with no box
    // shown.
    enterName(login, u"ani"_s);
    QCOMPARE(box(login, "txtNama")->text(), u"ANI"_s);
    QVERIFY(!box(login, "txtNama")->isEnabled());
    QVERIFY(program.dialogs.shown.isEmpty());

    enterPassword(login, u"salah12"_s);
    // The password box upper-cases too and keeps its text selected after a wrong entry. Each
    // message shows one star per typed character, so 'salah12' gives seven stars.
    QCOMPARE(box(login, "txtPassword")->selectedText(), u"SALAH12"_s);
    enterPassword(login, u"xy"_s);
    enterPassword(login, u"abc"_s);

    const QStringList expected{u"Password '*******' tidak terdaftar.."_s, u"Password '**' tidak terdaftar.."_s,
        u"Password '***' tidak terdaftar.."_s, u"Anda tidak berhak untuk mengakses system ini.."_s};
    QCOMPARE(program.dialogs.texts(), expected);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(program.dialogs.shown[i].icon, Icon::Question);
        QCOMPARE(program.dialogs.shown[i].title, u"System login"_s);
    }
    QCOMPARE(program.dialogs.last().icon, Icon::Information);
    QCOMPARE(program.dialogs.last().buttons, Buttons::Ok);
    QCOMPARE(program.dialogs.last().title, u"Erorr password"_s);
    QCOMPARE(program.exitCode(), int(KodeKeluar::PasswordSalah));
    QVERIFY(!login || !login->isVisible());
}

// Name and password failures are counted apart: two wrong names followed by a right one do not
// carry over to the password count. The third wrong password ends the program once, with the
// password code, without the name-limit box and without a main window.
void TestLogin::rightNameDoesNotResetTheCounters()
{
    Program program;
    db::login::insert(u"ANI"_s, u"RAHASIA"_s, db::LevelUser);
    frmSecurity* login = program.login();

    enterName(login, u"BUDI"_s);
    enterName(login, u"ANTO"_s);
    enterName(login, u"ANI"_s);
    enterPassword(login, u"SATU"_s);
    enterPassword(login, u"DUA"_s);
    QCOMPARE(program.exitCode(), -1);
    enterPassword(login, u"TIGA"_s);

    QCOMPARE(program.ended.size(), 1);
    QCOMPARE(program.exitCode(), int(KodeKeluar::PasswordSalah));
    QVERIFY(!program.dialogs.texts().contains(u"Kesempatan Anda Sudah Habis.."_s));
    QVERIFY(!FrmUtama::current());
}

void TestLogin::levelDecidesTheFourEntries_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("managerEntries");
    QTest::newRow("Menejer") << u"Menejer"_s << true;
    QTest::newRow("User") << u"User"_s << false;
}

// Menejer enables the first list of entries and User disables it; the second list is enabled for
// both levels.
void TestLogin::levelDecidesTheFourEntries()
{
    QFETCH(QString, level);
    QFETCH(bool, managerEntries);
    Program program;
    db::login::insert(u"ANI"_s, u"RAHASIA"_s, level);
    const QPointer<frmSecurity> login = program.login();
    enterName(login, u"ANI"_s);
    enterPassword(login, u"RAHASIA"_s);

    FrmUtama* main = FrmUtama::current();
    QVERIFY(main);
    QVERIFY(main->isVisible());
    QVERIFY(!login || !login->isVisible());
    QCOMPARE(main->windowTitle(), u"PT. QLV"_s);
    for (const char* name : {"mnuPegawai", "mnuImportRekening", "mnuKantor", "mnuPegawaiSetup", "mnuUser",
             "mnuTutupPeriode", "mnuRegional", "mnuSettingDatabase", "mnuRestore", "mnuLogPerubahan"})
        QVERIFY2(action(main, name)->isEnabled() == managerEntries, name);
    for (const char* name :
        {"mnuPinjaman", "mnuKasbon", "mnuKendaraan", "mnuSlip", "mnuPassword", "mnuBackup", "mnuFileBank"})
        QVERIFY2(action(main, name)->isEnabled(), name);
    QVERIFY(main->findChild<QMenu*>(u"mnuSetup"_s)->menuAction()->isEnabled());
    QVERIFY(main->findChild<QMenu*>(u"mnuReport"_s)->menuAction()->isEnabled());
    QCOMPARE(action(main, "mnuLog")->text(), u"Logout"_s);
    // Panel 7 of the status bar shows the logged-in name.
    QCOMPARE(frame::panel(7), u"ANI"_s);
    // What the user changes from now on is recorded under the name.
    QCOMPARE(db::audit::actor().user, u"ANI"_s);
    QCOMPARE(program.exitCode(), -1);
    QVERIFY(program.dialogs.shown.isEmpty());
}

void TestLogin::otherLevelEndsWithoutMessage()
{
    // The password goes through hashPassword so that it can match; only the level, not in the
    // listed spelling, is left to refuse. The login then ends with LevelDitolak, with no box and
    // no main window.
    Program program;
    // Written past the table access, which stores only the listed levels: a file from elsewhere.
    db::exec(u"INSERT INTO Login (\"user name\", password, level) VALUES (?, ?, ?)"_s,
        {u"ANI"_s, db::hashPassword(u"RAHASIA"_s), u"menejer"_s});
    const QPointer<frmSecurity> login = program.login();
    enterName(login, u"ANI"_s);
    enterPassword(login, u"RAHASIA"_s);

    QCOMPARE(program.exitCode(), int(KodeKeluar::LevelDitolak));
    QVERIFY(program.dialogs.shown.isEmpty());
    QVERIFY(!FrmUtama::current());
    QVERIFY(!login || !login->isVisible());
}

void TestLogin::passwordStoredInLowerCaseMatches()
{
    Program program;
    // loginAs stores the password in lower case, while the password box upper-cases what is typed,
    // yet the login still succeeds.
    FrmUtama* main = loginAs(program, u"ANI"_s, u"rahasia"_s, db::LevelUser);
    QVERIFY(main);
    QCOMPARE(frame::panel(7), u"ANI"_s);
    QVERIFY(program.dialogs.shown.isEmpty());
}

void TestLogin::closingTheLoginEndsTheProgram_data()
{
    QTest::addColumn<bool>("afterLogout");
    QTest::addColumn<bool>("escape");
    QTest::newRow("Escape at start-up") << false << true;
    QTest::newRow("Tutup at start-up") << false << false;
    QTest::newRow("Escape after a logout") << true << true;
    QTest::newRow("Tutup after a logout") << true << false;
}

// Both ways of closing, Escape in the name box or cmdTutup, at start-up or after a logout, end
// with Selesai and leave no login or main window visible.
void TestLogin::closingTheLoginEndsTheProgram()
{
    QFETCH(bool, afterLogout);
    QFETCH(bool, escape);
    Program program;
    QPointer<FrmUtama> main;
    if (afterLogout) {
        loginAs(program, u"ANI"_s, u"RAHASIA"_s, db::LevelUser);
        program.dialogs.answer(u"Apakah anda yakin akan Logout ?"_s, Answer::Yes);
        action(FrmUtama::current(), "mnuLog")->trigger();
        main = FrmUtama::current();
        QVERIFY(main);
        action(main, "mnuLog")->trigger();
    } else {
        program.login();
    }
    const QPointer<frmSecurity> login = program.app.loginWindow();
    QVERIFY(login && login->isVisible());

    if (escape)
        QTest::keyClick(box(login, "txtNama"), Qt::Key_Escape);
    else
        QTest::mouseClick(login->findChild<QPushButton*>(u"cmdTutup"_s), Qt::LeftButton);

    QCOMPARE(program.exitCode(), int(KodeKeluar::Selesai));
    QVERIFY(!login || !login->isVisible());
    QVERIFY(!main || !main->isVisible());
}

void TestLogin::wrongDateFormatAsksWithinHalfASecond()
{
    Program program;
    db::login::insert(u"ANI"_s, u"RAHASIA"_s, db::LevelUser);
    useDatesWithSlashes();
    // The check's own pace, not the tests' shortened one.
    const double scale = Timing::scale();
    Timing::setScale(1.0);
    const QPointer<frmSecurity> login = program.login();
    Timing::setScale(scale);
    auto* timer1 = login->findChild<QTimer*>(u"Timer1"_s);
    QVERIFY(timer1);
    // The interval was fixed when the window was made at scale 1, so restoring the scale does not
    // change it.
    QCOMPARE(timer1->interval(), 500);
    QVERIFY(timer1->isActive());

    // The first tick asks.
    program.dialogs.answer(u"Cek Tanggal"_s, Answer::Cancel);
    fireTimer(login, "Timer1");
    QCOMPARE(program.dialogs.shown.size(), 1);
    const ShownBox& question = program.dialogs.shown.constFirst();
    QCOMPARE(question.text, DateQuestion);
    QCOMPARE(question.icon, Icon::Critical);
    QCOMPARE(question.buttons, Buttons::OkCancel);
    QCOMPARE(question.title, u"Cek Tanggal"_s);
    QCOMPARE(program.exitCode(), int(KodeKeluar::TanggalDitolak));
    QVERIFY(!timer1->isActive());
}

void TestLogin::dateQuestionOkOpensRegionalSettings()
{
    Program program;
    db::login::insert(u"ANI"_s, u"RAHASIA"_s, db::LevelUser);
    useDatesWithSlashes();
    const QPointer<frmSecurity> login = program.login();

    program.dialogs.answer(u"Cek Tanggal"_s, Answer::Ok);
    // The lambda runs when FrmRegional opens, and the window is recorded in the shown list under
    // its object name, as the texts() comparison below shows.
    program.dialogs.answerWindow(u"FrmRegional"_s, [](QDialog* regional) {
        QCOMPARE(regional->windowTitle(), u"Setting Regional"_s);
        auto* format = regional->findChild<QComboBox*>(u"cmbTanggal"_s);
        QCOMPARE(format->currentText(), u"dd/MM/yy"_s);
        format->setCurrentText(u"dd-MM-yyyy"_s);
        QTest::mouseClick(regional->findChild<QPushButton*>(u"cmdSimpan"_s), Qt::LeftButton);
    });
    program.dialogs.answer(u"Format Tanggal Sudah diganti..?"_s, Answer::Yes);
    fireTimer(login, "Timer1");

    QCOMPARE(
        program.dialogs.texts(), (QStringList{DateQuestion, u"FrmRegional"_s, u"Format Tanggal Sudah diganti..?"_s}));
    const ShownBox& confirm = program.dialogs.last();
    QCOMPARE(confirm.icon, Icon::None);
    QCOMPARE(confirm.buttons, Buttons::YesNo);
    QCOMPARE(confirm.title, u"Konfirmasi"_s);
    QCOMPARE(RegionalSettings::current().shortDateFormat, u"dd-MM-yyyy"_s);
    // The new format is written to the settings file as well as made current.
    QSettings saved(AppPaths::settingsFile(), QSettings::IniFormat);
    QCOMPARE(saved.value(u"Regional/ShortDate"_s).toString(), u"dd-MM-yyyy"_s);

    // The format now passes: the next tick asks nothing, and the login goes on.
    fireTimer(login, "Timer1");
    QCOMPARE(program.dialogs.shown.size(), 3);
    QCOMPARE(program.exitCode(), -1);
    QVERIFY(login->isVisible());
}

void TestLogin::dateCheckWaitsForItsQuestionsAndAsksAgain()
{
    Program program;
    db::login::insert(u"ANI"_s, u"RAHASIA"_s, db::LevelUser);
    useDatesWithSlashes();
    const QPointer<frmSecurity> login = program.login();

    // While the first question is open the check's timer goes on firing; none of those ticks
    // may ask again.
    qsizetype shownWhileOpen = -1;
    // onShow fires for each box, and the guard lets only the first box run the nested ticks. No
    // box may be added while the first question is open, so shownWhileOpen must stay 1.
    program.dialogs.onShow = [&program, &login, &shownWhileOpen](const ShownBox&) {
        if (shownWhileOpen >= 0)
            return;
        shownWhileOpen = 0;
        for (int tick = 0; tick < 3; ++tick)
            fireTimer(login, "Timer1");
        shownWhileOpen = program.dialogs.shown.size();
    };
    // OK, the settings window left with "Batal", "Yes, changed": the format is still wrong, so
    // the check asks again; Cancel then ends the program.
    program.dialogs.answer(u"Cek Tanggal"_s, Answer::Ok);
    program.dialogs.answerWindow(u"FrmRegional"_s,
        [](QDialog* regional) { QTest::mouseClick(regional->findChild<QPushButton*>(u"cmdBatal"_s), Qt::LeftButton); });
    program.dialogs.answer(u"Format Tanggal Sudah diganti..?"_s, Answer::Yes);
    program.dialogs.answer(u"Cek Tanggal"_s, Answer::Cancel);
    fireTimer(login, "Timer1");

    QCOMPARE(program.exitCode(), int(KodeKeluar::TanggalDitolak));
    QCOMPARE(shownWhileOpen, 1);
    QCOMPARE(program.dialogs.texts(),
        (QStringList{DateQuestion, u"FrmRegional"_s, u"Format Tanggal Sudah diganti..?"_s, DateQuestion}));
    // Every box shown had a scripted answer.
    QCOMPARE(program.dialogs.unscripted, 0);
    QVERIFY(!login || !login->isVisible());
}

void TestLogin::firstAccountOnEmptyUserTable()
{
    Program program;
    bool created = false;
    program.dialogs.answerWindow(u"FrmAkunPertama"_s, [&program, &created](QDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), u"User Pertama"_s);
        auto* simpan = dialog->findChild<QPushButton*>(u"cmdSimpan"_s);
        QTest::mouseClick(simpan, Qt::LeftButton);
        QCOMPARE(program.dialogs.last().text, u"User Name belum diisi.."_s);

        // Example: 'bossbesar9' is upper-cased and cut to eight characters, giving 'BOSSBESA'.
        QTest::keyClicks(box(dialog, "txtUser"), u"bossbesar9"_s);
        QCOMPARE(box(dialog, "txtUser")->text(), u"BOSSBESA"_s);
        QTest::keyClicks(box(dialog, "txtPassword"), u"abc"_s);
        QTest::keyClicks(box(dialog, "txtUlang"), u"abd"_s);
        // Both password boxes show a star for each character.
        QCOMPARE(box(dialog, "txtPassword")->displayText(), u"***"_s);
        QCOMPARE(box(dialog, "txtUlang")->displayText(), u"***"_s);
        QTest::mouseClick(simpan, Qt::LeftButton);
        QCOMPARE(program.dialogs.last().text, u"Ulangan password tidak sama, ketik ulang.."_s);
        QVERIFY(db::login::isEmpty());

        // The mismatch must have emptied txtUlang, since typing abc into it now gives a match and
        // the save succeeds.
        QTest::keyClicks(box(dialog, "txtUlang"), u"abc"_s);
        QTest::mouseClick(simpan, Qt::LeftButton);
        QCOMPARE(program.dialogs.last().text, u"Data user telah berhasil di simpan.."_s);
        created = true;
    });
    frmSecurity* login = program.login();
    // The window is offered from the login window's first turn of the event loop.
    QTRY_VERIFY(created);
    QVERIFY(!QApplication::activeModalWidget());

    const auto user = db::login::find(u"BOSSBESA"_s);
    QVERIFY(user);
    // The account made here gets the manager level, and its name is left locked in txtNama so that
    // only the password remains to be typed.
    QCOMPARE(user->level, db::LevelManager);
    QCOMPARE(box(login, "txtNama")->text(), u"BOSSBESA"_s);
    QVERIFY(!box(login, "txtNama")->isEnabled());

    // The login window is active again and what is typed goes into its password box.
    QCOMPARE(QApplication::activeWindow(), login);
    QCOMPARE(QApplication::focusWidget(), box(login, "txtPassword"));
    QTest::keyClicks(QApplication::focusWidget(), u"abc"_s);
    QCOMPARE(box(login, "txtPassword")->displayText(), u"***"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    FrmUtama* main = FrmUtama::current();
    QVERIFY(main);
    QVERIFY(action(main, "mnuUser")->isEnabled());
    QCOMPARE(frame::panel(7), u"BOSSBESA"_s);
}

void TestLogin::firstAccountCancelledLeavesTheNameToType()
{
    Program program;
    program.dialogs.answerWindow(u"FrmAkunPertama"_s,
        [](QDialog* dialog) { QTest::mouseClick(dialog->findChild<QPushButton*>(u"cmdBatal"_s), Qt::LeftButton); });
    frmSecurity* login = program.login();
    // The scripted window's answer leaves pending() once it has been used.
    QTRY_VERIFY(program.dialogs.pending().isEmpty());

    QVERIFY(db::login::isEmpty());
    // After Batal the table stays empty, the cmdAkun button is shown, and focus is in txtNama with
    // the program still running.
    QVERIFY(login->findChild<QPushButton*>(u"cmdAkun"_s)->isVisible());
    QCOMPARE(QApplication::activeWindow(), login);
    QCOMPARE(QApplication::focusWidget(), box(login, "txtNama"));
    QCOMPARE(program.exitCode(), -1);
}

void TestLogin::dateRefusedWhileFirstAccountIsOpen()
{
    Program program;
    useDatesWithSlashes();
    QPointer<frmSecurity> login;
    bool closedWithTheProgram = false;
    // login is captured by reference and set when program.login() returns, before this lambda runs
    // on a later turn of the event loop.
    program.dialogs.answerWindow(u"FrmAkunPertama"_s, [&](QDialog* account) {
        // The check's timer fires under the first-account window; Cancel ends the program and
        // closes this window with every other one.
        program.dialogs.answer(u"Cek Tanggal"_s, Answer::Cancel);
        fireTimer(login, "Timer1");
        closedWithTheProgram = !account->isVisible();
    });
    login = program.login();

    QTRY_COMPARE(program.exitCode(), int(KodeKeluar::TanggalDitolak));
    QVERIFY(closedWithTheProgram);
    QCOMPARE(program.dialogs.texts(), (QStringList{u"FrmAkunPertama"_s, DateQuestion}));
    // Waits until the QPointer clears, that is, until the login window has been deleted.
    QTRY_VERIFY(!login);
    QVERIFY(!QApplication::activeModalWidget());
}

PG_TEST(TestLogin)
#include "tst_login.moc"
