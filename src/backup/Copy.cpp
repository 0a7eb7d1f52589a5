// The backup copy: bytes or the engine's copy, read back and checked, anchored, moved into place.

#include "backup/Copy.h"

#include "core/AppPaths.h"
#include "core/Platform.h"
#include "db/Audit.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryFile>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace pg::backup {

namespace {

// Read and written a megabyte at a time: progress moves often enough on a slow stick.
constexpr qint64 ChunkSize = 1024 * 1024;

CopyResult failed(const QString& reason, const QString& detail = {})
{
    return {CopyResult::Failed, reason, detail};
}

CopyResult cancelled(const QString& reason)
{
    return {CopyResult::Cancelled, reason, {}};
}

// The copy under its temporary name, removed with the engine's files beside it unless it was
// given the target's name.
class PendingCopy
{
public:
    explicit PendingCopy(const QString& path)
        : m_path(path)
    { }
    ~PendingCopy()
    {
        if (m_kept)
            return;
        QFile::remove(m_path);
        for (const QString& companion : db::companionFiles(m_path))
            QFile::remove(companion);
    }
    const QString& path() const { return m_path; }
    void keep() { m_kept = true; }

private:
    Q_DISABLE_COPY_MOVE(PendingCopy)
    QString m_path;
    bool m_kept = false;
};

std::optional<QByteArray> digestOf(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return std::nullopt;
    return hash.result();
}

// Any file that is no database: copied byte by byte, then read back and compared with what was
// read from the source.
std::optional<CopyResult> copyBytes(const QString& source, QFile& target, const CopyHooks& hooks)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failed(u"File sumber tidak dapat dibaca."_s, in.errorString());
    const qint64 total = in.size();
    QCryptographicHash read(QCryptographicHash::Sha256);
    qint64 done = 0;
    for (;;) {
        const QByteArray chunk = in.read(ChunkSize);
        if (in.error() != QFileDevice::NoError)
            return failed(u"File sumber tidak dapat dibaca."_s, in.errorString());
        if (chunk.isEmpty())
            break;
        if (target.write(chunk) != chunk.size())
            return failed(u"File tujuan tidak dapat ditulisi."_s, target.errorString());
        read.addData(chunk);
        done += chunk.size();
        if (hooks.progress && !hooks.progress(done, std::max(total, done)))
            return cancelled(u"Copy file dihentikan."_s);
    }
    if (!target.flush())
        return failed(u"File tujuan tidak dapat ditulisi."_s, target.errorString());
    if (const platform::Outcome synced = platform::sync(target); !synced.ok())
        return failed(u"File tujuan tidak dapat ditulisi."_s, synced.error);
    target.close();
    const std::optional<QByteArray> written = digestOf(target.fileName());
    if (!written)
        return failed(u"Salinan tidak dapat dibuka."_s);
    if (*written != read.result())
        return failed(u"Salinan tidak sama dengan file sumber."_s);
    return std::nullopt;
}

// A payroll database of this program's schema keeps, beside its data, where its audit trail's
// chain stood when it was copied: the copy then holds an anchor that the original's trail must
// still reach. Another database, or an older one (which a copy must not upgrade), is left as it is.
void anchorCopy(const QString& copy, const QString& name)
{
    bool ours = false;
    db::readDatabaseFile(copy, [&ours](const QSqlDatabase& db) {
        ours = db::schema::applicationId(db) == db::schema::ApplicationId
            && db::schema::userVersion(db) == db::SchemaVersion;
    });
    if (!ours)
        return;
    db::settleDatabaseFile(
        copy, [&name](const QSqlDatabase& db) { db::audit::anchorOn(db, db::audit::AnchorBackup.toString(), name); },
        true);
}

// A database: copied through the engine, then opened and checked.
std::optional<CopyResult> copyDatabase(
    const QString& source, const QString& target, const QString& name, const CopyHooks& hooks)
{
    try {
        if (!db::copyDatabase(source, target, hooks.progress))
            return cancelled(u"Copy file dihentikan."_s);
        anchorCopy(target, name);
    } catch (const db::DbError& e) {
        return failed(u"Database tidak dapat di copy."_s, e.text());
    }
    try {
        db::verifyDatabase(target);
    } catch (const db::DbError& e) {
        return failed(u"Salinan tidak dapat dibuka sebagai database yang utuh."_s, e.text());
    }
    return std::nullopt;
}

// Gives the checked copy the target's name. A replaced target goes in one step, so the folder
// holds the old copy or the new one, never neither; the old copy's journal or log goes first, as
// the engine would otherwise apply it to the new one.
std::optional<CopyResult> moveIntoPlace(const QString& from, const QString& to, bool replace)
{
    if (replace) {
        for (const QString& companion : db::companionFiles(to))
            QFile::remove(companion);
        if (const platform::Outcome replaced = platform::replace(from, to); !replaced.ok())
            return failed(u"File tujuan tidak dapat diganti."_s, replaced.error);
    } else {
        // Refuses a file that appeared under the name since the question was asked.
        QFile file(from);
        if (!file.rename(to))
            return failed(u"File tujuan tidak dapat dibuat."_s, file.errorString());
    }
    platform::sync(QFileInfo(to).absolutePath());
    return std::nullopt;
}

} // namespace

QStringList removeLeftoverCopies(const QString& folder, const QDateTime& before)
{
    // The temporary names copyFile and the server's dump give their work: the target's name with
    // six letters or digits after it.
    static const QRegularExpression leftover(u"\\.(mdb\\.[A-Za-z0-9]{6}(-journal|-wal|-shm)?|dump\\.[A-Za-z0-9]{6})$"_s,
        QRegularExpression::CaseInsensitiveOption);
    QStringList removed;
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (!leftover.match(entry.fileName()).hasMatch() || entry.lastModified() >= before)
            continue;
        if (QFile::remove(entry.absoluteFilePath()))
            removed << entry.fileName();
    }
    return removed;
}

CopyResult copyFile(const QString& source, const QString& target, const CopyHooks& hooks)
{
    const QFileInfo from(source);
    if (!from.isFile())
        return failed(u"File sumber tidak ditemukan."_s);
    const QFileInfo to(target);
    if (!QFileInfo(to.absolutePath()).isDir())
        return failed(u"Direktori tujuan tidak ditemukan."_s);
    if (to.isDir())
        return failed(u"Tujuan adalah sebuah direktori, bukan file."_s);
    const bool replace = to.exists();
    if (replace && from.canonicalFilePath() == to.canonicalFilePath())
        return failed(u"File sumber dan file tujuan sama."_s);
    if (replace && (!hooks.confirmReplace || !hooks.confirmReplace(to.absoluteFilePath())))
        return cancelled(u"File tujuan sudah ada dan tidak diganti."_s);
    removeLeftoverCopies(to.absolutePath(), QDateTime::currentDateTimeUtc().addSecs(-LeftoverAge.count()));

    // Made readable by its owner only from the start: a payroll copy is as private as the
    // database itself.
    QTemporaryFile temp(to.absoluteFilePath() + u".XXXXXX"_s);
    temp.setAutoRemove(false);
    if (!temp.open())
        return failed(u"Direktori tujuan tidak dapat ditulisi."_s, temp.errorString());
    PendingCopy pending(temp.fileName());
    if (hooks.progress && !hooks.progress(0, from.size()))
        return cancelled(u"Copy file dihentikan."_s);

    std::optional<CopyResult> fault;
    if (db::isDatabaseFile(source)) {
        temp.close();
        fault = copyDatabase(source, pending.path(), to.fileName(), hooks);
    } else {
        fault = copyBytes(source, temp, hooks);
    }
    if (fault)
        return *fault;
    // A stop asked for while the copy was checked still counts: the copy has no name yet.
    const qint64 size = QFileInfo(pending.path()).size();
    if (hooks.progress && !hooks.progress(size, size))
        return cancelled(u"Copy file dihentikan."_s);
    if (!QFile::setPermissions(pending.path(), AppPaths::PrivateFile))
        return failed(u"Hak akses salinan tidak dapat diatur."_s);
    if (const std::optional<CopyResult> notMoved = moveIntoPlace(pending.path(), to.absoluteFilePath(), replace))
        return *notMoved;
    pending.keep();
    return {CopyResult::Copied, {}, {}};
}

} // namespace pg::backup
