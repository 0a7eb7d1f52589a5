/*
 * Tests the overtime import, where a sheet of NIP, date, hours and kind of day is checked and then
 * stored with one audit entry per row. Each refused case puts one bad row into an otherwise valid
 * sheet. It expects the box to count that row and quote its line, with nothing stored. Two more
 * cases refuse a row because of what the database already holds: overtime on the same day, or a
 * salary already paid for the month.
 */
#include "ImportFixture.h"
#include "TestRegistry.h"

#include "db/Overtime.h"
#include "db/Payroll.h"
#include "db/Sql.h"
#include "import/FrmImportLembur.h"

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(QList<pg::workbook::Row>)

namespace {

using workbook::Row;

const QList<Row> Headings{{t("NIP"), t("Tanggal"), t("Jam"), t("Jenis Hari")}};

QList<db::Lembur> stored()
{
    // The wide date range takes in every row stored for the two employees that the sheets use.
    return db::lembur::ofEmployees({u"07230001"_s, u"07230002"_s}, QDate(2000, 1, 1), QDate(2100, 1, 1));
}

int importEntries()
{
    // Counts only the audit rows of the overtime table with the action Import; -1 means the query
    // gave no row.
    QSqlQuery query = db::exec(u"SELECT COUNT(*) FROM Audit WHERE Tabel = 'Lembur' AND Aksi = 'Import'"_s);
    return query.next() ? query.value(0).toInt() : -1;
}

} // namespace

class TestImportLembur : public ImportTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Every row is stored with its kind of day in lower case, whatever case the sheet wrote,
    // each with its audit entry.
    void entriesImported()
    {
        ScreenUnderTest s(new importer::FrmImportLembur);
        // NIP and hours come both as number and as text, and the kind of day comes in mixed case.
        openSheet(s,
            writeSheet(u"lembur"_s,
                Headings
                    + QList<Row>{{n(7230001), d(2024, 6, 3), n(2), t("KERJA")},
                        {t("07230001"), d(2024, 6, 9), t("8"), t("Istirahat")},
                        {n(7230002), d(2024, 6, 3), n(3), t("libur-PENDEK")}}));
        clickImport(s);
        verifyLastBox(u"Sebanyak 3 baris sudah diperiksa dan dapat diimport."_s, Icon::Information);
        clickImport(s);
        verifyLastBox(u"Import data sebanyak 3 lembar, berhasil dilakukan."_s, Icon::Information);
        const QList<db::Lembur> expected{{u"07230001"_s, QDate(2024, 6, 3), 2, u"kerja"_s},
            {u"07230001"_s, QDate(2024, 6, 9), 8, u"istirahat"_s},
            {u"07230002"_s, QDate(2024, 6, 3), 3, u"libur-pendek"_s}};
        QCOMPARE(stored(), expected);
        // One audit entry per imported row, so 3.
        QCOMPARE(importEntries(), 3);
    }

    // A row that must not be imported is named with its sheet row and reason, and nothing of the
    // sheet is stored.
    void refusedRows_data()
    {
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<QString>("line");
        const Row good{n(7230001), d(2024, 6, 3), n(2), t("kerja")};
        QTest::newRow("part of an hour") << QList<Row>{good,
            {n(7230001), d(2024, 6, 4), t("2,5"),
                t("kerja")}} << u"Baris 3: Jam lembur \"2,5\" memuat pecahan jam: lembur dihitung per jam penuh."_s;
        // The bad row comes first here, so it is sheet row 2.
        QTest::newRow("no kind of day") << QList<Row>{{n(7230001), d(2024, 6, 4), n(1), t("cuti")},
            good} << u"Baris 2: Jenis Hari \"cuti\" bukan kerja, istirahat, libur atau libur-pendek."_s;
        // "Kerja" with a capital is accepted; only the 5 hours are refused.
        QTest::newRow("5 hours on a working day")
            << QList<Row>{good, {n(7230001), d(2024, 6, 4), n(5), t("Kerja")}}
            << u"Baris 3: Tanggal 04-06-2024: lembur pada hari kerja paling lama 4 jam sehari (PP 35/2021 Pasal 26 "
               u"ayat (1)), tertulis 5 jam."_s;
        // 07230001 has 2 + 4 + 4 + 4 + 4 = 18 hours from the 3rd to the 7th, so the hour on the
        // 8th is the 19th and sheet row 7 is refused. 07230002's 4 hours that day count only
        // toward that employee's own week.
        QTest::newRow("the week's 19th hour over the rows before")
            << QList<Row>{good, {n(7230001), d(2024, 6, 4), n(4), t("kerja")},
                   {n(7230001), d(2024, 6, 5), n(4), t("kerja")}, {n(7230001), d(2024, 6, 6), n(4), t("kerja")},
                   {n(7230001), d(2024, 6, 7), n(4), t("kerja")}, {n(7230001), d(2024, 6, 8), n(1), t("kerja")},
                   {n(7230002), d(2024, 6, 8), n(4), t("kerja")}}
            << u"Baris 7: Tanggal 08-06-2024: lembur pada hari kerja paling lama 18 jam seminggu"_s;
        // Same NIP and date as sheet row 2; the different kind of day does not matter.
        QTest::newRow("a day twice") << QList<Row>{good, {t("07230001"), d(2024, 6, 3), n(1), t("libur")}}
                                     << u"Baris 3: Lembur NIP 07230001 pada tanggal ini sudah ada di baris ke- 2"_s;
        QTest::newRow("no employee") << QList<Row>{good, {n(7239999), d(2024, 6, 3), n(1), t("libur")}}
                                     << u"Baris 3, kolom A (NIP): NIP 07239999 tidak terdaftar sebagai pegawai."_s;
    }
    void refusedRows()
    {
        QFETCH(QList<Row>, rows);
        QFETCH(QString, line);
        ScreenUnderTest s(new importer::FrmImportLembur);
        openSheet(s, writeSheet(u"lembur"_s, Headings + rows));
        clickImport(s);
        // Only the start of the box and one of its lines are checked, so the expected line may be
        // a prefix of what the box says.
        const QString shown = m_dialogs->last().text;
        QVERIFY2(
            shown.startsWith(u"Sebanyak 1 dari %1 baris tidak dapat diimport"_s.arg(rows.size())), qPrintable(shown));
        QVERIFY2(shown.contains(u"\r\n"_s + line), qPrintable(shown));
        QCOMPARE(s.text("cmdImport"), u"&Check Data"_s);
        // Neither employee has stored overtime beforehand, so any stored row would have come from
        // this sheet.
        QVERIFY(stored().isEmpty());
    }

    // A day already entered, and a month already paid, refuse the row.
    void refusedByTheDatabase_data()
    {
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QString>("line");
        QTest::newRow("day entered") << false << u"Baris 2: Lembur NIP 07230001 tanggal 03-06-2024 sudah ada."_s;
        QTest::newRow("month paid") << true << u"Baris 2: Gaji NIP 07230001 periode Juni 2024 sudah digaji"_s;
    }
    void refusedByTheDatabase()
    {
        QFETCH(bool, paid);
        QFETCH(QString, line);
        // A paid month is set up by inserting a June salary directly; otherwise overtime on the
        // sheet's own day is stored.
        if (paid) {
            db::Gaji salary;
            salary.nip = u"07230001"_s;
            salary.tglGaji = QDate(2024, 6, 25);
            salary.periode = u"Juni"_s;
            salary.tahun = u"2024"_s;
            salary.kantor = u"KANTOR PUSAT"_s;
            salary.gajiPokok = 2500000;
            db::gaji::insert(salary);
        } else {
            db::lembur::insert({u"07230001"_s, QDate(2024, 6, 3), 1, u"kerja"_s});
        }
        // Taken so that the refusal can be shown to leave the stored rows unchanged.
        const QList<db::Lembur> before = stored();
        ScreenUnderTest s(new importer::FrmImportLembur);
        openSheet(s, writeSheet(u"lembur"_s, Headings + QList<Row>{{n(7230001), d(2024, 6, 3), n(2), t("kerja")}}));
        clickImport(s);
        const QString shown = m_dialogs->last().text;
        QVERIFY2(shown.contains(u"\r\n"_s + line), qPrintable(shown));
        QCOMPARE(stored(), before);
    }
};

PG_TEST(TestImportLembur)
#include "tst_importlembur.moc"
