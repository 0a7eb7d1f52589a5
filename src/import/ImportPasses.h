#pragma once

#include "import/ImportConfig.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace pg::importer {

class ImportList;

// Told now and then how many rows a pass has done, so that a window can show it.
using Progress = std::function<void(qsizetype done)>;

struct CheckOutcome
{
    // The row (1 for the first) at which the check stopped, 0 when every row passed, and the
    // message that names it.
    qsizetype stoppedAt = 0;
    QString message;
    // The rows the pass noted (ImportPass::note), in order, each with its row.
    QStringList notes;

    bool passed() const { return stoppedAt == 0; }
};

// The check pass: every row from the first until one must not be imported. A row stops the
// check when it has no NIP or its NIP is no employee, a cell cannot be read as its column says,
// the screen's own rule refuses it, it repeats the NIP and period of an earlier row, or the
// table holds it already. The rows that may be imported but deserve a word are noted. Throws
// db::DbError when the data store fails.
CheckOutcome checkList(const ImportConfig& config, const ImportList& list, const Progress& progress = {});

struct ImportOutcome
{
    qsizetype imported = 0;
    QList<qsizetype> failedRows; // rows that could not be written, 1 for the first
};

// The import pass, in one transaction: each row is written under a savepoint of its own, so a
// row that fails (a row stored meanwhile, a write the engine refuses) leaves nothing behind and
// the pass goes on. Throws db::DbError when the transaction cannot be begun or committed; then
// nothing is stored.
ImportOutcome importList(const ImportConfig& config, const ImportList& list, const Progress& progress = {});

// A check message: the reason, a line break and the row that has to be mended.
QString rowMessage(const QString& reason, qsizetype row);
// What the screen says after a check that passed: the screen's own text, then the rows the check
// noted; none when the screen says nothing and nothing was noted.
std::optional<QString> checkedMessage(const ImportConfig& config, const CheckOutcome& outcome);
// The closing message of an import: the rows written and, when some failed, which.
QString importMessage(const ImportOutcome& outcome);

} // namespace pg::importer
