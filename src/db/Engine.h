// The engine layer: what differs between SQLite and PostgreSQL, and the SQL both may be spoken in.

#pragma once

#include "db/EngineRead.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace pg::db {
class RowView;
} // namespace pg::db

// Everything particular to a database engine lives in src/db's engine layer (this header and
// Engine.cpp), so that the rest of the data store speaks one SQL to both engines the program runs
// on: SQLite, the embedded file of the data directory, and PostgreSQL, a server that several
// offices share. The engine of a connection is chosen by the connection's Qt driver
// (Engine::of). What a statement outside this layer may use, on both engines:
//
//  - Identifiers are written bare, in the case they were declared in (Pegawai, NIP, Gaji_temp),
//    never in double quotes: PostgreSQL folds a bare name to lower case, and the schema is made
//    with bare names too, so every spelling meets the same table. quoted() gives a name as it
//    is to be written in a statement built from names. Column names read back from a PostgreSQL
//    row come lower case: read a row by position, or by name through QSqlRecord / QSqlQuery
//    (which look names up without regard to case), never by comparing field names exactly.
//  - Text columns compare without regard to letter case on both (NOCASE on SQLite, citext on
//    PostgreSQL), so "WHERE NIP = ?" finds "07a1" typed as "07A1" and stays indexed: write a
//    plain comparison, never lower()/upper() or COLLATE.
//  - Every value bound with ?; a value is bound with the type of its column (a number for an
//    amount, a text for a code), as PostgreSQL does not turn one into the other.
//  - Engine-specific clauses come from here: unlessKeyTaken() ("insert unless the key is taken"),
//    updateFromValues() and addFromValues() (rows set or changed from a list of values),
//    the way a transaction begins (Transaction), and no PRAGMA, sqlite_master, GLOB, rowid,
//    INSERT OR ..., ifnull(), group_concat() or || on a number outside this layer.
//  - A statement that fails inside a transaction ends it on PostgreSQL: whatever may fail and be
//    carried on from runs under a RowSavepoint.
namespace pg::db::engine {

class Prepared;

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

// What differs between the engines, one implementation each.
class Engine
{
public:
    enum class Kind
    {
        Sqlite,
        Postgres,
    };

    virtual ~Engine() = default;

    // The engine of a connection, by its Qt driver; throws DbError for a driver of no engine
    // the program knows.
    static const Engine& of(const QSqlDatabase& db);
    static const Engine& sqlite();
    static const Engine& postgres();

    virtual Kind kind() const = 0;
    // The Qt driver and the options every connection opens with.
    virtual QString driver() const = 0;
    virtual QString connectOptions() const = 0;

    // How a column of each kind is declared. Text compares without regard to letter case, as every
    // lookup of a typed ID or name expects; passwords are hashes, compared exactly.
    virtual QString textType() const = 0;
    virtual QString keyType() const = 0;
    virtual QString amountType() const = 0;
    virtual QString fractionType() const = 0;
    virtual QString countType() const = 0;
    virtual QString hashType() const = 0;
    // Which letters the case-insensitive text type folds, for code that compares such values in
    // memory as the engine compares them: SQLite's NOCASE folds the 26 ASCII letters only, citext
    // on a server of a UTF-8 character type every letter.
    enum class CaseFold
    {
        AsciiLetters,
        AllLetters,
    };
    virtual CaseFold caseFold(const QSqlDatabase& db) const = 0;
    // What a new database needs before its first table (the case-insensitive text type).
    virtual QStringList prepareSchema() const = 0;
    // The statements that create and drop a whole database on a server, run on another database of
    // it; empty for the file engine, whose database is made by opening its file. `name` is a name
    // of letters, digits and _ (DbError otherwise), as a name cannot be bound.
    // `copyOf`, when given, names a database whose tables and rows the new one starts with.
    virtual QString createDatabase(const QString& name, const QString& copyOf = {}) const = 0;
    virtual QString dropDatabase(const QString& name) const = 0;
    // The two roles of a server database whose audit trail the clerks cannot rewrite: `owner` owns
    // the database, its tables and so the trail's guards; `clerk`, the role the clerks log in as,
    // reads and writes every other table but may only add to the trail. Names as createDatabase's.
    struct Roles
    {
        QString owner;
        QString clerk;
    };
    // Makes the roles that are not there yet (the owner without login, the clerk with one and no
    // password: the administrator gives it one) and hands the database to the owner; run on
    // another database of the server by a role that may create roles. Empty for the file engine.
    virtual QStringList createRoles(const QString& database, const Roles& roles) const = 0;
    // Run at the start of the transaction that makes the schema, so that the owner owns what it makes.
    virtual QString actAsOwner(const Roles& roles) const = 0;
    // Run in that transaction once the tables are made: what the clerk may do with them, and with
    // the tables later upgrades make. `appendOnly` are the tables of the trail.
    virtual QStringList grantClerk(
        const QString& database, const Roles& roles, const QStringList& appendOnly) const = 0;
    // Whether the database holds no table yet, so a schema may be created in it.
    virtual bool isEmptyDatabase(const QSqlDatabase& db) const = 0;

    // The statements that make the engine refuse every update and delete of the table's rows, from
    // any connection: rows that are only ever added (the audit trail).
    virtual QStringList appendOnly(const QString& table) const = 0;
    // The statements that lift those guards again, as a tool outside the program can (tests of
    // what the program finds after such an edit).
    virtual QStringList liftAppendOnly(const QString& table) const = 0;

    // Starts a transaction that writes: no other connection writes the rows it decides from until
    // it ends (SQLite takes the whole file's write lock at once; PostgreSQL's rows read with
    // lockRows() are held to the end).
    virtual QString beginTransaction() const = 0;
    // Starts a transaction that only reads: every statement in it sees the data as its first read
    // found it. Writers are not held up.
    virtual QString beginReading() const = 0;
    // The end of a SELECT in a write transaction that holds the rows it reads until the commit.
    virtual QString lockRows() const = 0;
    // A bound text compared as the engine's text columns compare (without regard to letter case)
    // where nothing else gives it their type, as in a VALUES list.
    virtual QString textValue() const = 0;
    // The statement that takes the named lock (NamedLock, bound as its one value) until the
    // transaction ends, shared with other holders of the shared kind or alone; empty where a write
    // transaction holds the whole database already.
    virtual QString holdLock(bool shared) const = 0;
    // Whether the engine gave up the statement's transaction so that another one could go on (a
    // deadlock, a serialization failure): the same work run again from its start may succeed.
    virtual bool isConflict(const QSqlError& error) const = 0;
    // The end of an INSERT that stores nothing, instead of failing, when a row with the same key
    // exists: the rows changed then tell that the key was taken.
    QString unlessKeyTaken() const;
    // An UPDATE that sets whole-number `columns` of the rows of `rows` keys from a list of values,
    // one join instead of a comparison of every row with every key (SQL both engines take, but not
    // the standard's): each row of values binds its key, then one value for each column.
    //     UPDATE t SET a = v.column2, ... FROM (VALUES (?, CAST(? AS BIGINT), ...), ...) AS v
    //     WHERE t.key = v.column1
    QString updateFromValues(
        const QString& table, const QString& key, const QStringList& columns, qsizetype rows) const;
    // The same for a whole-number `column` that each row of values changes by an amount, only where
    // it still holds what the change was decided from: each row of values binds one text for each
    // of the `keys` columns, the amount, then the value the column is to hold.
    //     UPDATE t SET c = c + v.column3 FROM (VALUES (?, ?, CAST(? AS BIGINT), CAST(? AS BIGINT)),
    //     ...) AS v WHERE t.k1 = v.column1 AND t.k2 = v.column2 AND t.c = v.column4
    QString addFromValues(const QString& table, const QStringList& keys, const QString& column, qsizetype rows) const;
    // A savepoint inside a transaction, the same SQL on both engines.
    static QString savepoint(const QString& name);
    static QString rollbackTo(const QString& name);
    static QString release(const QString& name);

    // The schema version and the mark that says the database is ours: in a SQLite file's header,
    // where a backup file carries them; on PostgreSQL in the one-row table Skema (EngineMark.h).
    virtual int schemaVersion(const QSqlDatabase& db) const = 0;
    virtual void setSchemaVersion(const QSqlDatabase& db, int version) const = 0;
    virtual int applicationId(const QSqlDatabase& db) const = 0;
    virtual void setApplicationId(const QSqlDatabase& db, int id) const = 0;

    // Whether a transaction is open on the connection. The engine ends a transaction by itself
    // after some failures, and the statements that follow would then each be stored on their own.
    virtual bool isInTransaction(const QSqlDatabase& db) const = 0;
    // Whether the connection can only read (a write-protected file, a read-only role).
    virtual bool isReadOnly(const QSqlDatabase& db) const = 0;
    // What the program sets up on a connection it opened on a payroll database before its first
    // statement (the write-ahead log on SQLite). `where` names it in a warning.
    virtual void startUp(const QSqlDatabase& db, const QString& where) const = 0;

    // How the connection's next commits wait for the disk; see Durability.
    virtual void setCommitDurability(const QSqlDatabase& db, Durability durability) const = 0;
    // The statement a transaction whose commit is relaxed runs after its begin, where the engine
    // takes the durability per transaction; empty where setCommitDurability has set it already.
    virtual QString relaxThisCommit() const = 0;
    virtual Durability commitDurability(const QSqlDatabase& db) const = 0;
    // Waits until every commit made so far through the connection is on the disk.
    virtual void syncLog(const QSqlDatabase& db) const = 0;
    // Drops what the engine layer keeps about a connection about to close.
    virtual void forgetConnection(const QSqlDatabase& db) const = 0;

    // Whether a forward-only read through the engine's Qt driver takes its rows from the engine one
    // by one as the caller steps, so that another statement run on the connection before the last
    // row drops the rest of them (PostgreSQL's driver, "Query results lost"). A read whose rows are
    // handed to code that may run statements of its own is then not forward-only: the driver
    // takes the whole result before the first row is handed on.
    virtual bool streamsForwardOnlyReads() const = 0;

    // Reads rows the engine's fastest way; none when the caller reads through QSqlQuery itself.
    virtual std::optional<qint64> forEachRow(const QSqlDatabase& db, const QString& statement,
        const QVariantList& values, const std::function<void(const RowView&)>& each) const = 0;

protected:
    Engine() = default;
    Q_DISABLE_COPY_MOVE(Engine)
};

// Locks of the whole database that no row stands for, each taken with holdLock.
enum class NamedLock
{
    // The closures of the pay periods: a closure or reopening holds it alone, every write that
    // asks whether its period is open holds it shared. A save that found its month open is
    // committed before a close of the month reads what it closes, and a save that comes after
    // the close sees it.
    Closures = 1,
    // The end of the audit chain: the writer that holds it adds the next entry after the last
    // committed one, and no other writer takes the same previous hash.
    AuditChain = 2,
};

// Takes the lock on the connection until its transaction ends (nothing on SQLite).
void holdLock(const QSqlDatabase& db, NamedLock lock, bool shared = false);
// Throws the failure of a statement: Conflict when the engine gave up the transaction for another
// one (Engine::isConflict), DbError otherwise.
[[noreturn]] void throwFailure(const QSqlDatabase& db, const QSqlError& error, const QString& text);
[[noreturn]] void throwFailure(const Engine& engine, const QSqlError& error, const QString& text);

// The engine's calls for a connection, as free functions: each goes to Engine::of(db).
void setCommitDurability(const QSqlDatabase& db, Durability durability = Durability::Durable);
Durability commitDurability(const QSqlDatabase& db);
void syncLog(const QSqlDatabase& db);
void forgetConnection(const QSqlDatabase& db);
bool isInTransaction(const QSqlDatabase& db);
// The transactions the program holds open on each connection, by its name, as db::Transaction
// counts them (SQLite has no nested BEGIN: the inner ones are savepoints). A server connection
// whose driver has left a result unread cannot tell by itself whether it is in one.
int transactionDepth(const QString& connectionName);
void setTransactionDepth(const QString& connectionName, int depth);
bool isReadOnly(const QSqlDatabase& db);
int schemaVersion(const QSqlDatabase& db);
void setSchemaVersion(const QSqlDatabase& db, int version);
int applicationId(const QSqlDatabase& db);
void setApplicationId(const QSqlDatabase& db, int id);

// The database file of the embedded engine (SQLite), which a server has none of.

// Switches the file to write-ahead logging, which lets a report read while a save writes.
// False when the engine kept another journal mode (a read-only medium, a network share).
bool enableWriteAheadLog(const QSqlDatabase& db);
// The statement that gives a connection in write-ahead logging that durability, for a connection
// opened outside the data store (the benchmark's bare replay), so that both commit alike.
QString durabilityStatement(Durability durability);
// syncLog on the engine's own handle.
void syncLog(sqlite3* handle);
// Calls `watch` for every write transaction the connection commits and every syncLog, with the
// durability in effect; an empty `watch` stops watching. For tests of what is durable when.
void watchLog(const QSqlDatabase& db, std::function<void(LogEvent)> watch);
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
// Leaves the copying of the log's pages into the file to a thread of its own once a commit has
// filled the log past the engine's mark, so that the commit does not wait for it; the program
// sets this up on every connection it opens on a file in write-ahead logging. The thread stops
// when the connection is forgotten (forgetConnection) or made a single file (useSingleFile).
void checkpointInBackground(const QSqlDatabase& db);
// The checkpoints that thread has run for the connection, for tests.
int backgroundCheckpoints(const QSqlDatabase& db);
// Keeps the whole database in its one file, with no log beside it that would have to travel with
// it: what a copy carried away on a removable drive needs.
void useSingleFile(const QSqlDatabase& db);
// Begins a transaction that holds the file's write lock, waiting up to `wait` for the connections
// that hold it now (another program saving or importing); false when they held it all that time,
// other failures throw DbError. Once it is held no other connection commits, and a connection
// that reads sees every commit made before. The connection leaves the file's log and shared index
// under their names when it closes: another file may have been put under the database's name
// meanwhile, whose log they would then be.
bool beginHoldingFile(const QSqlDatabase& db, std::chrono::milliseconds wait);
// The engine's own check of the file's structure: empty when sound, else the first fault found.
QString checkIntegrity(const QSqlDatabase& db);

// A statement prepared once and run again and again with other values, behind db::Statement. On
// SQLite it is the engine's own statement: the driver binds a value by building a placeholder name
// for it, which costs more than the engine's whole work on a row once an import runs a statement
// for each of thousands of lines. On PostgreSQL it is a statement prepared on the server through
// libpq on the driver's connection, run with its values sent as text: the driver would quote every
// value into the text of an EXECUTE, which the server parses again on every run. Values bind as
// exec() binds them, and rows read as the driver gives them. Failures throw DbError.
class Prepared
{
public:
    // How often the statement is to run: a statement run once is not prepared on the server
    // (a statement of the file engine is prepared all the same).
    enum class Runs
    {
        Often,
        Once,
        // Kept for the connection and run often: on the server it is prepared with its first run,
        // in the same round trip.
        Kept,
    };
    Prepared(const QSqlDatabase& db, const QString& statement, Runs runs = Runs::Often);
    ~Prepared();
    Q_DISABLE_COPY_MOVE(Prepared)

    // Runs a write; the rows it changed.
    int write(const QVariantList& values);
    // Runs a write nothing waits for: on the server it is held back and goes with the next
    // statement the program waits for, in the same round trip (see sendHeldStatements). `check`,
    // when given, is handed the rows it changed then and may throw; it has run before a commit is
    // sent. On the file engine the write and its check run at once.
    void send(const QVariantList& values, std::function<void(int changed)> check = {});
    // The values of a write bound one by one, the first at 1, without a list of QVariants, for a
    // write that runs for each of thousands of rows; run() then writes them. A value stays bound
    // until it is bound again: bind every parameter before each run.
    void bindValue(int at, const QVariant& value);
    void bindInteger(int at, qint64 value);
    void bindReal(int at, double value);
    void bindText(int at, QStringView text);
    // Text given as UTF-8 already, as the engine keeps it: bound without a conversion.
    void bindUtf8(int at, QByteArrayView text);
    // The same without a copy of the bytes, which must stay as they are until run() has returned
    // (the parts of an audit entry, bound from the bytes hashed); run() lets go of them.
    void bindUtf8Held(int at, QByteArrayView text);
    int run();
    // Sends the write with the values bound, as send() sends it.
    void sendBound(std::function<void(int changed)> check = {});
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
    void letGoOfHeldBytes() const;

    class Query;

    QString m_text;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    // Values are bound from bytes the statement does not own (bindUtf8Held).
    mutable bool m_held = false;
    // Any other engine: through its Qt driver.
    std::unique_ptr<Query> m_query;
};

// The write `statement` prepared once for the connection `db` and kept for its next runs, by the
// statement's text: every salary saved runs the same few dozen writes, and the server then parses
// each only once. The texts are the program's own, so there are only as many as it has writes.
std::shared_ptr<Prepared> keptWrite(const QSqlDatabase& db, const QString& statement);
// Lets go of the writes kept for a connection, before it closes.
void dropKeptWrites(const QString& connectionName);

// Statements held back on a server connection. A transaction's begin, its locks and the writes
// sent with Prepared::send wait on the server's connection for the next statement the program
// waits for, and go with it in one round trip; on the file engine every statement runs at once
// and these calls do nothing more.

// Sends `statement`, one without values whose result nothing waits for (a transaction's begin),
// with the next round trip.
void sendLater(const QSqlDatabase& db, const QString& statement);
// Sends what is held, then `statement`, one without values, and waits for it: in one round trip,
// unless a held write has a check, which then runs first (a commit is never sent with a write whose
// check may still refuse it). Failures throw DbError (Conflict, LinkLost).
void sendNow(const QSqlDatabase& db, const QString& statement);
// Sends what is held and runs the checks of its writes; what a check throws is thrown here. Every
// statement that goes around the engine layer (through Qt's driver) is preceded by this.
void sendHeldStatements(const QSqlDatabase& db);
// Whether a statement is held on the connection, and whether one of them has a check.
bool holdsStatements(const QSqlDatabase& db);
bool holdsChecks(const QSqlDatabase& db);
// Drops the held statements from the last one of text `statement` on, without sending them (a
// transaction or savepoint that began with it is rolled back): true when that statement was held
// still, so that the server never saw it. Otherwise every held statement is dropped: the caller
// knows they all came after it.
bool dropHeldFrom(const QSqlDatabase& db, const QString& statement);

// Sends the reads with the next round trip, in order after what is held: a read of the same text
// and values run afterwards takes the rows found then instead of asking the server again, as
// long as no statement that may change rows was held or sent in between. For work that knows
// the reads its decision needs before it makes them (a salary save): they cost one round trip
// together instead of one each. What protects a read (a lock) must have been taken before it.
// Nothing on the file engine.
void readAhead(const QSqlDatabase& db, const QList<Read>& reads);

// Engine::of(db).forEachRow. On SQLite through the engine's own statement, on the handle the
// connection's driver holds: the rows are read where the engine keeps them, without a QVariant
// for every value. None when the driver gives no handle of this engine, or one of another copy of
// its library: the caller then reads through a forward-only QSqlQuery. On PostgreSQL through a
// statement prepared on the server (Prepared).
// Failures throw DbError.
std::optional<qint64> forEachRow(const QSqlDatabase& db, const QString& statement, const QVariantList& values,
    const std::function<void(const RowView&)>& each);

} // namespace pg::db::engine
