/*
 * Exercises the advance and THR import screens from sheet to database. Each test writes a sheet
 * and opens it on a fresh screen. It clicks once to check and once more to import, then compares
 * the message box and the stored rows. Each data-driven case carries one bad row and expects a
 * refusal box naming that row, the reason in the list and no new rows. The helpers at the top
 * store one row beforehand so that this can be counted. One test turns the statutory setting on
 * and follows an imported THR into that month's tax row.
 */
#include "ImportFixture.h"
#include "TestRegistry.h"

#include "db/Employees.h"
#include "db/Loans.h"
#include "db/Payroll.h"
#include "db/Pengaturan.h"
#include "db/Sql.h"
#include "db/Thr.h"
#include "db/Users.h"
#include "import/FrmImportKasbon.h"
#include "import/FrmImportTHR.h"
#include "payroll/SalaryPosting.h"
#include "payroll/StatutorySetup.h"
#include "payroll/ThrPosting.h"

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

// Registers the row list as a metatype so QTest data columns can carry it.
Q_DECLARE_METATYPE(QList<pg::workbook::Row>)

namespace {

using workbook::Row;

// The check's box for a sheet of `rows` rows with one bad row, named as the sheet numbers it.
QString refused(qsizetype rows, int row, const QString& column, const QString& reason)
{
    // The chain fills %1 and %2, then the two-argument arg fills %3 and %4 together. With 2 rows,
    // row 3 and column "B (Tgl Kasbon)", the middle line reads "Baris 3, kolom B (Tgl Kasbon): "
    // plus the reason. An empty column drops the ", kolom" part.
    return u"Sebanyak 1 dari %1 baris tidak dapat diimport (nomor baris menurut file excelnya):\r\n"
           u"Baris %2%3: %4\r\n"
           u"Silahkan perbaiki file excelnya terlebih dahulu lalu ulangi kembali."_s.arg(rows)
               .arg(row)
               .arg(column.isEmpty() ? QString() : u", kolom "_s + column, reason);
}

Row advance(const workbook::Cell& nip, const workbook::Cell& date, const char* periode, const workbook::Cell& amount)
{
    // Cells follow advanceHeadings: NIP, date, month, a year fixed at 2024, then the amount.
    return {nip, date, t(periode), n(2024), amount};
}

Row allowance(const workbook::Cell& nip, const char* periode, const workbook::Cell& thr)
{
    // Cells follow allowanceHeadings, so index 9 is the year and index 10 the working months,
    // which the check cases overwrite.
    return {nip, t("PEGAWAI"), t("2A"), t("KASIR"), t("KEUANGAN"), t("KANTOR PUSAT"), n(2500000), thr, t(periode),
        n(2024), n(14)};
}

void storeAdvance(const QString& nip, const QString& periode, qint64 amount, const QDate& date)
{
    // Written straight into the Kasbon table, skipping the import's checks; the year is always
    // "2024".
    db::kasbon::table().insert({nip, date, periode, u"2024"_s, amount});
}

// An allowance saved as the THR screen and the import save it, through the THR posting.
void saveAllowance(const db::Thr& row)
{
    // A failed QVERIFY returns from this helper only, so the calling test carries on after it.
    QVERIFY(payroll::newThr(row, row.thr, PostingStep::Write).ok());
}

void storeAllowance(const QString& nip, const QString& periode)
{
    // A THR of 2500000 for 2024 with a lama kerja of 10, in the office KANTOR PUSAT.
    saveAllowance({nip, u"PEGAWAI"_s, u"2A"_s, u"KASIR"_s, u"KEUANGAN"_s, u"KANTOR PUSAT"_s, 2500000, 2500000, periode,
        u"2024"_s, 10});
}

} // namespace

// The advance and THR imports: their own checks and writes on the shared pattern.
class TestImportKasbonThr : public ImportTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void advancesImported()
    {
        // 07230003's advance of March was settled by a salary: its row is used again.
        storeAdvance(u"07230003"_s, u"Maret"_s, 0, QDate(2024, 3, 1));
        // 07230004 owes an advance of February; one of March is another row.
        storeAdvance(u"07230004"_s, u"Februari"_s, 400000, QDate(2024, 2, 10));

        ScreenUnderTest s(new importer::FrmImportKasbon);
        // The sheet mixes forms that the check must accept: NIPs as number and as text, a text
        // date, an upper-case month and a grouped text amount.
        openSheet(s,
            writeSheet(u"kasbon"_s,
                advanceHeadings()
                    + QList<Row>{advance(n(7230001), d(2024, 3, 5), "Maret", n(500000)),
                        advance(t("07230002"), t("06-03-2024"), "MARET", t("750.000")),
                        advance(n(7230003), d(2024, 3, 20), "Maret", n(250000)),
                        advance(n(7230004), d(2024, 3, 21), "Maret", n(100000))}));
        // The list shows the second sheet row's cells as written, with its number 2 in the No
        // column.
        QCOMPARE(listed(s).at(1),
            (QStringList{u"2"_s, u"07230002"_s, u"06-03-2024"_s, u"MARET"_s, u"2024"_s, u"750.000"_s}));
        clickImport(s);
        verifyLastBox(u"Sebanyak 4 baris sudah diperiksa dan dapat diimport."_s, Icon::Information);
        // After a passing check the button turns to "&Import", so the second click writes.
        QCOMPARE(s.text("cmdImport"), u"&Import"_s);
        clickImport(s);
        verifyLastBox(u"Import data sebanyak 4 lembar, berhasil dilakukan."_s, Icon::Information);

        QHash<QString, db::Kasbon> rows;
        for (const db::Kasbon& row : db::kasbon::table().list())
            rows.insert(row.nip + u' ' + row.periode, row);
        // There are five rows: four from the sheet plus 07230004's February advance. 07230003's
        // settled March row is reused rather than added (4 + 2 stored - 1 reused = 5).
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[u"07230001 Maret"_s].tglKasbon, QDate(2024, 3, 5));
        QCOMPARE(rows[u"07230001 Maret"_s].jmlKasbon, 500000);
        // "06-03-2024" is read day first, giving 6 March.
        QCOMPARE(rows[u"07230002 Maret"_s].tglKasbon, QDate(2024, 3, 6));
        QCOMPARE(rows[u"07230002 Maret"_s].jmlKasbon, 750000);
        QCOMPARE(rows[u"07230002 Maret"_s].tahun, u"2024"_s);
        QCOMPARE(rows[u"07230003 Maret"_s].jmlKasbon, 250000);
        QCOMPARE(rows[u"07230003 Maret"_s].tglKasbon, QDate(2024, 3, 1)); // the settled row's date stays
        QCOMPARE(rows[u"07230004 Februari"_s].jmlKasbon, 400000);
        QCOMPARE(rows[u"07230004 Maret"_s].jmlKasbon, 100000);
        // Dates are stored as dates.
        QSqlQuery query = db::exec(u"SELECT Tgl_Kasbon FROM Kasbon WHERE NIP = '07230002'"_s);
        QVERIFY(query.next());
        // The raw column reads in ISO form, not as the sheet's "06-03-2024" text.
        QCOMPARE(query.value(0).toString(), u"2024-03-06"_s);
    }

    void advanceCheckMarksTheRow_data()
    {
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("reason");
        const Row good = advance(n(7230001), d(2024, 3, 5), "Maret", n(500000));
        // 07230005's March advance of 300000 is stored by the test below, so sheet row 3 clashes
        // with it.
        QTest::newRow("owed in that period")
            << QList<Row>{good, advance(n(7230005), d(2024, 3, 5), "Maret", n(1))} << 3 << QString()
            << u"NIP 07230005 pada Periode ini sudah ada dalam database."_s;
        // The month must be the date's month: 05-03-2024 lies in March, so April is refused.
        QTest::newRow("month not the date's")
            << QList<Row>{good, advance(n(7230002), d(2024, 3, 5), "April", n(1))} << 3 << QString()
            << u"Periode April 2024 tidak sesuai dengan Tgl Kasbon 05-03-2024."_s;
        // advance() fixes the year at 2024, so a 2023 date disagrees with it.
        QTest::newRow("year not the date's")
            << QList<Row>{advance(n(7230002), d(2023, 3, 5), "Maret", n(1))} << 2 << QString()
            << u"Periode Maret 2024 tidak sesuai dengan Tgl Kasbon 05-03-2023."_s;
        QTest::newRow("no date") << QList<Row>{good, advance(n(7230002), e, "Maret", n(1))} << 3 << u"B (Tgl Kasbon)"_s
                                 << u"Tgl Kasbon belum diisi."_s;
        QTest::newRow("not a date") << QList<Row>{advance(n(7230002), t("5 Maret"), "Maret", n(1))} << 2
                                    << u"B (Tgl Kasbon)"_s << u"Tgl Kasbon \"5 Maret\" bukan tanggal."_s;
        QTest::newRow("not an amount") << QList<Row>{advance(n(7230002), d(2024, 3, 5), "Maret", t("lima ratus"))} << 2
                                       << u"E (Jumlah Kasbon)"_s
                                       << u"Nilai Jumlah Kasbon \"lima ratus\" bukan angka."_s;
        // The NIP given as the text "7230001" is padded and then equals the number on sheet row 2.
        QTest::newRow("twice") << QList<Row>{good, advance(t("7230001"), d(2024, 3, 9), "Maret", n(1))} << 3
                               << QString()
                               << u"NIP 07230001 pada Periode ini sudah ada di baris ke- 2 file excelnya."_s;
        // The number 123 is named padded to eight digits, as 00000123.
        QTest::newRow("no employee") << QList<Row>{advance(n(123), d(2024, 3, 5), "Maret", n(1))} << 2 << u"A (NIP)"_s
                                     << u"NIP 00000123 tidak terdaftar sebagai pegawai."_s;
    }
    void advanceCheckMarksTheRow()
    {
        QFETCH(QList<Row>, rows);
        QFETCH(int, row);
        QFETCH(QString, column);
        QFETCH(QString, reason);
        // This stored advance is the only Kasbon row, so a count of 1 afterwards shows that the
        // refused sheet wrote nothing.
        storeAdvance(u"07230005"_s, u"Maret"_s, 300000, QDate(2024, 3, 2));
        ScreenUnderTest s(new importer::FrmImportKasbon);
        // This test reads an ODS workbook, while the other tests here use XLSX and CSV.
        openSheet(s, writeSheet(u"kasbon"_s, advanceHeadings() + rows, SheetFormat::Ods));
        clickImport(s);
        verifyLastBox(refused(rows.size(), row, column, reason), Icon::Critical);
        QCOMPARE(listed(s).size(), rows.size());
        // The first list row is sheet row 2, hence row - 2; the reason sits in column 1, right
        // after No.
        QCOMPARE(listed(s).at(row - 2).at(1), reason);
        // The button stays "&Check Data", so another click would check again rather than import.
        QCOMPARE(s.text("cmdImport"), u"&Check Data"_s);
        QCOMPARE(countOf(u"Kasbon"_s), 1);
    }

    // A 2023 allowance for 07230001 is stored first. The 2024 one imported below is still
    // accepted, and the stored one makes the final THR count 3.
    void allowancesImported()
    {
        // An allowance of last year does not stand in the way.
        saveAllowance({u"07230001"_s, u"PEGAWAI 1"_s, u"2A"_s, u"KASIR"_s, u"KEUANGAN"_s, u"KANTOR PUSAT"_s, 1, 1,
            u"April"_s, u"2023"_s, 1});
        ScreenUnderTest s(new importer::FrmImportTHR);
        // The second row is all text: a lower-case name with a double blank, grouped amounts, a
        // lower-case month and numbers written as text.
        openSheet(s,
            writeSheet(u"thr"_s,
                allowanceHeadings()
                    + QList<Row>{{n(7230001), t("SITI AMINAH"), t("2A"), t("KASIR"), t("KEUANGAN"), t("KANTOR PUSAT"),
                                     n(2500000), n(2500000), t("April"), n(2024), n(14)},
                        {t("07230002"), t("pegawai  2"), t("1B"), t("STAF"), t("GUDANG"), t("CABANG BANDUNG"),
                            t("1.800.000"), t("900.000"), t("april"), t("2024"), t("7")}},
                SheetFormat::Csv));
        // Numbers from the sheet are shown grouped with dots in the list.
        QCOMPARE(listed(s).at(0),
            (QStringList{u"1"_s, u"07230001"_s, u"SITI AMINAH"_s, u"2A"_s, u"KASIR"_s, u"KEUANGAN"_s, u"KANTOR PUSAT"_s,
                u"2.500.000"_s, u"2.500.000"_s, u"April"_s, u"2024"_s, u"14"_s}));
        // The box below notes only sheet row 2, because "pegawai  2" differs from PEGAWAI 2 just
        // in case and blanks.
        clickImport(s);
        // A name that differs from the employee records more than in letter case and blanks is said;
        // it does not keep the row out.
        verifyLastBox(u"Sebanyak 2 baris sudah diperiksa dan dapat diimport.\r\n"
                      u"Perhatikan baris berikut:\r\n"
                      u"Baris 2: Nama \"SITI AMINAH\" pada file berbeda dengan nama NIP 07230001 \"PEGAWAI 1\"; "
                      u"yang disimpan \"PEGAWAI 1\"."_s,
            Icon::Warning);
        QCOMPARE(s.text("cmdImport"), u"&Import"_s);
        clickImport(s);
        verifyLastBox(u"Import data sebanyak 2 lembar, berhasil dilakukan."_s, Icon::Information);

        // The names are the employee records'.
        const std::optional<db::Thr> a = db::thr::find(u"07230001"_s, u"2024"_s);
        QVERIFY(a);
        // The name stored is the employee record's, not the one on the sheet.
        QCOMPARE(a->namaPegawai, u"PEGAWAI 1"_s);
        QCOMPARE(a->idGolongan, u"2A"_s);
        QCOMPARE(a->jabatan, u"KASIR"_s);
        QCOMPARE(a->bagian, u"KEUANGAN"_s);
        QCOMPARE(a->kantor, u"KANTOR PUSAT"_s);
        QCOMPARE(a->gajiPokok, 2500000);
        QCOMPARE(a->thr, 2500000);
        QCOMPARE(a->periode, u"April"_s);
        QCOMPARE(a->lamaKerja, 14);
        // Each allowance is looked up by NIP and year alone.
        const std::optional<db::Thr> b = db::thr::find(u"07230002"_s, u"2024"_s);
        QVERIFY(b);
        // The sheet's "pegawai  2" is replaced by the employee record's name.
        QCOMPARE(b->namaPegawai, u"PEGAWAI 2"_s);
        // The texts "1.800.000" and "900.000" are read as whole amounts.
        QCOMPARE(b->gajiPokok, 1800000);
        QCOMPARE(b->thr, 900000);
        // The lower-case "april" is stored capitalised.
        QCOMPARE(b->periode, u"April"_s);
        QCOMPARE(b->lamaKerja, 7);
        QCOMPARE(countOf(u"THR"_s), 3);
    }

    // With the statutory setting on, each imported THR is taxed in its month: with the salary of
    // April for PEGAWAI 1, on its own in March for PEGAWAI 5, who has no salary then.
    void allowancesTaxedInTheirMonths()
    {
        QCOMPARE(payroll::siapkanTabelStatutory(), std::nullopt);
        // Both employees get tax data: status TK/0, a tax number, and bpjsKesehatan, jht and jp
        // set to 1.
        for (const QString& nip : {u"07230001"_s, u"07230005"_s}) {
            db::DataPajak pajak;
            pajak.nip = nip;
            pajak.statusPtkp = u"TK/0"_s;
            pajak.npwp = u"012345678901000"_s;
            pajak.bpjsKesehatan = pajak.jht = pajak.jp = 1;
            db::pegawaiPajak::save(pajak);
        }
        // The tax setting is saved in the name of a manager login, which is created first.
        db::login::insert(u"BOS"_s, u"rahasia"_s, db::LevelManager);
        db::pengaturan::savePajak({true, 1}, u"BOS"_s);
        // The April salary is saved through the payroll, so its statutory row exists before the
        // import. That row, without THR, is kept as untaxed.
        db::Gaji april;
        april.nip = u"07230001"_s;
        april.tglGaji = QDate(2024, 4, 25);
        april.periode = u"April"_s;
        april.tahun = u"2024"_s;
        april.kantor = u"KANTOR PUSAT"_s;
        april.gajiPokok = 6000000;
        payroll::saveSalary(april);
        const std::optional<db::GajiStatutory> untaxed = db::gajiStatutory::find(u"07230001"_s, u"April"_s, u"2024"_s);
        QVERIFY(untaxed);

        ScreenUnderTest s(new importer::FrmImportTHR);
        openSheet(s,
            writeSheet(u"thr"_s,
                allowanceHeadings()
                    + QList<Row>{
                        allowance(n(7230001), "April", n(6000000)), allowance(n(7230005), "Maret", n(9000000))}));
        // The first click checks and the second imports; only the second box is verified.
        clickImport(s);
        clickImport(s);
        verifyLastBox(u"Import data sebanyak 2 lembar, berhasil dilakukan."_s, Icon::Information);

        const std::optional<db::GajiStatutory> taxed = db::gajiStatutory::find(u"07230001"_s, u"April"_s, u"2024"_s);
        QVERIFY(taxed);
        QCOMPARE(taxed->thr, 6000000);
        // Bruto grows by exactly the imported 6000000, and the tax rises with it.
        QCOMPARE(taxed->bruto, untaxed->bruto + 6000000);
        QVERIFY(taxed->pph21 > untaxed->pph21);
        // The salary row carries the same pph21 as its statutory row after the THR.
        QCOMPARE(db::gaji::find(u"07230001"_s, u"April"_s, u"2024"_s)->pph21, taxed->pph21);
        const std::optional<db::GajiStatutory> alone = db::gajiStatutory::find(u"07230005"_s, u"Maret"_s, u"2024"_s);
        QVERIFY(alone);
        // 07230005 has no March salary, so the THR of 9000000 is the whole bruto and no
        // contribution wage is counted.
        QCOMPARE(alone->bruto, 9000000);
        QCOMPARE(alone->upahIuran, 0);
        // TER A of 9.000.000 is 1,75 %.
        QCOMPARE(alone->pph21, 157500);
    }

    void allowanceCheckMarksTheRow_data()
    {
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("reason");
        const Row good = allowance(n(7230001), "April", n(2500000));
        // 07230003 had this year's allowance in March: one a year, whatever the month.
        QTest::newRow("stored this year") << QList<Row>{good, allowance(n(7230003), "April", n(1))} << 3 << QString()
                                          << u"NIP 07230003 pada Periode ini sudah ada dalam database."_s;
        // A second row with the same NIP is refused even in another month, and the message names
        // the year.
        QTest::newRow("twice this year") << QList<Row>{good, allowance(n(7230001), "Juni", n(1))} << 3 << QString()
                                         << u"NIP 07230001 pada Tahun ini sudah ada di baris ke- 2 file excelnya."_s;
        // A THR of 0 is refused; in the next case an empty THR cell reads as 0 and gets the same
        // message.
        QTest::newRow("THR of 0") << QList<Row>{good, allowance(n(7230002), "April", n(0))} << 3 << QString()
                                  << u"THR NIP 07230002 tidak boleh 0."_s;
        QTest::newRow("THR empty") << QList<Row>{allowance(n(7230002), "April", e)} << 2 << QString()
                                   << u"THR NIP 07230002 tidak boleh 0."_s;
        Row months = allowance(n(7230002), "April", n(1));
        // Index 10 is column K, Lama Kerja.
        months[10] = t("empat belas");
        QTest::newRow("months no number") << QList<Row>{good, months} << 3 << u"K (Lama Kerja)"_s
                                          << u"Nilai Lama Kerja \"empat belas\" bukan angka."_s;
        Row noYear = allowance(n(7230002), "April", n(1));
        // Index 9 is column J, Tahun; an empty year gives "belum diisi" rather than a number
        // refusal.
        noYear[9] = e;
        QTest::newRow("no year") << QList<Row>{noYear} << 2 << u"J (Tahun)"_s << u"Tahun belum diisi."_s;
    }
    void allowanceCheckMarksTheRow()
    {
        QFETCH(QList<Row>, rows);
        QFETCH(int, row);
        QFETCH(QString, column);
        QFETCH(QString, reason);
        // 07230003's March 2024 allowance is the only THR row, so a count of 1 afterwards shows
        // that nothing was imported.
        storeAllowance(u"07230003"_s, u"Maret"_s);
        ScreenUnderTest s(new importer::FrmImportTHR);
        openSheet(s, writeSheet(u"thr"_s, allowanceHeadings() + rows));
        clickImport(s);
        verifyLastBox(refused(rows.size(), row, column, reason), Icon::Critical);
        QCOMPARE(listed(s).at(row - 2).at(1), reason);
        QCOMPARE(countOf(u"THR"_s), 1);
    }
};

// Registers the class with the test registry; the moc include is needed because a Q_OBJECT class
// is declared in this .cpp.
PG_TEST(TestImportKasbonThr)
#include "tst_importkasbonthr.moc"
