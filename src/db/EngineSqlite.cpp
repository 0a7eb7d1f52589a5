// The file engine, SQLite: its connection's durability and write-ahead log with the thread that
// copies the log into the file, the file's copy, lock and check, and its dialect of SQL.
#include "db/Engine.h"

#include "db/DbError.h"
#include "db/RowView.h"
#include "db/Exec.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>

using namespace Qt::StringLiterals;

namespace pg::db::engine {

namespace {

int pragma(const QSqlDatabase& db, const QString& name)
{
    QSqlQuery query = execOn(db, u"PRAGMA "_s + name);
    if (!query.next())
        throw DbError(u"PRAGMA %1 gave no value"_s.arg(name));
    return query.value(0).toInt();
}

// The engine's handle behind a connection of the Qt driver.
sqlite3* handleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(u"Connection %1 has no SQLite handle"_s.arg(db.connectionName()));
    sqlite3* engine = *static_cast<sqlite3* const*>(handle.constData());
    if (!engine)
        throw DbError(u"Connection %1 is not open"_s.arg(db.connectionName()));
    return engine;
}

// A handle may only be given to the library that made it: the Qt driver must use the SQLite
// library this program is linked with, not a copy of its own.
void requireSameLibrary(const QSqlDatabase& db)
{
    QSqlQuery query = execOn(db, u"SELECT sqlite_version()"_s);
    const QString driverVersion = query.next() ? query.value(0).toString() : QString();
    const QString linkedVersion = QString::fromLatin1(sqlite3_libversion());
    if (driverVersion != linkedVersion)
        throw DbError(u"The Qt SQLite driver uses SQLite %1, the program %2"_s.arg(driverVersion, linkedVersion));
}

// A read transaction held from the first page copied to the last, so that every page comes from
// the same committed state. Other connections go on writing: with the write-ahead log a reader
// holds back no writer.
class ReadSnapshot
{
public:
    explicit ReadSnapshot(const QSqlDatabase& db)
        : m_db(db)
    {
        execOn(db, u"BEGIN"_s);
        try {
            // The snapshot is taken at the first read, not at BEGIN.
            QSqlQuery query = execOn(db, u"SELECT count(*) FROM sqlite_master"_s);
            query.next();
        } catch (...) {
            end();
            throw;
        }
    }
    ~ReadSnapshot() { end(); }

private:
    Q_DISABLE_COPY_MOVE(ReadSnapshot)
    void end() { QSqlQuery(m_db).exec(u"ROLLBACK"_s); }
    QSqlDatabase m_db;
};

// Pages copied per step: about a megabyte at the usual page size, so progress moves often and
// the program stays responsive between steps.
constexpr int PagesPerStep = 256;
// How long a step waits for a lock held elsewhere before the copy counts as failed.
constexpr std::chrono::milliseconds LockWait{5000};

} // namespace

bool enableWriteAheadLog(const QSqlDatabase& db)
{
    QSqlQuery query = execOn(db, u"PRAGMA journal_mode = WAL"_s);
    return query.next() && query.value(0).toString().compare(u"wal"_s, Qt::CaseInsensitive) == 0;
}

namespace {

// Copies the write-ahead log's pages into the database file on a thread of its own, with a
// connection of its own. The engine's own checkpoint runs inside the commit that fills the log
// past its mark, so the clerk whose import or mass run wrote thousands of pages also waited for
// them to be written a second time and synced. A passive checkpoint waits for no lock and holds
// none that a writer or reader needs; pages still read by an older snapshot stay for the next.
class LogCheckpointer
{
public:
    explicit LogCheckpointer(QByteArray path)
        : m_path(std::move(path))
    { }
    ~LogCheckpointer()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }
    Q_DISABLE_COPY_MOVE(LogCheckpointer)

    void request()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_requested = true;
            if (!m_thread.joinable())
                m_thread = std::thread([this] { run(); });
        }
        m_wake.notify_one();
    }

    // The checkpoints that ran, for tests.
    int done() const { return m_done.load(); }

private:
    void run()
    {
        sqlite3* db = nullptr;
        // Never creates the file: one that is gone by now has nothing to take the pages.
        if (sqlite3_open_v2(m_path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK
            // The file is only read when first used: until then the connection does not know
            // that it is in write-ahead logging, and a checkpoint does nothing.
            || sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            db = nullptr;
        }
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_requested || m_stopping; });
            if (m_stopping)
                break;
            m_requested = false;
            lock.unlock();
            // A checkpoint that cannot run now (a file gone read-only, a lock held elsewhere)
            // loses nothing: the pages stay in the log, which the next request, the committing
            // connection past the hard mark, or the last connection to close copies.
            if (db && sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK)
                ++m_done;
            lock.lock();
        }
        lock.unlock();
        sqlite3_close(db);
    }

    const QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_requested = false;
    bool m_stopping = false;
    std::atomic<int> m_done = 0;
    std::thread m_thread;
};

// The log's pages past which a commit asks for a checkpoint: the engine's own default mark.
constexpr int CheckpointPages = 1000;
// Past this many the committing connection copies them itself, should the thread fall behind.
constexpr int CheckpointPagesNow = 8 * CheckpointPages;

struct LogState
{
    Durability durability = Durability::Durable;
    std::function<void(LogEvent)> watch;
    std::shared_ptr<LogCheckpointer> checkpointer;
};

// By the engine's handle: what each connection was last set to, and who watches it.
QHash<sqlite3*, LogState>& logStates()
{
    static QHash<sqlite3*, LogState> states;
    return states;
}

int reportCommit(void* handle)
{
    auto* engine = static_cast<sqlite3*>(handle);
    const LogState state = logStates().value(engine);
    // A transaction that only read hands nothing to the log.
    if (state.watch && sqlite3_txn_state(engine, nullptr) == SQLITE_TXN_WRITE)
        state.watch(state.durability == Durability::Durable ? LogEvent::DurableCommit : LogEvent::RelaxedCommit);
    return 0; // the commit goes ahead
}

bool inWriteAheadLog(const QSqlDatabase& db)
{
    QSqlQuery query = execOn(db, u"PRAGMA journal_mode"_s);
    return query.next() && query.value(0).toString().compare(u"wal"_s, Qt::CaseInsensitive) == 0;
}

} // namespace

namespace {

void setFileDurability(const QSqlDatabase& db, Durability durability)
{
    // Without the log, a commit that does not wait can leave a damaged file after a power cut.
    const Durability taken = inWriteAheadLog(db) ? durability : Durability::Durable;
    execOn(db, taken == Durability::Durable ? u"PRAGMA synchronous = FULL"_s : durabilityStatement(taken));
    logStates()[handleOf(db)].durability = taken;
}

} // namespace

namespace {

Durability fileDurability(const QSqlDatabase& db)
{
    return logStates().value(handleOf(db)).durability;
}

} // namespace

QString durabilityStatement(Durability durability)
{
    // In write-ahead logging FULL syncs the log at every commit; NORMAL only at a checkpoint.
    return durability == Durability::Durable ? u"PRAGMA synchronous = FULL"_s : u"PRAGMA synchronous = NORMAL"_s;
}

void syncLog(sqlite3* handle)
{
    // The log's file as the engine holds it open; a sync of the file takes every frame written to
    // it, and its header, to the disk. Without a log open, commits went to the database file and
    // waited for the disk.
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK)
        throw DbError(u"No log file to sync: %1"_s.arg(QString::fromUtf8(sqlite3_errmsg(handle))));
    if (log && log->pMethods && log->pMethods->xSync(log, SQLITE_SYNC_FULL) != SQLITE_OK)
        throw DbError(u"The log could not be written to the disk"_s);
    if (const auto watch = logStates().value(handle).watch)
        watch(LogEvent::Synced);
}

void watchLog(const QSqlDatabase& db, std::function<void(LogEvent)> watch)
{
    sqlite3* engine = handleOf(db);
    const bool watching = bool(watch);
    logStates()[engine].watch = std::move(watch);
    sqlite3_commit_hook(engine, watching ? reportCommit : nullptr, watching ? engine : nullptr);
}

namespace {

int afterLogCommit(void* state, sqlite3* engine, const char* name, int pages)
{
    if (pages >= CheckpointPagesNow)
        sqlite3_wal_checkpoint_v2(engine, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    else if (pages >= CheckpointPages)
        static_cast<LogCheckpointer*>(state)->request();
    return SQLITE_OK;
}

// Leaves the log's checkpoints to the connection itself again, the thread stopped.
void stopCheckpointer(sqlite3* engine)
{
    const auto state = logStates().find(engine);
    if (state == logStates().end() || !state->checkpointer)
        return;
    sqlite3_wal_autocheckpoint(engine, CheckpointPages);
    state->checkpointer.reset();
}

void forgetFile(const QSqlDatabase& db)
{
    sqlite3* engine = handleOf(db);
    sqlite3_commit_hook(engine, nullptr, nullptr);
    stopCheckpointer(engine);
    logStates().remove(engine);
}

} // namespace

namespace {

bool isFileReadOnly(const QSqlDatabase& db)
{
    // A file opened read-only still takes the write lock of its log, so only writing a page
    // tells. The page written is the schema version, set to what it is, and rolled back.
    const QString readOnly = QString::number(8); // SQLITE_READONLY
    const int version = pragma(db, u"user_version"_s);
    QSqlQuery query(db);
    if (!query.exec(u"BEGIN IMMEDIATE"_s))
        return query.lastError().nativeErrorCode() == readOnly;
    const bool written = query.exec(u"PRAGMA user_version = %1"_s.arg(version));
    const QString error = query.lastError().nativeErrorCode();
    QSqlQuery(db).exec(u"ROLLBACK"_s);
    return !written && error == readOnly;
}

} // namespace

bool isDatabaseFile(const QString& path)
{
    static const QByteArray Mark("SQLite format 3\0", 16);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(Mark.size()) == Mark;
}

QStringList companionSuffixes()
{
    return {u"-journal"_s, u"-wal"_s, u"-shm"_s};
}

bool backup(const QSqlDatabase& source, const QSqlDatabase& target, const std::function<bool(qint64, qint64)>& progress)
{
    requireSameLibrary(source);
    sqlite3* from = handleOf(source);
    sqlite3* to = handleOf(target);
    const qint64 pageSize = pragma(source, u"page_size"_s);

    const ReadSnapshot snapshot(source);
    sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main");
    if (!copy)
        throw DbError(u"Cannot start the copy: %1"_s.arg(QString::fromUtf8(sqlite3_errmsg(to))));

    bool stopped = false;
    int step = SQLITE_OK;
    auto waitedSince = std::chrono::steady_clock::now();
    for (;;) {
        step = sqlite3_backup_step(copy, PagesPerStep);
        if (step == SQLITE_BUSY || step == SQLITE_LOCKED) {
            if (std::chrono::steady_clock::now() - waitedSince > LockWait)
                break;
            QThread::msleep(20);
            continue;
        }
        if (step != SQLITE_OK && step != SQLITE_DONE)
            break;
        waitedSince = std::chrono::steady_clock::now();
        const qint64 total = qint64(sqlite3_backup_pagecount(copy)) * pageSize;
        const qint64 done = total - qint64(sqlite3_backup_remaining(copy)) * pageSize;
        if (progress && !progress(done, total)) {
            stopped = true;
            break;
        }
        if (step == SQLITE_DONE)
            break;
    }
    const int finished = sqlite3_backup_finish(copy);
    if (stopped)
        return false;
    if (step != SQLITE_DONE)
        throw DbError(u"The copy failed: %1"_s.arg(QString::fromUtf8(sqlite3_errstr(step))));
    if (finished != SQLITE_OK)
        throw DbError(u"The copy failed: %1"_s.arg(QString::fromUtf8(sqlite3_errmsg(to))));
    return true;
}

void checkpointInBackground(const QSqlDatabase& db)
{
    sqlite3* engine = handleOf(db);
    const char* path = sqlite3_db_filename(engine, "main");
    if (!path || !*path)
        return; // a database in memory has no log
    LogState& state = logStates()[engine];
    if (state.checkpointer)
        return;
    state.checkpointer = std::make_shared<LogCheckpointer>(QByteArray(path));
    // Replaces the engine's own checkpoint after a commit, which is a hook of the same kind.
    sqlite3_wal_hook(engine, afterLogCommit, state.checkpointer.get());
}

int backgroundCheckpoints(const QSqlDatabase& db)
{
    const auto checkpointer = logStates().value(handleOf(db)).checkpointer;
    return checkpointer ? checkpointer->done() : 0;
}

void useSingleFile(const QSqlDatabase& db)
{
    // The checkpointer's connection would keep the log open beside this one.
    stopCheckpointer(handleOf(db));
    QSqlQuery query = execOn(db, u"PRAGMA journal_mode = DELETE"_s);
    if (!query.next() || query.value(0).toString().compare(u"delete"_s, Qt::CaseInsensitive) != 0)
        throw DbError(u"%1 keeps its log beside it"_s.arg(db.databaseName()));
}

bool beginHoldingFile(const QSqlDatabase& db, std::chrono::milliseconds wait)
{
    sqlite3* engine = handleOf(db);
    int persist = 1;
    sqlite3_file_control(engine, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    sqlite3_busy_timeout(engine, int(std::min<qint64>(wait.count(), std::numeric_limits<int>::max())));
    QSqlQuery query(db);
    if (query.exec(u"BEGIN IMMEDIATE"_s))
        return true;
    if (Engine::sqlite().isConflict(query.lastError()))
        return false;
    throw DbError(u"The write lock of %1 cannot be taken: %2"_s.arg(db.databaseName(), query.lastError().text()));
}

QString checkIntegrity(const QSqlDatabase& db)
{
    QSqlQuery query = execOn(db, u"PRAGMA quick_check"_s);
    if (!query.next())
        return u"no answer from the check"_s;
    const QString first = query.value(0).toString();
    return first == u"ok"_s ? QString() : first;
}

namespace {

std::optional<qint64> fileForEachRow(const QSqlDatabase& db, const QString& statement, const QVariantList& values,
    const std::function<void(const RowView&)>& each)
{
    const QVariant handle = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return std::nullopt;
    // Every connection comes from the same driver: checked once.
    static const bool sameLibrary = [&db] {
        try {
            requireSameLibrary(db);
            return true;
        } catch (const DbError&) {
            return false;
        }
    }();
    if (!sameLibrary)
        return std::nullopt;
    Prepared prepared(db, statement);
    return prepared.forEach(values, each);
}

} // namespace

namespace {

class SqliteEngine final : public Engine
{
public:
    Kind kind() const override { return Kind::Sqlite; }
    QString driver() const override { return u"QSQLITE"_s; }
    QString connectOptions() const override
    {
        // Long enough to outlast another program's short write (a backup copy, a report reading the file).
        return u"QSQLITE_BUSY_TIMEOUT=5000"_s;
    }

    QString textType() const override { return u"TEXT COLLATE NOCASE"_s; }
    QString keyType() const override { return u"TEXT COLLATE NOCASE NOT NULL PRIMARY KEY"_s; }
    QString amountType() const override { return u"INTEGER"_s; }
    QString fractionType() const override { return u"REAL"_s; }
    QString countType() const override { return u"INTEGER"_s; }
    QString hashType() const override { return u"TEXT"_s; }
    CaseFold caseFold(const QSqlDatabase&) const override { return CaseFold::AsciiLetters; }
    QStringList prepareSchema() const override { return {}; }
    QString createDatabase(const QString&, const QString&) const override { return {}; }
    QString dropDatabase(const QString&) const override { return {}; }
    QStringList createRoles(const QString&, const Roles&) const override { return {}; }
    QString actAsOwner(const Roles&) const override { return {}; }
    QStringList grantClerk(const QString&, const Roles&, const QStringList&) const override { return {}; }
    bool isEmptyDatabase(const QSqlDatabase& db) const override
    {
        QSqlQuery query = execOn(db, u"SELECT count(*) FROM sqlite_master"_s);
        return query.next() && query.value(0).toInt() == 0;
    }

    QStringList appendOnly(const QString& table) const override
    {
        QStringList statements;
        for (const auto& [what, verb] : {std::pair{u"UPDATE"_s, u"diubah"_s}, std::pair{u"DELETE"_s, u"dihapus"_s}}) {
            statements.append(u"CREATE TRIGGER %1_tidak_%2 BEFORE %3 ON %1 BEGIN SELECT RAISE(ABORT, "
                              u"'%1 hanya boleh ditambah, tidak boleh %2'); END"_s.arg(table, verb, what));
        }
        return statements;
    }

    QStringList liftAppendOnly(const QString& table) const override
    {
        return {u"DROP TRIGGER IF EXISTS %1_tidak_diubah"_s.arg(table),
            u"DROP TRIGGER IF EXISTS %1_tidak_dihapus"_s.arg(table)};
    }

    // The write lock of the whole file at once, so that two copies of the program never both
    // read a balance and then both write it.
    QString beginTransaction() const override { return u"BEGIN IMMEDIATE"_s; }
    QString beginReading() const override { return u"BEGIN DEFERRED"_s; }
    // The write transaction holds the whole file already.
    QString lockRows() const override { return QString(); }
    // The text column's own collation decides a comparison with it.
    QString textValue() const override { return u"?"_s; }
    QString holdLock(bool) const override { return QString(); }
    // SQLITE_BUSY: the file's write lock stayed with other writers for the whole busy timeout.
    // A write transaction takes it at its begin, before it reads or writes anything, so the work
    // can start again as it is. Under many writers at once SQLite does not hand the lock over in
    // turn, and one of them can wait out the timeout.
    bool isConflict(const QSqlError& error) const override
    {
        constexpr int Busy = 5;
        bool number = false;
        const int code = error.nativeErrorCode().toInt(&number);
        return number && (code & 0xff) == Busy;
    }

    // In the file's header, where a backup file carries them and an older program reads them.
    int schemaVersion(const QSqlDatabase& db) const override { return pragma(db, u"user_version"_s); }
    void setSchemaVersion(const QSqlDatabase& db, int version) const override
    {
        execOn(db, u"PRAGMA user_version = %1"_s.arg(version));
    }
    int applicationId(const QSqlDatabase& db) const override { return pragma(db, u"application_id"_s); }
    void setApplicationId(const QSqlDatabase& db, int id) const override
    {
        execOn(db, u"PRAGMA application_id = %1"_s.arg(id));
    }

    bool isInTransaction(const QSqlDatabase& db) const override { return sqlite3_get_autocommit(handleOf(db)) == 0; }
    bool isReadOnly(const QSqlDatabase& db) const override { return isFileReadOnly(db); }
    void startUp(const QSqlDatabase& db, const QString& where) const override
    {
        // Without write-ahead logging a report reading the file blocks a save; the program still
        // works, so it only says so.
        if (!enableWriteAheadLog(db))
            qWarning().noquote() << "write-ahead logging is not in force for" << where;
        else
            checkpointInBackground(db);
    }

    QString relaxThisCommit() const override { return {}; }
    void setCommitDurability(const QSqlDatabase& db, Durability durability) const override
    {
        setFileDurability(db, durability);
    }
    Durability commitDurability(const QSqlDatabase& db) const override { return fileDurability(db); }
    void syncLog(const QSqlDatabase& db) const override { engine::syncLog(handleOf(db)); }
    void forgetConnection(const QSqlDatabase& db) const override { forgetFile(db); }

    // Each of the engine's statements steps on its own.
    bool streamsForwardOnlyReads() const override { return false; }

    std::optional<qint64> forEachRow(const QSqlDatabase& db, const QString& statement, const QVariantList& values,
        const std::function<void(const RowView&)>& each) const override
    {
        return fileForEachRow(db, statement, values, each);
    }
};

} // namespace

const Engine& Engine::sqlite()
{
    static const SqliteEngine engine;
    return engine;
}

} // namespace pg::db::engine
