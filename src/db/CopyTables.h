// Copying a company's tables from one database to another, checked by row counts and sums.

#pragma once

#include "db/Table.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// Moving a company's data from one database to another, an SQLite file to a PostgreSQL server
// above all: every row of every table, in one transaction on the target, checked before it is
// committed. Only standard statements run, on the two connections the caller opened.
namespace pg::db::transfer {

// What one table holds, as both sides count it: its rows and the sum of each amount column.
struct TableFigures
{
    QString table;
    qint64 rows = 0;
    // By column, in the table's column order; amounts only.
    QList<std::pair<QString, qint64>> sums;

    friend bool operator==(const TableFigures&, const TableFigures&) = default;
};

struct CopyResult
{
    enum class Outcome
    {
        Copied,
        // The target holds tables already: nothing was written.
        TargetNotEmpty,
        // A statement failed (the target's schema, a row the target refused): nothing is kept.
        Failed,
        // The copy's counts or sums differ from the source's, or the audit trail's chain does not
        // hold on the copy: nothing is kept.
        Differs,
    };
    Outcome outcome = Outcome::Failed;
    // Indonesian, for the clerk or the command's standard error.
    QString reason;
    // The engine's words, for whoever looks into a failure.
    QString detail;
    // On Copied: every table's figures, as both sides agree on them; the audit trail's entries.
    QList<TableFigures> tables;
    qint64 auditEntries = 0;
};

// Counts the rows and sums the amount columns of each table on `db`. Failures throw DbError.
QList<TableFigures> figures(const QSqlDatabase& db, const QList<TableInfo>& tables);

// Copies `tables` from `source` into `target`, which must hold no table yet. In one transaction
// on the target: `createSchema` makes the tables (the rows it seeds are replaced by the
// source's), every row is copied, and the target's figures and audit chain are checked against
// the source before the commit; any failure or difference rolls everything back. The source is
// read under one snapshot, so a save made there meanwhile is either wholly in the copy or not.
CopyResult copyTables(const QSqlDatabase& source, const QSqlDatabase& target, const QList<TableInfo>& tables,
    const std::function<void(const QSqlDatabase&)>& createSchema);

} // namespace pg::db::transfer
