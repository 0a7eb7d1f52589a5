/*
 * Builds the salary sheet that the import scenarios read, and writes it as an .xlsx, .ods or .csv
 * file in the scenario's data directory. sheetLines draws the employees and their offices from the
 * SQLite company and fills in generated amounts. writeSheet passes those lines to the writer of
 * the chosen format. Every writer puts the same 19 headings first and then the same columns in the
 * same order, so the three files hold the same data and differ only in encoding.
 */
#include "SalarySheet.h"

#include "Random.h"
#include "SqliteStatement.h"

#include <xlsxwriter.h>
#include <zip.h>

#include <QFile>

#include <stdexcept>
#include <string_view>

using namespace Qt::StringLiterals;

namespace pg::bench {

QString sheetPath(const Context& context, SheetFormat format)
{
    // Csv breaks out of the switch rather than returning, so it shares the final return with any
    // value the switch does not list.
    switch (format) {
    case SheetFormat::Xlsx:
        return context.dataDir + u"/gaji.xlsx"_s;
    case SheetFormat::Ods:
        return context.dataDir + u"/gaji.ods"_s;
    case SheetFormat::Csv:
        break;
    }
    return context.dataDir + u"/gaji.csv"_s;
}

// The lines of the sheet: every employee on the payroll, in NIP order, for January, then again
// for February and so on until there are `rows`, so that no employee has two lines of a month.
// Amounts as an office fills them in: round thousands, a good share of them 0.
QList<SheetLine> sheetLines(sqlite3* db, int rows)
{
    // Offices that have left the payroll ('Keluar') are excluded. The NIP order fixes which
    // employee gets which line.
    SqliteStatement select(db,
        "SELECT p.NIP, k.NamaKantor FROM Pegawai p JOIN Kantor k ON k.IDKantor = p.IDKantor "
        "WHERE p.StatusPegawai <> 'Keluar' ORDER BY p.NIP");
    QList<std::pair<QString, QString>> staff;
    while (select.step())
        staff.append({select.text(0), select.text(1)});
    // Each employee can appear at most once per month over twelve months, so more rows than staff
    // × 12 would need a thirteenth month. For example, 1,000 staff allow at most 12,000 rows.
    if (staff.isEmpty() || rows > staff.size() * 12)
        throw std::runtime_error("too few employees for the sheet");
    Random random(rows);
    QList<SheetLine> lines;
    lines.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const auto& [nip, kantor] = staff.at(i % staff.size());
        SheetLine line{nip, 1 + i / int(staff.size()), kantor, {}};
        line.amounts[0] = 1000 * random.between(2500, 9000); // base salary
        for (qsizetype a = 1; a < qsizetype(line.amounts.size()); ++a)
            line.amounts[a] = random.percent(40) ? 0 : 1000 * random.between(10, 900);
        lines.append(line);
    }
    return lines;
}

QByteArray monthName(int month)
{
    static const char* const names[] = {"Januari", "Februari", "Maret", "April", "Mei", "Juni", "Juli", "Agustus",
        "September", "Oktober", "November", "Desember"};
    // Takes a month from 1 to 12. Any other value reads outside the table.
    return names[month - 1];
}

namespace {

// The 19 column headings shared by every format: NIP, the date, the month's name, the year, the
// office, and then the fourteen amounts of SheetLine::amounts in order.
const char* const Headings[]
    = {"NIP", "Tgl Gaji", "Periode", "Tahun", "Kantor", "Gaji Pokok", "Tunj Jabatan", "Transport", "Insentif", "Bonus",
        "Lain-lain", "Iuran Kop", "Pot Kop", "JPK", "Pinjaman", "Kasbon", "Pot Kend", "Absensi", "Lain-lain"};

// An amount grouped with dots, as these regional settings show it.
QByteArray grouped(qint64 value)
{
    QByteArray digits = QByteArray::number(value);
    // Inserts a dot every three digits, counted from the right. Stopping at at > 0 prevents a
    // leading dot. 2500000 becomes 2500.000 and then 2.500.000. 900000 becomes 900.000 and stops
    // at at = 0. Values of three digits or fewer, such as 0, are left unchanged.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, '.');
    return digits;
}

} // namespace

// A workbook as a spreadsheet program writes it: the NIP a number (its leading zero dropped),
// the date a date cell, texts in the shared strings.
void writeXlsx(const QString& path, const QList<SheetLine>& lines)
{
    lxw_workbook* workbook = workbook_new(path.toLocal8Bit().constData());
    if (!workbook)
        throw std::runtime_error("workbook_new");
    // The date and amount formats apply only to the cells they are passed to. Headings and texts
    // get no format (nullptr).
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sheet1");
    lxw_format* date = workbook_add_format(workbook);
    format_set_num_format(date, "dd-mm-yyyy");
    lxw_format* amount = workbook_add_format(workbook);
    format_set_num_format(amount, "#,##0");
    for (lxw_col_t c = 0; c < 19; ++c)
        worksheet_write_string(sheet, 0, c, Headings[c], nullptr);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const SheetLine& line = lines.at(i);
        const auto row = lxw_row_t(i + 1);
        // Converting the NIP to a double drops any leading zero, as a spreadsheet program does
        // when it takes the NIP for a number.
        worksheet_write_number(sheet, row, 0, line.nip.toDouble(), nullptr);
        // Every line is dated the 25th of its month in Year, with no time of day.
        lxw_datetime day{Year, line.month, 25, 0, 0, 0};
        worksheet_write_datetime(sheet, row, 1, &day, date);
        worksheet_write_string(sheet, row, 2, monthName(line.month).constData(), nullptr);
        worksheet_write_number(sheet, row, 3, Year, nullptr);
        worksheet_write_string(sheet, row, 4, line.kantor.toUtf8().constData(), nullptr);
        // The fourteen amounts fill columns 5 to 18, the last fourteen headings.
        for (int a = 0; a < 14; ++a)
            worksheet_write_number(sheet, row, lxw_col_t(5 + a), double(line.amounts[a]), amount);
    }
    // libxlsxwriter writes the file when the workbook is closed, so errors in writing show up only
    // here.
    if (workbook_close(workbook) != LXW_NO_ERROR)
        throw std::runtime_error("workbook_close");
}

// The same sheet saved as .csv with semicolons, as a spreadsheet program of these regional
// settings saves it: amounts grouped with dots.
void writeCsv(const QString& path, const QList<SheetLine>& lines)
{
    QByteArray text;
    // Writes the headings separated by semicolons, with no separator before the first one.
    for (int c = 0; c < 19; ++c)
        text += QByteArray(c ? ";" : "") + Headings[c];
    text += "\r\n";
    for (const SheetLine& line : lines) {
        // The NIP stays text, with its leading zeros. The date is written as 25-MM-YYYY,
        // zero-padded, as in 25-03-2024.
        text += line.nip.toUtf8() + ";25-" + QByteArray::number(line.month).rightJustified(2, '0') + "-"
            + QByteArray::number(Year) + ";" + monthName(line.month) + ";" + QByteArray::number(Year) + ";"
            + line.kantor.toUtf8();
        for (const qint64 amount : line.amounts)
            text += ";" + grouped(amount);
        text += "\r\n";
    }
    QFile file(path);
    // A short write counts as a failure, the same as a file that cannot be opened.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        throw std::runtime_error("cannot write the .csv sheet");
}

// The same sheet as an .ods package: texts and numbers with the text the cell shows beside the
// value, as a spreadsheet program writes them.
void writeOds(const QString& path, const QList<SheetLine>& lines)
{
    QByteArray content = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0" office:version="1.3"><office:body><office:spreadsheet><table:table table:name="Sheet1">)"_ba;
    // A string cell, with the value as its displayed paragraph. Values are inserted without XML
    // escaping, so they must contain no markup characters.
    auto text = [](const QByteArray& value) -> QByteArray {
        return "<table:table-cell office:value-type=\"string\" calcext:value-type=\"string\"><text:p>" + value
            + "</text:p></table:table-cell>";
    };
    // A float cell, holding the stored value in office:value and the displayed text (for amounts,
    // the dotted form from grouped) in its paragraph.
    auto number = [](qint64 value, const QByteArray& shown) -> QByteArray {
        return "<table:table-cell office:value-type=\"float\" office:value=\"" + QByteArray::number(value)
            + "\" calcext:value-type=\"float\"><text:p>" + shown + "</text:p></table:table-cell>";
    };
    content += "<table:table-row>";
    for (const char* const heading : Headings)
        content += text(heading);
    content += "</table:table-row>";
    for (const SheetLine& line : lines) {
        const QByteArray month = QByteArray::number(line.month).rightJustified(2, '0');
        // The NIP is written as a number, the same as in the .xlsx, so leading zeros are lost
        // there too.
        content += "<table:table-row>" + number(line.nip.toLongLong(), QByteArray::number(line.nip.toLongLong()))
            + "<table:table-cell table:style-name=\"ce1\" office:value-type=\"date\" office:date-value=\""
            + QByteArray::number(Year) + "-" + month + "-25\" calcext:value-type=\"date\"><text:p>25-" + month + "-"
            + QByteArray::number(Year) + "</text:p></table:table-cell>" + text(monthName(line.month))
            + number(Year, QByteArray::number(Year)) + text(line.kantor.toUtf8());
        for (const qint64 amount : line.amounts)
            content += number(amount, grouped(amount));
        content += "</table:table-row>";
    }
    content += "</table:table></office:spreadsheet></office:body></office:document-content>";

    // The manifest lists the package root and content.xml only. No styles or meta parts are
    // written.
    const QByteArray manifest = R"(<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.3"><manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/><manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/></manifest:manifest>)"_ba;
    const QByteArray mimetype = "application/vnd.oasis.opendocument.spreadsheet";
    int error = 0;
    // ZIP_TRUNCATE replaces any earlier sheet at the path instead of adding entries to it.
    zip_t* zip = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        throw std::runtime_error("zip_open");
    // The buffers outlive zip_close, which is when libzip reads them.
    for (const auto& [name, bytes] : {std::pair{"mimetype", &mimetype}, std::pair{"META-INF/manifest.xml", &manifest},
             std::pair{"content.xml", static_cast<const QByteArray*>(&content)}}) {
        // A freep of 0 means libzip never frees these buffers. They belong to the QByteArrays
        // above.
        zip_source_t* source = zip_source_buffer(zip, bytes->constData(), zip_uint64_t(bytes->size()), 0);
        const zip_int64_t index = source ? zip_file_add(zip, name, source, ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            zip_source_free(source);
            zip_discard(zip);
            throw std::runtime_error("zip_file_add");
        }
        // The ODF packaging convention requires the mimetype entry first and uncompressed. The
        // list order puts it first, and this line stores it uncompressed.
        if (name == std::string_view("mimetype"))
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    // When zip_close fails, the archive stays open, so zip_discard is still needed to release it.
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        throw std::runtime_error("zip_close");
    }
}

// Each case returns the writer's (void) result. Every SheetFormat value has its own case.
void writeSheet(const QString& path, SheetFormat format, const QList<SheetLine>& lines)
{
    switch (format) {
    case SheetFormat::Xlsx:
        return writeXlsx(path, lines);
    case SheetFormat::Ods:
        return writeOds(path, lines);
    case SheetFormat::Csv:
        return writeCsv(path, lines);
    }
}

} // namespace pg::bench
