#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace pg::db {

// The current schema version, kept in PRAGMA user_version.
inline constexpr int SchemaVersion = 2;

// BukaKoneksi: opens a new connection to the database file of the data directory and makes it
// the shared connection, releasing the previous one. A missing file or a file that is not a
// Penggajian database throws DbError; the file is never created here. An older schema is
// migrated forward on open.
void BukaKoneksi();

// The shared connection; throws DbError when none is open.
QSqlDatabase connection();
bool isOpen();
// Closes and removes the shared connection (tests, shutdown).
void closeConnection();

// Whether the shared connection can only read its file: SQLite opens a write-protected file
// read-only without a word, and only the first save would fail.
bool isReadOnly();

// Creates a new database file with the whole schema; `fill`, when given, writes the first rows
// in the same transaction (the sample company). The file is built under a temporary name beside
// `path`, readable by its owner only, and takes its name only once complete, so a run that fails
// or is killed half-way leaves nothing under `path`. A missing folder is made owner-only.
// Refuses (throws DbError) when the file exists already. Does not open the shared connection.
void createDatabase(const QString& path, const std::function<void(const QSqlDatabase&)>& fill = {});
// Fills a new database with a small sample company so that every screen can be tried at once.
void fillDemoData(const QString& path);

} // namespace pg::db
