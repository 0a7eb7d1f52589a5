#pragma once

#include <QSqlDatabase>
#include <QString>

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

// Creates a new database file with the whole schema. Refuses (throws DbError) when the file
// exists already. Does not open the shared connection.
void createDatabase(const QString& path);
// Fills a new database with a small sample company so that every screen can be tried at once.
void fillDemoData(const QString& path);

} // namespace pg::db
