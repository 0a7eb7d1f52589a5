/*
 * Supplies the groundwork shared by the import screen tests. RecordingFrame installs itself as the
 * main frame for its lifetime and keeps the texts of seven status panels in memory. ImportTestCase
 * seeds each test's database with four offices and six employees, writes workbooks in four formats
 * into the test's data directory, opens them on a screen and reads the list back. The free helpers
 * build the heading rows and salary rows.
 */
#include "ImportFixture.h"
#include "TempDataDir.h"

#include "db/Sql.h"
#include "db/Table.h"
#include "import/ImportList.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace pg::test {

RecordingFrame::RecordingFrame()
{
    frame::MainFrame::install(this);
}

RecordingFrame::~RecordingFrame()
{
    frame::MainFrame::install(nullptr);
}

void RecordingFrame::setPanel(int panel, const QString& text)
{
    // Panels are numbered 1 to 7 and stored at index panel - 1; any other number is ignored, so
    // setPanel(0, ...) or setPanel(8, ...) changes nothing.
    if (panel >= 1 && panel <= 7)
        m_panels[panel - 1] = text;
}

QString RecordingFrame::panel(int panel) const
{
    return panel >= 1 && panel <= 7 ? m_panels[panel - 1] : QString();
}

void ImportTestCase::startImportTest()
{
    startTest();
    // The frame is made after the base setup and dropped before the base teardown in
    // endImportTest, so it is installed only between the two.
    m_frame = std::make_unique<RecordingFrame>();
    const QList<QStringList> offices{{u"KTR001"_s, u"KANTOR PUSAT"_s}, {u"KTR002"_s, u"CABANG BANDUNG"_s},
        {u"KTR003"_s, u"CABANG SURABAYA"_s}, {u"KTR004"_s, u"CABANG MEDAN"_s}};
    for (const QStringList& office : offices)
        test::insertRow(u"Kantor"_s, {office[0], office[1], u"JL. MERDEKA 1"_s, QString()});
    // NIPs come out as 07230001 to 07230006 with names PEGAWAI 1 to 6; the office is offices[(i -
    // 1) % 4], so employees 1 and 5 sit in KTR001 and employee 6 in KTR002.
    for (int i = 1; i <= 6; ++i) {
        test::insertRow(u"Pegawai"_s,
            {u"0723000%1"_s.arg(i), u"PEGAWAI %1"_s.arg(i), u"1990-05-01"_s, u"SOLO"_s, u"JL. MAWAR 1"_s, u"Wanita"_s,
                u"Islam"_s, u"Kawin"_s, u"Tetap"_s, u"S1"_s, u"2023-07-03"_s, 2500000, 500000, 300000, u"2A"_s,
                u"JAB001"_s, u"BAG001"_s, offices.at((i - 1) % 4).at(0), u"0812"_s, u"3174"_s, QString(), QString(),
                QString()});
    }
}

void ImportTestCase::endImportTest()
{
    m_frame.reset();
    endTest();
}

QString ImportTestCase::writeSheet(
    const QString& name, const QList<workbook::Row>& rows, SheetFormat format, const QString& sheetName)
{
    workbook::test::SheetContent content;
    content.rows = rows;
    content.sheetName = sheetName;
    QByteArray bytes;
    QString suffix;
    switch (format) {
    case SheetFormat::Xlsx:
        bytes = workbook::test::xlsxFile(content);
        suffix = u".xlsx"_s;
        break;
    case SheetFormat::Ods:
        bytes = workbook::test::odsFile(content);
        suffix = u".ods"_s;
        break;
    case SheetFormat::Csv:
        bytes = workbook::test::csvFile(content, u',', false, false);
        suffix = u".csv"_s;
        break;
    case SheetFormat::CsvSemicolon:
        bytes = workbook::test::csvFile(content, u';', true, true);
        suffix = u".csv"_s;
        break;
    }
    // QFile in WriteOnly mode truncates, so writing the same name and format twice in one test
    // replaces the earlier file.
    const QString path = m_data->path() + u'/' + name + suffix;
    QFile file(path);
    // An open failure or a short write stops the whole run with qFatal rather than failing one
    // test.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void ImportTestCase::openSheet(ScreenUnderTest& screen, const QString& path)
{
    // The answer for the dialog with this title is queued before the click that asks for it; QTRY
    // then polls for up to 20 seconds until the screen stops reading.
    m_dialogs->answerFile(u"Pilih File Excelnya"_s, path);
    screen.click("cmdBuka");
    QTRY_VERIFY_WITH_TIMEOUT(!screenOf(screen)->isReading(), 20000);
}

QList<QStringList> ImportTestCase::listed(const ScreenUnderTest& screen)
{
    const importer::ImportList& list = screenOf(screen)->list();
    QList<QStringList> rows;
    for (qsizetype r = 0; r < list.size(); ++r) {
        QStringList cells;
        for (int c = 0; c < list.columnCount(); ++c)
            cells << list.text(r, c);
        rows << cells;
    }
    return rows;
}

int ImportTestCase::countOf(const QString& table)
{
    // -1 means the query gave no row, which keeps it apart from an empty table's 0.
    QSqlQuery query = db::exec(u"SELECT COUNT(*) FROM "_s + db::quoted(table));
    return query.next() ? query.value(0).toInt() : -1;
}

QList<workbook::Row> salaryHeadings()
{
    // Twenty headings in sheet order, with Lain-lain appearing twice; they form the single heading
    // row, so callers append data rows with +.
    workbook::Row headings;
    for (const char* heading : {"NIP", "Tgl Gaji", "Periode", "Tahun", "Kantor", "Gaji Pokok", "Tunj Jabatan",
             "Transport", "Insentif", "Bonus", "Lain-lain", "Iuran Kop", "Pot Kop", "JPK", "Pinjaman", "Kasbon",
             "Pot Kend", "Absensi", "Lain-lain", "Lembur"})
        headings << t(heading);
    return {headings};
}

QList<workbook::Row> advanceHeadings()
{
    return {{t("NIP"), t("Tgl Kasbon"), t("Periode"), t("Tahun"), t("Jumlah Kasbon")}};
}

QList<workbook::Row> allowanceHeadings()
{
    return {{t("NIP"), t("Nama Pegawai"), t("Gol"), t("Jabatan"), t("Bagian"), t("Kantor"), t("Gapok"), t("THR"),
        t("Periode"), t("Tahun"), t("Lama Kerja")}};
}

workbook::Row salaryLine(
    const workbook::Cell& nip, const QString& periode, const QString& kantor, const QList<workbook::Cell>& amounts)
{
    // Date and year are fixed at 25 March 2024 and 2024; the amounts follow the office, so with no
    // amounts the row has five cells.
    workbook::Row row{nip, d(2024, 3, 25), workbook::Cell::text(periode), n(2024), workbook::Cell::text(kantor)};
    row += amounts;
    return row;
}

importer::FrmImport* screenOf(const ScreenUnderTest& screen)
{
    // qobject_cast yields nullptr when the screen's widget is not an FrmImport, so callers that
    // dereference the result need an import screen.
    return qobject_cast<importer::FrmImport*>(screen.widget());
}

} // namespace pg::test
