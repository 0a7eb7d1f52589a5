// Backup and restore of a server database with pg_dump and pg_restore, never a password on a line.

#pragma once

#include "backup/Restore.h"
#include "db/ConnectionSettings.h"

#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// Backup and restore of a database on a PostgreSQL server, with PostgreSQL's own tools run as
// processes: pg_dump writes the custom format, pg_restore reads it back. Each tool gets its
// arguments as a list, never a shell line, and finds a password only where libpq looks for one
// (PGPASSFILE, ~/.pgpass, PGSERVICE): none is ever put on a command line or into PGPASSWORD.
namespace pg::backup::server {

// The server `db` is open on, as the tools reach it; none for a connection to a database file.
std::optional<db::ConnectionSettings> serverOf(const QSqlDatabase& db);

// The file dialog's filter for picking a server's backup.
QString dumpFileFilter();

// The tool by its name: on the search path, else in the newest PostgreSQL folder of the system.
// Empty when it is not installed.
QString toolPath(const QString& name);
// Why the tools cannot be given `settings`, in Indonesian; empty when they can. A database name
// with '=' would be read by the tools as a whole connection of its own (another server, another
// user, another database), and a control character in any part has no place in one.
QString unsafeSettings(const db::ConnectionSettings& settings);
// How the tools reach the database of `settings`: one connection string built here, every part
// quoted, given as --dbname, so that no part is read as anything but itself. The tools never ask
// for a password. Only for settings unsafeSettings has nothing against.
QStringList connectionArguments(const db::ConnectionSettings& settings);
// The environment the tools run in: the program's own, without a password in it.
QProcessEnvironment toolEnvironment();

struct DumpResult
{
    bool done = false;
    QString reason; // Indonesian, for the user
    QString detail; // the tool's own words
};

// Writes the server's database into `file` (replaced when it exists). The dump is written under a
// temporary name beside it, read back by pg_restore, made readable by its owner only, and takes
// the name in one rename only then; a dump that fails is removed.
DumpResult dump(const db::ConnectionSettings& settings, const QString& file);

// Reads the dump without touching any database: pg_restore reads its table of contents, which
// must hold every table of the program; the program's mark and a schema version not newer than
// this program's (an older one is upgraded on restore), and the number of employees and
// salaries, come from its data.
BackupFacts inspectDump(const QString& file);

// What restoring the dump `file` would undo of the server database `settings` names (closures
// and reopenings, the trail's entries since the dump was made), read from the dump's tables
// without restoring it; nothing when either cannot be read.
std::optional<RestoreUndo> undoneByRestore(const db::ConnectionSettings& settings, const QString& file);

// Puts the dump in the place of the server's database: checked first; the current database kept
// as a dump in `keptFolder` ("SebelumRestore_05-Agu-2024_093000_<database>.dump"); then
// pg_restore replaces every table in one transaction, so a failure leaves the database as it was;
// then a dump of an older schema is brought up to this program's, and finally `options.record`
// writes the restore into the restored database's audit trail.
RestoreResult restoreDump(const db::ConnectionSettings& settings, const QString& file, const QString& keptFolder,
    const RestoreOptions& options);

} // namespace pg::backup::server
