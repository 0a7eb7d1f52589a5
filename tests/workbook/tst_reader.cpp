/*
 * Tests WorkbookReader on .xlsx, .ods, .csv and .xls input and compares rows as describe() string
 * lists. Most files are built in a temporary directory from the shared standard rows; a few made
 * by a spreadsheet program are kept under the data directory. The main data-driven case pairs a
 * Maker, which decides how makeFile produces the file, with the format the reader must report. It
 * then checks headings, rows, the values the import screens take, a narrowed column count and
 * reading the same bytes from memory. The other slots feed hand-built packages and texts through
 * openData to pin down each format's layouts, and check the date-format, serial-date and
 * XML-number helpers directly.
 */
#include "SheetFiles.h"
#include "TestRegistry.h"
#include "WorkbookTestUtil.h"

#include "core/RegionalSettings.h"
#include "workbook/CellText.h"
#include "workbook/WorkbookReader.h"
#include "workbook/XlsxStyles.h"
#include "workbook/XmlNumber.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace pg;
using namespace pg::workbook;
using namespace pg::workbook::test;

namespace {

// How a case's sheet is turned into a file.
enum class Maker
{
    Xlsx,
    // Same workbook as Xlsx but with SheetContent::inlineStrings set, so cell texts sit in the
    // sheet instead of a shared table; the reader must still report Format::Xlsx.
    XlsxInline,
    Ods,
    CsvComma,
    CsvSemicolon, // with a byte-order mark and CRLF line ends
    // For Kept, makeFile writes nothing and returns a path under WORKBOOK_DATA_DIR, so the sheet
    // argument is then a file name such as standard.xls.
    Kept, // made by a spreadsheet program, kept under data/
};

// The heading row alone: once sameRowsInEveryFormat takes the headings off, a headings case
// expects next() to give no row at all.
QList<Row> headingsOnly()
{
    return {standardRows().constFirst()};
}

// A text cell holding the text the list shows: what a .csv keeps of a typed cell.
Row asCsv(const Row& row)
{
    Row result;
    for (const Cell& cell : row)
        result.append(Cell::text(displayText(cell)));
    return result;
}

} // namespace

// The temporary directory lives as long as the test object, so a file written in one slot stays in
// place while that slot reopens it from disk and from memory.
class TestWorkbookReader : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Returns an empty path when the file cannot be opened or not every byte was written;
    // sameRowsInEveryFormat fails on that empty path before reading.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

    QString makeFile(Maker maker, const QString& sheet)
    {
        if (maker == Maker::Kept)
            return QStringLiteral(WORKBOOK_DATA_DIR "/") + sheet;
        SheetContent content;
        // The sheet argument chooses the rows: headings gives the heading row only, any other name
        // gives the standard rows.
        content.rows = sheet == u"headings" ? headingsOnly() : standardRows();
        // Only lembar1 names its sheet Lembar1, so that workbook has no Sheet1 and the reader must
        // refuse it.
        content.sheetName = sheet == u"lembar1" ? u"Lembar1"_s : u"Sheet1"_s;
        content.inlineStrings = maker == Maker::XlsxInline;
        switch (maker) {
        case Maker::Xlsx:
        case Maker::XlsxInline:
            return write(sheet + u".xlsx"_s, xlsxFile(content));
        case Maker::Ods:
            return write(sheet + u".ods"_s, odsFile(content));
        case Maker::CsvComma:
            return write(sheet + u".csv"_s, csvFile(content, u',', false, false));
        case Maker::CsvSemicolon:
            // The upper-case extension and the two true flags to csvFile give the byte-order mark
            // and CRLF variant named in the enum.
            return write(sheet + u".CSV"_s, csvFile(content, u';', true, true));
        case Maker::Kept:
            break;
        }
        // Reached only for a value outside the enum, since Kept returns at the top; the empty path
        // fails the caller's check.
        return {};
    }

private Q_SLOTS:
    // Runs before each test function and each data row, so the expected number and date texts,
    // such as 0,25 and 15-01-2024, are always compared under default regional settings.
    void init() { RegionalSettings::setCurrent(RegionalSettings()); }

    // One table of cases over every format: the same sheet gives the same rows, whoever wrote it.
    void sameRowsInEveryFormat_data()
    {
        // Maker and format are stored as int and cast back in the test, so neither enum has to be
        // registered as a meta-type for QTest columns.
        QTest::addColumn<int>("maker");
        QTest::addColumn<QString>("sheet"); // standard, headings or lembar1 (no Sheet1)
        QTest::addColumn<int>("format");
        const struct
        {
            const char* name;
            Maker maker;
            WorkbookReader::Format format;
        } makers[] = {
            {"xlsx", Maker::Xlsx, WorkbookReader::Format::Xlsx},
            {"xlsx inline strings", Maker::XlsxInline, WorkbookReader::Format::Xlsx},
            {"ods", Maker::Ods, WorkbookReader::Format::Ods},
            {"csv comma", Maker::CsvComma, WorkbookReader::Format::Csv},
            {"csv semicolon bom crlf", Maker::CsvSemicolon, WorkbookReader::Format::Csv},
        };
        // Five makers times three sheet kinds is 15 rows; dropping the two csv lembar1 rows leaves
        // 13, and the five kept files below bring the table to 18.
        for (const auto& m : makers) {
            for (const char* sheet : {"standard", "headings", "lembar1"}) {
                // A .csv is its own single sheet: it cannot lack Sheet1.
                if (m.format == WorkbookReader::Format::Csv && qstrcmp(sheet, "lembar1") == 0)
                    continue;
                QTest::addRow("%s %s", m.name, sheet) << int(m.maker) << QString::fromLatin1(sheet) << int(m.format);
            }
        }
        const struct
        {
            const char* file;
            WorkbookReader::Format format;
        } kept[] = {
            {"standard.xls", WorkbookReader::Format::Xls},
            {"headings.xls", WorkbookReader::Format::Xls},
            {"lembar1.xls", WorkbookReader::Format::Xls},
            {"standard.xlsx", WorkbookReader::Format::Xlsx},
            {"standard.ods", WorkbookReader::Format::Ods},
        };
        // A kept row passes the file name as the sheet; the test strips the extension, so
        // lembar1.xls goes through the same missing-sheet check as the generated lembar1 files.
        for (const auto& k : kept)
            QTest::addRow("spreadsheet program %s", k.file)
                << int(Maker::Kept) << QString::fromLatin1(k.file) << int(k.format);
    }
    void sameRowsInEveryFormat()
    {
        QFETCH(int, maker);
        QFETCH(QString, sheet);
        QFETCH(int, format);
        const QString path = makeFile(Maker(maker), sheet);
        QVERIFY(!path.isEmpty());
        const bool csv = WorkbookReader::Format(format) == WorkbookReader::Format::Csv;
        // The text before the first dot: standard.xls gives standard, and a generated sheet name,
        // which has no dot, stays whole.
        const QString kind = sheet.section(u'.', 0, 0);

        WorkbookReader reader;
        // A workbook without Sheet1 fails at open with NoSheet1, and next() then gives no row, so
        // a caller that ignores the failed open still reads nothing.
        if (kind == u"lembar1") {
            QVERIFY(!reader.open(path));
            QCOMPARE(reader.fault(), Fault::NoSheet1);
            QCOMPARE(reader.errorText(), u"Sheet1 tidak ditemukan"_s);
            Row row;
            QVERIFY(!reader.next(row));
            return;
        }

        QVERIFY2(reader.open(path), qPrintable(reader.errorText()));
        // The format is detected while opening and compared as int, because the data column holds
        // an int.
        QCOMPARE(int(reader.format()), format);
        QList<Row> expected = kind == u"headings" ? headingsOnly() : standardRows();
        // A .csv keeps only shown text, so every expected cell is turned into the text its typed
        // cell displays before comparing.
        if (csv) {
            for (Row& row : expected)
                row = asCsv(row);
        }
        // takeFirst removes the heading row, so expected holds only the data rows that next()
        // should return.
        QCOMPARE(describe(reader.headings()), describe(expected.takeFirst()));
        QList<QStringList> expectedRows;
        for (const Row& row : std::as_const(expected))
            expectedRows.append(describe(row));

        QList<QStringList> rows;
        QStringList nips;
        QList<QDate> dates;
        QList<qint64> amounts;
        Row row;
        // Each pass reads the cells the import screens use: column 0 for the NIP, column 1 for the
        // date and column 5 for the amount. A missing value is stored as QDate() or -1, so each
        // list gets one entry per row and lines up with the five standard data rows.
        while (reader.next(row)) {
            rows.append(describe(row));
            // rowsRead counts the rows handed out so far, so it must equal the number collected
            // after each next().
            QCOMPARE(reader.rowsRead(), rows.size());
            nips.append(nipText(cellAt(row, 0)));
            dates.append(dateOf(cellAt(row, 1)).value_or(QDate()));
            amounts.append(amountOf(cellAt(row, 5)).value_or(-1));
        }
        // Fault::None after the loop shows that next() stopped at the end of the sheet and not on
        // an error.
        QCOMPARE(reader.fault(), Fault::None);
        QCOMPARE(rows, expectedRows);
        // A headings-only file has no data rows to take values from.
        if (kind == u"headings")
            return;

        // What the import screens take from the columns, the same in every format: the NIP with
        // its zeros back and repeated in the third row, the date whether a date or a text, the
        // amount whether a number or a grouped text (the fraction refused, the empty row 0).
        QCOMPARE(nips, QStringList({u"00000123"_s, QString(), u"00000123"_s, QString(), u"00045678"_s}));
        QCOMPARE(dates, QList<QDate>({QDate(2024, 1, 15), QDate(2024, 1, 15), QDate(2024, 2, 29), QDate(), QDate()}));
        QCOMPARE(amounts, QList<qint64>({1500000, 2750000, 1500000, 0, -1}));

        // Only the columns asked for are read.
        ReadOptions twoColumns;
        // With columns set to 2, only the first two columns of every row, the heading row
        // included, are kept.
        twoColumns.columns = 2;
        WorkbookReader narrow;
        QVERIFY(narrow.open(path, twoColumns));
        QCOMPARE(narrow.headings().size(), 2);
        QList<QStringList> narrowRows;
        // Cutting each full row with mid(0, 2) does not fit rows whose kept cells are empty: the
        // narrowed empty row and the row with an empty second cell are set by hand below.
        for (const QStringList& full : std::as_const(expectedRows))
            narrowRows.append(full.mid(0, 2));
        narrowRows[3] = {}; // the empty row
        narrowRows[4] = QStringList({expectedRows[4].at(0)}); // its second cell is empty
        QCOMPARE(readAll(narrow), narrowRows);

        // The same bytes from memory give the same rows.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        WorkbookReader fromMemory;
        // The path is passed as the name because, as formatFromContent shows, text is read as .csv
        // only when its name says so.
        QVERIFY(fromMemory.openData(file.readAll(), path));
        QCOMPARE(readAll(fromMemory), expectedRows);
    }

    // The format comes from the content: a workbook keeps its kind under another name, and
    // only a file without a workbook's signature is read as .csv, and only when named so.
    void formatFromContent()
    {
        SheetContent content;
        content.rows = standardRows();
        // One reader is opened four times in turn, so each open must replace the format and fault
        // left by the previous one.
        WorkbookReader reader;
        // A workbook's signature wins over its name: .xlsx bytes named .csv are read as Xlsx, and
        // .ods bytes named .xls as Ods.
        QVERIFY(reader.openData(xlsxFile(content), u"gaji.csv"_s));
        QCOMPARE(reader.format(), WorkbookReader::Format::Xlsx);
        QVERIFY(reader.openData(odsFile(content), u"gaji.xls"_s));
        QCOMPARE(reader.format(), WorkbookReader::Format::Ods);
        // Comma-separated bytes with no workbook signature and a .txt name are refused as
        // NotWorkbook instead of being read as .csv.
        QVERIFY(!reader.openData(csvFile(content, u',', false, false), u"gaji.txt"_s));
        QCOMPARE(reader.fault(), Fault::NotWorkbook);
        QCOMPARE(reader.errorText(), u"Bukan file workbook"_s);
        // A file that does not exist fails with Unreadable, which is kept apart from NotWorkbook.
        QVERIFY(!reader.open(m_dir.filePath(u"tidak-ada.xlsx"_s)));
        QCOMPARE(reader.fault(), Fault::Unreadable);
    }

    void odsLayouts_data()
    {
        // Each rows value is placed after the start tag of a table named Sheet1, and its first row
        // holds the single heading A.
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QList<QStringList>>("expected");
        const QByteArray heading = "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>A</text:p>"
                                   "</table:table-cell></table:table-row>";
        // number-columns-repeated makes one cell element stand for three cells, each with the
        // value 7.
        QTest::newRow("repeated cells with a value")
            << heading
                + "<table:table-row><table:table-cell table:number-columns-repeated=\"3\" "
                  "office:value-type=\"float\" office:value=\"7\"/></table:table-row>"
            << QList<QStringList>{{u"number:7"_s, u"number:7"_s, u"number:7"_s}};
        // Two x rows and two empty rows come out of repeated rows, the empty ones as empty lists.
        // In the last row the empty first cell is kept as empty: because a text cell follows it.
        QTest::newRow("repeated rows with a value")
            << heading
                + "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell "
                  "office:value-type=\"string\"><text:p>x</text:p></table:table-cell></table:table-row>"
                  "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell/></table:table-row>"
                  "<table:table-row><table:table-cell/><table:table-cell office:value-type=\"string\">"
                  "<text:p>y</text:p></table:table-cell></table:table-row>"
            << QList<QStringList>{{u"text:x"_s}, {u"text:x"_s}, {}, {}, {u"empty:"_s, u"text:y"_s}};
        // Rows inside header-rows, a row group and table-rows are read as if they stood directly
        // in the table, so the heading still comes from the header rows.
        QTest::newRow("row groups and header rows") << "<table:table-header-rows>" + heading
                + "</table:table-header-rows><table:table-row-group><table:table-rows><table:table-row>"
                  "<table:table-cell office:value-type=\"float\" office:value=\"1\"/></table:table-row>"
                  "</table:table-rows></table:table-row-group>"
                                                    << QList<QStringList>{{u"number:1"_s}};
        // A cell spanning two columns is followed by a covered cell that still takes its column as
        // empty:, so b lands in the third column.
        QTest::newRow("merged and covered cells") << heading
                + "<table:table-row><table:table-cell table:number-columns-spanned=\"2\" "
                  "office:value-type=\"string\"><text:p>a</text:p></table:table-cell>"
                  "<table:covered-table-cell/><table:table-cell office:value-type=\"string\"><text:p>b</text:p>"
                  "</table:table-cell></table:table-row>"
                                                  << QList<QStringList>{{u"text:a"_s, u"empty:"_s, u"text:b"_s}};
        // The annotation's paragraph is left out of the cell. text:s with c=3 gives three spaces,
        // text:tab a tab, the span its own text, and text:line-break a newline.
        QTest::newRow("text with spaces, tab, line break, span and note")
            << heading
                + "<table:table-row><table:table-cell office:value-type=\"string\"><office:annotation>"
                  "<text:p>catatan</text:p></office:annotation><text:p>a<text:s text:c=\"3\"/>b<text:tab/>"
                  "<text:span>c</text:span><text:line-break/>d</text:p></table:table-cell></table:table-row>"
            << QList<QStringList>{{u"text:a   b\tc\nd"_s}};
        // The boolean and time cells come out as their shown text, while string-value wins over
        // the paragraph text lain. The percentage 0.25 comes out as the number 0,25, and the
        // date-time keeps only its date. 1.5E+6 reads as 1500000. A formula with a value gives
        // that number; one without a value gives formula:.
        QTest::newRow("kinds") << heading
                + "<table:table-row><table:table-cell office:value-type=\"boolean\" "
                  "office:boolean-value=\"true\"><text:p>TRUE</text:p></table:table-cell>"
                  "<table:table-cell office:value-type=\"percentage\" office:value=\"0.25\"/>"
                  "<table:table-cell office:value-type=\"currency\" office:value=\"1500\"/>"
                  "<table:table-cell office:value-type=\"time\" office:time-value=\"PT10H30M00S\">"
                  "<text:p>10:30:00</text:p></table:table-cell>"
                  "<table:table-cell office:value-type=\"string\" office:string-value=\"dari rumus\">"
                  "<text:p>lain</text:p></table:table-cell>"
                  "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-03-01T08:00:00\"/>"
                  "<table:table-cell office:value-type=\"float\" office:value=\"1.5E+6\"/>"
                  "<table:table-cell table:formula=\"of:=1000000+2\" office:value-type=\"float\" "
                  "office:value=\"1000002\"/><table:table-cell table:formula=\"of:=1000000+2\"/>"
                  "</table:table-row>"
                               << QList<QStringList>{{u"text:TRUE"_s, u"number:0,25"_s, u"number:1500"_s,
                                      u"text:10:30:00"_s, u"text:dari rumus"_s, u"date:01-03-2024"_s,
                                      u"number:1500000"_s, u"number:1000002"_s, u"formula:"_s}};
    }
    void odsLayouts()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QList<QStringList>, expected);
        // The rows are wrapped into a Sheet1 table, the content part, the package parts and a zip,
        // so each case is a complete .ods read from memory.
        const QByteArray ods
            = zipPackage(odsParts(odsContent("<table:table table:name=\"Sheet1\">" + rows + "</table:table>")));
        WorkbookReader reader;
        QVERIFY2(reader.openData(ods, u"a.ods"_s), qPrintable(reader.errorText()));
        QCOMPARE(describe(reader.headings()), QStringList({u"text:A"_s}));
        QCOMPARE(readAll(reader), expected);
        QCOMPARE(reader.fault(), Fault::None);
    }

    void xlsxLayouts_data()
    {
        QTest::addColumn<QByteArray>("sheetData");
        QTest::addColumn<QByteArray>("sharedStrings");
        QTest::addColumn<QList<QStringList>>("expected");
        // Four shared strings: A for the heading, a rich string in two runs plus a phonetic run, a
        // string with _xHHHH_ escapes, and a bare _xD800_.
        const QByteArray sst = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                               "<si><t>A</t></si><si><r><t>Ka</t></r><r><rPr><b/></rPr><t>ntor</t></r>"
                               "<rPh sb=\"0\" eb=\"1\"><t>yomi</t></rPh></si><si><t>a_x000D_b "
                               "_x005F_x0041_</t></si><si><t>_xD800_</t></si></sst>";
        // Without r attributes, rows and cells are placed in the order they appear: shared string
        // 0 is the heading A, then the next row holds 1 and 2.
        QTest::newRow("rows and cells without references")
            << QByteArray("<row><c t=\"s\"><v>0</v></c></row><row><c><v>1</v></c><c><v>2</v></c></row>") << sst
            << QList<QStringList>{{u"number:1"_s, u"number:2"_s}};
        // Row 4 after row 1 leaves rows 2 and 3 as empty lists, and a first cell at C4 puts two
        // empty: cells before it.
        QTest::newRow("gaps in references") << QByteArray(
            "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row><row r=\"4\"><c r=\"C4\"><v>3</v></c>"
            "</row>") << sst << QList<QStringList>{{}, {}, {u"empty:"_s, u"empty:"_s, u"number:3"_s}};
        // The runs join into Kantor without the phonetic text. _x000D_ becomes a carriage return,
        // and _x005F_ keeps the underscore, so _x005F_x0041_ stays as the literal _x0041_. _xD800_
        // is kept as written.
        QTest::newRow("rich text and escapes")
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row><row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v>"
                          "</c><c r=\"B2\" t=\"s\"><v>2</v></c><c r=\"C2\" t=\"s\"><v>3</v></c></row>")
            << sst << QList<QStringList>{{u"text:Kantor"_s, u"text:a\rb _x0041_"_s, u"text:_xD800_"_s}};
        // Boolean 0 shows as FALSE, an error and a str formula result as text, and a t=d value as
        // its date. A formula with no or empty v gives formula:, and the plain values 1.5E3,
        // 1.5E+6 and a formula's cached 1000002 give numbers.
        QTest::newRow("kinds") << QByteArray(
            "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row><row r=\"2\"><c r=\"A2\" t=\"b\"><v>0</v>"
            "</c><c r=\"B2\" t=\"e\"><v>#DIV/0!</v></c><c r=\"C2\" t=\"str\"><f>A1</f><v>dari rumus</v>"
            "</c><c r=\"D2\" t=\"d\"><v>2024-03-01T00:00:00</v></c><c r=\"E2\"><f>1+1</f></c>"
            "<c r=\"F2\"><v>1.5E3</v></c><c r=\"G2\"><v>1.5E+6</v></c><c r=\"H2\"><f>1000000+2</f><v>1000002</v>"
            "</c><c r=\"I2\"><f>1+1</f><v></v></c></row>")
                               << sst
                               << QList<QStringList>{{u"text:FALSE"_s, u"text:#DIV/0!"_s, u"text:dari rumus"_s,
                                      u"date:01-03-2024"_s, u"formula:"_s, u"number:1500"_s, u"number:1500000"_s,
                                      u"number:1000002"_s, u"formula:"_s}};
        // Names are matched whatever prefix the file binds to the namespace; a declaration is
        // no attribute of the element it sits on.
        QTest::newRow("prefixes and declarations")
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row><s:row xmlns:s=\"http://"
                          "schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"urn:lain\" r=\"2\">"
                          "<s:c r=\"A2\"><s:v>5</s:v></s:c><c xmlns:r=\"urn:lain\" r=\"B2\"><v>6</v></c></s:row>")
            << sst << QList<QStringList>{{u"number:5"_s, u"number:6"_s}};
        // With only inline strings and no shared strings passed, the text's leading and trailing
        // blanks are kept.
        QTest::newRow("no shared strings part")
            << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>A</t></is></c></row><row r=\"2\">"
                          "<c r=\"A2\" t=\"inlineStr\"><is><t>  x  </t></is></c></row>")
            << QByteArray() << QList<QStringList>{{u"text:  x  "_s}};
    }
    void xlsxLayouts()
    {
        QFETCH(QByteArray, sheetData);
        QFETCH(QByteArray, sharedStrings);
        QFETCH(QList<QStringList>, expected);
        // The sheetData value is wrapped into a worksheet element in the spreadsheetml namespace,
        // then into a package by xlsxParts and zipPackage.
        const QByteArray sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                 "<sheetData>"
            + sheetData + "</sheetData></worksheet>";
        WorkbookReader reader;
        QVERIFY2(
            reader.openData(zipPackage(xlsxParts(sheet, sharedStrings)), u"a.xlsx"_s), qPrintable(reader.errorText()));
        QCOMPARE(describe(reader.headings()), QStringList({u"text:A"_s}));
        QCOMPARE(readAll(reader), expected);
        QCOMPARE(reader.fault(), Fault::None);
    }

    void csvLayouts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QList<QStringList>>("expected");
        // The delimiter is chosen from text outside quotes, so the quoted commas do not count and
        // the semicolon splits the fields.
        QTest::newRow("commas inside quotes do not choose the delimiter")
            << QByteArray("\"a,b,c\";d\n1;2\n") << QStringList({u"text:a,b,c"_s, u"text:d"_s})
            << QList<QStringList>{{u"text:1"_s, u"text:2"_s}};
        // Tabs also work as the delimiter, and the last line needs no line end.
        QTest::newRow("tabs") << QByteArray("a\tb\n1\t2") << QStringList({u"text:a"_s, u"text:b"_s})
                              << QList<QStringList>{{u"text:1"_s, u"text:2"_s}};
        // A doubled quote inside quotes gives one quote, a quoted CRLF gives a single newline, and
        // the z after the closing quote is added to the field.
        QTest::newRow("doubled quotes, line breaks and text after the closing quote")
            << QByteArray("a,b\n\"x \"\"y\"\"\",\"1\r\n2\"z\n") << QStringList({u"text:a"_s, u"text:b"_s})
            << QList<QStringList>{{u"text:x \"y\""_s, u"text:1\n2z"_s}};
        // A quote that does not open a field is kept as an ordinary character.
        QTest::newRow("quote inside plain text") << QByteArray("a\n5\" monitor\n") << QStringList({u"text:a"_s})
                                                 << QList<QStringList>{{u"text:5\" monitor"_s}};
        // Each lone carriage return ends a line: the empty line after the heading gives an empty
        // row before 1, while the empty lines at the end give no rows.
        QTest::newRow("carriage returns alone, empty lines kept between, dropped at the end")
            << QByteArray("a\r\r1\r\r\r\n\n") << QStringList({u"text:a"_s}) << QList<QStringList>{{}, {u"text:1"_s}};
        // An empty field keeps its column as empty: before x, and the closing ;; line gives no
        // row.
        QTest::newRow("empty fields and a row of delimiters")
            << QByteArray("a;b;c\n;;x\n;;\n") << QStringList({u"text:a"_s, u"text:b"_s, u"text:c"_s})
            << QList<QStringList>{{u"empty:"_s, u"empty:"_s, u"text:x"_s}};
        // A byte-order mark alone, like an empty file, opens without error and gives no headings
        // and no rows.
        QTest::newRow("byte-order mark only") << QByteArray("\xEF\xBB\xBF") << QStringList() << QList<QStringList>{};
        QTest::newRow("empty file") << QByteArray() << QStringList() << QList<QStringList>{};
        // An empty first line gives empty headings, and the 1 after it is still read as a data
        // row.
        QTest::newRow("no heading row") << QByteArray("\n1\n") << QStringList() << QList<QStringList>{{u"text:1"_s}};
    }
    void csvLayouts()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, headings);
        QFETCH(QList<QStringList>, expected);
        WorkbookReader reader;
        QVERIFY2(reader.openData(text, u"a.csv"_s), qPrintable(reader.errorText()));
        QCOMPARE(describe(reader.headings()), headings);
        QCOMPARE(readAll(reader), expected);
        QCOMPARE(reader.fault(), Fault::None);
    }

    // A .csv reader writes a row's texts into buffers it uses again two rows later: a row keeps
    // no text of an earlier one, whether the caller keeps every row or reads each into the
    // same one.
    void csvRowsReadOverEarlierRows_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("every row kept") << true;
        QTest::newRow("rows read over") << false;
    }
    void csvRowsReadOverEarlierRows()
    {
        QFETCH(bool, keep);
        // Fields grow and shrink from row to row, so a buffer holds longer text from two rows
        // back. The 6 in the last row is written where 55555 was, and must not come out as 65555.
        // The ;u row follows the three-field 333 row and must not keep q.
        const QByteArray text = "a;b;c\n1;x;p\n22;yy\n333;\"z\r\nw\";q\n4444;v\n;u\n\n55555\n;;r\n6\n";
        const QList<Row> expected{{Cell::text(u"1"_s), Cell::text(u"x"_s), Cell::text(u"p"_s)},
            {Cell::text(u"22"_s), Cell::text(u"yy"_s)},
            {Cell::text(u"333"_s), Cell::text(u"z\nw"_s), Cell::text(u"q"_s)},
            {Cell::text(u"4444"_s), Cell::text(u"v"_s)}, {Cell(), Cell::text(u"u"_s)}, {}, {Cell::text(u"55555"_s)},
            {Cell(), Cell(), Cell::text(u"r"_s)}, {Cell::text(u"6"_s)}};
        WorkbookReader reader;
        QVERIFY2(reader.openData(text, u"a.csv"_s), qPrintable(reader.errorText()));
        QList<Row> kept;
        Row row;
        qsizetype read = 0;
        while (reader.next(row)) {
            // QList::value gives an empty Row past the end, so an extra row fails the compare
            // instead of reading out of range.
            QCOMPARE(row, expected.value(read++));
            // Each kept row is a copy; comparing them all at the end catches text that a later
            // read changed.
            if (keep)
                kept.append(row);
        }
        QCOMPARE(reader.fault(), Fault::None);
        QCOMPARE(read, expected.size());
        if (keep)
            QCOMPARE(kept, expected);
    }

    // Day, month or year tokens make a date code, even with a locale prefix, a month alone or a
    // time after the date. Codes that are only times, including elapsed [h], and amounts, colours,
    // quoted words, scientific notation and General are not dates.
    void dateFormats_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("date");
        QTest::newRow("day month year") << u"dd\\-mm\\-yyyy"_s << true;
        QTest::newRow("with locale") << u"[$-421]dd mmmm yyyy;@"_s << true;
        QTest::newRow("month and year") << u"mmm-yy"_s << true;
        QTest::newRow("month alone") << u"mmmm"_s << true;
        QTest::newRow("date and time") << u"dd/mm/yyyy hh:mm"_s << true;
        QTest::newRow("time") << u"hh:mm:ss"_s << false;
        QTest::newRow("minutes") << u"[h]:mm"_s << false;
        QTest::newRow("amount") << u"#,##0"_s << false;
        QTest::newRow("coloured amount") << u"[Red]#,##0;[Blue]-#,##0"_s << false;
        QTest::newRow("quoted words") << u"#,##0 \"days\""_s << false;
        QTest::newRow("scientific") << u"0.00E+00"_s << false;
        QTest::newRow("general") << u"General"_s << false;
    }
    void dateFormats()
    {
        QFETCH(QString, code);
        QFETCH(bool, date);
        QCOMPARE(XlsxStyles::isDateFormatCode(code), date);
    }

    void serialDates_data()
    {
        // 45306 in the 1900 system and 43844 in the 1904 system both give 15-01-2024; the systems
        // differ by 45306 - 43844 = 1462 days.
        QTest::addColumn<double>("serial");
        QTest::addColumn<bool>("from1904");
        QTest::addColumn<QDate>("date");
        QTest::newRow("1900 system") << 45306.0 << false << QDate(2024, 1, 15);
        QTest::newRow("time of day ignored") << 45306.75 << false << QDate(2024, 1, 15);
        QTest::newRow("before the false leap day") << 59.0 << false << QDate(1900, 2, 28);
        // Serial 60 is 29 February 1900, a day that did not exist, so no date is given; 59 and 61
        // fall on each side of it.
        QTest::newRow("the false leap day") << 60.0 << false << QDate();
        QTest::newRow("after it") << 61.0 << false << QDate(1900, 3, 1);
        QTest::newRow("1904 system") << 43844.0 << true << QDate(2024, 1, 15);
        // Zero, negative serials and serials past the year 9999 give no date.
        QTest::newRow("zero") << 0.0 << false << QDate();
        QTest::newRow("negative") << -5.0 << false << QDate();
        QTest::newRow("past 9999") << 2958466.0 << false << QDate();
    }
    void serialDates()
    {
        QFETCH(double, serial);
        QFETCH(bool, from1904);
        QFETCH(QDate, date);
        QCOMPARE(XlsxStyles::serialDate(serial, from1904).value_or(QDate()), date);
    }

    void xmlNumbers_data()
    {
        // xmlNumber takes a std::string. It accepts a sign, surrounding blanks and exponents, and
        // refuses a decimal comma, nan, inf, overflow, hexadecimal and trailing text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << u"1500000"_s << true << 1500000.0;
        QTest::newRow("negative fraction") << u"-2.5"_s << true << -2.5;
        QTest::newRow("exponent") << u"1.5E-3"_s << true << 0.0015;
        QTest::newRow("exponent with a plus sign") << u"1.5E+6"_s << true << 1500000.0;
        QTest::newRow("large exponent") << u"1e+20"_s << true << 1e20;
        QTest::newRow("plus sign twice") << u"++1"_s << false << 0.0;
        QTest::newRow("exponent without digits") << u"1E+"_s << false << 0.0;
        QTest::newRow("plus sign and blanks") << u" +7 "_s << true << 7.0;
        QTest::newRow("empty") << QString() << false << 0.0;
        QTest::newRow("decimal comma") << u"1,5"_s << false << 0.0;
        QTest::newRow("not a number") << u"nan"_s << false << 0.0;
        QTest::newRow("infinity") << u"inf"_s << false << 0.0;
        QTest::newRow("beyond a double") << u"1e999"_s << false << 0.0;
        QTest::newRow("hexadecimal") << u"0x10"_s << false << 0.0;
        QTest::newRow("trailing text") << u"12abc"_s << false << 0.0;
    }
    void xmlNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        const std::optional<double> number = xmlNumber(text.toStdString());
        QCOMPARE(number.has_value(), valid);
        // QCOMPARE compares doubles with a fuzzy compare, so 0.0015 from 1.5E-3 need not match in
        // every bit.
        if (valid)
            QCOMPARE(*number, value);
    }

    void xlsxDateStyles()
    {
        // A built-in date format (14), a time (20) and a custom date format, read from the styles.
        Entries parts = xlsxParts("<worksheet><sheetData><row r=\"1\"><c r=\"A1\" s=\"0\"><v>45306</v></c>"
                                  "<c r=\"B1\" s=\"1\"><v>45306</v></c><c r=\"C1\" s=\"2\"><v>0.5</v></c>"
                                  "<c r=\"D1\" s=\"3\"><v>45306</v></c><c r=\"E1\" s=\"9\"><v>45306</v></c>"
                                  "</row></sheetData></worksheet>");
        // The fourth package entry is replaced by relationships that add a styles part. Its target
        // ../xl/./styles.xml must resolve to the xl/styles.xml added below.
        parts[3].second
            = "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
              "<Relationship Id=\"rId2\" Type=\"x/styles\" Target=\"../xl/./styles.xml\"/></Relationships>";
        // The s attribute indexes cellXfs: s=0 is format 0 and shows a number, s=1 is 14 and shows
        // a date, s=2 is 20 and leaves 0.5 as the number 0,5. s=3 is custom 200 and shows a date;
        // s=9 has no entry and stays a number. The row is row 1, so it is read as the headings.
        parts.append({u"xl/styles.xml"_s,
            "<styleSheet><numFmts><numFmt numFmtId=\"200\" formatCode=\"d mmmm yyyy\"/></numFmts><cellXfs>"
            "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"20\"/><xf numFmtId=\"200\"/></cellXfs>"
            "</styleSheet>"_ba});
        WorkbookReader reader;
        QVERIFY2(reader.openData(zipPackage(parts), u"a.xlsx"_s), qPrintable(reader.errorText()));
        QCOMPARE(describe(reader.headings()),
            QStringList(
                {u"number:45306"_s, u"date:15-01-2024"_s, u"number:0,5"_s, u"date:15-01-2024"_s, u"number:45306"_s}));
    }

    // The first filter, the one the dialog starts with, takes every workbook the reader reads.
    void filterOffersEveryWorkbookFirst()
    {
        // The filter list is split on ;; and only its first entry is compared, so further filters
        // can change without breaking this test.
        const QString first = OpenFileFilter.section(u";;"_s, 0, 0);
        QCOMPARE(first, u"Semua workbook (*.xls *.xlsx *.ods *.csv)"_s);
        QVERIFY(!OpenFileFilter.contains(u"SQL"_s));
    }
};

PG_TEST(TestWorkbookReader)
#include "tst_reader.moc"
