/*
 * Drives a fresh main window per test the way a user would: menu actions are triggered or hub
 * buttons clicked, and the test checks which screen opens, whether it is a child window or a modal
 * one, its object name and caption, and the two status-bar panels before and after it closes.
 * Answers to message boxes, input boxes and file pickers are queued on m_dialogs before the action
 * that shows them, and verifyLastBox or m_dialogs->last() checks the box afterwards, so the order
 * is always answer, act, verify. All rows share the screens registered once in initTestCase and
 * the frame reached through the frame:: functions.
 */
#include "ScreenTestCase.h"
#include "TestRegistry.h"

#include "backup/BackupScreens.h"
#include "backup/ServerBackup.h"
#include "core/Clock.h"
#include "db/Database.h"
#include "db/Employees.h"
#include "db/Organisation.h"
#include "db/Sql.h"
#include "employees/EmployeeScreens.h"
#include "import/ImportScreens.h"
#include "loans/LoanScreens.h"
#include "payroll/PayrollScreens.h"
#include "payroll/calc/Periode.h"
#include "reports/ReportPreview.h"
#include "reports/ReportScreens.h"
#include "reports/engine/ReportDocument.h"
#include "screens/MainFrame.h"
#include "setup/SetupScreens.h"
#include "shell/FrmUtama.h"
#include "slips/SlipScreens.h"
#include "thr/ThrScreens.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

// The screens as the main window opens them: child windows with their status texts, the
// entries that ask first, and the hub's modal screens.
class TestSetupMenu : public ScreenTestCase
{
    Q_OBJECT

private:
    // Guarded pointer to the window built in init. It turns null if the window is destroyed, and
    // cleanup deletes it so every test starts without child windows.
    QPointer<FrmUtama> m_main;

    // Joins panel 1 and panel 2 with " / ", so "Ready" and "Kantor" give "Ready / Kantor", the
    // form every expected status string in the data tables uses.
    QString status() const { return frame::panel(1) + u" / "_s + frame::panel(2); }

private Q_SLOTS:
    // Runs once for the whole case, before the first init, so every row below can open the screens
    // of these modules by name or by menu entry.
    void initTestCase()
    {
        setup::registerScreens();
        employees::registerScreens();
        thr::registerScreens();
        loans::registerScreens();
        reports::registerScreens();
        backup::registerScreens();
        payroll::registerScreens();
        slips::registerScreens();
        importer::registerScreens();
    }
    void init()
    {
        // Each test runs between startTest and endTest; the window is built only after startTest.
        startTest();
        m_main = new FrmUtama;
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        // Puts "-" in both panels, so a screen that leaves the status bar alone shows as "- / -"
        // in the data rows instead of whatever the main window wrote on start.
        frame::setStatus(u"-"_s, u"-"_s);
    }
    void cleanup()
    {
        // Deleting the main window also takes its MDI child windows, by Qt parent ownership,
        // before endTest runs.
        delete m_main;
        endTest();
    }

    // Each row gives the name passed to openScreen, the expected title, the status right after
    // opening and after closing, and the object name of the button that closes the screen. Report
    // screens keep "- / -" both times, while setup screens write "Ready / ..." on open and "Ready
    // / Setup.." on close.
    void childWindows_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("closed");
        QTest::addColumn<QString>("closeButton");
        QTest::newRow("FrmKantor") << u"FrmKantor"_s << u"Setup - Kantor"_s << u"Ready / Kantor"_s
                                   << u"Ready / Setup.."_s << u"cmdTutup"_s;
        // The hub writes nothing on open; only its close writes panel 2.
        QTest::newRow("FrmSetup") << u"FrmSetup"_s << u"Setup Pegawai"_s << u"- / -"_s << u"- / Sistem Penggajian..."_s
                                  << u"cmdTutup"_s;
        QTest::newRow("FrmUser") << u"FrmUser"_s << u"Setup - User"_s << u"Ready / User"_s << u"Ready / Setup.."_s
                                 << u"cmdTutup"_s;
        QTest::newRow("FrmPassword") << u"FrmPassword"_s << u"Setup - Edit Password"_s << u"Ready / Password"_s
                                     << u"Ready / Setup.."_s << u"cmdTutup"_s;
        QTest::newRow("FrmPinjaman") << u"FrmPinjaman"_s << u"Form Pinjaman"_s << u"Ready / Pinjaman"_s
                                     << u"Ready / Setup.."_s << u"cmdTutup"_s;
        QTest::newRow("FrmKendaraan") << u"FrmKendaraan"_s << u"Form Kendaraan"_s << u"Ready / Kendaraan"_s
                                      << u"Ready / Setup.."_s << u"cmdTutup"_s;
        QTest::newRow("FrmKasbon") << u"FrmKasbon"_s << u"Form Kasbon"_s << u"Ready / Kasbon"_s << u"Ready / Setup.."_s
                                   << u"cmdTutup"_s;
        // The report screens leave the status bar as it is.
        QTest::newRow("TampilPegawai") << u"TampilPegawai"_s << u"Laporan Data Pegawai"_s << u"- / -"_s << u"- / -"_s
                                       << u"cmdTutup"_s;
        QTest::newRow("TampilMutPegawai")
            << u"TampilMutPegawai"_s << u"Laporan Data Mutasi Pegawai"_s << u"- / -"_s << u"- / -"_s << u"cmdTutup"_s;
        QTest::newRow("TampilGaji") << u"TampilGaji"_s << u"Laporan Gaji Pegawai"_s << u"- / -"_s << u"- / -"_s
                                    << u"cmdTutup"_s;
        QTest::newRow("TampilTHR") << u"TampilTHR"_s << u"Laporan THR Pegawai"_s << u"- / -"_s << u"- / -"_s
                                   << u"cmdTutup"_s;
        QTest::newRow("TampilBpjsPph21") << u"TampilBpjsPph21"_s << u"Laporan BPJS dan PPh 21"_s << u"- / -"_s
                                         << u"- / -"_s << u"cmdTutup"_s;
        QTest::newRow("FrmFileBank") << u"FrmFileBank"_s << u"File Transfer Gaji ke Bank"_s << u"- / -"_s << u"- / -"_s
                                     << u"cmdTutup"_s;
        QTest::newRow("TampilPinjaman") << u"TampilPinjaman"_s << u"Laporan Pinjaman / Kasbon"_s << u"- / -"_s
                                        << u"- / -"_s << u"cmdTutup"_s;
        QTest::newRow("TampilKendaraan") << u"TampilKendaraan"_s << u"Laporan Pinjaman Kendaraan"_s << u"- / -"_s
                                         << u"- / -"_s << u"cmdTutup"_s;
        // The backup screen closes with cmdBatal, but the test still expects that button to read
        // "&Tutup".
        QTest::newRow("FrmBackup") << u"FrmBackup"_s << u"Back Up Database"_s << u"- / -"_s << u"- / -"_s
                                   << u"cmdBatal"_s;
        QTest::newRow("FrmRestore") << u"FrmRestore"_s << u"Restore Database"_s << u"- / -"_s << u"- / -"_s
                                    << u"cmdTutup"_s;
        QTest::newRow("FrmTutupPeriode") << u"FrmTutupPeriode"_s << u"Tutup Periode"_s << u"- / -"_s << u"- / -"_s
                                         << u"cmdTutup"_s;
        // The menu entry writes the status bar of the employee screen (below), not the screen.
        QTest::newRow("frmPegawai") << u"frmPegawai"_s << u"Data Pegawai"_s << u"- / -"_s << u"Ready / Master.."_s
                                    << u"cmdTutup"_s;
        // The print screens, like the employee screen above, write the status bar only when they
        // close.
        QTest::newRow("FrmPrint") << u"FrmPrint"_s << u"Print - Gaji Pegawai"_s << u"- / -"_s << u"Ready / Master"_s
                                  << u"cmdTutup"_s;
        QTest::newRow("FrmPrintTHR") << u"FrmPrintTHR"_s << u"Proses - Print THR Pegawai"_s << u"- / -"_s
                                     << u"Ready / Master"_s << u"cmdTutup"_s;
        QTest::newRow("FrmSlipPassword") << u"FrmSlipPassword"_s << u"Slip PDF Ber-password"_s << u"- / -"_s
                                         << u"- / -"_s << u"cmdTutup"_s;
    }
    void childWindows()
    {
        QFETCH(QString, form);
        QFETCH(QString, caption);
        QFETCH(QString, opened);
        QFETCH(QString, closed);
        QFETCH(QString, closeButton);
        // Guarded so the test can see the screen being destroyed after the close click.
        QPointer<QWidget> screen = frame::openScreen(form);
        QVERIFY(screen);
        QCOMPARE(screen->objectName(), form);
        // The screen must sit inside a QMdiSubWindow, that is, a child window of the main window's
        // MDI area, not a top-level window.
        QVERIFY(qobject_cast<QMdiSubWindow*>(screen->parentWidget()));
        QCOMPARE(screen->windowTitle(), caption);
        QCOMPARE(status(), opened);
        // A second open with the same name must return the widget already shown, not build
        // another.
        QCOMPARE(frame::openScreen(form), screen.data()); // opened once

        auto* close = screen->findChild<QPushButton*>(closeButton);
        QCOMPARE(close->text(), u"&Tutup"_s);
        QTest::mouseClick(close, Qt::LeftButton);
        // The close may only finish once events are processed, so the check polls until the
        // guarded pointer is null.
        QTRY_VERIFY(!screen);
        // The sub-window frame must go as well, not only the screen inside it.
        QVERIFY(m_main->mdiArea()->subWindowList().isEmpty());
        QCOMPARE(status(), closed);
    }

    // The entries that first ask whether to work in bulk.
    void entriesWithAQuestion_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("question");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("closed");
        // The same entry, mnuSlip, opens FrmGaji on No and FrmGajiMasal on Yes; both rows expect
        // the same status on opening and closing.
        QTest::newRow("Proses &Gaji, No")
            << u"mnuSlip"_s << u"Apakah anda akan memproses gaji masal ?"_s << Answer::No << u"FrmGaji"_s
            << u"Proses - Gaji Pegawai"_s << u"Ready.. / Entry Slip Gaji Pegawai.."_s << u"Ready / Master"_s;
        QTest::newRow("Proses &Gaji, Yes")
            << u"mnuSlip"_s << u"Apakah anda akan memproses gaji masal ?"_s << Answer::Yes << u"FrmGajiMasal"_s
            << u"Proses Masal Gaji Pegawai"_s << u"Ready.. / Entry Slip Gaji Pegawai.."_s << u"Ready / Master"_s;
        QTest::newRow("Proses THR, No") << u"mnuTHR"_s << u"Apakah anda akan memproses THR masal ?"_s << Answer::No
                                        << u"FrmTHR"_s << u"Proses - THR Pegawai"_s
                                        << u"Ready.. / Entry Slip THR Pegawai.."_s << u"Ready / Master"_s;
    }
    void entriesWithAQuestion()
    {
        QFETCH(QString, entry);
        QFETCH(QString, question);
        QFETCH(Answer, answer);
        QFETCH(QString, form);
        QFETCH(QString, caption);
        QFETCH(QString, opened);
        QFETCH(QString, closed);
        // The question is shown from within trigger, so its answer has to be queued first.
        m_dialogs->answer(question, answer);
        m_main->findChild<QAction*>(entry)->trigger();
        // Checks that the box just answered had this text, the question icon, the title "Informasi
        // System" and Yes and No buttons.
        verifyLastBox(question, Icon::Question, u"Informasi System"_s, Buttons::YesNo);

        // The screen chosen by the answer is the active child window.
        QMdiSubWindow* child = m_main->mdiArea()->activeSubWindow();
        QVERIFY(child);
        QPointer<QWidget> screen = child->widget();
        QCOMPARE(screen->objectName(), form);
        QCOMPARE(screen->windowTitle(), caption);
        QCOMPARE(status(), opened);

        QTest::mouseClick(screen->findChild<QPushButton*>(u"cmdTutup"_s), Qt::LeftButton);
        QTRY_VERIFY(!screen);
        QCOMPARE(status(), closed);
    }

    // The menu entries of the loan screens; "Kasbon" asks first and opens the advance screen on No.
    void menuEntriesOpenTheLoanScreens_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("statusAfter");
        QTest::newRow("mnuPinjaman") << u"mnuPinjaman"_s << u"FrmPinjaman"_s << u"Ready / Pinjaman"_s;
        QTest::newRow("mnuKendaraan") << u"mnuKendaraan"_s << u"FrmKendaraan"_s << u"Ready / Kendaraan"_s;
        QTest::newRow("mnuKasbon") << u"mnuKasbon"_s << u"FrmKasbon"_s << u"Ready.. / Entry Kasbon Pegawai.."_s;
    }
    void menuEntriesOpenTheLoanScreens()
    {
        QFETCH(QString, entry);
        QFETCH(QString, form);
        QFETCH(QString, statusAfter);
        // Only the Kasbon entry asks. Answered No, it opens FrmKasbon with "Ready.. / Entry Kasbon
        // Pegawai..", unlike the "Ready / Kasbon" that childWindows sees when the screen is opened
        // by name.
        if (form == u"FrmKasbon"_s)
            m_dialogs->answer(u"Apakah anda akan memproses Kasbon masal ?"_s, Answer::No);
        auto* action = m_main->findChild<QAction*>(entry);
        QVERIFY(action);
        action->trigger();
        // Exactly one child window shows that the entry opened its screen and nothing else.
        const QList<QMdiSubWindow*> windows = m_main->mdiArea()->subWindowList();
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows.first()->widget()->objectName(), form);
        QCOMPARE(status(), statusAfter);
    }

    // The mass payroll of an office whose lines are gone by the time its list is built sends the
    // user to the salary import.
    void massPayrollWithoutLinesOpensTheImport()
    {
        // When no module knows a screen of this name, a plain QWidget is registered under it; the
        // test only checks the name of the screen that opens.
        if (!frame::hasScreen(u"FrmImportGaji"_s))
            frame::registerScreen(u"FrmImportGaji"_s, [] { return new QWidget; });
        // One pending line for the current period, with the period and year taken from today's
        // date, gives the office list of the mass screen exactly one entry (checked just below).
        db::exec(u"INSERT INTO Gaji_temp (NIP, Periode, Tahun, Kantor) VALUES ('07230001', ?, ?, 'KANTOR PUSAT')"_s,
            {payroll::Periode::of(Clock::today()).bulan(), payroll::Periode::of(Clock::today()).tahun()});
        m_dialogs->answer(u"Apakah anda akan memproses gaji masal ?"_s, Answer::Yes);
        m_main->findChild<QAction*>(u"mnuSlip"_s)->trigger();
        QWidget* screen = m_main->mdiArea()->activeSubWindow()->widget();
        QCOMPARE(screen->objectName(), u"FrmGajiMasal"_s);
        auto* offices = screen->findChild<QComboBox*>(u"cmbKantor"_s);
        QCOMPARE(offices->count(), 1);
        offices->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt emits only on a user's choice, so the
        // signal is emitted by hand to run what the screen ties to picking an office.
        emit offices->activated(0);
        // The pending lines are removed after the office list is built and before cmdMulai, which
        // is the case this test is named for.
        db::exec(u"DELETE FROM Gaji_temp"_s);
        QTest::mouseClick(screen->findChild<QPushButton*>(u"cmdMulai"_s), Qt::LeftButton);
        // The start first shows an information box, after which the import screen is the active
        // child window.
        verifyLastBox(u"Data tidak ditemukan"_s, Icon::Information);
        QCOMPARE(m_main->mdiArea()->activeSubWindow()->widget()->objectName(), u"FrmImportGaji"_s);
    }

    // A report opens in a maximised child window beside its screen; closed, it gives the screen
    // its own size back.
    void reportPreviewInTheMainWindow()
    {
        // One office, one employee and one January 2024 salary row make the report hold exactly
        // one row.
        db::exec(u"INSERT INTO Kantor (IDKantor, NamaKantor, Alamat) VALUES ('KTR001', 'CABANG BANDUNG', 'JL. A')"_s);
        db::exec(u"INSERT INTO Pegawai (NIP, NamaPegawai, StatusPegawai, IDKantor) VALUES "
                 "('07230001', 'SITI RAHAYU', 'Tetap', 'KTR001')"_s);
        db::exec(u"INSERT INTO Gaji (NIP, Periode, Tahun, Kantor, GajiPokok) VALUES "
                 "('07230001', 'Januari', '2024', 'CABANG BANDUNG', 3200000)"_s);
        // A second screen opened first, so after the preview there are three child windows:
        // TampilPegawai, TampilGaji and the preview.
        QWidget* other = frame::openScreen(u"TampilPegawai"_s);
        QVERIFY(other);
        auto* otherFrame = qobject_cast<QMdiSubWindow*>(other->parentWidget());
        QWidget* screen = frame::openScreen(u"TampilGaji"_s);
        QVERIFY(screen);
        auto* screenFrame = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
        // The period "Januari" and year "2024" are the ones of the inserted salary row.
        screen->findChild<QComboBox*>(u"cmbPeriode"_s)->setEditText(u"Januari"_s);
        screen->findChild<QComboBox*>(u"cmbTahun"_s)->setEditText(u"2024"_s);
        QTest::mouseClick(screen->findChild<QPushButton*>(u"cmdTampilkan"_s), Qt::LeftButton);

        QMdiSubWindow* previewFrame = m_main->mdiArea()->activeSubWindow();
        QVERIFY(previewFrame);
        // Guarded so the test can wait for the preview to be destroyed after its close click.
        QPointer<reports::ReportPreview> preview = qobject_cast<reports::ReportPreview*>(previewFrame->widget());
        QVERIFY(preview);
        QCOMPARE(preview->windowTitle(), u"Laporan Gaji Pegawai"_s);
        QVERIFY(previewFrame->isMaximized());
        QCOMPARE(preview->document()->rowCount(), 1);
        QCOMPARE(m_main->mdiArea()->subWindowList().size(), 3);

        // Closed, the preview hands back to the screen that asked for it.
        QTest::mouseClick(preview->findChild<QPushButton*>(u"cmdTutup"_s), Qt::LeftButton);
        QTRY_VERIFY(!preview);
        // The list is compared in order, so the two screens must remain in the order they were
        // opened.
        QCOMPARE(m_main->mdiArea()->subWindowList(), (QList<QMdiSubWindow*>{otherFrame, screenFrame}));
        // Activating the screen and restoring its size happen through events, hence the polling
        // checks.
        QTRY_COMPARE(m_main->mdiArea()->activeSubWindow(), screenFrame);
        QTRY_VERIFY(!screenFrame->isMaximized());
        QVERIFY(!otherFrame->isMaximized());
        QVERIFY(screen->isVisible());
    }

    // The import screens from their menu entries; "Kasbon" and "Proses THR" ask first whether to
    // work in bulk, and Yes opens the import.
    void importScreens_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("closed");
        // An empty question means the entry asks nothing and no answer is queued. The Kasbon and
        // Proses THR rows answer Yes, which opens the import; the earlier tests answer No and get
        // the entry screens.
        QTest::newRow("Import Gaji") << u"mnuImportGaji"_s << QString() << u"FrmImportGaji"_s
                                     << u"Ready / Import Gaji"_s << u"Ready / Setup.."_s;
        QTest::newRow("Import Rekening") << u"mnuImportRekening"_s << QString() << u"FrmImportRekening"_s
                                         << u"Ready / Import Rekening"_s << u"Ready / Utama"_s;
        QTest::newRow("Kasbon") << u"mnuKasbon"_s << u"Apakah anda akan memproses Kasbon masal ?"_s
                                << u"FrmImportKasbon"_s << u"Ready.. / Entry Kasbon Pegawai.."_s << u"Ready / Utama"_s;
        QTest::newRow("Proses THR") << u"mnuTHR"_s << u"Apakah anda akan memproses THR masal ?"_s << u"FrmImportTHR"_s
                                    << u"Ready.. / Entry Slip THR Pegawai.."_s << u"Ready / Utama"_s;
    }
    void importScreens()
    {
        QFETCH(QString, entry);
        QFETCH(QString, question);
        QFETCH(QString, form);
        QFETCH(QString, opened);
        QFETCH(QString, closed);
        if (!question.isEmpty())
            m_dialogs->answer(question, Answer::Yes);
        auto* action = m_main->findChild<QAction*>(entry);
        QVERIFY(action);
        // The entry must already be enabled in a fresh main window; no test here turns it on.
        QVERIFY(action->isEnabled());
        action->trigger();

        QPointer<QMdiSubWindow> sub = m_main->mdiArea()->activeSubWindow();
        QVERIFY(sub);
        QPointer<QWidget> screen = sub->widget();
        QCOMPARE(screen->objectName(), form);
        // All four import screens share the caption "Import Data" and close with cmdClose.
        QCOMPARE(screen->windowTitle(), u"Import Data"_s);
        QCOMPARE(status(), opened);

        QTest::mouseClick(screen->findChild<QPushButton*>(u"cmdClose"_s), Qt::LeftButton);
        QTRY_VERIFY(!screen);
        QVERIFY(m_main->mdiArea()->subWindowList().isEmpty());
        QCOMPARE(status(), closed);
    }

    // "&Data Pegawai": "Load.." while the screen opens, then "Ready.." and "Entry Pegawai"; a
    // fixed window without minimize and maximize buttons.
    void dataPegawaiEntry()
    {
        auto* entry = m_main->findChild<QAction*>(u"mnuPegawai"_s);
        QVERIFY(entry);
        QCOMPARE(entry->text(), u"&Data Pegawai"_s);
        // Turned on by hand, so the trigger below does not depend on the entry's state when the
        // window starts.
        entry->setEnabled(true);
        entry->trigger();
        QMdiSubWindow* sub = m_main->mdiArea()->activeSubWindow();
        QVERIFY(sub);
        QCOMPARE(sub->widget()->objectName(), u"frmPegawai"_s);
        QCOMPARE(status(), u"Ready.. / Entry Pegawai"_s);
        // Neither the minimize nor the maximize hint may be set, while the close hint must be.
        QVERIFY(!(sub->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(sub->windowFlags() & Qt::WindowCloseButtonHint);
        // Equal minimum and maximum sizes keep the screen at one fixed size.
        QCOMPARE(sub->widget()->minimumSize(), sub->widget()->maximumSize());
    }

    // The restore closes the connection every screen reads and saves on: it waits until the
    // other screens are closed.
    void restoreWaitsForTheOtherScreens()
    {
        // The temporary folder and the backup in it are removed when the test ends.
        QTemporaryDir folder;
        // A backup of the engine the program works on: a copy of the file, or a server's dump.
        QString backup;
        // serverOf gives settings only for a connection to a server. In that case the backup is a
        // dump made with them, and otherwise it is a new database file created at the path.
        if (const std::optional<db::ConnectionSettings> server = ::pg::backup::server::serverOf(db::connection())) {
            backup = folder.filePath(u"penggajian-Kam.dump"_s);
            const ::pg::backup::server::DumpResult dumped = ::pg::backup::server::dump(*server, backup);
            QVERIFY2(dumped.done, qPrintable(dumped.reason + u' ' + dumped.detail));
        } else {
            backup = folder.filePath(u"BackUp_01-Agu-2024_QLV.Mdb"_s);
            db::createDatabase(backup);
        }
        // A second open screen, so the restore has another window to wait for.
        QPointer<QWidget> other = frame::openScreen(u"FrmBackup"_s);
        QVERIFY(other);
        auto* entry = m_main->findChild<QAction*>(u"mnuRestore"_s);
        QVERIFY(entry);
        entry->setEnabled(true);
        entry->trigger();
        QMdiSubWindow* sub = m_main->mdiArea()->activeSubWindow();
        QVERIFY(sub);
        QWidget* restore = sub->widget();
        QCOMPARE(restore->objectName(), u"FrmRestore"_s);

        // Queues the file the picker titled "Pilih File Backup" returns once cmdPilih opens it.
        m_dialogs->answerFile(u"Pilih File Backup"_s, backup);
        restore->findChild<QPushButton*>(u"cmdPilih"_s)->click();
        restore->findChild<QPushButton*>(u"cmdRestore"_s)->click();
        // The first attempt is refused while the backup screen is still open.
        verifyLastBox(
            u"Tutup dulu layar yang lain sebelum me-restore database."_s, Icon::Information, u"Restore Database"_s);

        // The backup screen's sub-window is closed, and the test polls until only the restore's
        // window is left.
        qobject_cast<QMdiSubWindow*>(other->parentWidget())->close();
        QTRY_COMPARE(m_main->mdiArea()->subWindowList().size(), 1);
        // The second attempt reaches the confirmation, titled "Restore Database"; it is answered
        // No, and its text is checked by prefix only.
        m_dialogs->answer(u"Restore Database"_s, Answer::No);
        restore->findChild<QPushButton*>(u"cmdRestore"_s)->click();
        QVERIFY(m_dialogs->last().text.startsWith(u"Database akan diganti dengan backup "_s));
    }

    // Each row gives the hub button, the modal screen's object name, its caption and the text
    // panel 2 must show while it is up; Command1 opens frmTunjangan.
    void hubOpensModalScreens_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("panel2");
        QTest::newRow("cmdBagian") << u"cmdBagian"_s << u"FrmBagian"_s << u"Setup - Bagian"_s << u"Bagian"_s;
        QTest::newRow("cmdGolongan") << u"cmdGolongan"_s << u"frmGolongan"_s << u"Setup - Golongan"_s << u"Golongan"_s;
        QTest::newRow("Command1") << u"Command1"_s << u"frmTunjangan"_s << u"Setup - Jabatan"_s << u"Jabatan"_s;
    }
    // The opening figures are payroll's screen: the hub's button opens it as a child window, and
    // a second click brings the same one forward.
    void hubOpensTheOpeningFigures()
    {
        // The hub is opened as a child window before its button can be clicked.
        QWidget* hub = frame::openScreen(u"FrmSetup"_s);
        QVERIFY(hub);
        QTest::mouseClick(hub->findChild<QPushButton*>(u"cmdPajakAwal"_s), Qt::LeftButton);
        // Fetches the screen by name; childWindows shows that openScreen hands back an already
        // open screen rather than building a second one.
        QWidget* opened = frame::openScreen(u"FrmPajakAwal"_s);
        QVERIFY(opened);
        QCOMPARE(opened->objectName(), u"FrmPajakAwal"_s);
        QVERIFY(opened->isVisible());
        QCOMPARE(status(), u"Ready / Awal Tahun Pajak"_s);
    }

    // The employee screen's "Kartu Gaji" opens the reports' card of the employee shown, as a
    // child window; another employee's is shown in the same window, not a second one.
    void employeeScreenOpensThePayCard()
    {
        // One office and two employees in it, so the employee screen can look up either NIP.
        db::kantor::insert({u"KTR001"_s, u"KANTOR PUSAT"_s, {}});
        for (const auto& [nip, nama] :
            {std::pair{u"07230001"_s, u"SITI RAHAYU"_s}, {u"07230002"_s, u"BUDI SANTOSO"_s}}) {
            db::Pegawai row;
            row.nip = nip;
            row.namaPegawai = nama;
            row.idKantor = u"KTR001"_s;
            row.statusPegawai = u"Tetap"_s;
            db::pegawai::insert(row);
        }
        QWidget* pegawai = frame::openScreen(u"frmPegawai"_s);
        QVERIFY(pegawai);
        auto* kartu = pegawai->findChild<QPushButton*>(u"cmdKartuGaji"_s);
        QVERIFY(kartu);
        // The card button stays disabled until an employee has been found.
        QVERIFY(!kartu->isEnabled());
        // Queues the NIP for the search's input box, clicks cmdFind, expects the card button to be
        // enabled, then clicks it.
        const auto show = [&](const QString& nip) {
            m_dialogs->answerInput(u"Masukkan NIP yang akan di cari.."_s, nip);
            QTest::mouseClick(pegawai->findChild<QPushButton*>(u"cmdFind"_s), Qt::LeftButton);
            QVERIFY(kartu->isEnabled());
            QTest::mouseClick(kartu, Qt::LeftButton);
        };
        show(u"07230001"_s);
        QWidget* opened = frame::openScreen(u"FrmKartuGaji"_s);
        QVERIFY(opened);
        QCOMPARE(opened->findChild<QLabel*>(u"lblNIP"_s)->text(), u"07230001"_s);
        QCOMPARE(opened->findChild<QLabel*>(u"lblNama"_s)->text(), u"SITI RAHAYU"_s);

        // Brings the employee screen forward again, which openScreen returns rather than rebuilds,
        // before the second NIP is looked up.
        frame::openScreen(u"frmPegawai"_s);
        show(u"07230002"_s);
        QCOMPARE(frame::openScreen(u"FrmKartuGaji"_s), opened);
        QCOMPARE(opened->findChild<QLabel*>(u"lblNama"_s)->text(), u"BUDI SANTOSO"_s);
        // Counts the child windows that hold a card; after two lookups there must still be exactly
        // one.
        int cards = 0;
        for (QMdiSubWindow* sub : frame::mdiArea()->subWindowList())
            cards += sub->widget() && sub->widget()->objectName() == u"FrmKartuGaji"_s ? 1 : 0;
        QCOMPARE(cards, 1);
    }

    void hubOpensModalScreens()
    {
        QFETCH(QString, button);
        QFETCH(QString, form);
        QFETCH(QString, caption);
        QFETCH(QString, panel2);
        QWidget* hub = frame::openScreen(u"FrmSetup"_s);
        QVERIFY(hub);

        QString seen;
        bool modal = false;
        // A zero-delay timer fires only once the event loop runs, which is inside the modal loop
        // the button click starts. There it records the modal screen's name, caption and status
        // and closes it, so the click can return. With no modal screen it leaves seen empty, and
        // the comparison below fails.
        QTimer::singleShot(0, this, [&] {
            QWidget* screen = QApplication::activeModalWidget();
            if (!screen)
                return;
            seen = screen->objectName() + u'|' + screen->windowTitle() + u'|' + status();
            modal = screen->isWindow() && screen->windowModality() == Qt::ApplicationModal;
            QTest::mouseClick(screen->findChild<QPushButton*>(u"cmdTutup"_s), Qt::LeftButton);
        });
        QTest::mouseClick(hub->findChild<QPushButton*>(button), Qt::LeftButton);

        // For the cmdBagian row this is "FrmBagian|Setup - Bagian|Ready / Bagian".
        QCOMPARE(seen, form + u'|' + caption + u"|Ready / "_s + panel2);
        QVERIFY(modal);
        // After the modal screen closes, panel 2 is back to "Setup.." and no modal window remains.
        QCOMPARE(status(), u"Ready / Setup.."_s);
        QVERIFY(!QApplication::activeModalWidget());
    }
};

PG_TEST(TestSetupMenu)
#include "tst_menu.moc"
