/*
 * Drives each record screen into half-typed, unsaved work and checks that closing it by the
 * window's X, the Tutup button, Logout or Exit first asks the unsaved-work question. init loads
 * the demo data, picks an employee still working and shows a main window with a user logged in.
 * Each data row opens one screen, runs its steps, then calls close twice: first answering Cancel,
 * which must leave everything as it was, then No, which must let the screen, and for Logout or
 * Exit the main window, go. Answers are registered with m_dialogs before the action that raises
 * the questions, and the log of shown boxes is searched afterwards for the one that asked.
 */
#include "ScreenTestCase.h"
#include "TestRegistry.h"

#include "db/Database.h"
#include "db/DemoData.h"
#include "db/Employees.h"
#include "db/Transaction.h"
#include "db/Users.h"
#include "employees/EmployeeScreens.h"
#include "loans/LoanScreens.h"
#include "payroll/PayrollScreens.h"
#include "screens/MainFrame.h"
#include "screens/RecordScreen.h"
#include "setup/SetupScreens.h"
#include "shell/FrmUtama.h"
#include "thr/ThrScreens.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

// close() registers Yes for this string and for the exit one below, so the shell's own question is
// passed before the screen's.
const QString LogoutQuestion = u"Apakah anda yakin akan Logout ?"_s;
const QString ExitQuestion = u"Apakah anda yakin akan Keluar ?"_s;

// How the clerk closes the screen.
enum class Way
{
    CloseButton, // the child window's X
    // Clicks the screen's cmdTutup button; only the FrmPassword row uses this way.
    Tutup,
    Logout,
    Exit,
};

} // namespace

// Needed so addColumn<Way> and QFETCH(Way, ...) accept the enum.
Q_DECLARE_METATYPE(Way)

// A screen holding typed work that was not saved asks before it closes, whichever way it is
// closed: Batal keeps the screen and the work (and the program), Tidak drops the work and closes.
class TestUnsavedWork : public ScreenTestCase
{
    Q_OBJECT

private:
    // A QPointer, so it reads null if the window is destroyed during Logout or Exit; the final
    // check and the delete in cleanup both rely on that.
    QPointer<FrmUtama> m_main;
    QString m_nip; // an employee still working, of the sample company

    // Fails on a missing or disabled box, since key clicks into a disabled widget are dropped and
    // the later modified check would fail far from the cause.
    void typeInto(QWidget* screen, const QString& name, const QString& text)
    {
        auto* box = screen->findChild<QWidget*>(name);
        QVERIFY2(box, qPrintable(name));
        QVERIFY2(box->isEnabled(), qPrintable(name));
        QTest::keyClicks(box, text);
    }

    // Runs the steps that start the work and type into it halfway: "click:<button>",
    // "nip:<list>" (the employee typed and Enter), "type:<box>=<text>".
    void startWork(QWidget* screen, const QStringList& steps)
    {
        for (const QString& step : steps) {
            // section(':', 1) keeps everything after the first colon, so "type:txtKantor=GUDANG"
            // splits into "type" and "txtKantor=GUDANG".
            const QString what = step.section(u':', 0, 0);
            const QString rest = step.section(u':', 1);
            if (what == u"click"_s) {
                auto* button = screen->findChild<QPushButton*>(rest);
                QVERIFY2(button && button->isEnabled(), qPrintable(rest));
                QTest::mouseClick(button, Qt::LeftButton);
            } else if (what == u"nip"_s) {
                auto* list = screen->findChild<QComboBox*>(rest);
                QVERIFY2(list, qPrintable(rest));
                // The employee number is set as edit text and Enter pressed; qWait(0) lets queued
                // events run so the screen's response to Enter is done before the next step.
                list->setEditText(m_nip);
                QTest::keyClick(list, Qt::Key_Return);
                QTest::qWait(0);
            } else if (what == u"type"_s) {
                typeInto(screen, rest.section(u'=', 0, 0), rest.section(u'=', 1));
                // A failed QVERIFY inside typeInto returns only from typeInto, so the loop checks
                // for failure itself and stops.
                if (QTest::currentTestFailed())
                    return;
            } else {
                // An unknown step kind fails the row.
                QFAIL(qPrintable(step));
            }
        }
    }

    // The screen closed the given way, its question about the work answered `unsaved`; the
    // logout and exit questions before it are answered Yes.
    void close(QWidget* screen, Way way, Answer unsaved)
    {
        if (way == Way::Logout)
            m_dialogs->answer(LogoutQuestion, Answer::Yes);
        if (way == Way::Exit)
            m_dialogs->answer(ExitQuestion, Answer::Yes);
        // Registered for every way; the first call passes Cancel, the second No.
        m_dialogs->answer(screens::RecordScreen::UnsavedTitle, unsaved);
        switch (way) {
        case Way::CloseButton:
            // The screen's parent is its QMdiSubWindow; closing that is what the X does.
            qobject_cast<QMdiSubWindow*>(screen->parentWidget())->close();
            break;
        case Way::Tutup:
            QTest::mouseClick(screen->findChild<QPushButton*>(u"cmdTutup"_s), Qt::LeftButton);
            break;
        case Way::Logout:
            m_main->findChild<QAction*>(u"mnuLog"_s)->trigger();
            break;
        case Way::Exit:
            m_main->findChild<QAction*>(u"mnuexit"_s)->trigger();
            break;
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        setup::registerScreens();
        employees::registerScreens();
        thr::registerScreens();
        loans::registerScreens();
        payroll::registerScreens();
    }
    void init()
    {
        startTest();
        {
            // Scoped and committed so the demo data is in place before any screen reads it.
            db::Transaction demo;
            db::writeDemoData(db::connection());
            demo.commit();
        }
        // The first employee whose status has not left; if none is found, the check below fails
        // the test.
        for (const db::PegawaiLengkap& employee : db::qpegawai::view().list()) {
            if (!db::pegawai::hasLeft(employee.statusPegawai)) {
                m_nip = employee.nip;
                break;
            }
        }
        QVERIFY(!m_nip.isEmpty());
        m_main = new FrmUtama;
        m_main->setLoggedIn(db::User{u"ANI"_s, db::LevelManager});
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
    }
    void cleanup()
    {
        delete m_main;
        endTest();
    }

    void unsavedWorkAsksBeforeClosing_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("typedBox");
        QTest::addColumn<Way>("way");

        struct Screen
        {
            const char* form;
            QStringList steps;
            QString typedBox;
        };
        // Each screen with the steps that leave a record half typed and the box whose text must
        // survive Cancel.
        const QList<Screen> screens{
            {"FrmKantor", {u"click:cmdTambah"_s, u"type:txtKantor=GUDANG"_s}, u"txtKantor"_s},
            {"FrmUser", {u"click:cmdTambah"_s, u"type:txtUser=BUDI"_s}, u"txtUser"_s},
            {"FrmPassword", {u"click:cmdTambah"_s, u"type:txtUser=ANI"_s}, u"txtUser"_s},
            {"frmPegawai", {u"click:cmdTambah"_s, u"type:txtNIP=01259999"_s}, u"txtNIP"_s},
            {"FrmPinjaman", {u"click:cmdTambah"_s, u"nip:cmbNIP"_s, u"type:txtPinjaman=1500000"_s}, u"txtPinjaman"_s},
            {"FrmKendaraan", {u"click:cmdTambah"_s, u"nip:cmbNIP"_s, u"type:txtKendaraan=9000000"_s},
                u"txtKendaraan"_s},
            {"FrmKasbon", {u"click:cmdTambah"_s, u"nip:cmbNIP"_s, u"type:txtKasbon=250000"_s}, u"txtKasbon"_s},
            // Halfway through the amounts: Enter never reached the last one.
            {"FrmGaji", {u"nip:cmbNIP"_s, u"type:txtGajiPokok=9"_s}, u"txtGajiPokok"_s},
            {"FrmTHR", {u"nip:cmbNIP"_s, u"type:txtTHR=9"_s}, u"txtTHR"_s},
        };
        const QList<std::pair<Way, const char*>> ways{
            {Way::CloseButton, "X"}, {Way::Logout, "Logout"}, {Way::Exit, "Exit"}};
        // Each of the 9 screens crossed with X, Logout and Exit gives 27 rows, named like
        // "FrmKantor, X"; the Tutup row below makes 28.
        for (const Screen& screen : screens) {
            for (const auto& [way, name] : ways) {
                QTest::addRow("%s, %s", screen.form, name)
                    << QString::fromLatin1(screen.form) << screen.steps << screen.typedBox << way;
            }
        }
        // The password screen keeps "&Tutup" usable while a password is changed.
        QTest::addRow("FrmPassword, Tutup")
            << u"FrmPassword"_s << QStringList{u"click:cmdTambah"_s, u"type:txtUser=ANI"_s} << u"txtUser"_s
            << Way::Tutup;
    }
    void unsavedWorkAsksBeforeClosing()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, steps);
        QFETCH(QString, typedBox);
        QFETCH(Way, way);
        // Held in a QPointer so its destruction after No can be observed.
        QPointer<QWidget> screen = frame::openScreen(form);
        QVERIFY(screen);
        startWork(screen, steps);
        if (QTest::currentTestFailed())
            return;
        auto* record = qobject_cast<screens::RecordScreen*>(screen);
        // The steps must leave the record modified; the typed text is kept to compare after
        // Cancel.
        QVERIFY(record && record->isModified());
        const QString typed = screen->findChild<QLineEdit*>(typedBox)->text();
        QVERIFY(!typed.isEmpty());

        // Batal: nothing closes, the work stays.
        const qsizetype before = m_dialogs->shown.size();
        close(screen, way, Answer::Cancel);
        // Returns the first box with the unsaved title; if none was shown, an empty ShownBox makes
        // the icon and button checks fail.
        const ShownBox asked = [&] {
            for (qsizetype i = before; i < m_dialogs->shown.size(); ++i) {
                if (m_dialogs->shown.at(i).title == screens::RecordScreen::UnsavedTitle)
                    return m_dialogs->shown.at(i);
            }
            return ShownBox();
        }();
        QCOMPARE(asked.icon, Icon::Information);
        QCOMPARE(asked.buttons, Buttons::YesNoCancel);
        // The salary and THR screens name the employee; the others ask the plain question.
        if (form == u"FrmGaji"_s || form == u"FrmTHR"_s) {
            const QString name = db::qpegawai::view().find({m_nip})->namaPegawai;
            QVERIFY2(
                asked.text.startsWith(u"Data Penggajian Pegawai = "_s + name + u" Belum Disimpan...Apakah Data "_s),
                qPrintable(asked.text));
        } else {
            QCOMPARE(asked.text, screens::RecordScreen::UnsavedQuestion);
        }
        // After Cancel the screen stays visible with its text, and the main window stays the
        // current frame.
        QVERIFY(screen && screen->isVisible());
        QCOMPARE(screen->findChild<QLineEdit*>(typedBox)->text(), typed);
        QVERIFY(m_main && m_main->isVisible());
        QCOMPARE(frame::MainFrame::current(), static_cast<frame::MainFrame*>(m_main.data()));

        // Tidak: the work goes with the screen; logout and exit go on.
        close(screen, way, Answer::No);
        // Polls until the QPointer clears, giving the screen time to be destroyed through the
        // event loop.
        QTRY_VERIFY(!screen);
        // Logout and Exit must end with the main window gone or hidden; X and Tutup leave it open
        // with no sub-windows, as only one screen was opened.
        if (way == Way::Logout || way == Way::Exit)
            QVERIFY(!m_main || !m_main->isVisible());
        else
            QVERIFY(m_main->mdiArea()->subWindowList().isEmpty());
    }
};

PG_TEST(TestUnsavedWork)
#include "tst_unsavedwork.moc"
