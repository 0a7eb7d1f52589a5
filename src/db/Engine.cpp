#include "db/Engine.h"

#include "db/DbError.h"
#include "db/RowReader.h"
#include "db/Sql.h"

#include <QFile>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <utility>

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

private:
    sqlite3_stmt* m_statement;
    int m_columns;
};

} // namespace

QString driver()
{
    return u"QSQLITE"_s;
}

QString connectOptions()
{
    // Long enough to outlast another program's short write (a backup copy, a report reading the file).
    return u"QSQLITE_BUSY_TIMEOUT=5000"_s;
}

QString textType()
{
    return u"TEXT COLLATE NOCASE"_s;
}

QString keyType()
{
    return u"TEXT COLLATE NOCASE NOT NULL PRIMARY KEY"_s;
}

QString amountType()
{
    return u"INTEGER"_s;
}

QString fractionType()
{
    return u"REAL"_s;
}

QString countType()
{
    return u"INTEGER"_s;
}

QString hashType()
{
    return u"TEXT"_s;
}

QStringList appendOnly(const QString& table)
{
    QStringList statements;
    for (const auto& [what, verb] : {std::pair{u"UPDATE"_s, u"diubah"_s}, std::pair{u"DELETE"_s, u"dihapus"_s}}) {
        statements.append(u"CREATE TRIGGER %1_tidak_%2 BEFORE %3 ON %1 BEGIN SELECT RAISE(ABORT, "
                          u"'%1 hanya boleh ditambah, tidak boleh %2'); END"_s.arg(table, verb, what));
    }
    return statements;
}

QString beginTransaction()
{
    return u"BEGIN IMMEDIATE"_s;
}

QString beginReading()
{
    return u"BEGIN DEFERRED"_s;
}

int schemaVersion(const QSqlDatabase& db)
{
    return pragma(db, u"user_version"_s);
}

void setSchemaVersion(const QSqlDatabase& db, int version)
{
    execOn(db, u"PRAGMA user_version = %1"_s.arg(version));
}

int applicationId(const QSqlDatabase& db)
{
    return pragma(db, u"application_id"_s);
}

void setApplicationId(const QSqlDatabase& db, int id)
{
    execOn(db, u"PRAGMA application_id = %1"_s.arg(id));
}

bool enableWriteAheadLog(const QSqlDatabase& db)
{
    QSqlQuery query = execOn(db, u"PRAGMA journal_mode = WAL"_s);
    return query.next() && query.value(0).toString().compare(u"wal"_s, Qt::CaseInsensitive) == 0;
}

namespace {

struct LogState
{
    Durability durability = Durability::Durable;
    std::function<void(LogEvent)> watch;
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

void setCommitDurability(const QSqlDatabase& db, Durability durability)
{
    // Without the log, a commit that does not wait can leave a damaged file after a power cut.
    const Durability taken = inWriteAheadLog(db) ? durability : Durability::Durable;
    execOn(db, taken == Durability::Durable ? u"PRAGMA synchronous = FULL"_s : durabilityStatement(taken));
    logStates()[handleOf(db)].durability = taken;
}

Durability commitDurability(const QSqlDatabase& db)
{
    return logStates().value(handleOf(db)).durability;
}

QString durabilityStatement(Durability durability)
{
    // In write-ahead logging FULL syncs the log at every commit; NORMAL only at a checkpoint.
    return durability == Durability::Durable ? u"PRAGMA synchronous = FULL"_s : u"PRAGMA synchronous = NORMAL"_s;
}

void syncLog(const QSqlDatabase& db)
{
    syncLog(handleOf(db));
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

void forgetConnection(const QSqlDatabase& db)
{
    sqlite3* engine = handleOf(db);
    sqlite3_commit_hook(engine, nullptr, nullptr);
    logStates().remove(engine);
}

QString unlessKeyTaken()
{
    return u" ON CONFLICT DO NOTHING"_s;
}

bool isInTransaction(const QSqlDatabase& db)
{
    return sqlite3_get_autocommit(handleOf(db)) == 0;
}

bool isReadOnly(const QSqlDatabase& db)
{
    // A file opened read-only still takes the write lock of its log, so only writing a page
    // tells. The page written is the schema version, set to what it is, and rolled back.
    const QString readOnly = QString::number(8); // SQLITE_READONLY
    const int version = schemaVersion(db);
    QSqlQuery query(db);
    if (!query.exec(beginTransaction()))
        return query.lastError().nativeErrorCode() == readOnly;
    const bool written = query.exec(u"PRAGMA user_version = %1"_s.arg(version));
    const QString error = query.lastError().nativeErrorCode();
    QSqlQuery(db).exec(u"ROLLBACK"_s);
    return !written && error == readOnly;
}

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

void useSingleFile(const QSqlDatabase& db)
{
    QSqlQuery query = execOn(db, u"PRAGMA journal_mode = DELETE"_s);
    if (!query.next() || query.value(0).toString().compare(u"delete"_s, Qt::CaseInsensitive) != 0)
        throw DbError(u"%1 keeps its log beside it"_s.arg(db.databaseName()));
}

QString checkIntegrity(const QSqlDatabase& db)
{
    QSqlQuery query = execOn(db, u"PRAGMA quick_check"_s);
    if (!query.next())
        return u"no answer from the check"_s;
    const QString first = query.value(0).toString();
    return first == u"ok"_s ? QString() : first;
}

Prepared::Prepared(const QSqlDatabase& db, const QString& statement)
    : m_text(statement)
{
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

void Prepared::fail() const
{
    const QString why = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(m_stmt);
    throw DbError(u"%1\n[%2]"_s.arg(why, m_text));
}

void Prepared::bindValue(int at, const QVariant& value)
{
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
    if (sqlite3_bind_int64(m_stmt, at, value) != SQLITE_OK)
        fail();
}

void Prepared::bindReal(int at, double value)
{
    if (sqlite3_bind_double(m_stmt, at, value) != SQLITE_OK)
        fail();
}

void Prepared::bindText(int at, QStringView text)
{
    // A null text as the empty text, as exec() binds it: no data at all would bind NULL.
    static const char16_t empty[] = u"";
    const void* data = text.isEmpty() ? static_cast<const void*>(empty) : text.utf16();
    if (sqlite3_bind_text16(m_stmt, at, data, int(text.size() * 2), SQLITE_TRANSIENT) != SQLITE_OK)
        fail();
}

void Prepared::bindUtf8(int at, QByteArrayView text)
{
    // Empty, and never a null pointer, which would bind NULL.
    const char* data = text.isEmpty() ? "" : text.data();
    if (sqlite3_bind_text(m_stmt, at, data, int(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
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
    return finishWrite(start(values));
}

int Prepared::run()
{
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
    return changed;
}

bool Prepared::hasRow(const QVariantList& values)
{
    const bool found = start(values);
    // Let go at once: a statement left in the middle of its rows keeps its read open.
    sqlite3_reset(m_stmt);
    return found;
}

std::optional<QVariant> Prepared::firstValue(const QVariantList& values)
{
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
    return sqlite3_bind_parameter_count(m_stmt);
}

qint64 Prepared::forEach(const QVariantList& values, const std::function<void(const RowView&)>& each)
{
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

std::optional<qint64> forEachRow(const QSqlDatabase& db, const QString& statement, const QVariantList& values,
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

} // namespace pg::db::engine
