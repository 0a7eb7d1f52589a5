// The file's store and the server's store, each a thin layer on its engine's copy and dump.
#include "backup/Store.h"

#include "backup/ServerBackup.h"
#include "core/AppPaths.h"
#include "db/Connection.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/ServerConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace pg::backup {

namespace {

// Stands for the data folder's database file; it keeps no state, and databaseFile() asks AppPaths
// again on every call, so a data directory changed after the store was made is still followed.
class FileStore final : public Store
{
public:
    bool onServer() const override { return false; }

    QString name() const override { return QDir::toNativeSeparators(databaseFile()); }

    QString backupFileName() const override { return QFileInfo(databaseFile()).fileName(); }

    QString fileFilter() const override { return backupFileFilter(); }

    CopyResult backupTo(const QString& file, const CopyHooks& hooks) const override
    {
        // A missing source, or one that is not a regular file, fails here with its path in the
        // message, before copyFile is asked to do anything.
        if (!QFileInfo(databaseFile()).isFile()) {
            return {CopyResult::Failed, u"Database %1 tidak ditemukan."_s.arg(QDir::toNativeSeparators(databaseFile())),
                {}};
        }
        return copyFile(databaseFile(), file, hooks);
    }

    BackupFacts inspect(const QString& file) const override { return inspectBackup(file); }

    std::optional<RestoreUndo> undoneByRestore(const QString& file) const override
    {
        return backup::undoneByRestore(file, databaseFile());
    }

    // The kept-folder argument is unused here: restoreDatabase is given only the backup, the live
    // file and the options.
    RestoreResult restore(const QString& file, const QString&, const RestoreOptions& options) const override
    {
        // The file is replaced under the program's own connection, which goes first and comes
        // back on the restored database (or on the old one, when the restore failed).
        const bool wasOpen = db::isOpen();
        db::closeConnection();
        RestoreResult result = restoreDatabase(file, databaseFile(), options);
        // A connection that was closed before the restore is left closed, and the result goes back
        // unchanged.
        if (!wasOpen)
            return result;
        try {
            db::BukaKoneksi();
        } catch (const db::DbError& e) {
            // A failed reopen only turns a successful restore into a failure; when the restore
            // itself already failed, its own reason and detail are kept and the reopen error is
            // dropped.
            if (result.restored) {
                result.restored = false;
                result.reason = u"Database hasil restore tidak dapat dibuka."_s;
                result.detail = e.text();
            }
        }
        return result;
    }

private:
    static QString databaseFile() { return QFileInfo(AppPaths::databaseFile()).absoluteFilePath(); }
};

class ServerStore final : public Store
{
public:
    // The settings are copied once and used by every later call, so a store stays tied to the one
    // server database it was made for.
    explicit ServerStore(db::ConnectionSettings settings)
        : m_settings(std::move(settings))
    { }

    bool onServer() const override { return true; }

    QString name() const override { return u"%1 di %2"_s.arg(m_settings.database, db::server::serverName(m_settings)); }

    QString backupFileName() const override { return m_settings.database + u".dump"_s; }

    QString fileFilter() const override { return server::dumpFileFilter(); }

    // The checks run in this order: the parent folder must exist, the target must not be a folder,
    // then an existing file is confirmed. With no confirmReplace hook set, an existing file goes
    // to dump without asking, and dump replaces it. Declining gives Cancelled, not Failed.
    CopyResult backupTo(const QString& file, const CopyHooks& hooks) const override
    {
        const QFileInfo to(file);
        if (!QFileInfo(to.absolutePath()).isDir())
            return {CopyResult::Failed, u"Direktori tujuan tidak ditemukan."_s, {}};
        if (to.isDir())
            return {CopyResult::Failed, u"Tujuan adalah sebuah direktori, bukan file."_s, {}};
        if (to.exists() && hooks.confirmReplace && !hooks.confirmReplace(to.absoluteFilePath()))
            return {CopyResult::Cancelled, u"File tujuan sudah ada dan tidak diganti."_s, {}};
        // dump gets the absolute path, so a relative target is resolved against the current
        // directory here.
        const server::DumpResult dumped = server::dump(m_settings, to.absoluteFilePath());
        if (!dumped.done)
            return {CopyResult::Failed, dumped.reason, dumped.detail};
        return {CopyResult::Copied, {}, {}};
    }

    BackupFacts inspect(const QString& file) const override { return server::inspectDump(file); }

    std::optional<RestoreUndo> undoneByRestore(const QString& file) const override
    {
        return server::undoneByRestore(m_settings, file);
    }

    RestoreResult restore(const QString& file, const QString& keptFolder, const RestoreOptions& options) const override
    {
        // pg_restore replaces the tables on the server; the program's connection stays, as does
        // every other clerk's.
        return server::restoreDump(m_settings, file, keptFolder, options);
    }

private:
    db::ConnectionSettings m_settings;
};

} // namespace

// Only isServer() decides; a file store is made without `chosen`, and takes its path from the data
// folder instead.
std::unique_ptr<Store> storeOf(const db::ConnectionSettings& chosen)
{
    if (chosen.isServer())
        return std::make_unique<ServerStore>(chosen);
    return std::make_unique<FileStore>();
}

std::unique_ptr<Store> storeOf(const QSqlDatabase& db)
{
    // serverOf gives none for a connection to a database file, which leads to the file store.
    if (std::optional<db::ConnectionSettings> settings = server::serverOf(db))
        return std::make_unique<ServerStore>(std::move(*settings));
    return std::make_unique<FileStore>();
}

BackupFacts inspectAnyBackup(const QString& file)
{
    // pg_dump's custom format opens with its own mark.
    QFile dump(file);
    // A file that cannot be opened, or is shorter than five bytes, or starts differently, goes to
    // inspectBackup, which then reports what it makes of it.
    const bool isDump = dump.open(QIODevice::ReadOnly) && dump.read(5) == "PGDMP";
    return isDump ? server::inspectDump(file) : inspectBackup(file);
}

} // namespace pg::backup
