// What a workbook read takes: the columns wanted and the bounds against a hostile file.

#pragma once

#include <QtGlobal>

namespace pg::workbook {

// Bounds that keep a hostile file from exhausting memory or time. The defaults admit any sheet
// a spreadsheet program can make; tests and fuzzing lower them.
struct Limits
{
    // Unpacked size of a workbook part other than the sheet (shared strings, styles, lists of
    // sheets): these are held in memory while the sheet is read.
    qint64 partBytes = qint64(64) << 20;
    // Unpacked size of the sheet itself, which is streamed and never held whole.
    qint64 sheetBytes = qint64(1) << 30;
    // Characters in one cell; a spreadsheet program keeps at most 32,767.
    qsizetype cellChars = 32767;
    // Sheet rows, the heading row included, and columns, as in a spreadsheet program.
    qint64 rows = 1048576;
    qint64 columns = 16384;
    // Cells handed out over the whole sheet. Repeated rows and cells of an .ods file count each
    // time, so that a few bytes asking for a billion copies are refused rather than obeyed.
    qint64 cells = 50'000'000;
};

struct ReadOptions
{
    // Only the first so many columns are read; cells to their right are skipped unread. A
    // screen that knows its sheet layout passes its column count.
    qint64 columns = 16384;
    Limits limits;
};

} // namespace pg::workbook
