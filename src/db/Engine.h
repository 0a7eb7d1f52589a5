#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace pg::db {
class RowView;
} // namespace pg::db

// Everything particular to the database engine lives here, so that the rest of the data store
// speaks standard SQL with bound values. The engine is SQLite; a server engine for offices that
// share one database replaces this file and nothing else of the statements.
namespace pg::db::engine {

// The Qt driver and the options every connection opens with.
QString driver();
QString connectOptions();

// How a column of each kind is declared. Text compares without regard to letter case, as every
// lookup of a typed ID or name expects.
QString textType();
QString keyType();
QString amountType();
QString fractionType();
QString countType();
// Passwords are hashes, compared exactly.
QString hashType();

// The statements that make the engine refuse every update and delete of the table's rows, from
// any connection: rows that are only ever added (the audit trail).
QStringList appendOnly(const QString& table);

// Starts a transaction that takes the write lock at once, so that two copies of the program
// never both read a balance and then both write it.
QString beginTransaction();
// Starts a transaction that only reads: every statement in it sees the data as its first read
// found it, and none pays for taking and leaving a read of its own. Writers are not held up.
QString beginReading();

// The schema version and the mark that says the file is ours, kept in the file's header.
int schemaVersion(const QSqlDatabase& db);
void setSchemaVersion(const QSqlDatabase& db, int version);
int applicationId(const QSqlDatabase& db);
void setApplicationId(const QSqlDatabase& db, int id);

// Switches the file to write-ahead logging, which lets a report read while a save writes.
// False when the engine kept another journal mode (a read-only medium, a network share).
bool enableWriteAheadLog(const QSqlDatabase& db);

// Whether a commit waits until what it wrote is on the disk.
enum class Durability
{
    // The commit returns once its rows are on the disk: neither a killed program nor a power cut
    // takes it back. Every commit the clerk sees confirmed is of this kind.
    Durable,
    // With the write-ahead log, the commit returns once its rows are in the operating system's
    // hands: it survives the program being killed at any moment, but a power cut or a crash of
    // the whole system can take back the last such commits (the file stays sound and every
    // salary whole or absent). Only for work that syncs the log itself before it reports
    // success (syncLog), as the mass run does between its batches.
    Relaxed,
};

// What a connection handed to the log, as watchLog reports it.
enum class LogEvent
{
    DurableCommit,
    RelaxedCommit,
    // syncLog made every commit before it durable.
    Synced,
};

// Sets how the connection's next commits wait for the disk; every connection the program opens
// on its database file starts Durable. The engine takes the setting only outside a transaction.
// Without the write-ahead log every commit stays durable.
void setCommitDurability(const QSqlDatabase& db, Durability durability = Durability::Durable);
Durability commitDurability(const QSqlDatabase& db);
// The statement that gives a connection in write-ahead logging that durability, for a connection
// opened outside the data store (the benchmark's bare replay), so that both commit alike.
QString durabilityStatement(Durability durability);
// Waits until every commit made so far through the connection is on the disk: after relaxed
// commits, one wait for all of them. Failures throw DbError.
void syncLog(const QSqlDatabase& db);
void syncLog(sqlite3* handle);
// Calls `watch` for every write transaction the connection commits and every syncLog, with the
// durability in effect; an empty `watch` stops watching. For tests of what is durable when.
void watchLog(const QSqlDatabase& db, std::function<void(LogEvent)> watch);

// Drops what the engine layer keeps about a connection about to close.
void forgetConnection(const QSqlDatabase& db);

// The end of an INSERT that stores nothing, instead of failing, when a row with the same key
// exists: the rows changed then tell that the key was taken.
QString unlessKeyTaken();

// Whether a transaction is open on the connection. The engine ends a transaction by itself after
// some grave failures (a full disk, an input or output error), and the statements that follow
// would then each be stored on their own.
bool isInTransaction(const QSqlDatabase& db);

// Whether the connection can only read its file: SQLite opens a write-protected file read-only
// without a word, and only the first save would fail.
bool isReadOnly(const QSqlDatabase& db);

// Whether the file holds a database of this engine (this program's or another's), by the mark
// the engine writes at its start.
bool isDatabaseFile(const QString& path);
// The files the engine keeps beside a database file while it writes (journal, log, shared index),
// as suffixes of the database file's name.
QStringList companionSuffixes();

// Copies the committed content of `source` into `target`, a connection to an empty file. The
// source is read under one snapshot from the first page to the last: a save committed by another
// connection meanwhile neither restarts the copy nor ends up half in it, and a transaction still
// open is not in it. `progress(bytesDone, bytesTotal)` runs after every step; false from it stops
// the copy, and backup gives false. Failures throw DbError.
bool backup(
    const QSqlDatabase& source, const QSqlDatabase& target, const std::function<bool(qint64, qint64)>& progress);
// Keeps the whole database in its one file, with no log beside it that would have to travel with
// it: what a copy carried away on a removable drive needs.
void useSingleFile(const QSqlDatabase& db);
// The engine's own check of the file's structure: empty when sound, else the first fault found.
QString checkIntegrity(const QSqlDatabase& db);
// A statement prepared once by the engine itself and run again and again with other values,
// behind db::Statement. The driver binds a value by building a placeholder name for it, which
// costs more than the engine's whole work on a row once an import runs a statement for each of
// thousands of lines. Values bind as exec() binds them. Failures throw DbError.
class Prepared
{
public:
    Prepared(const QSqlDatabase& db, const QString& statement);
    ~Prepared();
    Q_DISABLE_COPY_MOVE(Prepared)

    // Runs a write; the rows it changed.
    int write(const QVariantList& values);
    // The values of a write bound one by one, the first at 1, without a list of QVariants, for a
    // write that runs for each of thousands of rows; run() then writes them. A value stays bound
    // until it is bound again: bind every parameter before each run.
    void bindValue(int at, const QVariant& value);
    void bindInteger(int at, qint64 value);
    void bindReal(int at, double value);
    void bindText(int at, QStringView text);
    // Text given as UTF-8 already, as the engine keeps it: bound without a conversion.
    void bindUtf8(int at, QByteArrayView text);
    int run();
    // Runs a query: whether it gives a row, and the first column of its first row.
    bool hasRow(const QVariantList& values);
    std::optional<QVariant> firstValue(const QVariantList& values);
    // How many values the statement takes.
    int parameterCount() const;
    // Runs a query and hands every row to `each`, in order; the number of rows. Every parameter
    // of the statement must get a value.
    qint64 forEach(const QVariantList& values, const std::function<void(const RowView&)>& each);

private:
    // Binds the values and steps to the first row; true when there is one.
    bool start(const QVariantList& values);
    bool step();
    int finishWrite(bool gaveRow);
    [[noreturn]] void fail() const;

    QString m_text;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

// forEachRow through the engine's own statement, on the handle the connection's driver holds:
// the rows are read where the engine keeps them, without a QVariant for every value. None when
// the driver gives no handle of this engine, or one of another copy of its library; the caller
// then reads through QSqlQuery. Failures throw DbError.
std::optional<qint64> forEachRow(const QSqlDatabase& db, const QString& statement, const QVariantList& values,
    const std::function<void(const RowView&)>& each);

} // namespace pg::db::engine
