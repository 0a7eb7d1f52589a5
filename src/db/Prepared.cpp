// Statements prepared once on a connection of either engine and run many times with their
// values bound: the engine layer's fast path for work that repeats a statement for many rows.
#include "db/Engine.h"
#include "db/EngineLink.h"
#include "db/EnginePipeline.h"
#include "db/EngineRows.h"

#include "db/DbError.h"
#include "db/Exec.h"
#include "db/RowView.h"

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

using namespace detail;

namespace {

// Whether the statement only reads (a lock taken by a SELECT is a read: it changes no rows).
bool isRead(const QString& statement)
{
    static const QRegularExpression Read(
        u"^\\s*\\(*\\s*(SELECT|VALUES)\\b"_s, QRegularExpression::CaseInsensitiveOption);
    return Read.match(statement).hasMatch();
}
// ? as the program writes a parameter, $1, $2, ... as the server takes it, the marks being
// those countMarks counts.
QByteArray numbered(const QString& statement)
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

} // namespace

// A statement on the server through libpq, on the connection of the Qt driver: prepared once
// under a name of its own, then run with its values sent as text beside it, so that neither the
// driver's binding (a placeholder name and a quoted literal built for every value) nor the
// server's parsing of those literals is paid on every run. Every run goes through the
// connection's pipeline (EnginePipeline.h): what is held back there goes with it. The driver's own
// statements on the connection are left alone: what is left of an earlier result is read first,
// as libpq's PQexec reads it.
class Prepared::Query
{
public:
    // How often the statement runs.
    enum class Runs
    {
        // Again and again: prepared under a name of its own, and from then on only its values
        // travel.
        Often,
        // The same, prepared with its first run in the same round trip.
        Kept,
        // Once (a read whose text holds as many marks as it has keys): sent with its values in one
        // round trip as the server's unnamed statement, where preparing it and letting it go
        // again would take two round trips more.
        Once,
    };

    Query(const QSqlDatabase& db, const QString& statement, Runs runs)
        : m_driver(db.driver())
        , m_conn(pgHandleOf(db))
        , m_text(statement)
        , m_values(size_t(countMarks(statement)))
        , m_changesRows(!isRead(statement))
    {
        // A statement without values may be one the server does not prepare (a savepoint); one
        // that reads or writes rows is prepared all the same, so that a missing table or column is
        // refused here, as the file engine refuses it.
        m_prepared = !m_values.empty() || readsOrWritesRows(statement);
        if (!m_prepared) {
            m_serverText = statement.toUtf8();
            return;
        }
        m_serverText = numbered(statement);
        if (runs == Runs::Once)
            return;
        static std::atomic<quint64> counter = 0;
        m_name = "penggajian_" + QByteArray::number(++counter);
        m_onServer = std::make_shared<bool>(false);
        m_kept = runs == Runs::Kept;
        if (m_kept)
            return;
        sendHeld(m_conn);
        PGresult* prepared = PQprepare(m_conn, m_name.constData(), m_serverText.constData(), 0, nullptr);
        const ExecStatusType status = PQresultStatus(prepared);
        if (status != PGRES_COMMAND_OK) {
            m_name.clear();
            fail(prepared);
        }
        PQclear(prepared);
        *m_onServer = true;
    }

    ~Query()
    {
        clear();
        // The statement lives as long as the server's session: it goes with the connection, or
        // here while the connection that prepared it is still open; with what is held, when
        // anything is. One kept for the connection is let go of only when the connection closes,
        // which takes it along without a round trip for each.
        if (m_kept || m_name.isEmpty() || !*m_onServer || !m_driver || !m_driver->isOpen() || !handleIsStill())
            return;
        const QByteArray deallocate = "DEALLOCATE " + m_name;
        if (holds(m_conn))
            hold(m_conn, {{}, deallocate, {}, {}, {}, false, QString::fromLatin1(deallocate)});
        else
            PQclear(PQexec(m_conn, deallocate.constData()));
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
    // Runs the statement with the values bound, after what is held; the result stays until the
    // next run or clear(). A read asked for ahead is taken as it was found.
    const PGresult* run()
    {
        clear();
        if (!m_changesRows) {
            m_result = takeRead(m_conn, readKey(m_serverText, m_values));
            if (m_result)
                return m_result;
        }
        HeldStatement statement = held({});
        m_result = sendHeld(m_conn, &statement);
        if (!m_result)
            throw DbError(u"The server gave no result\n[%1]"_s.arg(m_text));
        return m_result;
    }
    int write()
    {
        run();
        const int changed = QByteArray(PQcmdTuples(m_result)).toInt();
        clear();
        return changed;
    }
    // Holds the statement with the values bound, until the next round trip; outside a
    // transaction it runs at once, as nothing would send it later.
    void send(std::function<void(int)> check)
    {
        const PGTransactionStatusType status = PQtransactionStatus(m_conn);
        if (!holds(m_conn) && status != PQTRANS_INTRANS && status != PQTRANS_INERROR) {
            const int changed = write();
            if (check)
                check(changed);
            return;
        }
        hold(m_conn, held(std::move(check)));
    }
    void clear()
    {
        PQclear(m_result);
        m_result = nullptr;
    }

private:
    HeldStatement held(std::function<void(int)> check) const
    {
        return {m_prepared ? m_name : QByteArray(), m_serverText, m_values, m_prepared ? m_onServer : nullptr,
            std::move(check), m_changesRows, m_text};
    }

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
        if (PQstatus(m_conn) == CONNECTION_BAD)
            throwLinkLost(u"%1\n[%2]"_s.arg(error.text(), m_text));
        throwFailure(Engine::postgres(), error, u"%1\n[%2]"_s.arg(error.text(), m_text));
    }

    bool handleIsStill() const
    {
        const QVariant handle = m_driver->handle();
        return handle.isValid() && *static_cast<PGconn* const*>(handle.constData()) == m_conn;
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
    // Prepared under this name; empty for a statement that runs once or is not prepared.
    QByteArray m_name;
    // The text as the server takes it.
    QByteArray m_serverText;
    std::vector<ServerValue> m_values;
    // Whether the server has the statement under m_name yet.
    std::shared_ptr<bool> m_onServer;
    PGresult* m_result = nullptr;
    bool m_prepared = false;
    bool m_changesRows = true;
    // Kept for the connection as long as it is open (Runs::Kept).
    bool m_kept = false;
};

Prepared::Prepared(const QSqlDatabase& db, const QString& statement, Runs runs)
    : m_text(statement)
{
    if (db.isOpen() && Engine::of(db).kind() != Engine::Kind::Sqlite) {
        const Query::Runs server = runs == Runs::Once ? Query::Runs::Once
            : runs == Runs::Kept                       ? Query::Runs::Kept
                                                       : Query::Runs::Often;
        m_query = std::make_unique<Query>(db, statement, server);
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

void Prepared::send(const QVariantList& values, std::function<void(int changed)> check)
{
    if (m_query) {
        m_query->bindAll(values);
        m_query->send(std::move(check));
        return;
    }
    const int changed = write(values);
    if (check)
        check(changed);
}

void Prepared::sendBound(std::function<void(int changed)> check)
{
    if (m_query) {
        m_query->send(std::move(check));
        return;
    }
    const int changed = run();
    if (check)
        check(changed);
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

// By connection name, then by statement text; the bound guards against a caller that builds texts
// from values, which it must not.
constexpr qsizetype MostKeptWrites = 512;

QHash<QString, QHash<QString, std::shared_ptr<Prepared>>>& keptWrites()
{
    static QHash<QString, QHash<QString, std::shared_ptr<Prepared>>> kept;
    return kept;
}

} // namespace

namespace {

bool onServer(const QSqlDatabase& db)
{
    return db.isOpen() && Engine::of(db).kind() == Engine::Kind::Postgres;
}

} // namespace

void sendLater(const QSqlDatabase& db, const QString& statement)
{
    if (!onServer(db)) {
        execOn(db, statement);
        return;
    }
    // A begin, a savepoint, a setting: nothing a read asked for ahead depends on.
    hold(pgHandleOf(db), {{}, statement.toUtf8(), {}, {}, {}, false, statement});
}

void sendNow(const QSqlDatabase& db, const QString& statement)
{
    if (!onServer(db)) {
        execOn(db, statement);
        return;
    }
    PGconn* connection = pgHandleOf(db);
    if (holdsChecks(connection))
        sendHeld(connection);
    HeldStatement last{{}, statement.toUtf8(), {}, {}, {}, true, statement};
    PQclear(sendHeld(connection, &last));
}

void sendHeldStatements(const QSqlDatabase& db)
{
    if (!onServer(db))
        return;
    PGconn* connection = pgHandleOf(db);
    if (holds(connection))
        sendHeld(connection);
    dropReads(connection);
}

bool holdsStatements(const QSqlDatabase& db)
{
    return onServer(db) && holds(pgHandleOf(db));
}

bool holdsChecks(const QSqlDatabase& db)
{
    return onServer(db) && holdsChecks(pgHandleOf(db));
}

bool dropHeldFrom(const QSqlDatabase& db, const QString& statement)
{
    return onServer(db) && dropHeldFrom(pgHandleOf(db), statement.toUtf8());
}

void readAhead(const QSqlDatabase& db, const QList<Read>& reads)
{
    if (!onServer(db))
        return;
    PGconn* connection = pgHandleOf(db);
    for (const Read& read : reads) {
        std::vector<ServerValue> values;
        values.reserve(size_t(read.values.size()));
        for (const QVariant& value : read.values)
            values.push_back(serverValue(value));
        if (qsizetype(values.size()) != countMarks(read.statement) || !isRead(read.statement))
            throw DbError(u"No read of %1 values ahead\n[%2]"_s.arg(QString::number(values.size()), read.statement));
        holdRead(connection, {{}, numbered(read.statement), std::move(values), {}, {}, false,
                                 read.statement});
    }
}

std::shared_ptr<Prepared> keptWrite(const QSqlDatabase& db, const QString& statement)
{
    QHash<QString, std::shared_ptr<Prepared>>& ofConnection = keptWrites()[db.connectionName()];
    std::shared_ptr<Prepared> kept = ofConnection.value(statement);
    if (!kept) {
        kept = std::make_shared<Prepared>(db, statement, Prepared::Runs::Kept);
        if (ofConnection.size() >= MostKeptWrites)
            ofConnection.clear();
        ofConnection.insert(statement, kept);
    }
    return kept;
}

void dropKeptWrites(const QString& connectionName)
{
    keptWrites().remove(connectionName);
}

} // namespace pg::db::engine
