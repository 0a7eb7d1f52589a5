// The money tables held against the audit trail's last word on each row they hold.

#pragma once

#include "db/Audit.h"
#include "db/AuditKey.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The money tables held against what the audit trail says of them. Each entry names the columns
// its write left in a row (and, for a salary of the mass run, in the rows that salary changed);
// played in order, the entries give the last value the trail knows of each such column, and
// whether the row is there at all. A row that holds anything else was written around the program.
//
// Only what the trail claims is checked: a row no entry names (written before the trail existed,
// or a kind of row the trail does not follow) is not held against it.

namespace pg::db::audit {

// One row that is not what the trail says.
struct RowDifference
{
    enum class Kind
    {
        // A column holds another value than the trail's last.
        Value,
        // The trail has the row, the table does not.
        Missing,
        // The trail has the row deleted, the table holds it.
        Present,
    };
    Kind kind = Kind::Value;
    QString table;
    QString key; // as the entries name it (audit::keyText)
    QString column; // for Value
    QString recorded; // the trail's value, for Value
    QString stored; // the table's value, for Value
    qint64 entry = 0; // the last entry that named the row
};

// The money tables the trail is held against.
QStringList foldedTables();

// Plays every entry of `db`'s trail and compares with the tables, in table then key order.
// Throws DbError when a table cannot be read.
QList<RowDifference> compareWithTables(const QSqlDatabase& db);

// Everything the trail of `db` is checked by: its chain, its anchors, and the money tables.
struct TrailCheck
{
    ChainCheck chain;
    QList<AnchorFault> anchors;
    QList<RowDifference> rows;
    // Checked only under a key.
    std::optional<SealCheck> seals;

    bool holds() const
    {
        return !chain.fault && anchors.isEmpty() && rows.isEmpty() && (!seals || seals->broken.isEmpty());
    }
};
// The seals are checked when `key` is given.
TrailCheck checkTrail(const QSqlDatabase& db, const QByteArray& key = {});

} // namespace pg::db::audit
