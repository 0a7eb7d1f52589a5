// Restoring a backup: its facts read, what the restore undoes, closures carried, the file replaced.

#pragma once

#include "db/PeriodClose.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace pg::backup {

// What a backup file holds, as read before it is put in place.
struct BackupFacts
{
    bool usable = false;
    QString reason; // Indonesian, for the user; empty when usable
    QString detail; // the engine's own words, when it gave any
    int schemaVersion = 0;
    qint64 employees = 0;
    qint64 salaries = 0;
    QString latestPeriod; // "Maret 2024"; empty when the file holds no salary
    // When the backup was made: the time its file was last written, which for a backup, written
    // once and never again, is when the copy or the dump finished. Invalid when not known.
    QDateTime dibuat;

    // Takes the salary period (a month name and a year, as the Gaji table holds them) as the
    // latest when it comes after the latest so far; a period of neither a month nor a year is
    // left out.
    void notePeriod(const QString& periode, const QString& tahun);

    // The facts in Indonesian, one a line: what the user is asked about before a restore.
    QString summary() const;
    // The summary after a first line that says when the backup was made, when that is known: the
    // restore screen's words, where a clerk picks one backup among several.
    QString summaryWithDate() const;

private:
    // latestPeriod as year * 12 + month, -1 before the first.
    int latestMonth = -1;
};

// Why a backup written by a newer program, with the schema version it holds, is refused.
QString newerSchemaReason(int schemaVersion);

// Whether the file is a copy that was never finished: a backup or a restore stopped half-way
// (killed, or the drive pulled out) leaves its work under the target's name with a random ending
// ("BackUp_05-Agu-2024_QLV.Mdb.aB3xYz", "QLV.Mdb.pulih-aB3xYz"). Such a file is never a backup.
bool isPartialCopy(const QString& path);

// The file dialog's filter for picking a backup: database files only, which leaves out the
// unfinished copies.
QString backupFileFilter();

// Reads the backup file without changing it: the engine's structure check, the program's own
// mark, a schema version this program knows (an older one is upgraded on restore), and the
// counts of employees and salaries with the latest salary period.
BackupFacts inspectBackup(const QString& file);

struct RestoreOptions
{
    // When the restore happens: the kept copy of the current database is named after it.
    QDateTime now;
    // Runs on the restored database in a transaction of its own, after its schema was brought up
    // to date and before the file takes the database's name: where a restore records itself in
    // the database it brings back (the audit trail's entry goes here).
    std::function<void(const QSqlDatabase& restored)> record;
    // How long the restore waits for another program that writes the current database (an import
    // in progress) before it refuses.
    std::chrono::milliseconds writerWait = std::chrono::minutes(1);
};

struct RestoreResult
{
    bool restored = false;
    QString reason; // Indonesian, for the user; empty when restored
    QString detail;
    BackupFacts facts;
    // The current database as it was, kept beside it; empty when there was none.
    QString keptCopy;
};

// The audit trail's entry of a restore of `backup`, for RestoreOptions::record: who restored
// which file, written into the restored database, whose own trail goes on from its last entry.
std::function<void(const QSqlDatabase& restored)> recordRestore(const QString& backup);

// What a database holds of closed periods and of its audit trail, as a restore compares and
// carries it. Read from a database of any schema: what an older one lacks is empty.
struct ClosureRecord
{
    QList<db::Penutupan> closures;
    QList<db::RiwayatTutup> history;
    qint64 auditEntries = 0;
    QString lastAuditHash;
    QString lastAuditTime; // "yyyy-MM-dd HH:mm:ss"; empty without entries
};

ClosureRecord readClosureRecord(const QSqlDatabase& db);

// What a restore undoes of the database it replaces, told before it is done: the closes and
// reopens made since the backup (the periods' state in force now is kept, so the backup's differs
// only in what the restore carries over), and the audit entries added since the backup, which the
// restored database does not hold (the kept copy of the old one does).
struct RestoreUndo
{
    QList<db::Penutupan> closedSince; // in force now, not in the backup: stay closed
    QList<db::Penutupan> reopenedSince; // closed in the backup, reopened since: stay open
    qint64 auditEntries = 0;
    QString auditFrom; // the first and last of them, "yyyy-MM-dd HH:mm:ss"
    QString auditTo;

    bool isEmpty() const { return closedSince.isEmpty() && reopenedSince.isEmpty() && auditEntries == 0; }
    // In Indonesian, one fact a line; empty when the restore undoes nothing of these.
    QString summary() const;
};

RestoreUndo undoneBy(const ClosureRecord& current, const ClosureRecord& backup);

// The same for the backup file and the database file it would replace; nothing when there is no
// database yet or either cannot be read.
std::optional<RestoreUndo> undoneByRestore(const QString& backup, const QString& databaseFile);

// The closures, their history and the trail's length and last entry from the rows of
// Tutup_Periode, Riwayat_Tutup and Audit however they are read (a server's dump): `rows` calls its
// callback for each row of the named table with the row's value by column name.
using NamedValue = std::function<QString(const QString& column)>;
using TableRows = std::function<void(const QString& table, const std::function<void(const NamedValue&)>& row)>;
ClosureRecord closureRecordOf(const TableRows& rows);
// Adds to `undo` the entries of `current`'s trail written since the backup `backup` was made: those
// after the backup's last entry where the trail goes on from it, otherwise those written after its
// time.
void addEntriesSince(const QSqlDatabase& current, const ClosureRecord& backup, RestoreUndo& undo);

// Writes into the restored database, in the restore's transaction, the closures in force in the
// database it replaces and that database's history of closes and reopens, followed by an entry
// for the restore itself (also in the audit trail): a closed period stays closed whatever the
// backup held.
void carryClosures(
    const QSqlDatabase& restored, const ClosureRecord& current, const QString& backup, const QDateTime& now);

// Puts the backup file in the place of the database file `databaseFile`, which no connection may
// hold open. The backup is checked again, copied through the engine into the database's folder
// under a temporary name, checked, brought up to this program's schema and written to the disk.
// Then the restore takes the current database's write lock, waiting up to options.writerWait for
// another program that writes it (an import) and refusing, with nothing changed, when that program
// holds it all that time. Holding it, the restore copies the current database through the engine,
// every commit in its one file, under a dated name ("SebelumRestore_05-Agu-2024_093000_QLV.Mdb"),
// takes the journal files away from the database's name, and gives the new file that name in one
// rename. A current database that does not open is kept as it lies, with its journal files. Killed
// at any moment, the folder holds under the database's name either the database as it was or the
// restored one, whole. Unfinished work of an earlier restore that was killed is removed first.
// The closed periods of the current database and their history are carried into the restored one
// (carryClosures); a current database whose closures cannot be read is not replaced.
RestoreResult restoreDatabase(const QString& backup, const QString& databaseFile, const RestoreOptions& options);

} // namespace pg::backup
