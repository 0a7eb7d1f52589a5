/*
 * Tests the bank-account import screen from end to end. Each case writes a sheet and opens it on
 * the screen. The first click on the button checks the sheet, and the second imports it only after
 * a check with no refusals. The case then compares the message box text with the accounts and
 * audit entries the helpers count straight from the database. A line refused while being written
 * undoes the whole sheet, so counts taken before and after show whether anything was kept.
 */
#include "ImportFixture.h"
#include "TestRegistry.h"

#include "db/Employees.h"
#include "db/Sql.h"
#include "import/FrmImportRekening.h"

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

// Lets QTest data columns hold lists of rows, which accountCheckMarksTheRow_data needs for its
// "rows" column.
Q_DECLARE_METATYPE(QList<pg::workbook::Row>)

namespace {

using workbook::Row;

// The heading row put first in every sheet, so the first data line is sheet row 2.
const QList<Row> Headings{{t("NIP"), t("Bank"), t("Rekening"), t("Nama Rekening")}};

// Builds the expected Critical box text for one refused line among rows. An empty column drops the
// ", kolom" part, and "A (NIP)" gives "Baris 3, kolom A (NIP): ...".
QString refused(qsizetype rows, int row, const QString& column, const QString& reason)
{
    return u"Sebanyak 1 dari %1 baris tidak dapat diimport (nomor baris menurut file excelnya):\r\n"
           u"Baris %2%3: %4\r\n"
           u"Silahkan perbaiki file excelnya terlebih dahulu lalu ulangi kembali."_s.arg(rows)
               .arg(row)
               .arg(column.isEmpty() ? QString() : u", kolom "_s + column, reason);
}

int accountsStored()
{
    QSqlQuery query = db::exec(u"SELECT COUNT(*) FROM Pegawai WHERE NoRekening IS NOT NULL AND NoRekening <> ''"_s);
    // Gives -1 when the query yields no row, a count no case expects, so a failed query fails the
    // comparison.
    return query.next() ? query.value(0).toInt() : -1;
}

int accountEntries()
{
    QSqlQuery query = db::exec(u"SELECT COUNT(*) FROM Audit WHERE Tabel = 'Pegawai' AND Aksi = 'Import'"_s);
    return query.next() ? query.value(0).toInt() : -1;
}

} // namespace

class TestImportRekening : public ImportTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Each line replaces the employee's account, with an entry in the audit trail.
    void accountsImported()
    {
        // Employee 07230002 starts with an old account, so the import must replace it rather than
        // add one.
        db::pegawai::saveRekening({{u"07230002"_s, u"BANK LAMA"_s, u"999"_s, u"PEGAWAI 2"_s}});
        const int entriesBefore = accountEntries();
        ScreenUnderTest s(new importer::FrmImportRekening);
        openSheet(s,
            writeSheet(u"rekening"_s,
                Headings
                    + QList<Row>{{n(7230001), t("Bank Contoh"), t("0012345678"), t("Pegawai Satu")},
                        {t("07230002"), t("BANK CONTOH"), n(1234567890), e},
                        {n(7230003), t("BANK LAIN"), t("5550001"), t("PEGAWAI TIGA")}}));
        // The first click only checks, and the second click imports.
        clickImport(s);
        verifyLastBox(u"Sebanyak 3 baris sudah diperiksa dan dapat diimport."_s, Icon::Information);
        clickImport(s);
        verifyLastBox(u"Import data sebanyak 3 lembar, berhasil dilakukan."_s, Icon::Information);

        const db::Pegawai first = *db::pegawai::find(u"07230001"_s);
        QCOMPARE(first.bank, u"BANK CONTOH"_s);
        QCOMPARE(first.noRekening, u"0012345678"_s);
        // Text is stored in capitals, so "Pegawai Satu" becomes "PEGAWAI SATU", as "Bank Contoh"
        // became "BANK CONTOH".
        QCOMPARE(first.namaRekening, u"PEGAWAI SATU"_s);
        const db::Pegawai second = *db::pegawai::find(u"07230002"_s);
        QCOMPARE(second.bank, u"BANK CONTOH"_s);
        // The numeric cell 1234567890 is stored as the digit string "1234567890".
        QCOMPARE(second.noRekening, u"1234567890"_s);
        // The empty name cell clears the old "PEGAWAI 2" instead of keeping it.
        QCOMPARE(second.namaRekening, QString());
        QCOMPARE(db::pegawai::find(u"07230003"_s)->noRekening, u"5550001"_s);
        // Three accounts, not four, because 07230002's old account was overwritten.
        QCOMPARE(accountsStored(), 3);
        QCOMPARE(accountEntries(), entriesBefore + 3);
    }

    // A line that must not be imported is named with its reason, and no account is written.
    void accountCheckMarksTheRow_data()
    {
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("reason");
        const Row good{n(7230001), t("BANK CONTOH"), t("1234567890"), t("PEGAWAI 1")};
        // The heading counts as row 1, so the second data line is reported as row 3.
        QTest::newRow("no employee") << QList<Row>{good, {n(7239999), t("BANK CONTOH"), t("111"), e}} << 3
                                     << u"A (NIP)"_s << u"NIP 07239999 tidak terdaftar sebagai pegawai."_s;
        QTest::newRow("letters in the account")
            << QList<Row>{good, {n(7230002), t("BANK CONTOH"), t("12345O789"), e}} << 3 << QString()
            << u"No. Rekening \"12345O789\" hanya boleh berisi angka.."_s;
        // The bad line comes first here, so it is reported as row 2 even though a good line
        // follows it.
        QTest::newRow("dashes in the account") << QList<Row>{{n(7230002), t("BANK CONTOH"), t("123-456-789"), e},
            good} << 2 << QString() << u"No. Rekening \"123-456-789\" hanya boleh berisi angka.."_s;
        QTest::newRow("too long") << QList<Row>{good, {n(7230002), t("BANK CONTOH"), t("123456789012345678901"), e}}
                                  << 3 << QString()
                                  << u"No. Rekening \"123456789012345678901\" lebih dari 20 angka.."_s;
        QTest::newRow("no account") << QList<Row>{good, {n(7230002), t("BANK CONTOH"), e, e}} << 3 << u"C (Rekening)"_s
                                    << u"Rekening belum diisi."_s;
        QTest::newRow("no bank") << QList<Row>{good, {n(7230002), e, t("111"), e}} << 3 << u"B (Bank)"_s
                                 << u"Bank belum diisi."_s;
        // NIP 07230001 is given once as a number and once as text, and both count as the same
        // employee. The message names the earlier line's sheet row.
        QTest::newRow("twice") << QList<Row>{good, {t("07230001"), t("BANK LAIN"), t("222"), e}} << 3 << QString()
                               << u"NIP 07230001 sudah ada di baris ke- 2 file excelnya."_s;
    }
    void accountCheckMarksTheRow()
    {
        QFETCH(QList<Row>, rows);
        QFETCH(int, row);
        QFETCH(QString, column);
        QFETCH(QString, reason);
        ScreenUnderTest s(new importer::FrmImportRekening);
        openSheet(s, writeSheet(u"rekening"_s, Headings + rows, SheetFormat::Csv));
        clickImport(s);
        verifyLastBox(refused(rows.size(), row, column, reason), Icon::Critical);
        // After a refused check the button still reads "&Check Data", so the next click checks
        // again.
        QCOMPARE(s.text("cmdImport"), u"&Check Data"_s);
        QCOMPARE(accountsStored(), 0);
    }

    // A line that fails when written (its employee deleted after the check) undoes every line.
    void failedLineUndoesTheSheet()
    {
        ScreenUnderTest s(new importer::FrmImportRekening);
        openSheet(s,
            writeSheet(u"rekening"_s,
                Headings
                    + QList<Row>{
                        {n(7230001), t("BANK CONTOH"), t("111"), e}, {n(7230006), t("BANK CONTOH"), t("666"), e}}));
        clickImport(s);
        verifyLastBox(u"Sebanyak 2 baris sudah diperiksa dan dapat diimport."_s, Icon::Information);
        // The employee is deleted after the check passed, so the second line fails only when it is
        // written.
        db::exec(u"DELETE FROM Pegawai WHERE NIP = '07230006'"_s);
        clickImport(s);
        verifyLastBox(
            u"Import data gagal, tidak ada data yang tersimpan.\r\nNIP 07230006 tidak terdaftar.."_s, Icon::Critical);
        // The first line is undone as well, which leaves no account and no audit entry.
        QCOMPARE(accountsStored(), 0);
        QCOMPARE(accountEntries(), 0);
    }
};

PG_TEST(TestImportRekening)
#include "tst_importrekening.moc"
