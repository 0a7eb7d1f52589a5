/*
 * Drives the opening-figures screen end to end against the database. An employee with tax data and
 * three months of salary is set up, then the screen is filled by NIP and year. Saving is checked
 * twice: once with an amount that is refused, and once with amounts that are stored. Saving also
 * recomputes the year's statutory figures, which shows as December's yearly gross growing by
 * exactly the entered gross. The recompute button is then checked for its no-change message, and
 * for its refusal once December's payroll book is closed.
 */
#include "PayrollFixture.h"
#include "ScreenTestCase.h"
#include "TestRegistry.h"

#include "db/Employees.h"
#include "db/Payroll.h"
#include "db/Pengaturan.h"
#include "db/PeriodClose.h"
#include "db/TaxOpening.h"
#include "db/Users.h"
#include "payroll/FrmPajakAwal.h"
#include "payroll/SalaryPosting.h"
#include "payroll/StatutorySetup.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace pg;
using namespace pg::payroll;
using namespace Qt::StringLiterals;
namespace fx = pg::test::payroll;

// The opening figures entered on their screen: what the clerk types is read by the amount rule,
// stored with the year computed again, and refused with the clerk's words; "Hitung Ulang" says
// which months changed or why it was refused.
class TestFrmPajakAwal : public test::ScreenTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Fails the whole case unless the statutory table setup returns std::nullopt.
    void initTestCase() { QCOMPARE(siapkanTabelStatutory(), std::nullopt); }

    void openingFiguresTypedAndStored()
    {
        const fx::Employee employee;
        fx::addOrganisation();
        fx::addEmployee(employee);
        db::login::insert(u"BOS"_s, u"rahasia"_s, db::LevelManager);
        db::DataPajak pajak;
        pajak.nip = employee.nip;
        pajak.statusPtkp = u"TK/0"_s;
        pajak.npwp = u"012345678901000"_s;
        pajak.bpjsKesehatan = pajak.jht = pajak.jp = 1;
        db::pegawaiPajak::save(pajak);
        // The tax settings are saved under the manager login created just above.
        db::pengaturan::savePajak({true, 1}, u"BOS"_s);
        // Three salaries, October to December, give December a yearly gross to compare against
        // after the save.
        for (const QString& periode : {u"Oktober"_s, u"November"_s, u"Desember"_s})
            saveSalary(fx::salary(employee.nip, periode));
        // December's yearly gross before any opening figures exist; after the save it must equal
        // this value plus the opening gross.
        const qint64 december = db::gajiStatutory::find(employee.nip, u"Desember"_s, u"2024"_s)->brutoSetahun;

        FrmPajakAwal screen;
        screen.findChild<QLineEdit*>(u"txtNIP"_s)->setText(employee.nip);
        screen.findChild<QLineEdit*>(u"txtTahun"_s)->setText(u"2024"_s);
        // Loading by NIP and year fills in the name, which is checked so that the lookup is known
        // to work before anything is typed.
        QTest::mouseClick(screen.findChild<QPushButton*>(u"cmdTampil"_s), Qt::LeftButton);
        QCOMPARE(screen.findChild<QLineEdit*>(u"txtNama"_s)->text(), employee.nama);

        // A fraction is refused and nothing is stored.
        screen.findChild<QSpinBox*>(u"txtBulanAwal"_s)->setValue(9);
        screen.findChild<QLineEdit*>(u"txtBruto"_s)->setText(u"45.000.000,50"_s);
        QTest::mouseClick(screen.findChild<QPushButton*>(u"cmdSimpan"_s), Qt::LeftButton);
        // The refusal box must name the gross field; on failure the box's text is printed.
        QVERIFY2(m_dialogs->shown.constLast().text.contains(u"Penghasilan bruto"_s),
            qPrintable(m_dialogs->shown.constLast().text));
        QVERIFY(!db::pajakAwal::find(employee.nip, u"2024"_s));

        screen.findChild<QLineEdit*>(u"txtBruto"_s)->setText(u"45.000.000"_s);
        screen.findChild<QLineEdit*>(u"txtPPh21"_s)->setText(u"900000"_s);
        // Padded with spaces so that the check below proves the stored number is trimmed.
        screen.findChild<QLineEdit*>(u"txtNoBuktiSebelumnya"_s)->setText(u" 2400012345 "_s);
        QTest::mouseClick(screen.findChild<QPushButton*>(u"cmdSimpan"_s), Qt::LeftButton);
        verifyLastBox(u"Data awal tahun pajak tersimpan, dan BPJS dan PPh 21 tahun 2024 sudah dihitung ulang.."_s,
            Icon::Information);
        const std::optional<db::PajakAwal> stored = db::pajakAwal::find(employee.nip, u"2024"_s);
        QVERIFY(stored);
        QCOMPARE(stored->bulanAwal, 9);
        // The dotted 45.000.000 is read as forty-five million, not as a decimal.
        QCOMPARE(stored->bruto, 45'000'000);
        QCOMPARE(stored->pph21, 900'000);
        QCOMPARE(stored->noBuktiSebelumnya, u"2400012345"_s);
        // Traced: December's yearly gross before the save plus 45.000.000, so the save recomputed
        // the year.
        QCOMPARE(db::gajiStatutory::find(employee.nip, u"Desember"_s, u"2024"_s)->brutoSetahun, december + 45'000'000);

        // Nothing left to change; then, with the PTKP status changed and December closed, refused
        // with the month and who closed it.
        QTest::mouseClick(screen.findChild<QPushButton*>(u"cmdHitungUlang"_s), Qt::LeftButton);
        // Right after a save the recompute finds nothing to change.
        verifyLastBox(
            u"BPJS dan PPh 21 tahun 2024 pegawai %1 sudah sesuai; tidak ada yang berubah.."_s.arg(employee.nip),
            Icon::Information);
        // A new PTKP status gives the recompute something to change, so the refusal below comes
        // from the closed month and not from there being no change.
        pajak.statusPtkp = u"K/3"_s;
        db::pegawaiPajak::save(pajak);
        // Closes December's salary book as BOS; the refusal must name both the month and this
        // user.
        db::tutup::table().insert(
            {db::tutup::BukuGaji, u"Desember"_s, u"2024"_s, QString(), u"BOS"_s, u"2024-12-30T09:30:00"_s});
        QTest::mouseClick(screen.findChild<QPushButton*>(u"cmdHitungUlang"_s), Qt::LeftButton);
        const QString refused = m_dialogs->shown.constLast().text;
        QVERIFY2(refused.contains(u"Desember 2024"_s) && refused.contains(u"BOS"_s), qPrintable(refused));
    }
};

PG_TEST(TestFrmPajakAwal)
#include "tst_frmpajakawal.moc"
