/*
 * Tests one employee's yearly pay card: the data kartuGaji::baca reads, the printed card, and the
 * card on screen. Before each test, init writes one company: SITI's 2024 salaries, statutory rows,
 * THR, loans and advances, plus rows that must stay out of that card, namely her 2023 salary and
 * BUDI's 2024 pay. The asserted figures are sums over those rows, so changing an amount in
 * company() changes several expectations. The screen tests drive FrmKartuGaji through
 * ScreenUnderTest and answer its file dialog through the fixture's m_dialogs.
 */
#include "PdfText.h"
#include "ReportFixture.h"
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "db/Payroll.h"
#include "db/Sql.h"
#include "printing/LinePrinter.h"
#include "printing/TextCapture.h"
#include "reports/FrmKartuGaji.h"
#include "reports/KartuGaji.h"

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace pg;
using namespace pg::reports;
using namespace pg::test::reports;
using namespace Qt::StringLiterals;

namespace {

const QString Siti = u"07230001"_s;
const QString Bandung = u"CABANG BANDUNG"_s;

db::GajiStatutory statutory(const QString& periode, qint64 bruto, qint64 pph21)
{
    db::GajiStatutory row;
    row.nip = Siti;
    row.periode = periode;
    row.tahun = u"2024"_s;
    row.kantor = Bandung;
    row.statusPtkp = u"TK/0"_s;
    row.kategoriTer = u"A"_s;
    row.tarifTer = u"0.015"_s;
    row.bruto = bruto;
    row.kesehatanPekerja = 50'000;
    row.jhtPekerja = 100'000;
    row.jpPekerja = 50'000;
    row.kesehatanPemberi = 200'000;
    row.jhtPemberi = 185'000;
    row.jpPemberi = 100'000;
    row.jkkPemberi = 12'000;
    row.jkmPemberi = 15'000;
    row.pph21 = pph21;
    return row;
}

// SITI's 2024, and what must stay out of it:
//
// January: 5.000.000 base and 500.000 allowance; 200.000 of her loan and 100.000 of January's
// advance deducted: 5.200.000 paid. February: 5.000.000; 200.000 loan and 150.000 vehicle loan:
// 4.650.000 paid. Both months with BPJS (200.000 hers, 512.000 the company's) and PPh 21 (80.000,
// 70.000). March: her THR of 4.000.000 paid without a salary, 100.000 PPh 21 on it.
// A loan of 2.400.000 and a vehicle loan of 6.000.000 taken in 2024; a loan of 2023 still
// deducted in 2024 (listed, not new) and one of 2023 paid off before (not listed). January's
// advance cleared (100.000), February's still owed (250.000).
// Elsewhere: her 2023 salary, and BUDI's 2024 salary, THR, loan and advance.
void company()
{
    office(u"KTR002"_s, Bandung);
    employee(Siti, u"SITI RAHAYU"_s, u"KTR002"_s);
    employee(u"07230002"_s, u"BUDI SANTOSO"_s, u"KTR002"_s);

    // Deductions: IuranKoperasi, PotonganKoperasi, JPK, Pinjaman, Kasbon, PotonganKendaraan.
    salary(Siti, u"Januari"_s, u"2024"_s, Bandung, {5'000'000, 500'000}, {0, 0, 0, 200'000, 100'000});
    // The sixth position is the vehicle loan deduction, so February deducts 200.000 + 150.000 =
    // 350.000 and pays 4.650.000.
    salary(Siti, u"Februari"_s, u"2024"_s, Bandung, {5'000'000}, {0, 0, 0, 200'000, 0, 150'000});
    // January's bruto of 5.827.000 equals the 5.500.000 income plus the company's 200.000,
    // 100.000, 12.000 and 15.000 parts (327.000); February's 5.327.000 is 5.000.000 plus the same
    // 327.000.
    db::gajiStatutory::insert(statutory(u"Januari"_s, 5'827'000, 80'000));
    db::gajiStatutory::insert(statutory(u"Februari"_s, 5'327'000, 70'000));
    // March's row carries the THR alone: its bruto is the 4.000.000 THR and every BPJS part is
    // zero, so it adds nothing to the year's BPJS totals.
    db::GajiStatutory maret = statutory(u"Maret"_s, 4'000'000, 100'000);
    maret.thr = 4'000'000;
    maret.kesehatanPekerja = maret.jhtPekerja = maret.jpPekerja = 0;
    maret.kesehatanPemberi = maret.jhtPemberi = maret.jpPemberi = maret.jkkPemberi = maret.jkmPemberi = 0;
    db::gajiStatutory::insert(maret);
    // The THR record; its last argument is the 14 that the card reads back as lamaKerja.
    allowance(Siti, u"SITI RAHAYU"_s, Bandung, 4'000'000, 4'000'000, u"Maret"_s, u"2024"_s, 14);

    // PJM-0003 is taken in 2024 and is the only loan counted as new, so pinjamanBaru is its
    // 2.400.000.
    loan(u"PJM-0003"_s, Siti, u"Januari"_s, u"2024"_s, 2'400'000, 12, 2'000'000);
    // This 2023 loan reaches the 2024 card only through the January instalment recorded below, and
    // is marked as not new.
    loan(u"PJM-0001"_s, Siti, u"Oktober"_s, u"2023"_s, 1'200'000, 6, 400'000);
    instalment(u"Pot_Pinjaman"_s, u"PJM-0001"_s, Siti, u"Januari"_s, u"2024"_s, 200'000, 400'000);
    // PJM-0002 has nothing left and no 2024 instalment, so it appears only on the 2023 card.
    loan(u"PJM-0002"_s, Siti, u"Maret"_s, u"2023"_s, 600'000, 3, 0);
    vehicleLoan(u"KDR-0001"_s, Siti, u"Februari"_s, u"2024"_s, 6'000'000, 40, 5'850'000);
    // January's advance has nothing left; the 100.000 deduction recorded against it below is what
    // it cleared.
    advance(Siti, u"Januari"_s, u"2024"_s, 0);
    db::potKasbon::insert({Siti, u"Januari"_s, u"2024"_s, u"Januari"_s, u"2024"_s, 100'000});
    advance(Siti, u"Februari"_s, u"2024"_s, 250'000);

    // From here on every row belongs to another year or another employee and must leave SITI's
    // 2024 figures unchanged.
    salary(Siti, u"Desember"_s, u"2023"_s, Bandung, {3'000'000});
    salary(u"07230002"_s, u"Januari"_s, u"2024"_s, Bandung, {9'000'000});
    allowance(u"07230002"_s, u"BUDI SANTOSO"_s, Bandung, 9'000'000, 9'000'000, u"Maret"_s, u"2024"_s, 30);
    loan(u"PJM-0004"_s, u"07230002"_s, u"Januari"_s, u"2024"_s, 5'000'000, 10, 5'000'000);
    advance(u"07230002"_s, u"Januari"_s, u"2024"_s, 700'000);
}

QTableWidget* grid(const test::ScreenUnderTest& s, const char* name)
{
    return s.get<QTableWidget>(name);
}

// A cell without an item gives an empty string instead of dereferencing null.
QString cell(QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

// An employee's pay of a year on one sheet: his months with their statutory figures, THR, loans
// and advances of that year only, and the year's totals.
class TestKartuGaji : public test::ScreenTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // init runs before each test function, so company() writes its rows anew after startTest() for
    // every test.
    void init()
    {
        startTest();
        company();
    }

    // Years come latest first, each once even when a year has several rows, and an unknown NIP
    // gives an empty list.
    void yearsOfTheEmployeeLatestFirst()
    {
        QCOMPARE(kartuGaji::daftarTahun(Siti), (QStringList{u"2024"_s, u"2023"_s}));
        QCOMPARE(kartuGaji::daftarTahun(u"07230002"_s), QStringList{u"2024"_s});
        QCOMPARE(kartuGaji::daftarTahun(u"99999999"_s), QStringList());
    }

    // Three months: January and February with salary, March with only its statutory row. January's
    // potongan of 300.000 is the 200.000 loan and 100.000 advance deductions, and bersih is
    // 5.500.000 less that.
    void monthsWithTheirStatutoryFigures()
    {
        const kartuGaji::KartuGaji k = kartuGaji::baca(Siti, u"2024"_s);
        QCOMPARE(k.nama, u"SITI RAHAYU"_s);
        QCOMPARE(k.bulan.size(), 3);
        const kartuGaji::Bulan& januari = k.bulan.at(0);
        QCOMPARE(januari.bulan, 1);
        QVERIFY(januari.adaGaji);
        QCOMPARE(januari.pendapatan, 5'500'000);
        QCOMPARE(januari.potongan, 300'000);
        QCOMPARE(januari.bersih, 5'200'000);
        QCOMPARE(januari.bruto, 5'827'000);
        QCOMPARE(januari.bpjsPekerja(), 200'000);
        QCOMPARE(januari.bpjsPemberi(), 512'000);
        QCOMPARE(januari.pph21, 80'000);
        QCOMPARE(k.bulan.at(1).periode, u"Februari"_s);
        QCOMPARE(k.bulan.at(1).bersih, 4'650'000);
        // March's THR alone: its statutory row, no salary.
        const kartuGaji::Bulan& maret = k.bulan.at(2);
        QCOMPARE(maret.bulan, 3);
        QVERIFY(!maret.adaGaji);
        QVERIFY(maret.adaStatutory);
        QCOMPARE(maret.bersih, 0);
        QCOMPARE(maret.pph21, 100'000);
    }

    // Each loan is its code plus "baru" when taken in the year read and "lama" when older but
    // still deducted. kasbon lists both 2024 advances with what was deducted and what remains.
    void thrLoansAndAdvancesOfTheYear()
    {
        const kartuGaji::KartuGaji k = kartuGaji::baca(Siti, u"2024"_s);
        QVERIFY(k.thr);
        QCOMPARE(k.thr->thr, 4'000'000);
        QCOMPARE(k.thr->lamaKerja, 14);
        QStringList codes;
        for (const kartuGaji::Pinjaman& p : k.pinjaman)
            codes << p.kode + (p.baru ? u" baru"_s : u" lama"_s);
        QCOMPARE(codes, (QStringList{u"PJM-0001 lama"_s, u"PJM-0003 baru"_s, u"KDR-0001 baru"_s}));
        QCOMPARE(k.kasbon.size(), 2);
        QCOMPARE(k.kasbon.at(0).periode, u"Januari"_s);
        QCOMPARE(k.kasbon.at(0).dipotong, 100'000);
        QCOMPARE(k.kasbon.at(0).sisa, 0);
        QCOMPARE(k.kasbon.at(1).dipotong, 0);
        QCOMPARE(k.kasbon.at(1).sisa, 250'000);
    }

    // bulanGaji counts only months with salary (2), while bruto counts March too: 5.827.000 +
    // 5.327.000 + 4.000.000 = 15.154.000. pph21 is 80.000 + 70.000 + 100.000 = 250.000, and the
    // company's BPJS is 2 × 512.000 because March adds nothing.
    void theYearsTotals()
    {
        const kartuGaji::Jumlah j = kartuGaji::baca(Siti, u"2024"_s).jumlah;
        QCOMPARE(j.bulanGaji, 2);
        QCOMPARE(j.bulan.pendapatan, 10'500'000);
        QCOMPARE(j.bulan.bersih, 9'850'000);
        QCOMPARE(j.bulan.bruto, 15'154'000);
        QCOMPARE(j.bulan.bpjsPekerja(), 400'000);
        QCOMPARE(j.bulan.bpjsPemberi(), 1'024'000);
        QCOMPARE(j.bulan.pph21, 250'000);
        QCOMPARE(j.bulan.potonganPinjaman, 400'000);
        QCOMPARE(j.bulan.potonganKendaraan, 150'000);
        QCOMPARE(j.bulan.potonganKasbon, 100'000);
        QCOMPARE(j.thr, 4'000'000);
        QCOMPARE(j.pinjamanBaru, 2'400'000);
        QCOMPARE(j.kendaraanBaru, 6'000'000);
        QCOMPARE(j.kasbonDipotong, 100'000);
        QCOMPARE(j.kasbonSisa, 250'000);

        // Both of SITI's 2023 loans are new on the 2023 card: 1.200.000 + 600.000 = 1.800.000.
        const kartuGaji::KartuGaji lalu = kartuGaji::baca(Siti, u"2023"_s);
        QCOMPARE(lalu.bulan.size(), 1);
        QCOMPARE(lalu.jumlah.bulan.bersih, 3'000'000);
        QVERIFY(!lalu.thr);
        // The 2023 loans: the one paid off in 2023 and the one still deducted in 2024.
        QCOMPARE(lalu.pinjaman.size(), 2);
        QCOMPARE(lalu.jumlah.pinjamanBaru, 1'800'000);
    }

    // The printed card: the heading on every page, the months, the totals.
    void printedCard()
    {
        // The card comes from the same read as the totals test, so 9.850.000 and 1.024.000 are
        // those totals printed with dots between thousands.
        const kartuGaji::KartuGaji k = kartuGaji::baca(Siti, u"2024"_s);
        TextCapture capture;
        LinePrinter printer(capture);
        QVERIFY(kartuGaji::cetak(printer, k, u"PT. QLV"_s, QDate(2025, 1, 6)));
        QVERIFY(capture.pageCount() >= 1);
        const QString page = capture.rows(0).join(u'\n');
        QVERIFY2(page.contains(u"KARTU GAJI PEGAWAI TAHUN 2024"_s), qPrintable(page));
        QVERIFY(page.contains(u"NIP  : 07230001"_s));
        QVERIFY(page.contains(u"SITI RAHAYU"_s));
        QVERIFY(page.contains(u"9.850.000"_s));
        QVERIFY(page.contains(u"1.024.000"_s));
        QVERIFY(page.contains(u"KDR-0001"_s));
        // The page line holds the capture's own page count, so this check holds whatever number of
        // pages the card takes.
        QVERIFY(page.contains(u"Halaman 1 dari %1"_s.arg(capture.pageCount())));
    }

    // The screen as the employee screen opens it: the years, the months with a total row, the
    // other rows; "Simpan PDF" writes the card where the clerk chose.
    void screenShowsAndSavesTheCard()
    {
        test::ScreenUnderTest s(new FrmKartuGaji);
        auto* screen = qobject_cast<FrmKartuGaji*>(s.widget());
        screen->tampilkanPegawai(Siti);
        QCOMPARE(s.get<QLabel>("lblNIP")->text(), Siti);
        QCOMPARE(s.get<QLabel>("lblNama")->text(), u"SITI RAHAYU"_s);
        auto* years = s.get<QComboBox>("cmbTahun");
        QCOMPARE(years->count(), 2);
        QCOMPARE(years->currentText(), u"2024"_s);
        QTableWidget* gaji = grid(s, "grdGaji");
        // Four rows: three months and the "Jumlah" total. Column 4 holds net pay and column 14 the
        // year's 250.000 of PPh 21.
        QCOMPARE(gaji->rowCount(), 4);
        QCOMPARE(cell(gaji, 0, 0), u"Januari"_s);
        QCOMPARE(cell(gaji, 0, 4), u"5.200.000"_s);
        // A month with only a statutory row is labelled with "(THR)" after its name.
        QCOMPARE(cell(gaji, 2, 0), u"Maret (THR)"_s);
        QCOMPARE(cell(gaji, 3, 0), u"Jumlah"_s);
        QCOMPARE(cell(gaji, 3, 4), u"9.850.000"_s);
        QCOMPARE(cell(gaji, 3, 14), u"250.000"_s);
        // grdLain lists, in this order, the THR, the two loans, the vehicle loan and the two
        // advances, and ends with one "Potongan gaji" row.
        QTableWidget* lain = grid(s, "grdLain");
        QStringList kinds;
        for (int row = 0; row < lain->rowCount(); ++row)
            kinds << cell(lain, row, 0);
        QCOMPARE(kinds,
            (QStringList{
                u"THR"_s, u"Pinjaman"_s, u"Pinjaman"_s, u"Kendaraan"_s, u"Kasbon"_s, u"Kasbon"_s, u"Potongan gaji"_s}));

        // Index 1 is 2023, where only December's salary and the total row remain; switching back
        // keeps the PDF below on 2024.
        years->setCurrentIndex(1);
        QCOMPARE(gaji->rowCount(), 2);
        QCOMPARE(cell(gaji, 1, 4), u"3.000.000"_s);
        years->setCurrentIndex(0);

        QTemporaryDir folder;
        const QString path = folder.filePath(u"kartu.pdf"_s);
        // The fixture answers the save dialog of that title with the temporary path, and the
        // success text is read from the last box shown.
        m_dialogs->answerFile(u"Simpan Kartu Gaji sebagai PDF"_s, path);
        s.click("cmdPdf");
        QVERIFY(m_dialogs->last().text.contains(u"berhasil disimpan"_s));
        const QStringList pages = test::pdfPages(path);
        QVERIFY(!pages.isEmpty());
        QVERIFY2(pages.first().contains(u"KARTU GAJI PEGAWAI TAHUN 2024"_s), qPrintable(pages.first()));
        QVERIFY(pages.first().contains(u"9.850.000"_s));
    }

    // An employee with nothing yet: no year, nothing to print.
    void employeeWithoutPay()
    {
        // The employee is added after init and has no pay rows, so there is no year and the grid
        // is empty, and both output buttons stay disabled.
        employee(u"07230009"_s, u"RINA"_s, u"KTR002"_s);
        test::ScreenUnderTest s(new FrmKartuGaji);
        qobject_cast<FrmKartuGaji*>(s.widget())->tampilkanPegawai(u"07230009"_s);
        QCOMPARE(s.get<QLabel>("lblNama")->text(), u"RINA"_s);
        QCOMPARE(s.get<QComboBox>("cmbTahun")->count(), 0);
        QCOMPARE(grid(s, "grdGaji")->rowCount(), 0);
        QVERIFY(!s.enabled("cmdCetak"));
        QVERIFY(!s.enabled("cmdPdf"));
    }
};

PG_TEST(TestKartuGaji)
#include "tst_kartugaji.moc"
