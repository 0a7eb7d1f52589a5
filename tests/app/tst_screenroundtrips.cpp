#include "CountedLink.h"
#include "ScriptedDialogs.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "db/Connection.h"
#include "db/Database.h"
#include "db/Sql.h"
#include "employees/EmployeeScreens.h"
#include "loans/LoanScreens.h"
#include "payroll/PayrollScreens.h"
#include "reports/ReportPreview.h"
#include "reports/ReportScreens.h"
#include "reports/engine/ReportDocument.h"
#include "screens/MainFrame.h"
#include "shell/FrmUtama.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <functional>
#include <memory>

using namespace pg;
using namespace Qt::StringLiterals;

// How many times opening a screen, or a report's first page, waits for the server, counted by a
// proxy between the program and the server as a branch office's link would feel them.
class TestScreenRoundTrips : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDataDir> m_data;
    std::unique_ptr<test::ScriptedDialogs> m_dialogs;
    std::unique_ptr<test::CountedLink> m_link;
    QPointer<FrmUtama> m_main;

    qint64 roundTripsOf(const std::function<void()>& work) { return m_link->roundTripsOf(work); }

private Q_SLOTS:
    void initTestCase()
    {
        employees::registerScreens();
        loans::registerScreens();
        payroll::registerScreens();
        reports::registerScreens();
    }
    void init()
    {
        if (!test::onServer())
            QSKIP("a database file has no link");
        m_data = std::make_unique<test::TempDataDir>();
        m_dialogs = std::make_unique<test::ScriptedDialogs>();
        db::exec(u"INSERT INTO Kantor (IDKantor, NamaKantor, Alamat) VALUES ('KTR001', 'CABANG BANDUNG', 'JL. A')"_s);
        for (const QString& nip : {u"07230001"_s, u"07230002"_s, u"07230003"_s}) {
            db::exec(u"INSERT INTO Pegawai (NIP, NamaPegawai, StatusPegawai, IDKantor) VALUES (?, 'SITI RAHAYU', 'Tetap', "
                     "'KTR001')"_s,
                {nip});
            db::exec(u"INSERT INTO Gaji (NIP, Periode, Tahun, Kantor, GajiPokok) VALUES (?, 'Januari', '2024', "
                     "'CABANG BANDUNG', 3200000)"_s,
                {nip});
        }
        m_link = std::make_unique<test::CountedLink>();
        m_main = new FrmUtama;
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
    }
    void cleanup()
    {
        delete m_main;
        m_link.reset();
        m_dialogs.reset();
        m_data.reset();
    }

    // A screen opening asks for its connection again; the live one to the same server is kept
    // for free, and a changed choice of server or password signs in anew.
    void connectionKeptWhileTheChoiceHolds()
    {
        const QString shared = db::sharedConnectionName();
        QCOMPARE(roundTripsOf([] { db::BukaKoneksi(); }), 0);
        QCOMPARE(db::sharedConnectionName(), shared);

        db::useServerPassword(u"lain"_s);
        QVERIFY(roundTripsOf([] { db::BukaKoneksi(); }) > 0);
        QVERIFY(db::sharedConnectionName() != shared);

        const QString signedIn = db::sharedConnectionName();
        db::chooseDatabase(m_link->direct());
        db::BukaKoneksi();
        QVERIFY(db::sharedConnectionName() != signedIn);
        QSqlQuery employees = db::exec(u"SELECT COUNT(*) FROM Pegawai"_s);
        QVERIFY(employees.next());
        QCOMPARE(employees.value(0).toInt(), 3);
    }

    void screensOpenInFewRoundTrips_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("pegawai") << u"frmPegawai"_s;
        QTest::newRow("gaji") << u"FrmGaji"_s;
        QTest::newRow("pinjaman") << u"FrmPinjaman"_s;
        QTest::newRow("kasbon") << u"FrmKasbon"_s;
    }
    void screensOpenInFewRoundTrips()
    {
        QFETCH(QString, form);
        QPointer<QWidget> screen;
        const qint64 trips = roundTripsOf([&] {
            screen = frame::openScreen(form);
            QVERIFY(screen);
            QVERIFY(QTest::qWaitForWindowExposed(screen));
            QTest::qWait(100); // a list filled in pieces after the window shows
        });
        QVERIFY2(trips <= 5, qPrintable(QString::number(trips)));
    }

    // Today's count as a ceiling: the report's reads still go through Qt's driver, which
    // prepares, runs and drops each statement with values in a round trip apiece.
    void reportFirstPageRoundTrips()
    {
        QWidget* screen = frame::openScreen(u"TampilGaji"_s);
        QVERIFY(screen);
        screen->findChild<QComboBox*>(u"cmbPeriode"_s)->setEditText(u"Januari"_s);
        screen->findChild<QComboBox*>(u"cmbTahun"_s)->setEditText(u"2024"_s);
        QPointer<reports::ReportPreview> preview;
        const qint64 trips = roundTripsOf([&] {
            QTest::mouseClick(screen->findChild<QPushButton*>(u"cmdTampilkan"_s), Qt::LeftButton);
            QMdiSubWindow* shown = m_main->mdiArea()->activeSubWindow();
            QVERIFY(shown);
            preview = qobject_cast<reports::ReportPreview*>(shown->widget());
            QVERIFY(preview);
            QVERIFY(QTest::qWaitForWindowExposed(preview));
        });
        QCOMPARE(preview->document()->rowCount(), 3);
        QVERIFY2(trips <= 18, qPrintable(QString::number(trips)));
    }
};

PG_TEST(TestScreenRoundTrips)
#include "tst_screenroundtrips.moc"
