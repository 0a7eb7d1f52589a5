// The file restore: the backup staged and checked, the current database kept, one rename.

#include "backup/Restore.h"

#include "core/AppPaths.h"
#include "core/Platform.h"
#include "db/Audit.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Schema.h"
#include "db/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryFile>

#include <algorithm>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace pg::backup {

namespace {

const QStringList MonthNames{u"Januari"_s, u"Februari"_s, u"Maret"_s, u"April"_s, u"Mei"_s, u"Juni"_s, u"Juli"_s,
    u"Agustus"_s, u"September"_s, u"Oktober"_s, u"November"_s, u"Desember"_s};

// The ending a restore's work in progress has beside the database.
const QString StagingInfix = u".pulih-"_s;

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
platform::Outcome keepUnder(const QString& from, const QString& to)
{
    const platform::Outcome named = platform::addName(from, to);
    if (named.ok() || named.refusal == platform::Refusal::Exists)
        return named;
    QFile file(from);
    if (!file.copy(to))
        return {platform::Refusal::Other, file.errorString()};
    return {};
}

// The dated name the current database is kept under; the first attempt has no number.
QString keptName(const QString& databaseFile, const QDateTime& now, int attempt)
{
    const QFileInfo info(databaseFile);
    const QLocale indonesian(QLocale::Indonesian, QLocale::Indonesia);
    const QString stem = u"SebelumRestore_"_s + indonesian.toString(now, u"dd-MMM-yyyy_HHmmss"_s);
    const QString suffix = attempt == 1 ? QString() : u"-%1"_s.arg(attempt);
    return info.absoluteDir().filePath(stem + suffix + u'_' + info.fileName());
}

constexpr int KeptNameAttempts = 100;

// The current database that does not open, kept as it lies under a dated name with its journal
// files; the name, or an empty text with `error` set.
QString keepCurrent(const QString& databaseFile, const QDateTime& now, QString& error)
{
    for (int attempt = 1; attempt < KeptNameAttempts; ++attempt) {
        const QString kept = keptName(databaseFile, now, attempt);
        if (QFileInfo::exists(kept))
            continue;
        if (const platform::Outcome keeping = keepUnder(databaseFile, kept); !keeping.ok()) {
            if (keeping.refusal == platform::Refusal::Exists)
                continue;
            error = keeping.error;
            return {};
        }
        const QStringList companions = db::companionFiles(databaseFile);
        const QStringList keptCompanions = db::companionFiles(kept);
        for (qsizetype i = 0; i < companions.size(); ++i) {
            if (QFileInfo(companions.at(i)).size() <= 0)
                continue;
            if (const platform::Outcome companion = keepUnder(companions.at(i), keptCompanions.at(i));
                !companion.ok()) {
                error = companion.error;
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

// A file of the restore's own beside the database, removed as unfinished work should the restore
// be killed; empty with `error` set when none can be made.
QString stagingFile(const QString& databaseFile, QString& error)
{
    QTemporaryFile file(databaseFile + StagingInfix + u"XXXXXX"_s);
    file.setAutoRemove(false);
    if (!file.open()) {
        error = file.errorString();
        return {};
    }
    return file.fileName();
}

// The current database, which the restore holds the write lock of, copied through the engine
// with every commit in its one file, under a dated name; the name, or an empty text with `error`
// set. A log kept beside the file would go on being written by whoever still had it open.
QString copyCurrent(const QString& databaseFile, const QDateTime& now, QString& error)
{
    const QString name = stagingFile(databaseFile, error);
    if (name.isEmpty())
        return {};
    Staged copy(name);
    try {
        db::copyDatabase(databaseFile, copy.path());
    } catch (const db::DbError& e) {
        error = e.text();
        return {};
    }
    if (!QFile::setPermissions(copy.path(), AppPaths::PrivateFile)) {
        error = u"permissions"_s;
        return {};
    }
    platform::sync(copy.path());
    for (int attempt = 1; attempt < KeptNameAttempts; ++attempt) {
        const QString kept = keptName(databaseFile, now, attempt);
        if (QFileInfo::exists(kept))
            continue;
        // A second name, which is refused when the name was taken meanwhile; the staged name then
        // goes with `copy`.
        const platform::Outcome named = platform::addName(copy.path(), kept);
        if (named.ok())
            return kept;
        if (named.refusal == platform::Refusal::Exists)
            continue;
        QFile file(copy.path());
        if (!file.rename(kept)) {
            error = file.errorString();
            return {};
        }
        copy.placed();
        return kept;
    }
    error = u"no free name"_s;
    return {};
}

// The staged file put under the database's name, the journal files of the old one taken away
// first; the reason and detail when it could not be.
std::optional<std::pair<QString, QString>> putInPlace(const QString& staged, const QString& databaseFile)
{
    // A journal or log of the old file left under the name would be applied to the restored one.
    for (const QString& companion : db::companionFiles(databaseFile)) {
        if (QFileInfo::exists(companion) && !QFile::remove(companion))
            return std::pair(u"File jurnal database yang lama tidak dapat dihapus."_s, companion);
    }
    if (const platform::Outcome replaced = platform::replace(staged, databaseFile); !replaced.ok())
        return std::pair(u"Database tidak dapat diganti."_s, replaced.error);
    return std::nullopt;
}

// The rows of a table read by column name: a column an older schema lacks reads as empty, a
// table it lacks gives no rows.
void readByName(const QSqlDatabase& db, const QString& statement,
    const std::function<void(const std::function<QString(const QString&)>&)>& row)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(statement))
        return;
    const QSqlRecord columns = query.record();
    while (query.next()) {
        row([&](const QString& name) {
            const int at = columns.indexOf(name);
            return at < 0 ? QString() : query.value(at).toString();
        });
    }
}

// A row written into the restored file by the names of its table's columns.
template <typename Row> void insertNamed(const QSqlDatabase& db, const db::Table<Row>& table, const Row& row)
{
    db::execOn(db, table.insertText(), table.values(row));
}

bool holds(const QList<db::Penutupan>& closures, const db::Penutupan& closure)
{
    return std::any_of(
        closures.cbegin(), closures.cend(), [&closure](const db::Penutupan& other) { return other.sameKey(closure); });
}

// Whether the history reopened the closure after it was closed: a closure of a backup that the
// database replaced reopened since stays open; one it never knew (a database begun after the
// backup, or a period closed before and never reopened) stays closed.
bool reopenedSince(const QList<db::RiwayatTutup>& history, const db::Penutupan& closure)
{
    return std::any_of(history.cbegin(), history.cend(), [&closure](const db::RiwayatTutup& entry) {
        return entry.aksi == db::tutup::AksiBuka && entry.pada >= closure.pada
            && closure.sameKey({entry.buku, entry.periode, entry.tahun, entry.kantor, {}, {}, entry.idKantor});
    });
}

QString shownTime(const QString& stored)
{
    const QDateTime time = QDateTime::fromString(stored.left(19).replace(u' ', u'T'), Qt::ISODate);
    return time.isValid() ? QLocale(QLocale::Indonesian, QLocale::Indonesia).toString(time, u"dd-MM-yyyy HH:mm"_s)
                          : stored;
}

QString periodsText(const QList<db::Penutupan>& closures)
{
    QStringList texts;
    for (const db::Penutupan& closure : closures)
        texts.append(db::tutup::periodText(closure));
    return texts.join(u", "_s);
}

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

QString BackupFacts::summaryWithDate() const
{
    if (!dibuat.isValid())
        return summary();
    const QLocale indonesian(QLocale::Indonesian, QLocale::Indonesia);
    return u"Backup dibuat: %1\n"_s.arg(indonesian.toString(dibuat, u"d MMMM yyyy, HH:mm"_s)) + summary();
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
    facts.dibuat = QFileInfo(file).lastModified();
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

namespace {

db::Penutupan closureOf(const NamedValue& value)
{
    return {value(u"Buku"_s), value(u"Periode"_s), value(u"Tahun"_s), value(u"Kantor"_s), value(u"Oleh"_s),
        value(u"Pada"_s), value(u"IdKantor"_s)};
}

db::RiwayatTutup historyOf(const NamedValue& value)
{
    return {value(u"Urutan"_s).toInt(), value(u"Buku"_s), value(u"Periode"_s), value(u"Tahun"_s), value(u"Kantor"_s),
        value(u"Aksi"_s), value(u"Oleh"_s), value(u"Pada"_s), value(u"Alasan"_s), value(u"IdKantor"_s)};
}

} // namespace

ClosureRecord readClosureRecord(const QSqlDatabase& db)
{
    ClosureRecord record;
    readByName(db, u"SELECT * FROM Tutup_Periode"_s,
        [&record](const NamedValue& value) { record.closures.append(closureOf(value)); });
    readByName(db, u"SELECT * FROM Riwayat_Tutup ORDER BY Urutan"_s,
        [&record](const NamedValue& value) { record.history.append(historyOf(value)); });
    readByName(db, u"SELECT COUNT(*) AS Jumlah FROM Audit"_s,
        [&record](const NamedValue& value) { record.auditEntries = value(u"Jumlah"_s).toLongLong(); });
    readByName(
        db, u"SELECT Hash, Waktu FROM Audit WHERE Id = (SELECT MAX(Id) FROM Audit)"_s, [&record](const NamedValue& value) {
            record.lastAuditHash = value(u"Hash"_s);
            record.lastAuditTime = value(u"Waktu"_s);
        });
    return record;
}

ClosureRecord closureRecordOf(const TableRows& rows)
{
    ClosureRecord record;
    rows(u"Tutup_Periode"_s, [&record](const NamedValue& value) { record.closures.append(closureOf(value)); });
    rows(u"Riwayat_Tutup"_s, [&record](const NamedValue& value) { record.history.append(historyOf(value)); });
    std::sort(record.history.begin(), record.history.end(),
        [](const db::RiwayatTutup& a, const db::RiwayatTutup& b) { return a.urutan < b.urutan; });
    qint64 lastId = -1;
    rows(u"Audit"_s, [&](const NamedValue& value) {
        ++record.auditEntries;
        if (const qint64 id = value(u"Id"_s).toLongLong(); id > lastId) {
            lastId = id;
            record.lastAuditHash = value(u"Hash"_s);
            record.lastAuditTime = value(u"Waktu"_s);
        }
    });
    return record;
}

void addEntriesSince(const QSqlDatabase& current, const ClosureRecord& backup, RestoreUndo& undo)
{
    const QString since = u"SELECT COUNT(*) AS Jumlah, MIN(Waktu) AS Dari, MAX(Waktu) AS Sampai FROM Audit WHERE "_s;
    QSqlQuery query(current);
    bool found = false;
    if (!backup.lastAuditHash.isEmpty()) {
        query.prepare(u"SELECT Id FROM Audit WHERE Hash = ?"_s);
        query.addBindValue(backup.lastAuditHash);
        found = query.exec() && query.next();
    }
    QSqlQuery count(current);
    if (found) {
        count.prepare(since + u"Id > ?"_s);
        count.addBindValue(query.value(0));
    } else if (!backup.lastAuditTime.isEmpty()) {
        count.prepare(since + u"Waktu > ?"_s);
        count.addBindValue(backup.lastAuditTime);
    } else {
        count.prepare(since + u"1 = 1"_s);
    }
    if (count.exec() && count.next()) {
        undo.auditEntries = count.value(0).toLongLong();
        undo.auditFrom = count.value(1).toString();
        undo.auditTo = count.value(2).toString();
    }
}

RestoreUndo undoneBy(const ClosureRecord& current, const ClosureRecord& backup)
{
    RestoreUndo undo;
    for (const db::Penutupan& closure : current.closures) {
        if (!holds(backup.closures, closure))
            undo.closedSince.append(closure);
    }
    for (const db::Penutupan& closure : backup.closures) {
        if (!holds(current.closures, closure) && reopenedSince(current.history, closure))
            undo.reopenedSince.append(closure);
    }
    return undo;
}

QString RestoreUndo::summary() const
{
    const QLocale indonesian(QLocale::Indonesian, QLocale::Indonesia);
    QStringList lines;
    if (!closedSince.isEmpty()) {
        lines.append(u"%1 periode ditutup sesudah backup dibuat (%2); periode itu tetap ditutup."_s.arg(
            indonesian.toString(closedSince.size()), periodsText(closedSince)));
    }
    if (!reopenedSince.isEmpty()) {
        lines.append(u"%1 periode dibuka kembali sesudah backup dibuat (%2); periode itu tetap dibuka."_s.arg(
            indonesian.toString(reopenedSince.size()), periodsText(reopenedSince)));
    }
    if (auditEntries > 0) {
        lines.append(u"%1 catatan jejak audit sesudah backup dibuat (%2 s/d %3) tidak ada di database hasil restore; "
                     u"catatan itu tetap ada di salinan database yang sekarang."_s.arg(
                         indonesian.toString(auditEntries), shownTime(auditFrom), shownTime(auditTo)));
    }
    return lines.join(u'\n');
}

std::optional<RestoreUndo> undoneByRestore(const QString& backup, const QString& databaseFile)
{
    if (!QFileInfo(databaseFile).isFile() || !QFileInfo(backup).isFile())
        return std::nullopt;
    try {
        ClosureRecord backupRecord;
        db::readDatabaseFile(backup, [&backupRecord](const QSqlDatabase& db) { backupRecord = readClosureRecord(db); });
        ClosureRecord currentRecord;
        RestoreUndo undo;
        db::readDatabaseFile(databaseFile, [&](const QSqlDatabase& db) {
            currentRecord = readClosureRecord(db);
            undo = undoneBy(currentRecord, backupRecord);
            addEntriesSince(db, backupRecord, undo);
        });
        return undo;
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

void carryClosures(
    const QSqlDatabase& restored, const ClosureRecord& current, const QString& backup, const QDateTime& now)
{
    const ClosureRecord brought = readClosureRecord(restored);
    QList<db::Penutupan> inForce = current.closures;
    for (const db::Penutupan& closure : brought.closures) {
        if (!holds(inForce, closure) && !reopenedSince(current.history, closure))
            inForce.append(closure);
    }
    // The history goes on from the one of the database replaced, which holds the backup's as its
    // beginning; a database begun after the backup, without history, takes the backup's.
    const QList<db::RiwayatTutup>& kept = current.history.isEmpty() ? brought.history : current.history;
    // Neither database knows of any close: nothing to carry, nor a history to go on with.
    if (inForce.isEmpty() && kept.isEmpty())
        return;

    const db::Table<db::Penutupan>& closures = db::tutup::table();
    const db::Table<db::RiwayatTutup>& history = db::tutup::history();
    db::execOn(restored, u"DELETE FROM %1"_s.arg(db::quoted(closures.name())));
    for (const db::Penutupan& closure : inForce)
        insertNamed(restored, closures, closure);
    db::execOn(restored, u"DELETE FROM %1"_s.arg(db::quoted(history.name())));
    int urutan = 0;
    for (const db::RiwayatTutup& entry : kept) {
        insertNamed(restored, history, entry);
        urutan = std::max(urutan, entry.urutan);
    }
    db::RiwayatTutup restore;
    restore.urutan = urutan + 1;
    restore.aksi = db::tutup::AksiRestore;
    restore.oleh = db::audit::actor().user.toUpper();
    restore.pada = now.toString(Qt::ISODate).left(19);
    restore.alasan = u"Restore dari backup %1; %2 periode tetap ditutup."_s.arg(
        QFileInfo(backup).fileName(), QString::number(inForce.size()));
    insertNamed(restored, history, restore);
    db::audit::recordOn(restored,
        {db::audit::Action::Restore, history.name(), QString::number(restore.urutan), {},
            db::audit::changeOf(history, std::optional<db::RiwayatTutup>(), std::optional(restore))});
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

    QString stagingError;
    const QString stagedName = stagingFile(target.absoluteFilePath(), stagingError);
    if (stagedName.isEmpty())
        return failed(facts, u"Folder data tidak dapat ditulisi."_s, stagingError);
    Staged staged(stagedName);
    // The periods closed in the database replaced stay closed: read before anything changes.
    std::optional<ClosureRecord> current;
    if (target.exists()) {
        try {
            db::readDatabaseFile(
                target.absoluteFilePath(), [&current](const QSqlDatabase& db) { current = readClosureRecord(db); });
        } catch (const db::DbError& e) {
            return failed(facts, u"Periode yang ditutup di database yang sekarang tidak dapat dibaca."_s, e.text());
        }
    }
    try {
        db::copyDatabase(backup, staged.path());
        db::verifyDatabase(staged.path());
        db::settleDatabaseFile(staged.path(), [&](const QSqlDatabase& restored) {
            if (options.record)
                options.record(restored);
            if (current)
                carryClosures(restored, *current, backup, options.now);
        });
    } catch (const db::DbError& e) {
        return failed(facts, u"Backup tidak dapat disalin ke folder data."_s, e.text());
    }
    if (!QFile::setPermissions(staged.path(), AppPaths::PrivateFile))
        return failed(facts, u"Hak akses database tidak dapat diatur."_s);
    platform::sync(staged.path());

    RestoreResult result;
    result.facts = facts;
    std::optional<std::pair<QString, QString>> fault;
    db::FileHold hold = db::FileHold::Unopened;
    if (target.exists()) {
        // The write lock is held from before the current database is copied until the restored
        // one has its name: a save that another program commits meanwhile would be in neither.
        hold = db::whileHoldingFile(target.absoluteFilePath(), options.writerWait, [&] {
            QString error;
            result.keptCopy = copyCurrent(target.absoluteFilePath(), options.now, error);
            if (result.keptCopy.isEmpty())
                fault = std::pair(u"Database yang sekarang tidak dapat disimpan sebagai salinan."_s, error);
            else
                fault = putInPlace(staged.path(), target.absoluteFilePath());
        });
        if (hold == db::FileHold::Busy) {
            return failed(facts,
                u"Database sedang ditulis oleh program lain (misalnya impor) dan belum selesai setelah %1 detik; "
                u"restore dibatalkan dan database tidak diubah. Ulangi restore setelah program itu selesai."_s.arg(
                    qint64(std::chrono::duration_cast<std::chrono::seconds>(options.writerWait).count())));
        }
        if (hold == db::FileHold::Unopened) {
            // A damaged database is kept as it lies, its journal files with it.
            QString error;
            result.keptCopy = keepCurrent(target.absoluteFilePath(), options.now, error);
            if (result.keptCopy.isEmpty())
                return failed(facts, u"Database yang sekarang tidak dapat disimpan sebagai salinan."_s, error);
        }
    }
    if (hold != db::FileHold::Held)
        fault = putInPlace(staged.path(), target.absoluteFilePath());
    if (fault)
        return failed(facts, fault->first, fault->second);
    staged.placed();
    platform::sync(folder);
    result.restored = true;
    return result;
}

} // namespace pg::backup
