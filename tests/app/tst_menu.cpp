#include "ScreenTestCase.h"
#include "TestRegistry.h"

#include "backup/BackupScreens.h"
#include "screens/MainFrame.h"
#include "setup/SetupScreens.h"
#include "shell/FrmUtama.h"
#include "thr/ThrScreens.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

// The screens as the main window opens them: child windows with their status texts, the
// entries that ask first, and the hub's modal screens.
class TestSetupMenu : public ScreenTestCase
{
    Q_OBJECT

private:
    QPointer<FrmUtama> m_main;

    QString status() const { return frame::panel(1) + u" / "_s + frame::panel(2); }

private Q_SLOTS:
    void initTestCase()
    {
        setup::registerScreens();
        thr::registerScreens();
        backup::registerScreens();
    }
    void init()
    {
        startTest();
        m_main = new FrmUtama;
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        frame::setStatus(u"-"_s, u"-"_s);
    }
    void cleanup()
    {
        delete m_main;
        endTest();
    }

    void childWindows_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("closed");
        QTest::addColumn<QString>("closeButton");
        QTest::newRow("FrmKantor") << u"FrmKantor"_s << u"Setup - Kantor"_s << u"Ready / Kantor"_s
                                   << u"Ready / Setup.."_s << u"cmdTutup"_s;
        QTest::newRow("FrmSetup") << u"FrmSetup"_s << u"Setup Pegawai"_s << u"- / -"_s << u"- / Sistem Penggajian..."_s
                                  << u"cmdTutup"_s;
        QTest::newRow("FrmUser") << u"FrmUser"_s << u"Setup - User"_s << u"Ready / User"_s << u"Ready / Setup.."_s
                                 << u"cmdTutup"_s;
        QTest::newRow("FrmPassword") << u"FrmPassword"_s << u"Setup - Edit Password"_s << u"Ready / Password"_s
                                     << u"Ready / Setup.."_s << u"cmdTutup"_s;
        QTest::newRow("FrmBackup") << u"FrmBackup"_s << u"Back Up Database"_s << u"- / -"_s << u"- / -"_s
                                   << u"cmdBatal"_s;
    }
    void childWindows()
    {
        QFETCH(QString, form);
        QFETCH(QString, caption);
        QFETCH(QString, opened);
        QFETCH(QString, closed);
        QFETCH(QString, closeButton);
        QPointer<QWidget> screen = frame::openScreen(form);
        QVERIFY(screen);
        QCOMPARE(screen->objectName(), form);
        QVERIFY(qobject_cast<QMdiSubWindow*>(screen->parentWidget()));
        QCOMPARE(screen->windowTitle(), caption);
        QCOMPARE(status(), opened);
        QCOMPARE(frame::openScreen(form), screen.data()); // opened once

        auto* close = screen->findChild<QPushButton*>(closeButton);
        QCOMPARE(close->text(), u"&Tutup"_s);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(!screen);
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
        m_dialogs->answer(question, answer);
        m_main->findChild<QAction*>(entry)->trigger();
        verifyLastBox(question, Icon::Question, u"Informasi System"_s, Buttons::YesNo);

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
        QTimer::singleShot(0, this, [&] {
            QWidget* screen = QApplication::activeModalWidget();
            if (!screen)
                return;
            seen = screen->objectName() + u'|' + screen->windowTitle() + u'|' + status();
            modal = screen->isWindow() && screen->windowModality() == Qt::ApplicationModal;
            QTest::mouseClick(screen->findChild<QPushButton*>(u"cmdTutup"_s), Qt::LeftButton);
        });
        QTest::mouseClick(hub->findChild<QPushButton*>(button), Qt::LeftButton);

        QCOMPARE(seen, form + u'|' + caption + u"|Ready / "_s + panel2);
        QVERIFY(modal);
        QCOMPARE(status(), u"Ready / Setup.."_s);
        QVERIFY(!QApplication::activeModalWidget());
    }
};

PG_TEST(TestSetupMenu)
#include "tst_menu.moc"
