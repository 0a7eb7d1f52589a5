#include "backup/Restore.h"

#include "core/AppPaths.h"
#include "core/DiskSync.h"
#include "db/Audit.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pg::backup {

namespace {

const QStringList MonthNames{u"Januari"_s, u"Februari"_s, u"Maret"_s, u"April"_s, u"Mei"_s, u"Juni"_s, u"Juli"_s,
    u"Agustus"_s, u"September"_s, u"Oktober"_s, u"November"_s, u"Desember"_s};

// The ending a restore's work in progress has beside the database.
const QString StagingInfix = u".pulih-"_s;

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

BackupFacts refused(const QString& reason, const QString& detail = {})
{
    BackupFacts facts;
    facts.reason = reason;
    facts.detail = detail;
    return facts;
}

RestoreResult failed(const BackupFacts& facts, const QString& reason, const QString& detail = {})
{
    RestoreResult result;
    result.facts = facts;
    result.reason = reason;
    result.detail = detail;
    return result;
}

// Counts employees and salaries and finds the latest salary period; false when the tables are
// not there.
bool readCounts(const QSqlDatabase& db, BackupFacts& facts)
{
    QSqlQuery query(db);
    if (!query.exec(u"SELECT COUNT(*) FROM Pegawai"_s) || !query.next())
        return false;
    facts.employees = query.value(0).toLongLong();
    if (!query.exec(u"SELECT COUNT(*) FROM Gaji"_s) || !query.next())
        return false;
    facts.salaries = query.value(0).toLongLong();
    if (!query.exec(u"SELECT DISTINCT Periode, Tahun FROM Gaji"_s))
        return false;
    while (query.next())
        facts.notePeriod(query.value(0).toString(), query.value(1).toString());
    return true;
}

// The work of a restore that was killed: the staged copy and its journal files.
void removeUnfinishedRestores(const QString& databaseFile)
{
    const QFileInfo info(databaseFile);
    const QDir folder = info.absoluteDir();
    const QStringList names
        = folder.entryList({info.fileName() + StagingInfix + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (isPartialCopy(name))
            QFile::remove(folder.filePath(name));
    }
}

// A second name for a file; the fallback for a file system without them is a copy through the
// engine (the current database) or byte by byte (its journal files).
bool keepUnder(const QString& from, const QString& to)
{
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    return QFile::copy(from, to);
}

// The current database kept under a dated name with its journal files; the name, or an empty
// text with `error` set.
QString keepCurrent(const QString& databaseFile, const QDateTime& now, QString& error)
{
    const QFileInfo info(databaseFile);
    const QLocale indonesian(QLocale::Indonesian, QLocale::Indonesia);
    const QString stem = u"SebelumRestore_"_s + indonesian.toString(now, u"dd-MMM-yyyy_HHmmss"_s);
    for (int attempt = 1; attempt < 100; ++attempt) {
        const QString suffix = attempt == 1 ? QString() : u"-%1"_s.arg(attempt);
        const QString kept = info.absoluteDir().filePath(stem + suffix + u'_' + info.fileName());
        if (QFileInfo::exists(kept))
            continue;
        if (!keepUnder(databaseFile, kept)) {
            if (errno == EEXIST)
                continue;
            error = systemError();
            return {};
        }
        const QStringList companions = db::companionFiles(databaseFile);
        const QStringList keptCompanions = db::companionFiles(kept);
        for (qsizetype i = 0; i < companions.size(); ++i) {
            if (QFileInfo(companions.at(i)).size() > 0 && !keepUnder(companions.at(i), keptCompanions.at(i))) {
                error = systemError();
                return {};
            }
        }
        return kept;
    }
    error = u"no free name"_s;
    return {};
}

// The staged copy, removed with its journal files unless it took the database's name.
class Staged
{
public:
    explicit Staged(QString path)
        : m_path(std::move(path))
    { }
    ~Staged()
    {
        if (m_placed)
            return;
        QFile::remove(m_path);
        for (const QString& companion : db::companionFiles(m_path))
            QFile::remove(companion);
    }
    const QString& path() const { return m_path; }
    void placed() { m_placed = true; }

private:
    Q_DISABLE_COPY_MOVE(Staged)
    QString m_path;
    bool m_placed = false;
};

} // namespace

QString BackupFacts::summary() const
{
    QLocale indonesian(QLocale::Indonesian, QLocale::Indonesia);
    QString text
        = u"Jumlah pegawai: %1\nJumlah gaji: %2"_s.arg(indonesian.toString(employees), indonesian.toString(salaries));
    if (schemaVersion > 0)
        text += u"\nPeriode gaji terakhir: %1"_s.arg(latestPeriod.isEmpty() ? u"-"_s : latestPeriod);
    if (schemaVersion > 0)
        text += u"\nVersi skema: %1"_s.arg(schemaVersion);
    return text;
}

void BackupFacts::notePeriod(const QString& periode, const QString& tahun)
{
    const int month = int(MonthNames.indexOf(periode.trimmed()));
    bool isYear = false;
    const int year = tahun.trimmed().toInt(&isYear);
    if (month < 0 || !isYear || year * 12 + month <= latestMonth)
        return;
    latestMonth = year * 12 + month;
    latestPeriod = MonthNames.at(month) + u' ' + QString::number(year);
}

QString newerSchemaReason(int schemaVersion)
{
    return u"Backup ini dibuat oleh versi program yang lebih baru (skema %1, program ini skema %2)."_s.arg(
        QString::number(schemaVersion), QString::number(db::SchemaVersion));
}

bool isPartialCopy(const QString& path)
{
    static const QRegularExpression unfinished(
        u"\\.mdb\\.(pulih-)?[A-Za-z0-9]{6}(-journal|-wal|-shm)?$"_s, QRegularExpression::CaseInsensitiveOption);
    return unfinished.match(QFileInfo(path).fileName()).hasMatch();
}

QString backupFileFilter()
{
    return u"Database (*.mdb *.MDB *.Mdb)"_s;
}

BackupFacts inspectBackup(const QString& file)
{
    if (isPartialCopy(file))
        return refused(u"File ini adalah salinan yang tidak selesai (backup yang terhenti), bukan backup."_s);
    if (!QFileInfo(file).isFile())
        return refused(u"File backup tidak ditemukan."_s);
    if (!db::isDatabaseFile(file))
        return refused(u"File ini bukan database."_s);
    try {
        db::verifyDatabase(file);
    } catch (const db::DbError& e) {
        return refused(u"Database di dalam file ini rusak."_s, e.text());
    }
    BackupFacts facts;
    bool complete = false;
    int application = 0;
    try {
        db::readDatabaseFile(file, [&](const QSqlDatabase& db) {
            facts.schemaVersion = db::schema::userVersion(db);
            application = db::schema::applicationId(db);
            complete = readCounts(db, facts);
        });
    } catch (const db::DbError& e) {
        return refused(u"File ini tidak dapat dibaca."_s, e.text());
    }
    if (application != db::schema::ApplicationId || facts.schemaVersion <= 0 || !complete)
        return refused(u"File ini bukan database Penggajian."_s);
    if (facts.schemaVersion > db::SchemaVersion)
        return refused(newerSchemaReason(facts.schemaVersion));
    facts.usable = true;
    return facts;
}

std::function<void(const QSqlDatabase& restored)> recordRestore(const QString& backup)
{
    const QString file = QFileInfo(backup).absoluteFilePath();
    return [file](const QSqlDatabase& restored) {
        db::audit::recordOn(restored,
            {db::audit::Action::Restore, u"Database"_s, QFileInfo(file).fileName(), {},
                db::audit::changeOf({u"Backup"_s}, {}, {file})});
        db::audit::anchorOn(restored, db::audit::actionText(db::audit::Action::Restore), QFileInfo(file).fileName());
    };
}

RestoreResult restoreDatabase(const QString& backup, const QString& databaseFile, const RestoreOptions& options)
{
    const BackupFacts facts = inspectBackup(backup);
    if (!facts.usable)
        return failed(facts, facts.reason, facts.detail);
    const QFileInfo target(databaseFile);
    if (target.exists() && QFileInfo(backup).canonicalFilePath() == target.canonicalFilePath())
        return failed(facts, u"File backup adalah database yang sedang dipakai."_s);
    const QString folder = target.absolutePath();
    if (!AppPaths::makePrivateDir(folder))
        return failed(facts, u"Folder data %1 tidak dapat dibuat."_s.arg(folder));
    removeUnfinishedRestores(target.absoluteFilePath());

    QString stagedName;
    {
        QTemporaryFile file(target.absoluteFilePath() + StagingInfix + u"XXXXXX"_s);
        file.setAutoRemove(false);
        if (!file.open())
            return failed(facts, u"Folder data tidak dapat ditulisi."_s, file.errorString());
        stagedName = file.fileName();
    }
    Staged staged(stagedName);
    try {
        db::copyDatabase(backup, staged.path());
        db::verifyDatabase(staged.path());
        db::settleDatabaseFile(staged.path(), options.record);
    } catch (const db::DbError& e) {
        return failed(facts, u"Backup tidak dapat disalin ke folder data."_s, e.text());
    }
    if (!QFile::setPermissions(staged.path(), AppPaths::PrivateFile))
        return failed(facts, u"Hak akses database tidak dapat diatur."_s);
    disk::sync(staged.path());

    RestoreResult result;
    result.facts = facts;
    if (target.exists()) {
        try {
            // Its log folded back, so that taking the log away below loses nothing of it.
            db::settleDatabaseFile(target.absoluteFilePath());
        } catch (const db::DbError&) {
            // A damaged database is kept as it lies, its journal files with it.
        }
        QString error;
        result.keptCopy = keepCurrent(target.absoluteFilePath(), options.now, error);
        if (result.keptCopy.isEmpty())
            return failed(facts, u"Database yang sekarang tidak dapat disimpan sebagai salinan."_s, error);
    }
    // A journal or log of the old file left under the name would be applied to the restored one.
    for (const QString& companion : db::companionFiles(target.absoluteFilePath())) {
        if (QFileInfo::exists(companion) && !QFile::remove(companion))
            return failed(facts, u"File jurnal database yang lama tidak dapat dihapus."_s, companion);
    }
    if (std::rename(
            QFile::encodeName(staged.path()).constData(), QFile::encodeName(target.absoluteFilePath()).constData())
        != 0)
        return failed(facts, u"Database tidak dapat diganti."_s, systemError());
    staged.placed();
    disk::sync(folder);
    result.restored = true;
    return result;
}

} // namespace pg::backup
