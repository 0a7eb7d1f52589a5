// The XLS reader: freexl's workbook opened, Sheet1 found, cells read by their kind.

#include "workbook/XlsSheet.h"

#include "workbook/Utf8Decoder.h"

#include <QFile>

#include <freexl.h>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace pg::workbook {

namespace {

// Maps freexl's open results to faults; any code not listed is taken as damage.
Fault openFault(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return Fault::Unreadable;
    case FREEXL_INSUFFICIENT_MEMORY:
        return Fault::TooLarge;
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        // A compound file without a workbook: a document or an encrypted .xlsx.
        return Fault::NotWorkbook;
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET:
        return Fault::Encoding;
    default:
        return Fault::Damaged;
    }
}

} // namespace

XlsSheet::XlsSheet(const QString& path, const ReadOptions& options)
    : m_path(path)
    , m_options(options)
{ }

XlsSheet::~XlsSheet()
{
    // Only a handle that freexl_open set is closed, so an object whose open failed early closes
    // nothing.
    if (m_handle)
        freexl_close(m_handle);
}

bool XlsSheet::open()
{
    // The path is encoded the way the local file system expects.
    const int opened = freexl_open(QFile::encodeName(m_path).constData(), &m_handle);
    if (opened != FREEXL_OK)
        return fail(openFault(opened));
    unsigned info = 0;
    if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return fail(Fault::Encrypted);
    unsigned sheets = 0;
    if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        return fail(Fault::Damaged);
    // The index is passed as unsigned short, so the loop stops after 0xFFFF. The first sheet whose
    // name matches is taken.
    for (unsigned i = 0; i < sheets && i <= 0xFFFF; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) != FREEXL_OK || !name)
            return fail(Fault::Damaged);
        // Sheet names are unique without regard to case, as a spreadsheet program keeps them.
        if (QString::fromUtf8(name).compare(u"Sheet1", Qt::CaseInsensitive) != 0)
            continue;
        // The dimensions kept here bound every later nextRow call.
        if (freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(i)) != FREEXL_OK
            || freexl_worksheet_dimensions(m_handle, &m_rows, &m_columns) != FREEXL_OK)
            return fail(Fault::Damaged);
        return true;
    }
    return fail(Fault::NoSheet1);
}

bool XlsSheet::readCell(unsigned row, unsigned short column, Cell& cell)
{
    FreeXL_CellValue value;
    if (freexl_get_cell_value(m_handle, row, column, &value) != FREEXL_OK)
        return fail(Fault::Damaged);
    // A null text pointer reads as empty text. Text is decoded strictly and refused if a sequence
    // is left open, and its length is checked against the cell limit after decoding.
    auto text = [&](const char* utf8, QString& out) {
        const qsizetype size = utf8 ? qsizetype(std::strlen(utf8)) : 0;
        Utf8Decoder decoder;
        if (!decoder.decode(QByteArrayView(utf8, size), out) || !decoder.complete())
            return fail(Fault::Encoding);
        if (out.size() > m_options.limits.cellChars)
            return fail(Fault::CellTooLong);
        return true;
    };
    switch (value.type) {
    case FREEXL_CELL_INT:
        cell = Cell::number(value.value.int_value);
        return true;
    case FREEXL_CELL_DOUBLE:
        cell = Cell::number(value.value.double_value);
        return true;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME: {
        QString out;
        if (!text(value.value.text_value, out))
            return false;
        cell = Cell::text(std::move(out));
        return true;
    }
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME: {
        // "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss"
        QString out;
        if (!text(value.value.text_value, out))
            return false;
        // Only the first ten characters, the date, are parsed, so a time after them is dropped.
        // Text that is not a valid date is kept as text.
        const QDate date = QDate::fromString(out.left(10), Qt::ISODate);
        cell = date.isValid() ? Cell::date(date) : Cell::text(std::move(out));
        return true;
    }
    // Any other kind, such as an empty cell, gives an empty Cell, which nextRow leaves out.
    default:
        cell = Cell();
        return true;
    }
}

bool XlsSheet::nextRow(Row& row, qint64& index)
{
    row.clear();
    if (fault() != Fault::None)
        return false;
    // No more than the sheet's own columns or the columns asked for are read; the result cannot
    // exceed m_columns, so it fits unsigned short.
    const auto columns = static_cast<unsigned short>(std::min<qint64>(m_columns, m_options.columns));
    for (; m_nextRow < m_rows; ++m_nextRow) {
        for (unsigned short column = 0; column < columns; ++column) {
            Cell cell;
            if (!readCell(m_nextRow, column, cell))
                return false;
            if (!cell.isEmpty()) {
                // Empty cells before a value are padded in, and trailing ones never added. With
                // values at columns 0 and 3, resize(3) adds two empty cells and the row ends with
                // size 4.
                row.resize(column);
                row.append(std::move(cell));
            }
        }
        if (!row.isEmpty()) {
            // The row limit is checked only for rows with a value, so empty rows past it are
            // passed over.
            if (m_nextRow >= m_options.limits.rows)
                return fail(Fault::RowOutOfRange);
            // m_nextRow moves past the row given, so the next call starts at the following one.
            index = m_nextRow++;
            return true;
        }
    }
    // False without a fault: the last row has been read.
    return false;
}

} // namespace pg::workbook
