#include "SalarySheet.h"
#include "Scenarios.h"
#include "SqliteConnection.h"

#include "workbook/WorkbookReader.h"

#include <zip.h>

#include <QFile>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace pg::bench {

namespace {

// Columns of the salary sheet: every cell of a line is read.
constexpr qint64 SheetColumns = 19;

// The bytes of the part a reader of that format streams (the sheet of an .xlsx, content.xml of
// an .ods, the file of a .csv), inflated and dropped a buffer at a time.
qint64 inflatePart(const QString& path, SheetFormat format)
{
    std::unique_ptr<char[]> buffer(new char[64 * 1024]);
    qint64 total = 0;
    if (format == SheetFormat::Csv) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot open the .csv sheet");
        for (qint64 n; (n = file.read(buffer.get(), 64 * 1024)) > 0;)
            total += n;
        return total;
    }
    int error = 0;
    zip_t* zip = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &error);
    if (!zip)
        throw std::runtime_error("zip_open");
    zip_file_t* part
        = zip_fopen(zip, format == SheetFormat::Xlsx ? "xl/worksheets/sheet1.xml" : "content.xml", ZIP_FL_ENC_GUESS);
    if (!part) {
        zip_close(zip);
        throw std::runtime_error("zip_fopen");
    }
    for (zip_int64_t n; (n = zip_fread(part, buffer.get(), 64 * 1024)) > 0;)
        total += n;
    zip_fclose(part);
    zip_close(zip);
    return total;
}

} // namespace

Scenario workbookRead(int rows, SheetFormat format)
{
    Scenario s;
    s.name = format == SheetFormat::Xlsx ? u"workbook-read-xlsx"_s
        : format == SheetFormat::Ods     ? u"workbook-read-ods"_s
                                         : u"workbook-read-csv"_s;
    s.size = rows;
    s.setup = [rows, format](Context& context) {
        generateCompany(context.databaseFile, {.employees = rows * 11 / 10 + 100});
        SqliteConnection raw(context.databaseFile);
        writeSheet(sheetPath(context, format), format, sheetLines(raw.handle(), rows));
    };
    // Every cell of Sheet1 by the reader alone, as the import screens take them.
    s.program = [rows, format](Context& context) {
        workbook::ReadOptions options;
        options.columns = SheetColumns;
        workbook::WorkbookReader reader;
        if (!reader.open(sheetPath(context, format), options))
            throw std::runtime_error(reader.errorText().toStdString());
        workbook::Row row;
        qint64 lines = 0;
        qint64 cells = 0;
        while (reader.next(row)) {
            ++lines;
            for (const workbook::Cell& cell : std::as_const(row))
                cells += cell.isEmpty() ? 0 : 1;
        }
        if (reader.fault() != workbook::Fault::None)
            throw std::runtime_error(reader.errorText().toStdString());
        expectRows("sheet lines", lines, rows);
        // The amounts left at 0 are cells too; only the NIP, date, month, year and office are sure.
        if (cells < lines * 5)
            throw std::runtime_error("cells missing from the lines read");
    };
    s.baseline = [format](Context& context) {
        if (inflatePart(sheetPath(context, format), format) == 0)
            throw std::runtime_error("an empty sheet part");
    };
    return s;
}

} // namespace pg::bench
