#include "db/Engine.h"

#include "db/DbError.h"
#include "db/RowReader.h"
#include "db/Sql.h"
#include "db/Transaction.h"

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

// The current row of a statement stepped through the engine's own interface.
class SqliteRow final : public RowView
{
public:
    explicit SqliteRow(sqlite3_stmt* statement)
        : m_statement(statement)
        , m_columns(sqlite3_column_count(statement))
    { }

    int columnCount() const override { return m_columns; }
    bool isNull(int column) const override { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    QByteArrayView utf8(int column) const override
    {
        // Text first, then its length, as the engine asks: the length is of the converted value.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return QByteArrayView(text, text ? sqlite3_column_bytes(m_statement, column) : 0);
    }
    qint64 integer(int column) const override { return sqlite3_column_int64(m_statement, column); }
    // As Qt's SQLite driver converts a column: by the value's storage class, NULL as a null text,
    // a number with a fraction as a double.
    QVariant value(int column) const override
    {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return qlonglong(sqlite3_column_int64(m_statement, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_statement, column);
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, column)),
                sqlite3_column_bytes(m_statement, column));
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        default: {
            const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(m_statement, column));
            return QString(reinterpret_cast<const QChar*>(text), sqlite3_column_bytes16(m_statement, column) / 2);
        }
        }
    }

private:
    sqlite3_stmt* m_statement;
    int m_columns;
};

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

// Where the ? marks of a statement are, outside its quoted texts and names.
QList<qsizetype> markPositions(const QString& statement)
{
    QList<qsizetype> marks;
    QChar quote;
    for (qsizetype i = 0; i < statement.size(); ++i) {
        const QChar c = statement[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            marks.append(i);
        }
    }
    return marks;
}

int countMarks(const QString& statement)
{
    return int(markPositions(statement).size());
}

} // namespace

namespace {

// The connection's libpq handle.
PGconn* pgHandleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver names libpq's connection by its struct.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        throw DbError(u"Connection %1 has no PostgreSQL handle (%2)"_s.arg(
            db.connectionName(), QString::fromLatin1(handle.typeName())));
    PGconn* connection = *static_cast<PGconn* const*>(handle.constData());
    if (!connection)
        throw DbError(u"Connection %1 is not open"_s.arg(db.connectionName()));
    return connection;
}

// A value of a statement on the server as libpq sends it: its text, which the server reads in the
// type of the parameter (the column it meets), or NULL.
struct ServerValue
{
    QByteArray text;
    bool null = false;
};

// The text of a bound value, in the form the server reads for the parameter's type: numbers in
// their decimal form (a real number the shortest that reads back the same), a date as ISO
// 8601, bytes in the hex form of bytea. A null text binds as the empty text, as exec() binds it;
// an empty QVariant, or a date or time that is none, as NULL.
ServerValue serverValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return {{}, true};
    case QMetaType::QString:
        return {static_cast<const QString*>(value.constData())->toUtf8(), false};
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return {QByteArray::number(value.toLongLong()), false};
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return {QByteArray::number(value.toULongLong()), false};
    case QMetaType::Bool:
        return {value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false"), false};
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (std::isnan(number))
            return {QByteArrayLiteral("NaN"), false};
        if (std::isinf(number))
            return {number < 0 ? QByteArrayLiteral("-Infinity") : QByteArrayLiteral("Infinity"), false};
        return {QByteArray::number(number, 'g', QLocale::FloatingPointShortest), false};
    }
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        if (!date.isValid())
            return {{}, true};
        return {date.toString(Qt::ISODate).toLatin1(), false};
    }
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        if (!time.isValid())
            return {{}, true};
        return {time.toString(Qt::ISODateWithMs).toLatin1(), false};
    }
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        if (!moment.isValid())
            return {{}, true};
        return {moment.toString(Qt::ISODateWithMs).toLatin1(), false};
    }
    case QMetaType::QByteArray:
        return {QByteArrayLiteral("\\x") + static_cast<const QByteArray*>(value.constData())->toHex(), false};
    default:
        return {value.toString().toUtf8(), false};
    }
}

// The type numbers of the server's built-in types a column of a row can have (pg_type.oid).
namespace oid {
constexpr Oid Bool = 16;
constexpr Oid Bytea = 17;
constexpr Oid Int8 = 20;
constexpr Oid Int2 = 21;
constexpr Oid Regproc = 24;
constexpr Oid Int4 = 23;
constexpr Oid Oid_ = 26;
constexpr Oid Xid = 28;
constexpr Oid Cid = 29;
constexpr Oid Float4 = 700;
constexpr Oid Float8 = 701;
constexpr Oid Date = 1082;
constexpr Oid Time = 1083;
constexpr Oid Timestamp = 1114;
constexpr Oid TimestampTz = 1184;
constexpr Oid TimeTz = 1266;
constexpr Oid Numeric = 1700;
} // namespace oid

// The current row of a server's result, its values as Qt's driver gives them (QSqlQuery::value):
// the same type for each type of column, so that code reading a row either way reads the same.
class ServerRow final : public RowView
{
public:
    explicit ServerRow(const PGresult* result)
        : m_result(result)
        , m_columns(PQnfields(result))
        , m_cells(m_columns)
    { }

    void setRow(int row) { m_row = row; }

    int columnCount() const override { return m_columns; }
    bool isNull(int column) const override { return PQgetisnull(m_result, m_row, column) != 0; }
    QByteArrayView utf8(int column) const override
    {
        // Text and whole numbers as the server wrote them; anything else (and NULL, which Qt's
        // driver gives as its type's empty value) as the driver's value turns into text.
        if (!isNull(column) && isPlain(PQftype(m_result, column)))
            return QByteArrayView(raw(column), PQgetlength(m_result, m_row, column));
        QByteArray& cell = m_cells[column];
        cell = utf8Of(value(column));
        return cell;
    }
    qint64 integer(int column) const override
    {
        if (isNull(column))
            return 0;
        switch (PQftype(m_result, column)) {
        case oid::Int8:
        case oid::Int2:
        case oid::Int4:
            return std::strtoll(raw(column), nullptr, 10);
        default:
            return value(column).toLongLong();
        }
    }
    QVariant value(int column) const override
    {
        const Oid type = PQftype(m_result, column);
        const QMetaType kind = metaTypeOf(type);
        if (isNull(column))
            return QVariant(kind);
        const char* text = raw(column);
        const int length = PQgetlength(m_result, m_row, column);
        switch (kind.id()) {
        case QMetaType::LongLong:
            // Qt's driver gives a number of 0 and above as unsigned.
            if (text[0] == '-')
                return qlonglong(std::strtoll(text, nullptr, 10));
            return qulonglong(std::strtoull(text, nullptr, 10));
        case QMetaType::Int:
            return int(std::strtol(text, nullptr, 10));
        case QMetaType::Double:
            return realOf(text);
        case QMetaType::Bool:
            return text[0] == 't';
        case QMetaType::QDate:
            return QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate);
        case QMetaType::QTime:
            return QTime::fromString(QString::fromLatin1(text, length), Qt::ISODate);
        case QMetaType::QDateTime:
            return QDateTime::fromString(QString::fromLatin1(text, length), Qt::ISODate);
        case QMetaType::QByteArray: {
            size_t size = 0;
            unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
            const QByteArray copy(reinterpret_cast<const char*>(bytes), qsizetype(size));
            PQfreemem(bytes);
            return copy;
        }
        default:
            return QString::fromUtf8(text, length);
        }
    }

private:
    const char* raw(int column) const { return PQgetvalue(m_result, m_row, column); }

    static bool isPlain(Oid type)
    {
        const int kind = metaTypeOf(type).id();
        return kind == QMetaType::QString || kind == QMetaType::LongLong || kind == QMetaType::Int;
    }

    static QMetaType metaTypeOf(Oid type)
    {
        switch (type) {
        case oid::Bool:
            return QMetaType::fromType<bool>();
        case oid::Int8:
            return QMetaType::fromType<qlonglong>();
        case oid::Int2:
        case oid::Int4:
        case oid::Regproc:
        case oid::Oid_:
        case oid::Xid:
        case oid::Cid:
            return QMetaType::fromType<int>();
        case oid::Float4:
        case oid::Float8:
        case oid::Numeric:
            return QMetaType::fromType<double>();
        case oid::Date:
            return QMetaType::fromType<QDate>();
        case oid::Time:
        case oid::TimeTz:
            return QMetaType::fromType<QTime>();
        case oid::Timestamp:
        case oid::TimestampTz:
            return QMetaType::fromType<QDateTime>();
        case oid::Bytea:
            return QMetaType::fromType<QByteArray>();
        default:
            return QMetaType::fromType<QString>();
        }
    }

    static double realOf(const char* text)
    {
        if (qstrcmp(text, "Infinity") == 0)
            return qInf();
        if (qstrcmp(text, "-Infinity") == 0)
            return -qInf();
        if (qstrcmp(text, "NaN") == 0)
            return qQNaN();
        return std::strtod(text, nullptr);
    }

    const PGresult* m_result;
    int m_row = 0;
    int m_columns;
    mutable QList<QByteArray> m_cells;
};

} // namespace

// A statement on the server through libpq, on the connection of the Qt driver: prepared once
// under a name of its own, then run with its values sent as text beside it, so that neither the
// driver's binding (a placeholder name and a quoted literal built for every value) nor the
// server's parsing of those literals is paid on every run. The driver's own statements on the
// connection are left alone: libpq takes what is left of an earlier result before it sends.
class Prepared::Query
{
public:
    // How often the statement runs.
    enum class Runs
    {
        // Again and again: prepared under a name of its own, and from then on only its values
        // travel.
        Often,
        // Once (a read whose text holds as many marks as it has keys): sent with its values in one
        // round trip as the server's unnamed statement, where preparing it and letting it go
        // again would take two round trips more.
        Once,
    };

    Query(const QSqlDatabase& db, const QString& statement, Runs runs = Runs::Often)
        : m_driver(db.driver())
        , m_conn(pgHandleOf(db))
        , m_text(statement)
        , m_values(size_t(countMarks(statement)))
    {
        // A statement without values may be one the server does not prepare (a savepoint); one
        // that reads or writes rows is prepared all the same, so that a missing table or column is
        // refused here, as the file engine refuses it.
        m_prepared = !m_values.empty() || readsOrWritesRows(statement);
        if (!m_prepared)
            return;
        if (runs == Runs::Once) {
            m_once = numbered(statement);
            return;
        }
        static std::atomic<quint64> counter = 0;
        m_name = "penggajian_" + QByteArray::number(++counter);
        PGresult* prepared = PQprepare(m_conn, m_name.constData(), numbered(statement).constData(), 0, nullptr);
        const ExecStatusType status = PQresultStatus(prepared);
        if (status != PGRES_COMMAND_OK) {
            m_name.clear();
            fail(prepared);
        }
        PQclear(prepared);
    }

    ~Query()
    {
        clear();
        // The statement lives as long as the server's session: it goes with the connection, or
        // here while the connection that prepared it is still open.
        if (!m_name.isEmpty() && m_driver && m_driver->isOpen() && handleIsStill())
            PQclear(PQexec(m_conn, QByteArray("DEALLOCATE " + m_name).constData()));
    }

    int parameterCount() const { return int(m_values.size()); }
    ServerValue& slot(int at)
    {
        if (at < 1 || size_t(at) > m_values.size())
            throw DbError(u"No parameter %1 in\n[%2]"_s.arg(QString::number(at), m_text));
        return m_values[size_t(at - 1)];
    }
    void bind(int at, const QVariant& value)
    {
        ServerValue& bound = slot(at);
        bound = serverValue(value);
    }
    void bindText(int at, QByteArray text)
    {
        ServerValue& bound = slot(at);
        bound.text = std::move(text);
        bound.null = false;
    }
    void bindAll(const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            bind(i + 1, values.at(i));
    }
    // Runs the statement with the values bound; the result stays until the next run or clear().
    const PGresult* run()
    {
        clear();
        if (!m_prepared) {
            m_result = PQexec(m_conn, m_text.toUtf8().constData());
        } else {
            m_pointers.resize(m_values.size());
            for (size_t i = 0; i < m_values.size(); ++i)
                m_pointers[i] = m_values[i].null ? nullptr : m_values[i].text.constData();
            m_result = m_name.isEmpty() ? PQexecParams(m_conn, m_once.constData(), int(m_pointers.size()), nullptr,
                           m_pointers.data(), nullptr, nullptr, 0)
                                        : PQexecPrepared(m_conn, m_name.constData(), int(m_pointers.size()),
                                            m_pointers.data(), nullptr, nullptr, 0);
        }
        const ExecStatusType status = PQresultStatus(m_result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            PGresult* failed = m_result;
            m_result = nullptr;
            fail(failed);
        }
        return m_result;
    }
    int write()
    {
        run();
        const int changed = QByteArray(PQcmdTuples(m_result)).toInt();
        clear();
        return changed;
    }
    void clear()
    {
        PQclear(m_result);
        m_result = nullptr;
    }

private:
    [[noreturn]] void fail(PGresult* result)
    {
        const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        QString message = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(m_conn));
        if (message.isEmpty())
            message = QString::fromUtf8(PQerrorMessage(m_conn));
        PQclear(result);
        const QSqlError error(
            QString(), message.trimmed(), QSqlError::StatementError, state ? QString::fromLatin1(state) : QString());
        // Only the server's statements come here.
        throwFailure(Engine::postgres(), error, u"%1\n[%2]"_s.arg(error.text(), m_text));
    }

    bool handleIsStill() const
    {
        const QVariant handle = m_driver->handle();
        return handle.isValid() && *static_cast<PGconn* const*>(handle.constData()) == m_conn;
    }

    // ? as the program writes a parameter, $1, $2, ... as the server takes it, the marks being
    // those countMarks counts.
    static QByteArray numbered(const QString& statement)
    {
        QString text;
        text.reserve(statement.size() + statement.size() / 4);
        qsizetype from = 0;
        int number = 0;
        for (const qsizetype mark : markPositions(statement)) {
            text += QStringView(statement).sliced(from, mark - from);
            text += u'$' + QString::number(++number);
            from = mark + 1;
        }
        text += QStringView(statement).sliced(from);
        return text.toUtf8();
    }

    // The statements the server prepares: those that read or write rows.
    static bool readsOrWritesRows(const QString& statement)
    {
        static const QRegularExpression RowStatement(
            u"^\\s*\\(*\\s*(SELECT|INSERT|UPDATE|DELETE|WITH|VALUES)\\b"_s, QRegularExpression::CaseInsensitiveOption);
        return RowStatement.match(statement).hasMatch();
    }

    QPointer<QSqlDriver> m_driver;
    PGconn* m_conn;
    QString m_text;
    QByteArray m_name;
    // The text of a statement that runs once, as the server takes it.
    QByteArray m_once;
    std::vector<ServerValue> m_values;
    std::vector<const char*> m_pointers;
    PGresult* m_result = nullptr;
    bool m_prepared = false;
};

Prepared::Prepared(const QSqlDatabase& db, const QString& statement, Runs runs)
    : m_text(statement)
{
    if (db.isOpen() && Engine::of(db).kind() != Engine::Kind::Sqlite) {
        m_query = std::make_unique<Query>(db, statement, runs == Runs::Once ? Query::Runs::Once : Query::Runs::Often);
        return;
    }
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!db.isOpen() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(u"No open database for the statement\n[%1]"_s.arg(statement));
    m_db = *static_cast<sqlite3* const*>(handle.constData());
    if (sqlite3_prepare_v2(m_db, statement.toUtf8().constData(), -1, &m_stmt, nullptr) != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw DbError(u"%1\n[%2]"_s.arg(why, statement));
    }
}

Prepared::~Prepared()
{
    sqlite3_finalize(m_stmt);
}

void Prepared::letGoOfHeldBytes() const
{
    if (!m_held)
        return;
    sqlite3_clear_bindings(m_stmt);
    m_held = false;
}

void Prepared::fail() const
{
    const QString why = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(m_stmt);
    letGoOfHeldBytes();
    throw DbError(u"%1\n[%2]"_s.arg(why, m_text));
}

void Prepared::bindValue(int at, const QVariant& value)
{
    if (m_query)
        return m_query->bind(at, value);
    int rc = SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        rc = sqlite3_bind_null(m_stmt, at);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Bool:
        rc = sqlite3_bind_int64(m_stmt, at, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        rc = sqlite3_bind_double(m_stmt, at, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        rc = sqlite3_bind_blob(m_stmt, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QString:
        bindText(at, *static_cast<const QString*>(value.constData()));
        return;
    default:
        // Anything else as its text.
        {
            const QString text = value.toString();
            bindText(at, text);
            return;
        }
    }
    if (rc != SQLITE_OK)
        fail();
}

void Prepared::bindInteger(int at, qint64 value)
{
    if (m_query)
        return m_query->bindText(at, QByteArray::number(value));
    if (sqlite3_bind_int64(m_stmt, at, value) != SQLITE_OK)
        fail();
}

void Prepared::bindReal(int at, double value)
{
    if (m_query)
        return m_query->bind(at, value);
    if (sqlite3_bind_double(m_stmt, at, value) != SQLITE_OK)
        fail();
}

void Prepared::bindText(int at, QStringView text)
{
    if (m_query)
        return m_query->bindText(at, text.toUtf8());
    // A short text of ASCII (a code, a name, a month) is handed over as the UTF-8 the engine keeps,
    // which spares the engine its own conversion when the row is stored: an import binds five for
    // each of thousands of lines. Any other goes as UTF-16, converted by the engine.
    constexpr qsizetype ShortText = 128;
    if (!text.isEmpty() && text.size() <= ShortText) {
        std::array<char, ShortText> bytes;
        bool ascii = true;
        for (qsizetype i = 0; i < text.size() && ascii; ++i) {
            const char16_t c = text[i].unicode();
            ascii = c < 0x80;
            bytes[size_t(i)] = char(c);
        }
        if (ascii) {
            if (sqlite3_bind_text(m_stmt, at, bytes.data(), int(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
                fail();
            return;
        }
    }
    // A null text as the empty text, as exec() binds it: no data at all would bind NULL.
    static const char16_t empty[] = u"";
    const void* data = text.isEmpty() ? static_cast<const void*>(empty) : text.utf16();
    if (sqlite3_bind_text16(m_stmt, at, data, int(text.size() * 2), SQLITE_TRANSIENT) != SQLITE_OK)
        fail();
}

void Prepared::bindUtf8(int at, QByteArrayView text)
{
    if (m_query)
        return m_query->bindText(at, text.toByteArray());
    // Empty, and never a null pointer, which would bind NULL.
    const char* data = text.isEmpty() ? "" : text.data();
    if (sqlite3_bind_text(m_stmt, at, data, int(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail();
}

void Prepared::bindUtf8Held(int at, QByteArrayView text)
{
    if (m_query)
        return m_query->bindText(at, text.toByteArray());
    const char* data = text.isEmpty() ? "" : text.data();
    m_held = true;
    if (sqlite3_bind_text(m_stmt, at, data, int(text.size()), SQLITE_STATIC) != SQLITE_OK)
        fail();
}

bool Prepared::start(const QVariantList& values)
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    for (int i = 0; i < values.size(); ++i)
        bindValue(i + 1, values.at(i));
    return step();
}

bool Prepared::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail();
    return false;
}

int Prepared::write(const QVariantList& values)
{
    if (m_query) {
        m_query->bindAll(values);
        return m_query->write();
    }
    return finishWrite(start(values));
}

int Prepared::run()
{
    if (m_query)
        return m_query->write();
    return finishWrite(step());
}

int Prepared::finishWrite(bool gaveRow)
{
    if (gaveRow) {
        // A write gives no rows; should a statement give some, they are passed over.
        int rc = SQLITE_ROW;
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_DONE)
            fail();
    }
    const int changed = sqlite3_changes(m_db);
    sqlite3_reset(m_stmt);
    letGoOfHeldBytes();
    return changed;
}

bool Prepared::hasRow(const QVariantList& values)
{
    if (m_query) {
        m_query->bindAll(values);
        const bool found = PQntuples(m_query->run()) > 0;
        m_query->clear();
        return found;
    }
    const bool found = start(values);
    // Let go at once: a statement left in the middle of its rows keeps its read open.
    sqlite3_reset(m_stmt);
    return found;
}

std::optional<QVariant> Prepared::firstValue(const QVariantList& values)
{
    if (m_query) {
        m_query->bindAll(values);
        const PGresult* result = m_query->run();
        const auto done = qScopeGuard([this] { m_query->clear(); });
        if (PQntuples(result) == 0 || PQnfields(result) == 0)
            return std::nullopt;
        ServerRow row(result);
        return row.value(0);
    }
    if (!start(values)) {
        sqlite3_reset(m_stmt);
        return std::nullopt;
    }
    QVariant value;
    switch (sqlite3_column_type(m_stmt, 0)) {
    case SQLITE_INTEGER:
        value = qlonglong(sqlite3_column_int64(m_stmt, 0));
        break;
    case SQLITE_FLOAT:
        value = sqlite3_column_double(m_stmt, 0);
        break;
    case SQLITE_BLOB:
        value = QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, 0)), sqlite3_column_bytes(m_stmt, 0));
        break;
    case SQLITE_TEXT:
        value = QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, 0)), sqlite3_column_bytes(m_stmt, 0));
        break;
    default:
        break;
    }
    sqlite3_reset(m_stmt);
    return value;
}

int Prepared::parameterCount() const
{
    if (m_query)
        return m_query->parameterCount();
    return sqlite3_bind_parameter_count(m_stmt);
}

qint64 Prepared::forEach(const QVariantList& values, const std::function<void(const RowView&)>& each)
{
    if (m_query) {
        if (m_query->parameterCount() != values.size()) {
            throw DbError(u"%1 values for the %2 parameters of\n[%3]"_s.arg(
                QString::number(values.size()), QString::number(m_query->parameterCount()), m_text));
        }
        m_query->bindAll(values);
        const PGresult* result = m_query->run();
        const auto done = qScopeGuard([this] { m_query->clear(); });
        // The rows are all here: `each` may run statements of its own on the connection.
        ServerRow row(result);
        const int rows = PQntuples(result);
        for (int i = 0; i < rows; ++i) {
            row.setRow(i);
            each(row);
        }
        return rows;
    }
    // A value missing would bind as NULL and quietly select nothing.
    if (sqlite3_bind_parameter_count(m_stmt) != values.size()) {
        throw DbError(u"%1 values for the %2 parameters of\n[%3]"_s.arg(
            QString::number(values.size()), QString::number(sqlite3_bind_parameter_count(m_stmt)), m_text));
    }
    qint64 count = 0;
    if (start(values)) {
        // Let go however the rows end: a statement left in the middle of its rows keeps its read open.
        struct Reset
        {
            sqlite3_stmt* statement;
            ~Reset() { sqlite3_reset(statement); }
        } reset{m_stmt};
        const SqliteRow row(m_stmt);
        int rc = SQLITE_ROW;
        while (rc == SQLITE_ROW) {
            each(row);
            ++count;
            rc = sqlite3_step(m_stmt);
        }
        if (rc != SQLITE_DONE)
            fail();
    }
    sqlite3_reset(m_stmt);
    return count;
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

// The schema version and mark of a server database, in a table of one row.
const QString MarkTable = u"Skema"_s;

// How long syncLog waits for the server's log writer, which takes the log to the disk at least
// every wal_writer_delay (at most ten seconds).
constexpr std::chrono::seconds ServerLogWait{30};

class PostgresEngine final : public Engine
{
public:
    Kind kind() const override { return Kind::Postgres; }
    QString driver() const override { return u"QPSQL"_s; }
    QString connectOptions() const override { return u"connect_timeout=10;application_name=penggajian"_s; }

    // citext compares and sorts without regard to case like SQLite's NOCASE, so the same plain
    // "NIP = ?" finds a row typed in other letters and uses the column's own index; a lower()
    // expression index would need every statement to be written with lower() on both sides.
    QString textType() const override { return u"CITEXT"_s; }
    QString keyType() const override { return u"CITEXT NOT NULL PRIMARY KEY"_s; }
    // Amounts beyond two milliard rupiah are ordinary.
    QString amountType() const override { return u"BIGINT"_s; }
    // REAL is a single-precision number on PostgreSQL.
    QString fractionType() const override { return u"DOUBLE PRECISION"_s; }
    QString countType() const override { return u"BIGINT"_s; }
    QString hashType() const override { return u"TEXT"_s; }
    // citext compares the lower() of both sides, which folds what the database's character type
    // (LC_CTYPE) takes for letters: every letter under a UTF-8 one, the ASCII ones under "C".
    CaseFold caseFold(const QSqlDatabase& db) const override
    {
        QSqlQuery query = execOn(db, u"SELECT lower(CAST(? AS TEXT)) = CAST(? AS TEXT)"_s, {u"\u00C9"_s, u"\u00E9"_s});
        return query.next() && query.value(0).toBool() ? CaseFold::AllLetters : CaseFold::AsciiLetters;
    }
    // citext is a trusted extension: the database's owner may create it without a superuser.
    QStringList prepareSchema() const override { return {u"CREATE EXTENSION IF NOT EXISTS citext"_s}; }
    QString createDatabase(const QString& name, const QString& copyOf) const override
    {
        if (!copyOf.isEmpty())
            return u"CREATE DATABASE %1 TEMPLATE %2"_s.arg(databaseName(name), databaseName(copyOf));
        return u"CREATE DATABASE %1 ENCODING 'UTF8'"_s.arg(databaseName(name));
    }
    QString dropDatabase(const QString& name) const override
    {
        return u"DROP DATABASE IF EXISTS %1"_s.arg(databaseName(name));
    }
    QStringList createRoles(const QString& database, const Roles& roles) const override
    {
        const auto unlessThere = [](const QString& role, const QString& make) {
            // The name was checked to be letters, digits and _; pg_roles holds it as quoted.
            return u"DO $body$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN %2; "
                   u"END IF; END $body$"_s.arg(role, make);
        };
        return {
            unlessThere(roles.owner, u"CREATE ROLE %1 NOLOGIN"_s.arg(databaseName(roles.owner))),
            unlessThere(roles.clerk, u"CREATE ROLE %1 LOGIN"_s.arg(databaseName(roles.clerk))),
            u"ALTER DATABASE %1 OWNER TO %2"_s.arg(databaseName(database), databaseName(roles.owner)),
        };
    }
    QString actAsOwner(const Roles& roles) const override
    {
        return u"SET LOCAL ROLE %1"_s.arg(databaseName(roles.owner));
    }
    QStringList grantClerk(const QString& database, const Roles& roles, const QStringList& appendOnly) const override
    {
        const QString owner = databaseName(roles.owner);
        const QString clerk = databaseName(roles.clerk);
        QStringList statements{
            u"REVOKE ALL ON DATABASE %1 FROM PUBLIC"_s.arg(databaseName(database)),
            u"GRANT CONNECT, TEMPORARY ON DATABASE %1 TO %2"_s.arg(databaseName(database), clerk),
            u"GRANT USAGE ON SCHEMA public TO %1"_s.arg(clerk),
            u"GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1"_s.arg(clerk),
            u"GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO %1"_s.arg(clerk),
            // The tables and sequences of later upgrades, which the owner makes.
            u"ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA public GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO %2"_s
                .arg(owner, clerk),
            u"ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA public GRANT USAGE, SELECT ON SEQUENCES TO %2"_s.arg(
                owner, clerk),
        };
        for (const QString& table : appendOnly)
            statements << u"REVOKE UPDATE, DELETE, TRUNCATE, TRIGGER ON %1 FROM %2"_s.arg(table, clerk);
        return statements;
    }
    bool isEmptyDatabase(const QSqlDatabase& db) const override
    {
        QSqlQuery query
            = execOn(db, u"SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema()"_s);
        return query.next() && query.value(0).toInt() == 0;
    }

    QStringList appendOnly(const QString& table) const override
    {
        const QString function = table + u"_hanya_ditambah"_s;
        return {
            u"CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN RAISE EXCEPTION "
            u"'%2 hanya boleh ditambah, tidak boleh %', CASE TG_OP WHEN 'DELETE' THEN 'dihapus' "
            u"WHEN 'TRUNCATE' THEN 'dihapus' ELSE 'diubah' END; END $body$"_s.arg(function, table),
            u"CREATE TRIGGER %1_tidak_diubah BEFORE UPDATE OR DELETE ON %1 FOR EACH ROW EXECUTE FUNCTION %2()"_s.arg(
                table, function),
            u"CREATE TRIGGER %1_tidak_dihapus BEFORE TRUNCATE ON %1 FOR EACH STATEMENT EXECUTE FUNCTION %2()"_s.arg(
                table, function),
        };
    }

    QStringList liftAppendOnly(const QString& table) const override
    {
        return {u"DROP TRIGGER IF EXISTS %1_tidak_diubah ON %1"_s.arg(table),
            u"DROP TRIGGER IF EXISTS %1_tidak_dihapus ON %1"_s.arg(table)};
    }

    // Read committed: a read-decide-write locks the rows it decides from (lockRows) and holds
    // them to its commit.
    QString beginTransaction() const override { return u"BEGIN ISOLATION LEVEL READ COMMITTED"_s; }
    QString beginReading() const override { return u"BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"_s; }
    QString lockRows() const override { return u" FOR UPDATE"_s; }
    // An untyped value is text, which compares with letter case and wins over the column's type.
    QString textValue() const override { return u"CAST(? AS CITEXT)"_s; }
    // An advisory lock of the transaction, released by its commit or rollback.
    QString holdLock(bool shared) const override
    {
        return shared ? u"SELECT pg_advisory_xact_lock_shared(?)"_s : u"SELECT pg_advisory_xact_lock(?)"_s;
    }
    // deadlock_detected, serialization_failure.
    bool isConflict(const QSqlError& error) const override
    {
        const QString state = error.nativeErrorCode();
        return state == u"40P01"_s || state == u"40001"_s;
    }

    int schemaVersion(const QSqlDatabase& db) const override { return mark(db, u"Versi"_s); }
    void setSchemaVersion(const QSqlDatabase& db, int version) const override { setMark(db, u"Versi"_s, version); }
    int applicationId(const QSqlDatabase& db) const override { return mark(db, u"ApplicationId"_s); }
    void setApplicationId(const QSqlDatabase& db, int id) const override { setMark(db, u"ApplicationId"_s, id); }

    bool isInTransaction(const QSqlDatabase& db) const override
    {
        switch (PQtransactionStatus(pgHandleOf(db))) {
        case PQTRANS_INTRANS:
        case PQTRANS_INERROR:
            return true;
        case PQTRANS_ACTIVE:
            // The driver leaves the end of a statement's results unread until the next one (a COMMIT
            // among them): the connection then says a command is in progress, in or out of a
            // transaction. The program's own count of the transactions it opened tells which.
            return Transaction::isOpen(db.connectionName());
        default:
            return false;
        }
    }
    bool isReadOnly(const QSqlDatabase& db) const override
    {
        QSqlQuery query = execOn(db,
            u"SELECT current_setting('transaction_read_only') = 'on' OR NOT has_table_privilege('gaji', 'INSERT')"_s);
        return query.next() && query.value(0).toBool();
    }
    void startUp(const QSqlDatabase&, const QString&) const override { }

    // A relaxed commit does not wait for the server's log to reach its disk; a crash of the
    // server can take back the last of them, each whole.
    void setCommitDurability(const QSqlDatabase& db, Durability durability) const override
    {
        execOn(db,
            durability == Durability::Durable ? u"SET synchronous_commit = on"_s : u"SET synchronous_commit = off"_s);
        durabilities().insert(db.connectionName(), durability);
    }
    Durability commitDurability(const QSqlDatabase& db) const override
    {
        return durabilities().value(db.connectionName(), Durability::Durable);
    }
    void syncLog(const QSqlDatabase& db) const override
    {
        if (isInTransaction(db))
            throw DbError(u"The log is synced between transactions only"_s);
        // Every commit made so far lies in the server's log before the position it has reached
        // now; the server's log writer takes a relaxed commit to the disk within wal_writer_delay.
        // A durable commit of a transaction that wrote no row does not wait for the log at all,
        // not even one that took a transaction number, so the flush is waited for instead.
        QSqlQuery reached = execOn(db, u"SELECT CAST(pg_current_wal_insert_lsn() AS TEXT)"_s);
        if (!reached.next())
            throw DbError(u"The server did not say how far its log has come"_s);
        const QString position = reached.value(0).toString();
        const auto deadline = std::chrono::steady_clock::now() + ServerLogWait;
        for (unsigned long pause = 1;; pause = std::min<unsigned long>(pause * 2, 50)) {
            QSqlQuery flushed
                = execOn(db, u"SELECT pg_current_wal_flush_lsn() >= CAST(? AS pg_lsn)"_s, {QVariant(position)});
            if (flushed.next() && flushed.value(0).toBool())
                return;
            if (std::chrono::steady_clock::now() > deadline)
                throw DbError(u"The server's log did not reach its disk up to %1"_s.arg(position));
            QThread::msleep(pause);
        }
    }
    void forgetConnection(const QSqlDatabase& db) const override { durabilities().remove(db.connectionName()); }

    // Qt's driver reads a forward-only query in libpq's single-row mode, and the connection runs
    // one query at a time.
    bool streamsForwardOnlyReads() const override { return true; }

    // In one round trip with its values; values it has no parameter for are refused as the file
    // engine refuses them.
    std::optional<qint64> forEachRow(const QSqlDatabase& db, const QString& statement, const QVariantList& values,
        const std::function<void(const RowView&)>& each) const override
    {
        Prepared prepared(db, statement, Prepared::Runs::Once);
        return prepared.forEach(values, each);
    }

private:
    // Taken as written (letter case too), as libpq names it when it connects.
    static QString databaseName(const QString& name)
    {
        static const QRegularExpression Plain(u"^[A-Za-z0-9_]+$"_s);
        if (!Plain.match(name).hasMatch())
            throw DbError(u"\"%1\" is no database name of letters, digits and _"_s.arg(name));
        return u'"' + name + u'"';
    }

    static QHash<QString, Durability>& durabilities()
    {
        static QHash<QString, Durability> byConnection;
        return byConnection;
    }

    static bool hasMarkTable(const QSqlDatabase& db)
    {
        QSqlQuery query = execOn(db,
            u"SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() AND table_name = ?"_s,
            {MarkTable.toLower()});
        return query.next();
    }

    static int mark(const QSqlDatabase& db, const QString& column)
    {
        if (!hasMarkTable(db))
            throw DbError(u"The database has no table %1"_s.arg(MarkTable));
        QSqlQuery query = execOn(db, u"SELECT %1 FROM %2"_s.arg(column, MarkTable));
        return query.next() ? query.value(0).toInt() : 0;
    }

    static void setMark(const QSqlDatabase& db, const QString& column, int value)
    {
        if (!hasMarkTable(db)) {
            execOn(db, u"CREATE TABLE %1 (ApplicationId INTEGER NOT NULL, Versi INTEGER NOT NULL)"_s.arg(MarkTable));
            execOn(db, u"INSERT INTO %1 (ApplicationId, Versi) VALUES (0, 0)"_s.arg(MarkTable));
        }
        execOn(db, u"UPDATE %1 SET %2 = ?"_s.arg(MarkTable, column), {value});
    }
};

} // namespace

const Engine& Engine::sqlite()
{
    static const SqliteEngine engine;
    return engine;
}

const Engine& Engine::postgres()
{
    static const PostgresEngine engine;
    return engine;
}

const Engine& Engine::of(const QSqlDatabase& db)
{
    const QString driver = db.driverName();
    if (driver == sqlite().driver())
        return sqlite();
    if (driver == postgres().driver())
        return postgres();
    throw DbError(u"No database engine for the driver \"%1\""_s.arg(driver));
}

void holdLock(const QSqlDatabase& db, NamedLock lock, bool shared)
{
    const QString statement = Engine::of(db).holdLock(shared);
    // Kept prepared for the connection: every write of money takes these locks, a mass run once
    // for each window of its lines.
    if (!statement.isEmpty())
        changeOn(db, statement, {qlonglong(lock)});
}

void throwFailure(const Engine& engine, const QSqlError& error, const QString& text)
{
    if (engine.isConflict(error))
        throw Conflict(text);
    throw DbError(text);
}

void throwFailure(const QSqlDatabase& db, const QSqlError& error, const QString& text)
{
    for (const Engine* engine : {&Engine::sqlite(), &Engine::postgres()}) {
        if (db.driverName() == engine->driver())
            throwFailure(*engine, error, text);
    }
    throw DbError(text);
}

QString Engine::unlessKeyTaken() const
{
    return u" ON CONFLICT DO NOTHING"_s;
}

QString Engine::updateFromValues(
    const QString& table, const QString& key, const QStringList& columns, qsizetype rows) const
{
    QString row = u'(' + textValue();
    QStringList sets;
    for (qsizetype column = 0; column < columns.size(); ++column) {
        row += u", CAST(? AS BIGINT)"_s;
        sets.append(columns.at(column) + u" = v.column"_s + QString::number(column + 2));
    }
    row += u')';
    QStringList tuples;
    tuples.fill(row, rows);
    return u"UPDATE %1 SET %2 FROM (VALUES %3) AS v WHERE %1.%4 = v.column1"_s.arg(
        table, sets.join(u", "_s), tuples.join(u", "_s), key);
}

QString Engine::addFromValues(
    const QString& table, const QStringList& keys, const QString& column, qsizetype rows) const
{
    QString row = u"("_s;
    QStringList matches;
    for (qsizetype key = 0; key < keys.size(); ++key) {
        row += textValue() + u", "_s;
        matches.append(u"%1.%2 = v.column%3"_s.arg(table, keys.at(key)).arg(key + 1));
    }
    row += u"CAST(? AS BIGINT), CAST(? AS BIGINT))"_s;
    matches.append(u"%1.%2 = v.column%3"_s.arg(table, column).arg(keys.size() + 2));
    QStringList tuples;
    tuples.fill(row, rows);
    return u"UPDATE %1 SET %2 = %2 + v.column%3 FROM (VALUES %4) AS v WHERE %5"_s.arg(table, column)
        .arg(keys.size() + 1)
        .arg(tuples.join(u", "_s), matches.join(u" AND "_s));
}

QString Engine::savepoint(const QString& name)
{
    return u"SAVEPOINT "_s + name;
}

QString Engine::rollbackTo(const QString& name)
{
    return u"ROLLBACK TO SAVEPOINT "_s + name;
}

QString Engine::release(const QString& name)
{
    return u"RELEASE SAVEPOINT "_s + name;
}

void setCommitDurability(const QSqlDatabase& db, Durability durability)
{
    Engine::of(db).setCommitDurability(db, durability);
}

Durability commitDurability(const QSqlDatabase& db)
{
    return Engine::of(db).commitDurability(db);
}

void syncLog(const QSqlDatabase& db)
{
    Engine::of(db).syncLog(db);
}

void forgetConnection(const QSqlDatabase& db)
{
    Engine::of(db).forgetConnection(db);
}

bool isInTransaction(const QSqlDatabase& db)
{
    return Engine::of(db).isInTransaction(db);
}

bool isReadOnly(const QSqlDatabase& db)
{
    return Engine::of(db).isReadOnly(db);
}

int schemaVersion(const QSqlDatabase& db)
{
    return Engine::of(db).schemaVersion(db);
}

void setSchemaVersion(const QSqlDatabase& db, int version)
{
    Engine::of(db).setSchemaVersion(db, version);
}

int applicationId(const QSqlDatabase& db)
{
    return Engine::of(db).applicationId(db);
}

void setApplicationId(const QSqlDatabase& db, int id)
{
    Engine::of(db).setApplicationId(db, id);
}

std::optional<qint64> forEachRow(const QSqlDatabase& db, const QString& statement, const QVariantList& values,
    const std::function<void(const RowView&)>& each)
{
    if (!db.isOpen())
        return std::nullopt;
    return Engine::of(db).forEachRow(db, statement, values, each);
}

} // namespace pg::db::engine
