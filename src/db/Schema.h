// The schema: the tables, the creation of a new database and the upgrade steps of older ones.

#pragma once

#include "db/Table.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

// The schema of the database file: tables, indexes and views, written by createDatabase, and
// the upgrade steps that bring a file of an older version up to SchemaVersion on open.

namespace pg::db::schema {

// Marks the file as ours in the SQLite header (PRAGMA application_id), so that another
// program's SQLite file with a user_version of its own is not mistaken for a payroll file.
inline constexpr int ApplicationId = 0x50474A31; // "PGJ1"

// Every table of the current version, in the order create() makes them.
QList<TableInfo> tables();

// Creates every table, index and view of the current version and sets the version and the
// application id. Runs on an empty file inside the caller's transaction.
void create(const QSqlDatabase& db);
// The names of the columns of `table` in the catalogue's order; DbError for a table it has not.
QStringList columnsOf(const QString& table);
// The tables whose rows are only ever added (the audit trail and its anchors).
QStringList appendOnlyTables();

int userVersion(const QSqlDatabase& db);
int applicationId(const QSqlDatabase& db);

// One upgrade step: turns a file of version `version - 1` into `version`.
struct Step
{
    int version = 0;
    std::function<void(const QSqlDatabase&)> apply;
};

// The steps of this program, oldest first. A schema change adds its step at the end, raises
// SchemaVersion and changes create() to write the new version directly.
QList<Step> steps();

// Runs the step of every version above `from` up to `to`, by version, then records `to` as the
// file's version, all in one transaction: a failing or missing step leaves the file at `from`,
// unchanged. Throws DbError.
void upgrade(const QSqlDatabase& db, int from, int to, const QList<Step>& steps);

} // namespace pg::db::schema
