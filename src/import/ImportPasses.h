// The check and import passes over an import list, and the messages that tell their outcome.

#pragma once

#include "import/ImportConfig.h"
#include "import/ImportList.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace pg::importer {

class ImportList;

// Told now and then how many rows a pass has done, so that a window can show it.
using Progress = std::function<void(qsizetype done)>;

// One thing the check found of a row.
struct RowFinding
{
    qsizetype index = 0; // the list row, 0 for the first
    qint64 sheetRow = 0; // the row's number in its sheet, the heading row being 1
    int column = -1; // the sheet column it is about, 0 for the first; -1 for the row as a whole
    QString text;
};

struct CheckOutcome
{
    qsizetype checked = 0; // rows checked: every row of the list
    // Why rows must not be imported, in list order; a row may have several reasons.
    QList<RowFinding> refusals;
    qsizetype refusedRows = 0;
    // What the clerk should know of rows that may be imported (ImportPass::note), in list order.
    QList<RowFinding> notes;

    bool passed() const { return refusals.isEmpty(); }
    qsizetype soundRows() const { return checked - refusedRows; }
};

// The check pass over every row of the list. A row is refused when it has no NIP or its NIP is
// no employee, a cell cannot be read as its column says, the screen's own rule refuses it, it
// repeats the NIP and period of an earlier row, the table holds it already, or the employee has
// what it gives for its period already; every reason of every row is found in one pass. The rows
// that may be imported but deserve a word are noted. Throws db::DbError when the data store fails.
CheckOutcome checkList(const ImportConfig& config, const ImportList& list, const Progress& progress = {});

// The marks a list shows after the check: each refused or noted row with its reasons.
QHash<qsizetype, ImportList::Mark> marksOf(const CheckOutcome& outcome);

struct ImportOutcome
{
    qsizetype imported = 0;
    QList<RowFinding> failed; // the rows that could not be written, each with the reason
};

// The import pass, in one transaction: each row is written under a savepoint of its own, so a
// row that fails (a row stored meanwhile, a write the engine refuses) leaves nothing behind and
// the pass goes on. Throws db::DbError when the transaction cannot be begun or committed; then
// nothing is stored. Run inside an open transaction it is a savepoint of it, and the caller
// decides whether the rows stay.
ImportOutcome importList(const ImportConfig& config, const ImportList& list, const Progress& progress = {});

// One finding as a line: the sheet row, the column's letter and heading when it is about a cell,
// and the text ("Baris 3, kolom F (Gaji Pokok): ...").
QString findingLine(const ImportConfig& config, const RowFinding& finding);
// What the screen says after a check that refused rows: how many, and why, row by row.
QString refusalMessage(const ImportConfig& config, const CheckOutcome& outcome);
// What the screen says after a check that passed a list of rows: the screen's own text, how many
// rows were checked and found sound, then the rows the check noted.
QString checkedMessage(const ImportConfig& config, const CheckOutcome& outcome);
// The closing message of an import: the rows written and, when some failed, which.
QString importMessage(const ImportOutcome& outcome);
// The letter a spreadsheet program shows over a column, 0 being "A".
QString columnLetter(int column);

// Why a write of a line would be refused because its period is closed, in the closure's own words
// (the period, who closed it and when), found by running `ensure` (a db::tutup::OpenPeriods
// test); none when the period is open. The check says so for the line, before the import would.
std::optional<QString> closedPeriod(const std::function<void()>& ensure);

} // namespace pg::importer
