/*
 * Exercises the spreadsheet import screens end to end, mostly through the salary import. Each test
 * builds sheet rows in memory with the fixture helpers, writes them to a file with writeSheet,
 * opens that file through the screen's dialog with openSheet, then reads back what the list shows
 * (listed), presses the check/import button (clickImport) and compares the last message box
 * (verifyLastBox). State is shared through the recorded dialogs in m_dialogs, the status bar
 * panels of frame, and the database tables Gaji_temp, Tutup_Periode, Pegawai and the audit trail.
 * The order matters: cmdImport reads "&Check Data" until a check passes, only then "&Import"
 * writes lines, and opening another file sends it back to "&Check Data".
 */
#include "ImportFixture.h"
#include "TestRegistry.h"

#include "db/Audit.h"
#include "db/Database.h"
#include "db/Employees.h"
#include "db/Payroll.h"
#include "db/Pengaturan.h"
#include "db/Sql.h"
#include "db/Users.h"
#include "import/FrmImportGaji.h"
#include "import/FrmImportKasbon.h"
#include "import/FrmImportTHR.h"
#include "import/ImportList.h"
#include "screens/DesktopFiles.h"
#include "workbook/Fault.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>

#include <functional>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

// QFETCH needs these types registered with the meta-type system so they can serve as QTest data
// columns.
Q_DECLARE_METATYPE(pg::test::SheetFormat)
Q_DECLARE_METATYPE(QList<pg::workbook::Row>)

namespace {

using workbook::Row;

// The salary sheet of data/make-fixtures.sh: a numeric NIP, a text NIP with a grouped text
// amount and a month in small letters, and a row without a NIP.
QList<Row> standardSalaryRows()
{
    return salaryHeadings()
        + QList<Row>{
            salaryLine(n(7230001), u"Maret"_s, u"KANTOR PUSAT"_s, {n(2500000), n(500000), n(300000), e, n(0)}),
            salaryLine(t("07230002"), u"maret"_s, u"CABANG BANDUNG"_s, {t("1.750.000")}),
            salaryLine(e, u"Maret"_s, u"CABANG MEDAN"_s, {n(1000000)}),
        };
}

// Builds the text one listed row should show: number, NIP, a fixed date and year, period, office,
// then the amounts, padded with empty cells to the 22 columns of the salary screen. One amount
// gives 6 + 1 = 7 cells, so 15 empty ones are added.
QStringList listRow(
    const QString& no, const QString& nip, const QString& periode, const QString& kantor, const QStringList& amounts)
{
    // Every fixture line is expected to list the same date 25-03-2024 and year 2024.
    QStringList row{no, nip, u"25-03-2024"_s, periode, u"2024"_s, kantor};
    row += amounts;
    // Then the empty Lembur and Prorata cells of a sheet made before the columns.
    while (row.size() < 22)
        row << QString();
    // Each amount keeps the exact text the list should show, so grouping and empty cells are
    // compared literally.
    return row;
}

// The expected listing of standardSalaryRows: number 2500000 shows grouped as "2.500.000", the
// text "1.750.000" shows unchanged, an empty cell shows empty and n(0) shows "0".
QList<QStringList> standardSalaryList()
{
    return {
        listRow(u"1"_s, u"07230001"_s, u"Maret"_s, u"KANTOR PUSAT"_s,
            {u"2.500.000"_s, u"500.000"_s, u"300.000"_s, QString(), u"0"_s}),
        listRow(u"2"_s, u"07230002"_s, u"maret"_s, u"CABANG BANDUNG"_s, {u"1.750.000"_s}),
        listRow(QString(), QString(), u"Maret"_s, u"CABANG MEDAN"_s, {u"1.000.000"_s}),
    };
}

// Three lines that pass the check.
QList<Row> goodSalaryRows()
{
    // Every line here passes the check, as checkThenImportWritesTheLines shows. The first fills
    // all 14 amounts, the second has its office in small letters and an empty Tunj Jabatan between
    // two text amounts, and the third has one amount.
    return salaryHeadings()
        + QList<Row>{
            salaryLine(n(7230001), u"Maret"_s, u"KANTOR PUSAT"_s,
                {n(2500000), n(500000), n(300000), n(150000), n(100000), n(50000), n(25000), n(20000), n(15000),
                    n(400000), n(250000), n(0), n(10000), n(5000)}),
            salaryLine(t("07230002"), u"maret"_s, u"cabang bandung"_s, {t("1.750.000"), e, t("200.000")}),
            salaryLine(n(7230003), u"Maret"_s, u"CABANG SURABAYA"_s, {n(3000000)}),
        };
}

} // namespace

// The import screen pattern, driven through the salary import: listing, checking, importing,
// "&Batal", and the sheets it refuses.
class TestImportScreen : public ImportTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // One data row per screen: its object name, the status bar panel 2 text while open, panel 2
    // after closing, and its column headings. The trailing and leading spaces of some headings are
    // compared literally.
    void screensOfThePattern_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("closed");
        QTest::addColumn<QStringList>("headings");
        QTest::newRow("FrmImportGaji") << u"FrmImportGaji"_s << u"Import Gaji"_s << u"Setup.."_s
                                       << QStringList{u"No"_s, u"NIP"_s, u"Tgl Gaji"_s, u"Periode"_s, u"Tahun"_s,
                                              u"Kantor"_s, u"Gaji Pokok"_s, u"Tunj Jabatan"_s, u"Transport"_s,
                                              u"Insentif"_s, u"Bonus"_s, u"Lain-lain"_s, u"Iuran Kop"_s, u"Pot Kop"_s,
                                              u"JPK"_s, u"Pinjaman"_s, u"Kasbon"_s, u"Pot Kend"_s, u"Absensi"_s,
                                              u"Lain-lain"_s, u"Lembur"_s, u"Prorata"_s};
        QTest::newRow("FrmImportKasbon") << u"FrmImportKasbon"_s << u"Import Kasbon"_s << u"Utama"_s
                                         << QStringList{u"No"_s, u"NIP"_s, u"Tgl Kasbon"_s, u"Periode"_s, u"Tahun"_s,
                                                u"Jumlah Kasbon              "_s};
        QTest::newRow("FrmImportTHR") << u"FrmImportTHR"_s << u"Import THR"_s << u"Utama"_s
                                      << QStringList{u"No"_s, u"NIP"_s, u"              Nama Pegawai"_s, u"Gol"_s,
                                             u"Jabatan"_s, u"Bagian"_s, u"Kantor"_s, u"Gapok        "_s,
                                             u"THR           "_s, u"Periode"_s, u"Tahun"_s, u"Lama Kerja          "_s};
    }
    // Each screen must start in the same empty state: titled, Check disabled, a list with every
    // heading whole, and "&Tutup" closing it.
    void screensOfThePattern()
    {
        QFETCH(QString, form);
        QFETCH(QString, opened);
        QFETCH(QString, closed);
        QFETCH(QStringList, headings);
        // Any form name other than the first two falls to the THR screen.
        std::function<QWidget*()> create;
        if (form == u"FrmImportGaji"_s)
            create = [] { return new importer::FrmImportGaji; };
        else if (form == u"FrmImportKasbon"_s)
            create = [] { return new importer::FrmImportKasbon; };
        else
            create = [] { return new importer::FrmImportTHR; };
        ScreenUnderTest s(create());
        QCOMPARE(s.widget()->objectName(), form);
        QCOMPARE(s.widget()->windowTitle(), u"Import Data"_s);
        // Joining both panels with '/' checks them in one compare; panel 1 reads "Ready" and panel
        // 2 names the open screen.
        QCOMPARE(frame::panel(1) + u'/' + frame::panel(2), u"Ready/"_s + opened);
        QCOMPARE(s.text("cmdImport"), u"&Check Data"_s);
        // Nothing is listed yet, so there is nothing to check.
        QVERIFY(!s.enabled("cmdImport"));
        QCOMPARE(s.text("cmdBuka"), u"&Buka File"_s);
        QCOMPARE(s.text("cmdClose"), u"&Tutup"_s);
        auto* view = s.get<QTreeView>("ListView1");
        QStringList shown;
        for (int i = 0; i < view->model()->columnCount(); ++i) {
            // Headings are read back from the model, not from the view, so the compare below
            // covers the model's header data.
            shown << view->model()->headerData(i, Qt::Horizontal).toString();
            // No heading is cut.
            QVERIFY(view->columnWidth(i) > view->header()->fontMetrics().horizontalAdvance(shown.constLast()));
        }
        QCOMPARE(shown, headings);

        // With nothing listed the close button still reads "&Tutup", so one click closes the
        // window and panel 2 changes to `closed`.
        s.click("cmdClose");
        QVERIFY(!s.isOpen());
        QCOMPARE(frame::panel(1) + u'/' + frame::panel(2), u"Ready/"_s + closed);
    }

    // An empty file makes the test write the rows in the given format; a named file is read from
    // IMPORT_DATA_DIR and the format is then not used.
    void listsEveryFormatAlike_data()
    {
        QTest::addColumn<QString>("file"); // a file kept with the tests, or empty
        QTest::addColumn<SheetFormat>("format"); // else the format the test writes
        QTest::newRow("xlsx") << QString() << SheetFormat::Xlsx;
        QTest::newRow("ods") << QString() << SheetFormat::Ods;
        QTest::newRow("csv") << QString() << SheetFormat::Csv;
        QTest::newRow("csv with semicolons") << QString() << SheetFormat::CsvSemicolon;
        // As a spreadsheet program writes them.
        QTest::newRow("LibreOffice xls") << u"gaji.xls"_s << SheetFormat::Xlsx;
        QTest::newRow("LibreOffice xlsx") << u"gaji.xlsx"_s << SheetFormat::Xlsx;
        QTest::newRow("LibreOffice ods") << u"gaji.ods"_s << SheetFormat::Xlsx;
    }
    void listsEveryFormatAlike()
    {
        QFETCH(QString, file);
        QFETCH(SheetFormat, format);
        // Either way the path is what the dialog answers and what txtNamaFile must show
        // afterwards.
        const QString path = file.isEmpty() ? writeSheet(u"gaji"_s, standardSalaryRows(), format)
                                            : QStringLiteral(IMPORT_DATA_DIR "/") + file;
        ScreenUnderTest s(new importer::FrmImportGaji);
        openSheet(s, path);
        // Every format must list exactly the same text, whatever the cell types in the file.
        QCOMPARE(listed(s), standardSalaryList());
        QCOMPARE(s.text("txtNamaFile"), path);
        // After a listing the Check button is enabled and holds the focus, and the close button
        // turns into "&Batal".
        QVERIFY(s.enabled("cmdImport"));
        QVERIFY(s.get("cmdImport")->hasFocus());
        QCOMPARE(s.text("cmdImport"), u"&Check Data"_s);
        QCOMPARE(s.text("cmdClose"), u"&Batal"_s);
        // The last recorded dialog is the open dialog, with its fixed title.
        QCOMPARE(m_dialogs->last().kind, ShownBox::OpenFile);
        QCOMPARE(m_dialogs->last().title, u"Pilih File Excelnya"_s);
    }

    // A second file appends to the list instead of replacing it, and its rows are numbered from 1
    // again.
    void secondFileAddsItsRowsNumberedFromOne()
    {
        ScreenUnderTest s(new importer::FrmImportGaji);
        openSheet(s, writeSheet(u"satu"_s, standardSalaryRows()));
        openSheet(s, writeSheet(u"dua"_s, goodSalaryRows(), SheetFormat::Csv));
        const QList<QStringList> rows = listed(s);
        // Three rows from each file, 3 + 3 = 6.
        QCOMPARE(rows.size(), 6);
        QStringList numbers;
        for (const QStringList& row : rows)
            numbers << row.first();
        // The third row of the first file has no NIP and therefore no number.
        QCOMPARE(numbers, (QStringList{u"1"_s, u"2"_s, QString(), u"1"_s, u"2"_s, u"3"_s}));
        // Row 4 is the second line of the second file; its office keeps the small letters of the
        // sheet.
        QCOMPARE(rows.at(4).at(5), u"cabang bandung"_s);
    }

    // The open dialog starts in the documents folder, then in the folder of the file last opened.
    void openDialogStartsInTheLastFolder()
    {
        // The temporary folder is removed when the test ends, and the scope guard clears the
        // documents folder even when a compare returns early.
        QTemporaryDir documents;
        screens::desktop::setDocumentsFolder(documents.path());
        const auto restore = qScopeGuard([] { screens::desktop::setDocumentsFolder(QString()); });
        const QString path = writeSheet(u"satu"_s, standardSalaryRows());
        ScreenUnderTest s(new importer::FrmImportGaji);
        openSheet(s, path);
        // No file has been opened yet, so the dialog starts in the documents folder.
        QCOMPARE(m_dialogs->last().path, documents.path());
        openSheet(s, writeSheet(u"dua"_s, goodSalaryRows()));
        QCOMPARE(m_dialogs->last().kind, ShownBox::OpenFile);
        // The dialog for the second file starts where the first file lay.
        QCOMPARE(m_dialogs->last().path, QFileInfo(path).absolutePath());
    }

    // Every column shows its heading and its widest value uncut, and no column takes more room
    // than those need: the salary sheet, 22 columns with overtime and proration, shows whole in a
    // maximised window of a 1440-pixel screen (on a 1366-pixel one the list scrolls sideways).
    void columnsFitTheirValues()
    {
        // The list is created once and reused, so the second sheet's rows add to those of the
        // first.
        ScreenUnderTest s(new importer::FrmImportGaji);
        auto* view = s.get<QTreeView>("ListView1");
        const QAbstractItemModel* model = view->model();
        const QFontMetrics metrics(view->font());
        // Every column fits; `total` is their width together.
        const auto verifyFit = [&](int& total) {
            total = 0;
            for (int column = 0; column < model->columnCount(); ++column) {
                int widest = view->header()->sectionSizeHint(column);
                for (int row = 0; row < model->rowCount(); ++row)
                    widest
                        = std::max(widest, metrics.horizontalAdvance(model->index(row, column).data().toString()) + 10);
                const QString heading = model->headerData(column, Qt::Horizontal).toString();
                QVERIFY2(view->columnWidth(column) >= widest, qPrintable(heading));
                if (column + 1 < model->columnCount())
                    QVERIFY2(view->columnWidth(column) == widest, qPrintable(heading));
                total += view->columnWidth(column);
            }
        };
        // The standard sheet lists 3 lines; its columns are then sized to those values.
        openSheet(s, writeSheet(u"gaji"_s, standardSalaryRows()));
        int total = 0;
        verifyFit(total);
        // The columns plus the vertical scroll bar must fit within 1414 pixels; a failure prints
        // the total.
        QVERIFY2(total + view->verticalScrollBar()->sizeHint().width() <= 1414, qPrintable(QString::number(total)));

        // A later sheet with wider values widens their columns.
        openSheet(s,
            writeSheet(u"lebar"_s,
                {standardSalaryRows().first(),
                    salaryLine(
                        n(7230009), u"Desember"_s, u"KANTOR CABANG UTAMA BALIKPAPAN"_s, {n(99999999), n(1234567)})}));
        // Adds a line with a longer month, a longer office and an eight-digit amount, which must
        // widen some columns.
        int wider = 0;
        verifyFit(wider);
        QVERIFY(wider > total);
    }

    void cancelledDialogDoesNothing()
    {
        // The open dialog is answered with an empty path, as when the user cancels it.
        ScreenUnderTest s(new importer::FrmImportGaji);
        m_dialogs->answerFile(u"Pilih File Excelnya"_s, QString());
        s.click("cmdBuka");
        // A cancelled dialog starts no reading and leaves the screen as it was: no file name,
        // Check disabled, "&Tutup".
        QVERIFY(!screenOf(s)->isReading());
        QCOMPARE(s.text("txtNamaFile"), QString());
        QVERIFY(!s.enabled("cmdImport"));
        QCOMPARE(s.text("cmdClose"), u"&Tutup"_s);
    }

    // A sheet with only its heading row is a valid file with no lines.
    void headingOnlySheetListsNothing()
    {
        ScreenUnderTest s(new importer::FrmImportGaji);
        openSheet(s, writeSheet(u"judul"_s, salaryHeadings()));
        QVERIFY(listed(s).isEmpty());
        // Check stays enabled after the open, yet clicking it shows no box and the button does not
        // become "&Import".
        QVERIFY(s.enabled("cmdImport"));
        m_dialogs->clear();
        clickImport(s);
        QVERIFY(m_dialogs->shown.isEmpty());
        QCOMPARE(s.text("cmdImport"), u"&Check Data"_s);
    }

    // A sheet that cannot be read lists nothing of itself and says why in a box and in the status
    // bar, until another file is opened. Rows listed from an earlier file stay.
    void refusedSheetIsSaidInABox_data()
    {
        // Each kind of broken file maps to the fault text the box and status bar must show.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no Sheet1") << u"Lembar1"_s << workbook::faultText(workbook::Fault::NoSheet1);
        QTest::newRow("not a workbook") << u"text"_s << workbook::faultText(workbook::Fault::NotWorkbook);
        QTest::newRow("cut short") << u"truncated"_s << workbook::faultText(workbook::Fault::Damaged);
        QTest::newRow("bad text half-way") << u"utf8"_s << workbook::faultText(workbook::Fault::Encoding);
    }
    void refusedSheetIsSaidInABox()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QString path;
        if (kind == u"Lembar1"_s) {
            // Good rows, but written under the sheet name Lembar1.
            path = writeSheet(u"lembar"_s, goodSalaryRows(), SheetFormat::Xlsx, u"Lembar1"_s);
        } else {
            // The encoding case is written as CSV, the other two with an xlsx name over content
            // that is not a whole workbook.
            path = m_data->path() + (kind == u"utf8"_s ? u"/rusak.csv"_s : u"/rusak.xlsx"_s);
            QByteArray bytes;
            if (kind == u"text"_s) {
                // Plain text under an xlsx name.
                bytes = "bukan workbook\n";
            } else if (kind == u"truncated"_s) {
                QFile whole(writeSheet(u"utuh"_s, goodSalaryRows()));
                QVERIFY(whole.open(QIODevice::ReadOnly));
                bytes = whole.readAll();
                // A valid workbook with its last third cut off: of 9000 bytes, 3000 are dropped
                // and 6000 kept.
                bytes.chop(bytes.size() / 3);
            } else {
                // Many good rows first, so that the fault comes after rows were given.
                bytes = "NIP,Tgl Gaji,Periode,Tahun,Kantor,Gaji Pokok\n";
                // 3000 good lines come before the one that fails, so reading has handed over rows
                // before the fault. Those rows must still not be listed.
                for (int i = 0; i < 3000; ++i)
                    bytes += "07230001,25-03-2024,Maret,2024,KANTOR PUSAT,1000\n";
                // Only this last line carries bytes that are expected to raise the encoding fault.
                bytes += "07230002,25-03-2024,Maret,2024,\xC3\x28,1000\n";
            }
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }

        // Without a listed file first, and after one.
        for (const bool listedBefore : {false, true}) {
            ScreenUnderTest s(new importer::FrmImportGaji);
            if (listedBefore)
                openSheet(s, writeSheet(u"baik"_s, goodSalaryRows()));
            // Clearing the dialogs and resetting panel 1 lets the checks below count only what
            // this open shows.
            m_dialogs->clear();
            frame::setPanel(1, u"Ready"_s);
            openSheet(s, path);
            // The refused file adds no rows; the 3 good rows from before stay.
            QCOMPARE(listed(s).size(), listedBefore ? 3 : 0);
            QCOMPARE(m_dialogs->shown.size(), 2); // the file dialog and the box
            verifyLastBox(
                u"File %1 tidak dapat diimport.\r\n%2"_s.arg(QFileInfo(path).fileName(), reason), Icon::Critical);
            // Panel 1 was reset to "Ready" above, so this compare shows the open set the reason.
            QCOMPARE(frame::panel(1), reason);
            // Check and "&Batal" follow from whether earlier rows remain, not from the refused
            // file.
            QCOMPARE(s.enabled("cmdImport"), listedBefore);
            QCOMPARE(s.text("cmdClose"), listedBefore ? u"&Batal"_s : u"&Tutup"_s);
            // The refused file's path stays in the name box, and the open button remains
            // available.
            QCOMPARE(s.text("txtNamaFile"), path);
            QVERIFY(s.enabled("cmdBuka"));

            // Opening a readable file clears the reason from panel 1 and lists its 3 rows after
            // any earlier ones.
            openSheet(s, writeSheet(u"sesudahnya"_s, goodSalaryRows()));
            QCOMPARE(frame::panel(1), u"Ready"_s);
            QCOMPARE(listed(s).size(), listedBefore ? 6 : 3);
        }
    }

    // One fault a sheet: the check names the row by its number in the sheet (the heading being
    // row 1) and the column, marks the row in the list, and keeps the list.
    void checkMarksTheRow_data()
    {
        // Columns: the sheet rows, the sheet row number of the fault (the heading is row 1, so
        // list index i is row i + 2), the column label or empty when the fault is about the line
        // as a whole, and the reason.
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("reason");
        const Row first = salaryLine(n(7230001), u"Maret"_s, u"KANTOR PUSAT"_s, {n(2500000)});
        const Row second = salaryLine(n(7230002), u"Maret"_s, u"CABANG BANDUNG"_s, {n(2500000)});
        // Copies a line, pads it with empty cells up to `column`, then sets that cell. Setting
        // cell 13 on a line of 6 cells adds 8 empty ones first.
        auto with = [](Row row, int column, const workbook::Cell& cell) {
            while (row.size() <= column)
                row << workbook::Cell();
            row[column] = cell;
            return row;
        };
        // The third line is the NIP staged in Gaji_temp by checkMarksTheRow, so list index 2
        // becomes sheet row 4.
        QTest::newRow("stored in row 3") << QList<Row>{first, second,
            salaryLine(n(7230003), u"Maret"_s, u"CABANG SURABAYA"_s)}
                                         << 4 << QString()
                                         << u"NIP 07230003 pada Periode ini sudah ada dalam database."_s;
        // Sheet column 0 is NIP, lettered A; with the No column absent from the sheet, index 5 is
        // F (Gaji Pokok), 9 is J, and 13 is N.
        QTest::newRow("no employee") << QList<Row>{first, with(second, 0, n(9990001))} << 3 << u"A (NIP)"_s
                                     << u"NIP 09990001 tidak terdaftar sebagai pegawai."_s;
        QTest::newRow("no NIP") << QList<Row>{first, with(second, 0, e)} << 3 << u"A (NIP)"_s << u"NIP belum diisi."_s;
        QTest::newRow("not an amount") << QList<Row>{first, with(second, 5, t("dua juta"))} << 3 << u"F (Gaji Pokok)"_s
                                       << u"Nilai Gaji Pokok \"dua juta\" bukan angka."_s;
        // 2.5 is shown with a decimal comma as "2,5".
        QTest::newRow("a fraction") << QList<Row>{with(first, 9, n(2.5))} << 2 << u"J (Bonus)"_s
                                    << u"Nilai Bonus \"2,5\" tidak boleh pecahan."_s;
        QTest::newRow("negative") << QList<Row>{first, with(second, 13, t("-100"))} << 3 << u"N (JPK)"_s
                                  << u"Nilai JPK \"-100\" tidak boleh negatif."_s;
        // A date cell in an amount column is quoted as dd-MM-yyyy.
        QTest::newRow("a date as amount") << QList<Row>{with(first, 7, d(2024, 3, 1))} << 2 << u"H (Transport)"_s
                                          << u"Nilai Transport \"01-03-2024\" bukan angka."_s;
        // The third line repeats the first line's NIP with its month in small letters and a
        // different amount, and is still found as the duplicate of sheet row 2.
        QTest::newRow("twice in the list")
            << QList<Row>{first, second, with(with(first, 2, t("maret")), 5, n(100))} << 4 << QString()
            << u"NIP 07230001 pada Periode ini sudah ada di baris ke- 2 file excelnya."_s;
        // An unknown office names no column; an empty office names column E.
        QTest::newRow("no office") << QList<Row>{first, with(second, 4, t("CABANG BALI"))} << 3 << QString()
                                   << u"Kantor CABANG BALI tidak terdaftar."_s;
        QTest::newRow("office empty") << QList<Row>{with(first, 4, e)} << 2 << u"E (Kantor)"_s
                                      << u"Kantor belum diisi."_s;
        QTest::newRow("no month") << QList<Row>{first, with(second, 2, t("Mar"))} << 3 << u"C (Periode)"_s
                                  << u"Periode \"Mar\" bukan nama bulan."_s;
        QTest::newRow("no year") << QList<Row>{first, with(second, 3, t("24"))} << 3 << u"D (Tahun)"_s
                                 << u"Tahun \"24\" bukan tahun."_s;
        QTest::newRow("no date") << QList<Row>{first, with(second, 1, t("akhir bulan"))} << 3 << u"B (Tgl Gaji)"_s
                                 << u"Tgl Gaji \"akhir bulan\" bukan tanggal."_s;
        QTest::newRow("formula without value")
            << QList<Row>{first, with(second, 5, workbook::Cell::formulaWithoutValue())} << 3 << u"F (Gaji Pokok)"_s
            << u"Gaji Pokok berisi rumus tanpa nilai; simpan ulang file dari program spreadsheet."_s;
        // A month a manager closed for the line's office takes no line; the check names the closure.
        QTest::newRow("month closed") << QList<Row>{first, salaryLine(n(7230004), u"Maret"_s, u"CABANG MEDAN"_s)} << 3
                                      << QString()
                                      << u"Periode Maret 2024 kantor CABANG MEDAN sudah ditutup oleh BOS pada "
                                         u"01-04-2024 08:00; data periode ini tidak dapat diubah.."_s;
    }
    void checkMarksTheRow()
    {
        QFETCH(QList<Row>, rows);
        QFETCH(int, row);
        QFETCH(QString, column);
        QFETCH(QString, reason);
        // Set up for every data row: one staged line for 07230003 in Maret 2024, and a closure of
        // Maret 2024 for CABANG MEDAN. Only the rows that use that NIP or office meet them.
        db::Gaji staged;
        staged.nip = u"07230003"_s;
        staged.periode = u"Maret"_s;
        staged.tahun = u"2024"_s;
        db::gajiTemp::insert(staged);
        db::exec(u"INSERT INTO Tutup_Periode (Buku, Periode, Tahun, Kantor, Oleh, Pada) VALUES ('Gaji', 'Maret', "
                 u"'2024', 'CABANG MEDAN', 'BOS', '2024-04-01T08:00:00')"_s);

        ScreenUnderTest s(new importer::FrmImportGaji);
        openSheet(s, writeSheet(u"gaji"_s, salaryHeadings() + rows));
        // The faulty line is listed too; listing does not judge the lines.
        QCOMPARE(listed(s).size(), rows.size());
        clickImport(s);
        const QString where = column.isEmpty() ? QString() : u", kolom "_s + column;
        // The first arg fills %1 with the line count, the next %2 with the sheet row, and the last
        // fills %3 and %4 together. For "no employee": 2 lines, row 3, ", kolom A (NIP)", then the
        // reason.
        verifyLastBox(u"Sebanyak 1 dari %1 baris tidak dapat diimport (nomor baris menurut file excelnya):\r\n"
                      u"Baris %2%3: %4\r\n"
                      u"Silahkan perbaiki file excelnya terlebih dahulu lalu ulangi kembali."_s.arg(rows.size())
                          .arg(row)
                          .arg(where, reason),
            Icon::Critical);
        // The list stays; the row says why in the last column.
        const QList<QStringList> list = listed(s);
        QCOMPARE(list.size(), rows.size());
        for (int i = 0; i < list.size(); ++i)
            QCOMPARE(list.at(i).at(1), i + 2 == row ? reason : QString());
        QCOMPARE(s.text("cmdImport"), u"&Check Data"_s);
        // Only the line staged above is in Gaji_temp: a failed check writes nothing.
        QCOMPARE(countOf(u"Gaji_temp"_s), 1);
    }

    // Every bad row of a sheet is found in one check, each with every reason, the rows named as
    // the sheet numbers them; the list keeps all rows, and the import waits until none is bad.
    void checkFindsEveryBadRowAtOnce()
    {
        // Sheet rows 2 to 7: a good line, a line with a bad month and a bad amount, an empty row,
        // a line for 07230003, the good line again, and an unregistered NIP. Rows 3, 4, 6 and 7
        // fail, so 4 of 6.
        const Row good = salaryLine(n(7230001), u"Maret"_s, u"KANTOR PUSAT"_s, {n(2500000)});
        Row twoFaults = salaryLine(n(7230002), u"Mar"_s, u"CABANG BANDUNG"_s, {t("dua juta")});
        // The empty row is not skipped: it is checked like any line and fails once for each empty
        // required cell.
        const QList<Row> rows{good, twoFaults, {}, salaryLine(n(7230003), u"Maret"_s, u"CABANG SURABAYA"_s), good,
            salaryLine(n(9990001), u"Maret"_s, u"CABANG MEDAN"_s)};
        ScreenUnderTest s(new importer::FrmImportGaji);
        openSheet(s, writeSheet(u"gaji"_s, salaryHeadings() + rows));
        // Twice: a second check finds the same, and nothing is written meanwhile.
        for (int round = 0; round < 2; ++round) {
            clickImport(s);
            verifyLastBox(u"Sebanyak 4 dari 6 baris tidak dapat diimport (nomor baris menurut file excelnya):\r\n"
                          u"Baris 3, kolom C (Periode): Periode \"Mar\" bukan nama bulan.\r\n"
                          u"Baris 3, kolom F (Gaji Pokok): Nilai Gaji Pokok \"dua juta\" bukan angka.\r\n"
                          u"Baris 4, kolom A (NIP): NIP belum diisi.\r\n"
                          u"Baris 4, kolom C (Periode): Periode belum diisi.\r\n"
                          u"Baris 4, kolom D (Tahun): Tahun belum diisi.\r\n"
                          u"Baris 4, kolom E (Kantor): Kantor belum diisi.\r\n"
                          u"Baris 6: NIP 07230001 pada Periode ini sudah ada di baris ke- 2 file excelnya.\r\n"
                          u"Baris 7, kolom A (NIP): NIP 09990001 tidak terdaftar sebagai pegawai.\r\n"
                          u"Silahkan perbaiki file excelnya terlebih dahulu lalu ulangi kembali."_s,
                Icon::Critical);
            QCOMPARE(s.text("cmdImport"), u"&Check Data"_s);
            QVERIFY(s.enabled("cmdImport"));
        }
        const QList<QStringList> list = listed(s);
        QCOMPARE(list.size(), 6);
        // 23 cells: the 22 columns shown before the check, plus "Keterangan" inserted at index 1.
        QCOMPARE(list.at(0).size(), 23); // "No", "Keterangan", the 21 columns
        QStringList marks;
        for (const QStringList& row : list)
            marks << row.at(1);
        // A row with several faults joins its reasons with single spaces, in the order the box
        // lists them.
        QCOMPARE(marks,
            (QStringList{QString(), u"Periode \"Mar\" bukan nama bulan. Nilai Gaji Pokok \"dua juta\" bukan angka."_s,
                u"NIP belum diisi. Periode belum diisi. Tahun belum diisi. Kantor belum diisi."_s, QString(),
                u"NIP 07230001 pada Periode ini sudah ada di baris ke- 2 file excelnya."_s,
                u"NIP 09990001 tidak terdaftar sebagai pegawai."_s}));
        // The bad rows stand out; the sound ones do not.
        const importer::ImportList& model = screenOf(s)->list();
        // The refused row's note is red; a sound row has no foreground colour at all.
        QCOMPARE(model.data(model.index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QVERIFY(!model.data(model.index(0, 1), Qt::ForegroundRole).isValid());
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), u"Keterangan"_s);
        // A check that finds bad rows stages nothing.
        QCOMPARE(countOf(u"Gaji_temp"_s), 0);
    }

    // A line of an employee already paid for the month, found by the check or paid after it, is
    // staged with a warning like a leaver's (the mass run reports it as processed), so a corrected
    // sheet of an office where a few salaries were entered by hand is staged whole. A line without
    // a PTKP status while the statutory amounts are computed is named likewise.
    void paidAndIncompleteLinesAreStagedWithAWarning_data()
    {
        // Whether the employee's March salary is paid before the check or only between the check
        // and the import.
        QTest::addColumn<bool>("paidBeforeTheCheck");
        QTest::newRow("paid before the check") << true;
        QTest::newRow("paid after the check") << false;
    }
    void paidAndIncompleteLinesAreStagedWithAWarning()
    {
        QFETCH(bool, paidBeforeTheCheck);
        // A manager login and saved tax settings; PTKP status is saved for 07230001 and 07230003
        // only, so the line of 07230002 (sheet row 3) has none.
        db::login::insert(u"BOS"_s, u"rahasia"_s, db::LevelManager);
        db::pengaturan::savePajak({true, 1}, u"BOS"_s);
        for (const QString& nip : {u"07230001"_s, u"07230003"_s}) {
            db::DataPajak pajak;
            pajak.nip = nip;
            pajak.statusPtkp = u"K/1"_s;
            db::pegawaiPajak::save(pajak);
        }
        // The paid line goes into the salary table itself, not into Gaji_temp, so it is no
        // duplicate there.
        db::Gaji paid;
        paid.nip = u"07230003"_s;
        paid.periode = u"Maret"_s;
        paid.tahun = u"2024"_s;
        ScreenUnderTest s(new importer::FrmImportGaji);
        openSheet(s, writeSheet(u"gaji"_s, goodSalaryRows()));
        // Paid before the check, it appears among the warnings as row 4.
        if (paidBeforeTheCheck)
            db::gaji::insert(paid);
        clickImport(s);
        QStringList said{u"Tidak terdapat duplikasi data, data siap untuk diimport."_s,
            u"Sebanyak 3 baris sudah diperiksa dan dapat diimport."_s, u"Perhatikan baris berikut:"_s,
            u"Baris 3: Status PTKP NIP 07230002 belum diisi, gajinya tidak akan disimpan oleh proses masal sampai "
            u"data Pajak & BPJS-nya dilengkapi di menu Master > Data Pegawai."_s};
        if (paidBeforeTheCheck)
            said << u"Baris 4: NIP 07230003 sudah menerima gaji Periode Maret 2024; proses masal akan melaporkannya "
                    u"sudah diproses."_s;
        // The warnings give the box a warning icon, yet the check passes and the button turns to
        // "&Import".
        verifyLastBox(said.join(u"\r\n"_s), Icon::Warning);
        QCOMPARE(s.text("cmdImport"), u"&Import"_s);
        // Paid only now, after the check, the import still stages the line.
        if (!paidBeforeTheCheck)
            db::gaji::insert(paid);
        clickImport(s);
        verifyLastBox(u"Import data sebanyak 3 lembar, berhasil dilakukan."_s, Icon::Information);
        // All 3 lines are staged in both cases.
        QCOMPARE(countOf(u"Gaji_temp"_s), 3);
    }

    void checkThenImportWritesTheLines()
    {
        ScreenUnderTest s(new importer::FrmImportGaji);
        // Read from ODS, to show the check and import do not depend on the format.
        openSheet(s, writeSheet(u"gaji"_s, goodSalaryRows(), SheetFormat::Ods));
        clickImport(s);
        verifyLastBox(u"Tidak terdapat duplikasi data, data siap untuk diimport.\r\n"
                      u"Sebanyak 3 baris sudah diperiksa dan dapat diimport."_s,
            Icon::Information);
        QCOMPARE(s.text("cmdImport"), u"&Import"_s);
        // The check alone writes nothing.
        QCOMPARE(countOf(u"Gaji_temp"_s), 0);

        clickImport(s);
        verifyLastBox(u"Import data sebanyak 3 lembar, berhasil dilakukan."_s, Icon::Information);
        // A successful import empties the list and file name and puts the screen back to its
        // starting state.
        QVERIFY(listed(s).isEmpty());
        QCOMPARE(s.text("txtNamaFile"), QString());
        QVERIFY(!s.enabled("cmdImport"));
        QCOMPARE(s.text("cmdImport"), u"&Check Data"_s);
        QCOMPARE(s.text("cmdClose"), u"&Tutup"_s);

        // Sorted by NIP, so 07230001 comes first and 07230002 second.
        const QList<db::Gaji> lines = db::gajiTemp::table().list({u"NIP"_s});
        QCOMPARE(lines.size(), 3);
        const db::Gaji& a = lines.at(0);
        QCOMPARE(a.nip, u"07230001"_s);
        QCOMPARE(a.tglGaji, QDate(2024, 3, 25));
        QCOMPARE(a.periode, u"Maret"_s);
        QCOMPARE(a.tahun, u"2024"_s);
        QCOMPARE(a.kantor, u"KANTOR PUSAT"_s);
        // The fields in the order of the sheet's amount columns, Gaji Pokok through the second
        // Lain-lain, matching the 14 amounts of the first line.
        const QList<qint64> amounts{a.gajiPokok, a.tunjangan, a.transport, a.insentif, a.bonus, a.masukLain,
            a.iuranKoperasi, a.potonganKoperasi, a.jpk, a.pinjaman, a.kasbon, a.potonganKendaraan, a.absensi,
            a.keluarLain};
        QCOMPARE(amounts,
            (QList<qint64>{
                2500000, 500000, 300000, 150000, 100000, 50000, 25000, 20000, 15000, 400000, 250000, 0, 10000, 5000}));
        // A month in small letters is stored as the period lists spell it; grouped text is an amount;
        // empty cells are 0.
        const db::Gaji& b = lines.at(1);
        QCOMPARE(b.periode, u"Maret"_s);
        QCOMPARE(b.kantor, u"cabang bandung"_s);
        // The text "1.750.000" reads its dots as thousand separators: 1750000.
        QCOMPARE(b.gajiPokok, 1750000);
        // The empty Tunj Jabatan cell is 0, and so are the amount cells the line lacks.
        QCOMPARE(b.tunjangan, 0);
        QCOMPARE(b.transport, 200000);
        QCOMPARE(b.keluarLain, 0);
        // The amounts are stored as numbers, not as the text the list shows.
        // The engine hands back a whole number as such, and a text stored in the column as text.
        QSqlQuery query = db::exec(u"SELECT GajiPokok FROM Gaji_temp WHERE NIP = '07230002'"_s);
        QVERIFY(query.next());
        const int stored = query.value(0).typeId();
        // Any integer type passes; a text value fails and prints its type name.
        QVERIFY2(stored == QMetaType::LongLong || stored == QMetaType::ULongLong || stored == QMetaType::Int,
            query.value(0).metaType().name());
        QCOMPARE(query.value(0).toLongLong(), 1750000);
    }

    // Each staged line leaves an entry of its own in the audit trail, found by its NIP, naming the
    // line's columns as stored, and the chain over the entries holds.
    void everyStagedLineHasItsAuditEntry()
    {
        ScreenUnderTest s(new importer::FrmImportGaji);
        openSheet(s, writeSheet(u"gaji"_s, goodSalaryRows()));
        // The first click checks, the second imports.
        clickImport(s);
        clickImport(s);
        QCOMPARE(countOf(u"Gaji_temp"_s), 3);

        db::audit::Filter imports;
        // Only the import entries are counted: one per staged line.
        imports.action = db::audit::actionText(db::audit::Action::Import);
        const QList<db::audit::Entry> entries = db::audit::list(imports);
        QCOMPARE(entries.size(), 3);
        for (const QString& nip : {u"07230001"_s, u"07230002"_s, u"07230003"_s}) {
            db::audit::Filter ofLine;
            ofLine.nip = nip;
            const QList<db::audit::Entry> found = db::audit::list(ofLine);
            // Each NIP finds exactly one entry, in Gaji_temp, keyed as "NIP / Periode / Tahun".
            QCOMPARE(found.size(), 1);
            QCOMPARE(found.first().tabel, u"Gaji_temp"_s);
            QCOMPARE(found.first().kunci, nip + u" / Maret / 2024"_s);
            // A new line has no state before, so the entry's before-state is empty.
            QVERIFY(found.first().sebelum.isEmpty());
        }
        db::audit::Filter second;
        second.nip = u"07230002"_s;
        // The entry's after-state is JSON text: amounts as integers, the date as dd-MM-yyyy, the
        // office as it was in the sheet.
        const QJsonObject after = QJsonDocument::fromJson(db::audit::list(second).first().sesudah.toUtf8()).object();
        QCOMPARE(after.value(u"GajiPokok"_s).toInteger(), 1750000);
        QCOMPARE(after.value(u"Tunjangan"_s).toInteger(), 0);
        QCOMPARE(after.value(u"Transport"_s).toInteger(), 200000);
        QCOMPARE(after.value(u"TglGaji"_s).toString(), u"25-03-2024"_s);
        QCOMPARE(after.value(u"Kantor"_s).toString(), u"cabang bandung"_s);

        // At least 3, since other entries may also be in the chain.
        const db::audit::ChainCheck chain = db::audit::verifyChain(db::connection());
        QVERIFY(!chain.fault);
        QVERIFY(chain.entries >= 3);
    }

    // Lines of employees who have left may be staged, but the check names them: the mass run will
    // not pay them.
    void checkNamesResignedEmployees()
    {
        // One status capitalised and one not: both count as left.
        db::exec(u"UPDATE Pegawai SET StatusPegawai = 'Keluar' WHERE NIP = '07230002'"_s);
        db::exec(u"UPDATE Pegawai SET StatusPegawai = 'keluar' WHERE NIP = '07230003'"_s);
        ScreenUnderTest s(new importer::FrmImportGaji);
        openSheet(s, writeSheet(u"gaji"_s, goodSalaryRows()));
        clickImport(s);
        verifyLastBox(u"Tidak terdapat duplikasi data, data siap untuk diimport.\r\n"
                      "Sebanyak 3 baris sudah diperiksa dan dapat diimport.\r\n"
                      "Perhatikan baris berikut:\r\n"
                      "Baris 3: NIP 07230002 sudah keluar, gajinya tidak akan diproses masal.\r\n"
                      "Baris 4: NIP 07230003 sudah keluar, gajinya tidak akan diproses masal."_s,
            Icon::Warning);
        // Leavers only warn; the check passes.
        QCOMPARE(s.text("cmdImport"), u"&Import"_s);
        // Noted in the list as well, in a colour that is not the refused rows' red.
        QCOMPARE(listed(s).at(1).at(1), u"NIP 07230002 sudah keluar, gajinya tidak akan diproses masal."_s);
        QCOMPARE(listed(s).at(0).at(1), QString());
        const importer::ImportList& model = screenOf(s)->list();
        // Warned rows are dark yellow, apart from the red of refused rows.
        QCOMPARE(model.data(model.index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkYellow));
        clickImport(s);
        // The leavers' lines are staged along with the third.
        QCOMPARE(countOf(u"Gaji_temp"_s), 3);
    }

    // The count is of the rows written; a row written meanwhile by someone else fails and is named.
    void countsOnlyTheRowsWritten()
    {
        ScreenUnderTest s(new importer::FrmImportGaji);
        openSheet(s, writeSheet(u"gaji"_s, goodSalaryRows()));
        // The check passes with Gaji_temp still empty.
        clickImport(s);
        QCOMPARE(s.text("cmdImport"), u"&Import"_s);
        // A line for 07230002 is staged after the check with GajiPokok 999, so the import's insert
        // of that line fails.
        db::Gaji meanwhile;
        meanwhile.nip = u"07230002"_s;
        meanwhile.periode = u"Maret"_s;
        meanwhile.tahun = u"2024"_s;
        meanwhile.gajiPokok = 999;
        db::gajiTemp::insert(meanwhile);

        clickImport(s);
        // 2 of 3 written; the failed line is named by its sheet row, 3.
        verifyLastBox(u"Import data sebanyak 2 lembar, berhasil dilakukan.\r\nSebanyak 1 baris gagal diimport:\r\n"
                      u"Baris 3: NIP 07230002 pada Periode ini sudah ada dalam database."_s,
            Icon::Warning);
        QCOMPARE(countOf(u"Gaji_temp"_s), 3);
        // Only confirms the sum query returns a row.
        QCOMPARE(db::exec(u"SELECT SUM(GajiPokok) FROM Gaji_temp"_s).next(), true);
        QSqlQuery sum = db::exec(u"SELECT SUM(GajiPokok) FROM Gaji_temp WHERE NIP = '07230002'"_s);
        QVERIFY(sum.next());
        // The line staged meanwhile keeps its 999; the import did not overwrite it.
        QCOMPARE(sum.value(0).toLongLong(), 999);
    }

    // A month closed for one line's office after the check refuses the whole sheet, also the
    // lines of offices still open, and says why; the list stays to be checked again.
    void monthClosedAfterTheCheckRefusesTheSheet()
    {
        ScreenUnderTest s(new importer::FrmImportGaji);
        openSheet(s, writeSheet(u"gaji"_s, goodSalaryRows()));
        clickImport(s);
        QCOMPARE(s.text("cmdImport"), u"&Import"_s);
        // CABANG BANDUNG, the office of one of the three lines, is closed after the check passed.
        db::exec(u"INSERT INTO Tutup_Periode (Buku, Periode, Tahun, Kantor, Oleh, Pada) VALUES ('Gaji', 'Maret', "
                 u"'2024', 'CABANG BANDUNG', 'BOS', "
                 "'2024-04-01T08:00:00')"_s);

        clickImport(s);
        // Nothing is stored, not even the lines of the offices still open.
        verifyLastBox(u"Import data gagal, tidak ada data yang tersimpan.\r\nPeriode Maret 2024 kantor CABANG BANDUNG "
                      u"sudah ditutup oleh BOS pada 01-04-2024 08:00; data periode ini tidak dapat diubah.."_s,
            Icon::Critical);
        QCOMPARE(countOf(u"Gaji_temp"_s), 0);
        // The list keeps all 3 rows and the button returns to "&Check Data" for another check.
        QCOMPARE(listed(s).size(), 3);
        QCOMPARE(s.text("cmdImport"), u"&Check Data"_s);
    }

    void batalEmptiesTheListAndTutupCloses()
    {
        ScreenUnderTest s(new importer::FrmImportGaji);
        openSheet(s, writeSheet(u"gaji"_s, goodSalaryRows()));
        clickImport(s);
        QCOMPARE(s.text("cmdImport"), u"&Import"_s);
        // After a check the close button reads "&Batal": it clears the list and resets the buttons
        // but keeps the window open.
        s.click("cmdClose");
        QVERIFY(listed(s).isEmpty());
        QCOMPARE(s.text("txtNamaFile"), QString());
        QVERIFY(!s.enabled("cmdImport"));
        QCOMPARE(s.text("cmdImport"), u"&Check Data"_s);
        QCOMPARE(s.text("cmdClose"), u"&Tutup"_s);
        // The focus within the window; the progress window had it last.
        QCOMPARE(s.widget()->focusWidget(), s.get("cmdBuka"));
        QVERIFY(s.isOpen());
        // Now it reads "&Tutup", so the second click closes the window without staging anything.
        s.click("cmdClose");
        QVERIFY(!s.isOpen());
        QCOMPARE(countOf(u"Gaji_temp"_s), 0);
    }

    // Rows added after a check have not been checked: the import waits for another check.
    void rowsAddedAfterTheCheckAreCheckedToo()
    {
        ScreenUnderTest s(new importer::FrmImportGaji);
        openSheet(s, writeSheet(u"satu"_s, goodSalaryRows()));
        clickImport(s);
        QCOMPARE(s.text("cmdImport"), u"&Import"_s);
        // The second file holds the good first line again, which the list now has twice.
        openSheet(s,
            writeSheet(u"dua"_s, salaryHeadings() + QList<Row>{salaryLine(n(7230001), u"Maret"_s, u"KANTOR PUSAT"_s)}));
        // New rows cancel the passed check.
        QCOMPARE(s.text("cmdImport"), u"&Check Data"_s);
        clickImport(s);
        // The check covers both files' rows, 3 + 1 = 4. The repeat is named by its own file's row
        // 2 and points to row 2 of the first file.
        verifyLastBox(u"Sebanyak 1 dari 4 baris tidak dapat diimport (nomor baris menurut file excelnya):\r\n"
                      u"Baris 2: NIP 07230001 pada Periode ini sudah ada di baris ke- 2 file excelnya.\r\n"
                      u"Silahkan perbaiki file excelnya terlebih dahulu lalu ulangi kembali."_s,
            Icon::Critical);
        QCOMPARE(listed(s).size(), 4);
        QCOMPARE(countOf(u"Gaji_temp"_s), 0);
    }

    // A long sheet is read while the window answers: "&Batal" stops it.
    void batalStopsALongSheet()
    {
        // Long enough that reading it takes more than one slice of the event loop.
        QList<Row> rows = salaryHeadings();
        // 200000 lines after the heading, each with a different amount.
        for (int i = 0; i < 200000; ++i)
            rows << salaryLine(n(7230001), u"Maret"_s, u"KANTOR PUSAT"_s, {n(1000 + i)});
        const QString path = writeSheet(u"panjang"_s, rows, SheetFormat::Csv);
        ScreenUnderTest s(new importer::FrmImportGaji);
        // The dialog is answered and cmdBuka clicked directly, so the test can look at the screen
        // while reading is still going on.
        m_dialogs->answerFile(u"Pilih File Excelnya"_s, path);
        s.click("cmdBuka");
        // Right after the click the reading runs; open and check are disabled and close reads
        // "&Batal".
        QVERIFY(screenOf(s)->isReading());
        QVERIFY(!s.enabled("cmdBuka"));
        QVERIFY(!s.enabled("cmdImport"));
        QCOMPARE(s.text("cmdClose"), u"&Batal"_s);
        // A slice goes by: the list grows while the window answers.
        while (screenOf(s)->list().isEmpty())
            QCoreApplication::processEvents();
        QVERIFY(screenOf(s)->isReading());
        // "&Batal" during reading stops it, empties the list and enables the open button again.
        s.click("cmdClose");
        QVERIFY(!screenOf(s)->isReading());
        QVERIFY(listed(s).isEmpty());
        QCOMPARE(s.text("cmdClose"), u"&Tutup"_s);
        QVERIFY(s.enabled("cmdBuka"));
        // After 50 ms of events the list must still be empty, so no rows arrive after the stop.
        QTest::qWait(50);
        QVERIFY(listed(s).isEmpty());
    }
};

PG_TEST(TestImportScreen)
#include "tst_importscreen.moc"
