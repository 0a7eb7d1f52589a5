// Backup and restore of the database the program works on, the same calls on either engine.
#pragma once

#include "backup/Copy.h"
#include "backup/Restore.h"
#include "db/ConnectionSettings.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>

namespace pg::backup {

// What a backup and a restore are on one engine: a copy of the database file of the data folder,
// or a dump of a server's database made and read back by PostgreSQL's own tools. The engine is
// told once, when the store is made; the screens and the command line call the store and never
// ask again which engine they work on.
class Store
{
public:
    virtual ~Store() = default;

    // A database on a server: its source is fixed (the file store copies whichever file the
    // clerk picks on the backup screen).
    virtual bool onServer() const = 0;
    // The database as the clerk knows it: "PAYROLL di db.kantor:5432", or the file's path.
    virtual QString name() const = 0;
    // The name a backup of it takes before the date is put in front.
    virtual QString backupFileName() const = 0;
    // The file dialog's filter for picking one of its backups.
    virtual QString fileFilter() const = 0;
    // Writes a backup of the database into `file`, asking hooks.confirmReplace before an existing
    // file is replaced.
    virtual CopyResult backupTo(const QString& file, const CopyHooks& hooks) const = 0;
    // Reads a backup without touching the database.
    virtual BackupFacts inspect(const QString& file) const = 0;
    // What restoring `file` would undo of the database; nothing when it cannot be told.
    virtual std::optional<RestoreUndo> undoneByRestore(const QString& file) const = 0;
    // Puts the backup in the database's place, the current database kept in `keptFolder`. The
    // file store closes the program's connection for it and opens it again afterwards (on the
    // old database when the restore failed); a server keeps every connection.
    virtual RestoreResult restore(
        const QString& file, const QString& keptFolder, const RestoreOptions& options) const = 0;

protected:
    Store() = default;
};

// The store of the database `chosen` names (the data folder's file when it names no server).
std::unique_ptr<Store> storeOf(const db::ConnectionSettings& chosen);
// The store of the database the connection `db` is open on; the data folder's file when it is not
// open.
std::unique_ptr<Store> storeOf(const QSqlDatabase& db);

// The facts of a backup of either engine, told by what the file holds: for --verify-backup, which
// may run where no database is chosen.
BackupFacts inspectAnyBackup(const QString& file);

} // namespace pg::backup
