#include "ScreenUnderTest.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "core/Nip.h"
#include "employees/frmPegawai.h"
#include "payroll/FrmGajiMasal.h"
#include "payroll/FrmPrint.h"
#include "thr/FrmPrintTHR.h"

#include <QLineEdit>
#include <QTest>

using namespace pg;
using namespace Qt::StringLiterals;

// The NIP boxes take their length from their .ui files; the length of an NIP is declared once in
// code, and the forms must not let a longer or shorter one be typed.
class TestNipBoxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void boxesTakeAWholeNip_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("frmPegawai") << u"frmPegawai"_s;
        QTest::newRow("FrmGajiMasal") << u"FrmGajiMasal"_s;
        QTest::newRow("FrmPrint") << u"FrmPrint"_s;
        QTest::newRow("FrmPrintTHR") << u"FrmPrintTHR"_s;
    }
    void boxesTakeAWholeNip()
    {
        QFETCH(QString, screen);
        test::TempDataDir dir;
        QWidget* form = nullptr;
        if (screen == u"frmPegawai"_s)
            form = new employees::frmPegawai;
        else if (screen == u"FrmGajiMasal"_s)
            form = new payroll::FrmGajiMasal;
        else if (screen == u"FrmPrint"_s)
            form = new payroll::FrmPrint;
        else
            form = new thr::FrmPrintTHR;
        test::ScreenUnderTest s(form);
        QCOMPARE(s.get<QLineEdit>("txtNIP")->maxLength(), Nip::Length);
    }
};

PG_TEST(TestNipBoxes)
#include "tst_nipboxes.moc"
