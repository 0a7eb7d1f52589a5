#include "SheetFiles.h"
#include "TestRegistry.h"
#include "WorkbookTestUtil.h"

#include "workbook/WorkbookReader.h"

#include <QFile>
#include <QTest>

#include <zip.h>

#include <cstring>
#include <functional>

using namespace Qt::StringLiterals;
using namespace pg::workbook;
using namespace pg::workbook::test;

namespace {

const QByteArray Worksheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";

QByteArray xlsxSheet(const QByteArray& sheetData, const QByteArray& sharedStrings = {})
{
    return zipPackage(xlsxParts(Worksheet + "<sheetData>" + sheetData + "</sheetData></worksheet>", sharedStrings));
}

QByteArray odsSheet(const QByteArray& rows)
{
    return zipPackage(odsParts(odsContent("<table:table table:name=\"Sheet1\">" + rows + "</table:table>")));
}

QByteArray odsText(const QByteArray& text)
{
    return "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>" + text
        + "</text:p></table:table-cell></table:table-row>";
}

QByteArray keptFile(const char* name)
{
    QFile file(QStringLiteral(WORKBOOK_DATA_DIR "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray BillionLaughs = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
                                 "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
                                 "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">"
                                 "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>";

const QByteArray TenMegabytes(10 * 1024 * 1024, 'x');

} // namespace

class TestHostileFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A cell's value or paragraph given whole as one plain element, which is read without its
    // tokens, counts toward the cell's limit as any text does, line breaks between paragraphs too.
    void plainValuesKeepTheCellLimit_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QStringList>("cell");
        const QByteArray heading = "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>A</v></c></row>";
        const auto xlsxValue = [&heading](const QByteArray& value) {
            return xlsxSheet(heading + "<row r=\"2\"><c r=\"A2\" t=\"str\"><v>" + value + "</v></c></row>");
        };
        const auto odsParagraphs = [](const QByteArray& paragraphs) {
            return odsSheet(odsText("A") + "<table:table-row><table:table-cell office:value-type=\"string\">"
                + paragraphs + "</table:table-cell></table:table-row>");
        };
        const int none = int(Fault::None);
        const int tooLong = int(Fault::CellTooLong);
        QTest::newRow("xlsx value at the limit")
            << xlsxValue("abcde") << u"a.xlsx"_s << none << QStringList{u"text:abcde"_s};
        QTest::newRow("xlsx value past the limit") << xlsxValue("abcdef") << u"a.xlsx"_s << tooLong << QStringList();
        QTest::newRow("ods paragraph at the limit")
            << odsParagraphs("<text:p>abcde</text:p>") << u"a.ods"_s << none << QStringList{u"text:abcde"_s};
        QTest::newRow("ods paragraph past the limit")
            << odsParagraphs("<text:p>abcdef</text:p>") << u"a.ods"_s << tooLong << QStringList();
        QTest::newRow("ods paragraphs at the limit with their break")
            << odsParagraphs("<text:p>ab</text:p><text:p>cd</text:p>") << u"a.ods"_s << none
            << QStringList{u"text:ab\ncd"_s};
        QTest::newRow("ods paragraphs past the limit by their break")
            << odsParagraphs("<text:p>abc</text:p><text:p>de</text:p>") << u"a.ods"_s << tooLong << QStringList();
        // A plain value or paragraph followed by more than the cell's end: what follows is the
        // cell's too, or not, as when the first is not plain.
        QTest::newRow("ods empty paragraph and another") << odsParagraphs("<text:p></text:p><text:p>ab</text:p>")
                                                         << u"a.ods"_s << none << QStringList{u"text:\nab"_s};
        QTest::newRow("ods paragraph and one with a span")
            << odsParagraphs("<text:p>ab</text:p><text:p><text:span>c</text:span></text:p>") << u"a.ods"_s << none
            << QStringList{u"text:ab\nc"_s};
        QTest::newRow("ods paragraph and a note")
            << odsParagraphs("<text:p>ab</text:p><office:annotation><text:p>zzzzzz</text:p></office:annotation>")
            << u"a.ods"_s << none << QStringList{u"text:ab"_s};
        QTest::newRow("ods paragraph and one past the limit")
            << odsParagraphs("<text:p>ab</text:p><text:p>cdef</text:p>") << u"a.ods"_s << tooLong << QStringList();
        QTest::newRow("xlsx value and an extension")
            << xlsxValue("ab</v><extLst/><v>") << u"a.xlsx"_s << none << QStringList{u"text:ab"_s};
        QTest::newRow("xlsx value in two pieces")
            << xlsxValue("ab</v><v>cd") << u"a.xlsx"_s << none << QStringList{u"text:abcd"_s};
        QTest::newRow("xlsx value in two pieces past the limit")
            << xlsxValue("abc</v><v>def") << u"a.xlsx"_s << tooLong << QStringList();
    }
    void plainValuesKeepTheCellLimit()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(int, fault);
        QFETCH(QStringList, cell);
        ReadOptions options;
        options.limits.cellChars = 5;
        WorkbookReader reader;
        QVERIFY2(reader.openData(bytes, name, options), qPrintable(reader.errorText()));
        const QList<QStringList> rows = readAll(reader);
        QCOMPARE(int(reader.fault()), fault);
        QCOMPARE(rows.value(0), cell);
    }

    // Each hostile file is refused with its reason and gives no row. The tighter limits of some
    // cases stand for the default ones, to keep the files small.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("sheetBytes"); // 0: the default limits
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("text");

        SheetContent standard;
        standard.rows = standardRows();
        const QByteArray xlsx = xlsxFile(standard);
        const QByteArray ods = odsFile(standard);
        const QByteArray xls = keptFile("standard.xls");
        const int damaged = int(Fault::Damaged);

        // Zip bombs: a declared size past the limit is refused before inflating; a false small
        // declaration is caught while inflating.
        QTest::newRow("zip bomb declared")
            << withEntryField(xlsx, "xl/worksheets/sheet1.xml", EntryField::Size, 0xC0000000u) << u"a.xlsx"_s
            << qint64(0) << int(Fault::TooLarge) << u"File workbook terlalu besar"_s;
        const QByteArray spaces = xlsxSheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" + QByteArray(4 << 20, ' '));
        QTest::newRow("zip bomb inflating past the limit")
            << spaces << u"a.xlsx"_s << qint64(1 << 20) << int(Fault::TooLarge) << u"File workbook terlalu besar"_s;
        QTest::newRow("zip bomb with a false small size")
            << withEntryField(spaces, "xl/worksheets/sheet1.xml", EntryField::Size, 1000) << u"a.xlsx"_s
            << qint64(1 << 20) << int(Fault::TooLarge) << u"File workbook terlalu besar"_s;
        QTest::newRow("zip bomb in content.xml")
            << odsSheet(odsText("x") + QByteArray(4 << 20, ' ')) << u"a.ods"_s << qint64(1 << 20)
            << int(Fault::TooLarge) << u"File workbook terlalu besar"_s;
        // A false size large enough for the sheet to be inflated on a thread of its own.
        QTest::newRow("zip bomb read ahead")
            << withEntryField(spaces, "xl/worksheets/sheet1.xml", EntryField::Size, 512 * 1024) << u"a.xlsx"_s
            << qint64(1 << 20) << int(Fault::TooLarge) << u"File workbook terlalu besar"_s;
        QTest::newRow("zip bomb in content.xml read ahead")
            << withEntryField(
                   odsSheet(odsText("x") + QByteArray(4 << 20, ' ')), "content.xml", EntryField::Size, 512 * 1024)
            << u"a.ods"_s << qint64(1 << 20) << int(Fault::TooLarge) << u"File workbook terlalu besar"_s;

        // Entity tricks: a document type declaration is refused wherever it appears.
        QTest::newRow("billion laughs in the sheet")
            << zipPackage(xlsxParts(BillionLaughs + Worksheet
                   + "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\">"
                     "<is><t>&lol3;</t></is></c></row></sheetData></worksheet>"))
            << u"a.xlsx"_s << qint64(0) << int(Fault::Dtd) << u"File workbook memuat DTD"_s;
        QTest::newRow("external entity in the shared strings") << xlsxSheet(
            "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>",
            "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]><sst><si><t>&xxe;"
            "</t></si></sst>") << u"a.xlsx"_s << qint64(0) << int(Fault::Dtd)
                                                               << u"File workbook memuat DTD"_s;
        Entries workbookDtd = xlsxParts(Worksheet + "<sheetData/></worksheet>");
        workbookDtd[2].second.replace("<workbook", "<!DOCTYPE workbook [<!ENTITY a \"Sheet1\">]><workbook");
        QTest::newRow("declaration in the workbook part")
            << zipPackage(workbookDtd) << u"a.xlsx"_s << qint64(0) << int(Fault::Dtd) << u"File workbook memuat DTD"_s;
        QTest::newRow("billion laughs in content.xml")
            << zipPackage(odsParts(BillionLaughs
                   + odsContent("<table:table table:name=\"Sheet1\">" + odsText("&lol3;") + "</table:table>").mid(38)))
            << u"a.ods"_s << qint64(0) << int(Fault::Dtd) << u"File workbook memuat DTD"_s;
        QTest::newRow("undeclared entity")
            << xlsxSheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&xxe;</t></is></c></row>") << u"a.xlsx"_s
            << qint64(0) << damaged << u"File workbook rusak"_s;

        // Truncated files.
        QTest::newRow("truncated xlsx") << xlsx.left(xlsx.size() * 6 / 10) << u"a.xlsx"_s << qint64(0) << damaged
                                        << u"File workbook rusak"_s;
        QTest::newRow("truncated ods") << ods.left(ods.size() / 2) << u"a.ods"_s << qint64(0) << damaged
                                       << u"File workbook rusak"_s;
        QTest::newRow("truncated xls") << xls.left(xls.size() / 2) << u"a.xls"_s << qint64(0) << damaged
                                       << u"File workbook rusak"_s;
        QTest::newRow("sheet cut short inside a row")
            << zipPackage(
                   xlsxParts(Worksheet + "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c"))
            << u"a.xlsx"_s << qint64(0) << damaged << u"File workbook rusak"_s;
        QTest::newRow("csv ending inside quotes")
            << QByteArray("a,b\n1,\"tidak ditutup\n") << u"a.csv"_s << qint64(0) << damaged << u"File workbook rusak"_s;

        // A 10 MB cell, in every place a cell's text comes from.
        const int tooLong = int(Fault::CellTooLong);
        QTest::newRow("10 MB inline string")
            << xlsxSheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + TenMegabytes + "</t></is></c></row>")
            << u"a.xlsx"_s << qint64(0) << tooLong << u"Isi sel terlalu panjang"_s;
        QTest::newRow("10 MB shared string") << xlsxSheet(
            "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", "<sst><si><t>" + TenMegabytes + "</t></si></sst>")
                                             << u"a.xlsx"_s << qint64(0) << tooLong << u"Isi sel terlalu panjang"_s;
        QTest::newRow("10 MB ods cell") << odsSheet(odsText(TenMegabytes)) << u"a.ods"_s << qint64(0) << tooLong
                                        << u"Isi sel terlalu panjang"_s;
        QTest::newRow("10 MB of spaces asked for in one ods element")
            << odsSheet(odsText("<text:s text:c=\"10485760\"/>")) << u"a.ods"_s << qint64(0) << tooLong
            << u"Isi sel terlalu panjang"_s;
        QTest::newRow("10 MB csv field") << "a\n" + TenMegabytes << u"a.csv"_s << qint64(0) << tooLong
                                         << u"Isi sel terlalu panjang"_s;

        // Row and column positions past a sheet's size.
        const int rowRange = int(Fault::RowOutOfRange);
        const int columnRange = int(Fault::ColumnOutOfRange);
        QTest::newRow("row 2^31") << xlsxSheet("<row r=\"2147483648\"><c><v>1</v></c></row>") << u"a.xlsx"_s
                                  << qint64(0) << rowRange << u"Nomor baris di luar batas"_s;
        QTest::newRow("row 2^64 and more")
            << xlsxSheet("<row r=\"1\"><c><v>1</v></c></row><row r=\"184467440737095516160\"><c><v>1</v></c></row>")
            << u"a.xlsx"_s << qint64(0) << rowRange << u"Nomor baris di luar batas"_s;
        QTest::newRow("cell reference in row 2^31")
            << xlsxSheet("<row><c r=\"A2147483648\"><v>1</v></c></row>") << u"a.xlsx"_s << qint64(0) << rowRange
            << u"Nomor baris di luar batas"_s;
        QTest::newRow("2^31 repeated empty rows before a value") << odsSheet(odsText("a")
            + "<table:table-row table:number-rows-repeated=\"2147483648\"><table:table-cell/>"
              "</table:table-row>"
            + odsText("b")) << u"a.ods"_s << qint64(0) << rowRange
                                                                 << u"Nomor baris di luar batas"_s;
        QTest::newRow("a value repeated down 2^31 rows")
            << odsSheet("<table:table-row table:number-rows-repeated=\"2147483648\"><table:table-cell "
                        "office:value-type=\"float\" office:value=\"1\"/></table:table-row>")
            << u"a.ods"_s << qint64(0) << rowRange << u"Nomor baris di luar batas"_s;
        QTest::newRow("column XFE") << xlsxSheet("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>") << u"a.xlsx"_s
                                    << qint64(0) << columnRange << u"Nomor kolom di luar batas"_s;
        QTest::newRow("column of 2^31 letters")
            << xlsxSheet("<row r=\"1\"><c r=\"" + QByteArray(64, 'Z') + "1\"><v>1</v></c></row>") << u"a.xlsx"_s
            << qint64(0) << columnRange << u"Nomor kolom di luar batas"_s;
        QTest::newRow("2^31 repeated empty cells before a value")
            << odsSheet("<table:table-row><table:table-cell table:number-columns-repeated=\"2147483648\"/>"
                        "<table:table-cell office:value-type=\"float\" office:value=\"1\"/></table:table-row>")
            << u"a.ods"_s << qint64(0) << columnRange << u"Nomor kolom di luar batas"_s;
        QByteArray wide;
        for (int i = 0; i <= 16384; ++i)
            wide += "x,";
        QTest::newRow("csv wider than a sheet")
            << wide << u"a.csv"_s << qint64(0) << columnRange << u"Nomor kolom di luar batas"_s;
        QTest::newRow("a billion copies of a cell")
            << odsSheet("<table:table-row table:number-rows-repeated=\"1000000\"><table:table-cell "
                        "table:number-columns-repeated=\"16000\" office:value-type=\"float\" office:value=\"1\"/>"
                        "</table:table-row>")
            << u"a.ods"_s << qint64(0) << int(Fault::TooManyCells) << u"Isi Sheet1 terlalu banyak"_s;

        // Invalid UTF-8: a lone continuation byte, an overlong form, a surrogate, a cut sequence.
        const int encoding = int(Fault::Encoding);
        QTest::newRow("invalid UTF-8 in the sheet")
            << xlsxSheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>caf\xC3\x28</t></is></c></row>")
            << u"a.xlsx"_s << qint64(0) << encoding << u"Teks bukan UTF-8 yang sah"_s;
        QTest::newRow("overlong form in the shared strings")
            << xlsxSheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", "<sst><si><t>\xC0\xAF</t></si></sst>")
            << u"a.xlsx"_s << qint64(0) << encoding << u"Teks bukan UTF-8 yang sah"_s;
        QTest::newRow("surrogate in content.xml") << odsSheet(odsText("\xED\xA0\x80")) << u"a.ods"_s << qint64(0)
                                                  << encoding << u"Teks bukan UTF-8 yang sah"_s;
        QTest::newRow("invalid UTF-8 in a csv")
            << QByteArray("a;b\n\xFF;1\n") << u"a.csv"_s << qint64(0) << encoding << u"Teks bukan UTF-8 yang sah"_s;
        QTest::newRow("csv cut inside a sequence")
            << QByteArray("a;b\ncaf\xC3") << u"a.csv"_s << qint64(0) << encoding << u"Teks bukan UTF-8 yang sah"_s;
        QTest::newRow("UTF-16 csv") << QByteArray("\xFF\xFE"
                                                  "a\0;\0b\0",
            8) << u"a.csv"_s << qint64(0)
                                    << encoding << u"Teks bukan UTF-8 yang sah"_s;

        // Not a workbook at all.
        const int notWorkbook = int(Fault::NotWorkbook);
        QTest::newRow("text named .xlsx")
            << QByteArray("bukan workbook") << u"a.xlsx"_s << qint64(0) << notWorkbook << u"Bukan file workbook"_s;
        QTest::newRow("empty file named .xls")
            << QByteArray() << u"a.xls"_s << qint64(0) << notWorkbook << u"Bukan file workbook"_s;
        QTest::newRow("zip of something else") << zipPackage({{u"readme.txt"_s, "halo"_ba}}) << u"a.xlsx"_s << qint64(0)
                                               << notWorkbook << u"Bukan file workbook"_s;
        Entries document = xlsxParts(Worksheet + "<sheetData/></worksheet>");
        document[2].second = "<document><body/></document>";
        QTest::newRow("package of a text document")
            << zipPackage(document) << u"a.xlsx"_s << qint64(0) << notWorkbook << u"Bukan file workbook"_s;
        QTest::newRow("OpenDocument text") << zipPackage(
            {{u"mimetype"_s, "application/vnd.oasis.opendocument.text"_ba}, {u"content.xml"_s, "<a/>"_ba}})
                                           << u"a.ods"_s << qint64(0) << notWorkbook << u"Bukan file workbook"_s;
        QTest::newRow("compound file without a workbook")
            << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + QByteArray(1024, '\0') << u"a.xls"_s << qint64(0)
            << damaged << u"File workbook rusak"_s;
    }
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(qint64, sheetBytes);
        QFETCH(int, fault);
        QFETCH(QString, text);
        ReadOptions options;
        if (sheetBytes > 0)
            options.limits.sheetBytes = sheetBytes;
        WorkbookReader reader;
        // A refusal can come at the opening or after some rows: either way it ends the reading.
        if (reader.openData(bytes, name, options)) {
            Row row;
            while (reader.next(row)) { }
        }
        QCOMPARE(int(reader.fault()), fault);
        QCOMPARE(reader.errorText(), text);
        Row row;
        QVERIFY(!reader.next(row));
    }

    void encryptedEntry()
    {
        if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1))
            QSKIP("libzip without encryption");
        SheetContent content;
        content.rows = standardRows();
        const QByteArray plain = xlsxFile(content);
        // Encrypt the sheet entry of a copy of the package.
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* buffer = zip_source_buffer_create(plain.constData(), zip_uint64_t(plain.size()), 0, &error);
        zip_source_keep(buffer);
        zip_t* archive = zip_open_from_source(buffer, 0, &error);
        QVERIFY(archive);
        const zip_int64_t index = zip_name_locate(archive, "xl/worksheets/sheet1.xml", 0);
        QVERIFY(index >= 0);
        QCOMPARE(zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, "rahasia"), 0);
        QCOMPARE(zip_close(archive), 0);
        QByteArray encrypted;
        QCOMPARE(zip_source_open(buffer), 0);
        zip_source_seek(buffer, 0, SEEK_END);
        encrypted.resize(qsizetype(zip_source_tell(buffer)));
        zip_source_seek(buffer, 0, SEEK_SET);
        QCOMPARE(
            zip_source_read(buffer, encrypted.data(), zip_uint64_t(encrypted.size())), zip_int64_t(encrypted.size()));
        zip_source_close(buffer);
        zip_source_free(buffer);

        WorkbookReader reader;
        QVERIFY(!reader.openData(encrypted, u"a.xlsx"_s));
        QCOMPARE(reader.fault(), Fault::Encrypted);
        QCOMPARE(reader.errorText(), u"File workbook terkunci kata sandi"_s);
    }

    // Rows already given before a refusal do not make the file readable: the reader stops, and
    // says why, so the screen can drop them.
    void refusalAfterRows()
    {
        const QByteArray sheet
            = xlsxSheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>"
                        "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>"
                + TenMegabytes + "</t></is></c></row><row r=\"4\"><c r=\"A4\"><v>4</v></c></row>");
        WorkbookReader reader;
        QVERIFY(reader.openData(sheet, u"a.xlsx"_s));
        QCOMPARE(readAll(reader), QList<QStringList>({{u"number:2"_s}}));
        QCOMPARE(reader.fault(), Fault::CellTooLong);
    }
};

PG_TEST(TestHostileFiles)
#include "tst_hostile.moc"
