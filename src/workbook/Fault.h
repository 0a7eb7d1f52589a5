// Why a workbook gives no rows, in texts short enough for the status bar.

#pragma once

#include <QString>

namespace pg::workbook {

// Why a workbook gives no rows. The texts are short enough for the status bar.
enum class Fault
{
    None,
    Unreadable, // the file cannot be opened or read
    NotWorkbook, // neither .xls, .xlsx, .ods nor .csv
    NoSheet1, // no worksheet named "Sheet1"
    Damaged, // truncated or malformed
    Encrypted, // protected by a password
    TooLarge, // a part unpacks beyond its limit
    Dtd, // a document type declaration, the carrier of entity tricks
    Encoding, // text that is not valid UTF-8
    CellTooLong,
    RowOutOfRange,
    ColumnOutOfRange,
    TooManyCells,
};

QString faultText(Fault fault);

} // namespace pg::workbook
