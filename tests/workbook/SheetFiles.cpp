#include "SheetFiles.h"

#include "workbook/CellText.h"

#include <zip.h>

#include <QDate>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace pg::workbook::test {

namespace {

QByteArray escaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

QByteArray columnName(qsizetype column)
{
    QByteArray name;
    for (qsizetype n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(char('A' + (n - 1) % 26));
    return name;
}

QByteArray number(double value)
{
    return QByteArray::number(value, 'g', 17);
}

} // namespace

QList<Row> standardRows()
{
    const auto t = [](const char* text) { return Cell::text(QString::fromUtf8(text)); };
    const auto n = [](double value) { return Cell::number(value); };
    const auto d = [](int y, int m, int day) { return Cell::date(QDate(y, m, day)); };
    const Cell e;
    return {
        {t("NIP"), t("Tgl Gaji"), t("Periode"), t("Tahun"), t("Kantor"), t("Gaji Pokok"), t("Keterangan")},
        {n(123), d(2024, 1, 15), t("Januari"), n(2024), t("KANTOR PUSAT"), n(1500000), t("Ya, \"lunas\"")},
        {e, d(2024, 1, 15), t("Januari"), n(2024), t("CABANG BANDUNG"), t("2.750.000"), t("baris satu\nbaris dua")},
        {n(123), d(2024, 2, 29), t("Februari"), n(2024), t("KANTOR PUSAT"), n(1500000)},
        {},
        {t("00045678"), e, t("Maret"), n(2024), e, n(2.5), t("Café; ü")},
    };
}

QByteArray zipPackage(const Entries& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("zip_open_from_source");
    for (const auto& [name, data] : entries) {
        zip_source_t* source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            throw std::runtime_error("zip_file_add");
        zip_set_file_compression(archive, zip_uint64_t(index), name == u"mimetype" ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error("zip_close");
    QByteArray bytes;
    if (zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        bytes.resize(qsizetype(zip_source_tell(buffer)));
        zip_source_seek(buffer, 0, SEEK_SET);
        zip_source_read(buffer, bytes.data(), zip_uint64_t(bytes.size()));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

QByteArray withEntryField(QByteArray package, const QByteArray& name, EntryField field, quint32 value)
{
    const auto put = [&](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            package[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    // The offsets of the checksum, packed size and size follow one another in both headers.
    const qsizetype local = 14 + 4 * qsizetype(field);
    const qsizetype central = 16 + 4 * qsizetype(field);
    for (qsizetype at = package.indexOf("PK\x03\x04"); at >= 0; at = package.indexOf("PK\x03\x04", at + 4)) {
        if (package.mid(at + 30, name.size()) == name)
            put(at + local);
    }
    for (qsizetype at = package.indexOf("PK\x01\x02"); at >= 0; at = package.indexOf("PK\x01\x02", at + 4)) {
        if (package.mid(at + 46, name.size()) == name)
            put(at + central);
    }
    return package;
}

Entries xlsxParts(const QByteArray& sheetXml, const QByteArray& sharedStringsXml)
{
    Entries entries;
    entries.append({u"[Content_Types].xml"_s,
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/></Types>)"_ba});
    entries.append({u"_rels/.rels"_s,
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"_ba});
    entries.append({u"xl/workbook.xml"_s,
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><workbookPr/><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)"_ba});
    QByteArray relationships = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"_ba;
    if (!sharedStringsXml.isEmpty())
        relationships
            += R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"_ba;
    relationships += "</Relationships>";
    entries.append({u"xl/_rels/workbook.xml.rels"_s, relationships});
    entries.append({u"xl/worksheets/sheet1.xml"_s, sheetXml});
    if (!sharedStringsXml.isEmpty())
        entries.append({u"xl/sharedStrings.xml"_s, sharedStringsXml});
    return entries;
}

QByteArray xlsxFile(const SheetContent& content)
{
    QStringList strings;
    auto sheetXml = [&](const QList<Row>& rows) -> QByteArray {
        QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetViews><sheetView workbookViewId="0"/></sheetViews><sheetFormatPr defaultRowHeight="15"/><sheetData>)"_ba;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            // Empty rows are left out, as a spreadsheet program does: the row numbers keep the places.
            if (rows.at(r).isEmpty())
                continue;
            xml += "<row r=\"" + QByteArray::number(r + 1) + "\">";
            for (qsizetype c = 0; c < rows.at(r).size(); ++c) {
                const Cell& cell = rows.at(r).at(c);
                const QByteArray ref = columnName(c) + QByteArray::number(r + 1);
                switch (cell.kind()) {
                case Cell::Kind::Empty:
                    xml += "<c r=\"" + ref + "\" s=\"1\"/>"; // a formatted cell without a value
                    break;
                case Cell::Kind::Number:
                    xml += "<c r=\"" + ref + "\"><v>" + number(cell.numberValue()) + "</v></c>";
                    break;
                case Cell::Kind::FormulaWithoutValue:
                    xml += "<c r=\"" + ref + "\"><f>1000000+2</f></c>";
                    break;
                case Cell::Kind::Date:
                    xml += "<c r=\"" + ref + "\" s=\"2\"><v>"
                        + QByteArray::number(QDate(1899, 12, 30).daysTo(cell.dateValue())) + "</v></c>";
                    break;
                case Cell::Kind::Text:
                    if (content.inlineStrings) {
                        xml += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                            + escaped(cell.textValue()) + "</t></is></c>";
                    } else {
                        qsizetype index = strings.indexOf(cell.textValue());
                        if (index < 0) {
                            index = strings.size();
                            strings.append(cell.textValue());
                        }
                        xml += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(index) + "</v></c>";
                    }
                    break;
                }
            }
            xml += "</row>";
        }
        xml += "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
               "footer=\"0.3\"/></worksheet>";
        return xml;
    };

    const QByteArray notes = sheetXml({{Cell::text(u"bukan data"_s)}});
    const QByteArray sheet = sheetXml(content.rows);
    QByteArray shared = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count=")"_ba
        + QByteArray::number(strings.size()) + "\" uniqueCount=\"" + QByteArray::number(strings.size()) + "\">";
    for (const QString& text : std::as_const(strings))
        shared += "<si><t xml:space=\"preserve\">" + escaped(text) + "</t></si>";
    shared += "</sst>";

    QByteArray sheets;
    if (content.notesSheetFirst)
        sheets += R"(<sheet name="Catatan" sheetId="2" r:id="rId3"/>)";
    sheets += "<sheet name=\"" + escaped(content.sheetName) + "\" sheetId=\"1\" r:id=\"rId1\"/>";

    Entries entries;
    entries.append({u"[Content_Types].xml"_s,
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>)"_ba});
    entries.append({u"_rels/.rels"_s,
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"_ba});
    entries.append({u"xl/workbook.xml"_s,
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><workbookPr/><bookViews><workbookView/></bookViews><sheets>)"_ba
            + sheets + "</sheets></workbook>"});
    entries.append({u"xl/_rels/workbook.xml.rels"_s,
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)"_ba});
    // Style 1 is a plain formatted cell, style 2 a day-month-year date.
    entries.append({u"xl/styles.xml"_s,
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="1"><numFmt numFmtId="164" formatCode="dd\-mm\-yyyy;@"/></numFmts><fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts><fills count="1"><fill><patternFill patternType="none"/></fill></fills><borders count="1"><border/></borders><cellStyleXfs count="1"><xf numFmtId="14" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="4" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs><dxfs count="1"><dxf><numFmt numFmtId="165" formatCode="yyyy"/></dxf></dxfs></styleSheet>)"_ba});
    entries.append({u"xl/worksheets/sheet1.xml"_s, sheet});
    entries.append({u"xl/worksheets/sheet2.xml"_s, notes});
    entries.append({u"xl/sharedStrings.xml"_s, shared});
    return zipPackage(entries);
}

QByteArray odsContent(const QByteArray& tables)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0" office:version="1.3"><office:automatic-styles><style:style style:name="ce1" style:family="table-cell" style:data-style-name="N37"/></office:automatic-styles><office:body><office:spreadsheet>)"_ba
        + tables + "</office:spreadsheet></office:body></office:document-content>";
}

Entries odsParts(const QByteArray& contentXml)
{
    return {
        {u"mimetype"_s, "application/vnd.oasis.opendocument.spreadsheet"_ba},
        {u"META-INF/manifest.xml"_s,
            R"(<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.3"><manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/><manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/></manifest:manifest>)"_ba},
        {u"content.xml"_s, contentXml},
    };
}

QByteArray odsFile(const SheetContent& content)
{
    auto cellXml = [](const Cell& cell, qsizetype repeats) -> QByteArray {
        const QByteArray repeat
            = repeats > 1 ? " table:number-columns-repeated=\"" + QByteArray::number(repeats) + "\"" : QByteArray();
        switch (cell.kind()) {
        case Cell::Kind::Empty:
            return "<table:table-cell" + repeat + "/>";
        case Cell::Kind::FormulaWithoutValue:
            return "<table:table-cell" + repeat + " table:formula=\"of:=1000000+2\"/>";
        case Cell::Kind::Number:
            return "<table:table-cell" + repeat + " office:value-type=\"float\" office:value=\""
                + number(cell.numberValue()) + "\" calcext:value-type=\"float\"><text:p>" + displayText(cell).toUtf8()
                + "</text:p></table:table-cell>";
        case Cell::Kind::Date:
            return "<table:table-cell" + repeat
                + " table:style-name=\"ce1\" office:value-type=\"date\" office:date-value=\""
                + cell.dateValue().toString(Qt::ISODate).toUtf8() + "\" calcext:value-type=\"date\"><text:p>"
                + displayText(cell).toUtf8() + "</text:p></table:table-cell>";
        case Cell::Kind::Text: {
            // Paragraphs for line breaks, <text:s/> for runs of spaces, as a spreadsheet program writes them.
            QByteArray paragraphs;
            for (const QString& line : cell.textValue().split(u'\n')) {
                QByteArray p = escaped(line);
                p.replace("  ", " <text:s/>");
                paragraphs += "<text:p>" + p + "</text:p>";
            }
            return "<table:table-cell" + repeat + " office:value-type=\"string\" calcext:value-type=\"string\">"
                + paragraphs + "</table:table-cell>";
        }
        }
        return QByteArray();
    };
    auto tableXml = [&](const QString& name, const QList<Row>& rows) -> QByteArray {
        QByteArray xml = "<table:table table:name=\"" + escaped(name)
            + "\"><table:table-column table:number-columns-repeated=\"1024\"/>";
        for (qsizetype r = 0; r < rows.size();) {
            // Equal rows, and equal cells side by side, are written once with a repeat count.
            qsizetype rowRepeats = 1;
            while (r + rowRepeats < rows.size() && rows.at(r + rowRepeats) == rows.at(r))
                ++rowRepeats;
            xml += rowRepeats > 1
                ? "<table:table-row table:number-rows-repeated=\"" + QByteArray::number(rowRepeats) + "\">"
                : QByteArray("<table:table-row>");
            const Row& row = rows.at(r);
            for (qsizetype c = 0; c < row.size();) {
                qsizetype repeats = 1;
                while (c + repeats < row.size() && row.at(c + repeats) == row.at(c))
                    ++repeats;
                xml += cellXml(row.at(c), repeats);
                c += repeats;
            }
            xml += "<table:table-cell table:number-columns-repeated=\"" + QByteArray::number(1024 - row.size())
                + "\"/></table:table-row>";
            r += rowRepeats;
        }
        // The rest of the sheet, as a spreadsheet program closes it.
        xml += "<table:table-row table:number-rows-repeated=\"" + QByteArray::number(1048576 - rows.size())
            + "\"><table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row></table:table>";
        return xml;
    };
    QByteArray tables;
    if (content.notesSheetFirst)
        tables += tableXml(u"Catatan"_s, {{Cell::text(u"bukan data"_s)}});
    tables += tableXml(content.sheetName, content.rows);
    return zipPackage(odsParts(odsContent(tables)));
}

QByteArray csvFile(const SheetContent& content, QChar delimiter, bool byteOrderMark, bool crlf)
{
    QString text;
    for (const Row& row : content.rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                text += delimiter;
            QString field = displayText(row.at(c));
            if (field.contains(delimiter) || field.contains(u'"') || field.contains(u'\n')) {
                field.replace(u"\""_s, u"\"\""_s);
                if (crlf)
                    field.replace(u"\n"_s, u"\r\n"_s);
                field = u'"' + field + u'"';
            }
            text += field;
        }
        text += crlf ? u"\r\n"_s : u"\n"_s;
    }
    return (byteOrderMark ? "\xEF\xBB\xBF"_ba : QByteArray()) + text.toUtf8();
}

} // namespace pg::workbook::test
