// Choosing, opening, creating, copying and checking the payroll database, file or server.

#pragma once

#include "db/Connection.h"
#include "db/ConnectionSettings.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace pg::db {

// The current schema version, kept by the engine (engine::Engine::schemaVersion).
inline constexpr int SchemaVersion = 18;

// Which database the program works on: the file of the data directory (the default), or a
// server database. Set at start-up from the settings store and the command line; BukaKoneksi
// and createChosenDatabase use it.
void chooseDatabase(const ConnectionSettings& settings);
const ConnectionSettings& chosenDatabase();
// A password the clerk typed for the chosen server, which every connection of this session to
// that server and user then gives; kept in memory only, never written anywhere. An empty one
// leaves the password to PostgreSQL's own files. Choosing another database forgets it.
void useServerPassword(const QString& password);
// A readable name of the chosen database for messages: the file's path, or "NAME di HOST".
QString chosenDatabaseName();
// The same as the commands name it on standard output and error: the file's path, or
// "NAME di SERVER" with the server as the connection screens name it.
QString chosenDatabaseForCommands();

// BukaKoneksi: opens a new connection to the chosen database and makes it the shared
// connection, releasing the previous one. A missing database or one that is not a Penggajian
// database throws DbError; the database is never created here. An older schema is migrated
// forward on open.
void BukaKoneksi();

// Creates a new database file with the whole schema; `fill`, when given, writes the first rows
// in the same transaction (the sample company). The file is built under a temporary name beside
// `path`, readable by its owner only, and takes its name only once complete, so a run that fails
// or is killed half-way leaves nothing under `path`. A missing folder is made owner-only.
// Refuses (throws DbError) when the file exists already. Does not open the shared connection.
void createDatabase(const QString& path, const std::function<void(const QSqlDatabase&)>& fill = {});
// Creates the whole schema in the chosen server database, with `fill` in the same transaction:
// a database that does not exist is created first (the user needs the right to create one), an
// existing one must hold no table of its own yet. Either all is made or nothing. Throws DbError.
// With `roles` (a clerk's role named), the schema is owned by the owner's role and the clerks'
// role may only add to the audit trail: both are made when missing, which needs a user that may
// create roles (the server's administrator).
struct ServerRoles
{
    QString owner;
    QString clerk;
};
void createServerDatabase(const ConnectionSettings& settings, const std::function<void(const QSqlDatabase&)>& fill = {},
    const ServerRoles& roles = {});
// Creates the server database `settings` names as a copy of the database `copyOf` on the same
// server, which no connection may hold open meanwhile (a fresh database for each test).
void copyServerDatabase(const ConnectionSettings& settings, const QString& copyOf);
// Drops the server database (tests); a database still in use by another connection is refused.
void dropServerDatabase(const ConnectionSettings& settings);
// Opens a connection of its own to the server database, hands it to `work` and closes it again.
void onServerDatabase(const ConnectionSettings& settings, const std::function<void(const QSqlDatabase&)>& work);

// Fills a new database with a small sample company so that every screen can be tried at once.
void fillDemoData(const QString& path);

// How far a copy has come, in bytes; false from it stops the copy.
using CopyProgress = std::function<bool(qint64 done, qint64 total)>;

// Whether the file is a database of the engine the program uses, this program's or not.
bool isDatabaseFile(const QString& path);
// The files the engine keeps beside the database file at `path` while it writes it (journal,
// log), whether they exist or not. They belong to that file: one left behind when the file is
// replaced would be applied to its successor.
QStringList companionFiles(const QString& path);
// Copies the database file `source` into `target`, an empty file, as it stood at its last commit:
// this program or another one may go on saving meanwhile, and the copy has none of a save still
// in progress. The copy holds everything in its one file. False when `progress` stopped it;
// failures throw DbError. Either way an unfinished target is left for the caller to remove.
bool copyDatabase(const QString& source, const QString& target, const CopyProgress& progress = {});
// What became of whileHoldingFile.
enum class FileHold
{
    Held, // `work` ran while the lock was held
    Busy, // other writers held the lock for the whole wait
    Unopened, // the file does not open as a database (missing, damaged, no database)
};
// Runs `work` while a connection of its own holds the write lock of the database file at `path`,
// waiting up to `wait` for the writers that hold it now (another program's save or import). While
// it runs no other connection commits, and a copy made of the file (copyDatabase) holds every
// commit made before. `work` does not run when the lock was not got; what it throws goes on, the
// lock released. `work` may put another file under the name: the holding connection leaves the
// journal files under the name alone.
FileHold whileHoldingFile(const QString& path, std::chrono::milliseconds wait, const std::function<void()>& work);

// Opens the file read-only and runs the engine's check of its structure; throws DbError saying
// what is wrong when it is no sound database.
void verifyDatabase(const QString& path);

// Opens the file read-only on a connection of its own and hands it to `read`; the connection is
// gone afterwards. The file is not checked to be a payroll database. Throws DbError when it does
// not open.
void readDatabaseFile(const QString& path, const std::function<void(const QSqlDatabase&)>& read);
// Opens the payroll database file at `path` on a connection of its own, brings an older schema up
// to date, runs `write` (when given) in one transaction and closes the file again, its log folded
// back into it. Throws DbError when the file is no payroll database, is newer than this program,
// or keeps a log beside it after the close.
void settleDatabaseFile(const QString& path, const std::function<void(const QSqlDatabase&)>& write = {});
// The same, the file then left whole in itself, as a copy is made: no log beside it while read.
void settleDatabaseFile(const QString& path, const std::function<void(const QSqlDatabase&)>& write, bool singleFile);

} // namespace pg::db
