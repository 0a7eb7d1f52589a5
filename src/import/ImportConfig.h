// What one import differs in: its sheet columns and roles, and the work of a pass over the list.

#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace pg::importer {

class ImportLine;

// What a sheet column holds, which says how the list shows it and how the check reads it.
enum class ColumnRole
{
    Text,
    Nip, // an employee's NIP: the leading zeros a spreadsheet drops come back
    Date, // a date cell, or text in a date form; may be empty
    Month, // a month name of the period lists, "Januari" .. "Desember"
    Year, // a year of four digits
    Amount, // whole rupiah shown "#,##0"; an empty cell is 0
    Count, // a whole number such as months of service; an empty cell is 0
};

struct ImportColumn
{
    QString heading; // as the list shows it, blanks included
    ColumnRole role = ColumnRole::Text;
    int widthTwips = 1200;
    // An empty cell stops the check (a line without its period would never be processed).
    bool required = false;
};

// The work of one pass over the list, prepared when the pass starts (after the connection is
// opened) and given every list row in turn. Each step throws db::DbError when the data store
// fails.
struct ImportPass
{
    // Why a row that passed the column checks must not be imported (the first line of the
    // check's message), or none. May be empty: the screen has no rule of its own.
    std::function<std::optional<QString>(const ImportLine&)> refusal;
    // What the clerk should know of a row that may be imported (a line the mass payroll will not
    // pay), listed after the check; none for most rows. May be empty.
    std::function<std::optional<QString>(const ImportLine&)> note;
    // The row is in the table already.
    std::function<bool(const ImportLine&)> duplicate;
    // Writes the row.
    std::function<void(const ImportLine&)> write;
    // Many rows at once, where the screen has it: hold() keeps a row for the next writeHeld(),
    // and duplicate() counts a held row as in the table already; writeHeld() writes every held
    // row; dropHeld() forgets them after that write failed and was undone. Either all three or
    // none.
    std::function<void(const ImportLine&)> hold;
    std::function<void()> writeHeld;
    std::function<void()> dropHeld;
    // Where the screen has it: askAhead() names what refusal() will read for a row, and
    // readAhead() then asks for all of it at once (on a server in one round trip), before the
    // check goes through the rows. Both or neither.
    std::function<void(const ImportLine&)> askAhead;
    std::function<void()> readAhead;
};

// One import screen: everything in which they differ.
struct ImportConfig
{
    QString formName; // the screen's object name, "FrmImportGaji"
    // Status-bar panel 2 while the screen is open and after it closed; panel 1 says "Ready".
    QString openPanel2;
    QString closePanel2;
    // The sheet's columns by position; the list shows "No" before them. The first is the NIP.
    QList<ImportColumn> columns;
    // The columns whose values may appear together only once in the list (the NIP and the
    // period), and the first line of the check's message when they repeat: %1 the NIP, %2 the
    // earlier row.
    QList<int> uniqueColumns;
    QString repeatedText;
    // Prepares a pass.
    std::function<ImportPass()> pass;
    // The first line of what the check says when it found nothing wrong, when the screen has one.
    std::optional<QString> checkedText;
    // Whether a row that fails when written undoes the whole import, rather than only itself.
    bool allOrNothing = false;
};

} // namespace pg::importer
