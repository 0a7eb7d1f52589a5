/*
 * Wraps libpq for the server scenarios. It connects with the server taken from libpq's environment
 * and creates or drops a scenario's database through the postgres maintenance database. It copies
 * a generated SQLite company into a fresh server database. ServerStatement runs the replayed
 * statements, first unprepared and then through a server-side prepared statement from a chosen run
 * on. Every failure is turned into a std::runtime_error with the server's message, which fails the
 * scenario's line.
 */
#include "ServerConnection.h"

#include "db/ConnectionSettings.h"
#include "db/CopyTables.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Schema.h"

#include <QRegularExpression>

#include <atomic>
#include <stdexcept>
#include <string>

using namespace Qt::StringLiterals;

namespace pg::bench {

namespace {

PGconn* connectTo(const QString& database)
{
    // The server's notes ("does not exist, skipping") are no part of the table.
    const char* keywords[] = {"dbname", "application_name", "client_encoding", "options", nullptr};
    const QByteArray name = database.toUtf8();
    const char* values[] = {name.constData(), "penggajian_bench", "UTF8", "-c client_min_messages=warning", nullptr};
    // An expand_dbname of 1 lets the dbname value be a full connection string. Any parameter not
    // given here comes from libpq's environment variables.
    PGconn* conn = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(conn) != CONNECTION_OK) {
        const std::string message = "connect to " + name.toStdString() + ": " + PQerrorMessage(conn);
        // A failed connection still has to be freed with PQfinish. The message is copied out
        // before that.
        PQfinish(conn);
        throw std::runtime_error(message);
    }
    return conn;
}

// ? as the program writes a parameter, $1, $2, ... as the server takes it. The statements of the
// replays hold no ? inside a quoted text.
QByteArray numbered(const char* sql)
{
    QByteArray out;
    int n = 0;
    for (const char* c = sql; *c; ++c) {
        // Parameters are numbered in order of appearance, so "a = ? AND b = ?" becomes "a = $1 AND
        // b = $2".
        if (*c == '?')
            out += '$' + QByteArray::number(++n);
        else
            out += *c;
    }
    return out;
}

} // namespace

bool serverNamed()
{
    // A service file entry names the server as well as PGHOST does.
    return !qEnvironmentVariableIsEmpty("PGHOST") || !qEnvironmentVariableIsEmpty("PGSERVICE");
}

QString serverDatabaseName(const QString& scenario, int size)
{
    QString prefix = qEnvironmentVariable("PENGGAJIAN_BENCH_DB_PREFIX");
    if (prefix.isEmpty())
        prefix = u"penggajian_bench"_s;
    // The size fills %3 after the prefix and scenario fill %1 and %2. With the default prefix,
    // "mass-payroll" and 10000 give penggajian_bench_mass-payroll_10000. The replace and toLower
    // below turn that into penggajian_bench_mass_payroll_10000.
    QString name = u"%1_%2_%3"_s.arg(prefix, scenario).arg(size);
    static const QRegularExpression Other(u"[^A-Za-z0-9_]"_s);
    return name.replace(Other, u"_"_s).toLower();
}

void throwServerError(PGconn* conn, const char* doing)
{
    // With a null connection, the message says "no connection" instead of asking libpq.
    throw std::runtime_error(std::string(doing) + ": " + (conn ? PQerrorMessage(conn) : "no connection"));
}

ServerConnection::ServerConnection(const QString& database)
    : m_conn(connectTo(database))
{ }

ServerConnection::~ServerConnection()
{
    PQfinish(m_conn);
}

void ServerConnection::run(const char* sql) const
{
    // The result is freed before the status check. Only the status is needed, and the error text
    // comes from the connection.
    PGresult* result = PQexec(m_conn, sql);
    const ExecStatusType status = PQresultStatus(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throwServerError(m_conn, sql);
}

void dropServerDatabase(const QString& database)
{
    // A database cannot be dropped while connected to it, so this goes through postgres. The name
    // is inserted unquoted, so it must be a plain lowercase identifier like the ones
    // serverDatabaseName produces.
    const ServerConnection maintenance(u"postgres"_s);
    maintenance.run(QByteArray("DROP DATABASE IF EXISTS " + database.toUtf8()).constData());
}

void createServerDatabase(const QString& database)
{
    const ServerConnection maintenance(u"postgres"_s);
    maintenance.run(QByteArray("CREATE DATABASE " + database.toUtf8() + " ENCODING 'UTF8'").constData());
}

db::ConnectionSettings serverSettings(const QString& database)
{
    return db::ConnectionSettings::fromLibpqEnvironment(database);
}

void copyCompanyToServer(const QString& file, const QString& database)
{
    // Dropping first makes every setup start from an empty database, even after an earlier setup
    // failed partway.
    dropServerDatabase(database);
    createServerDatabase(database);
    try {
        db::onServerDatabase(serverSettings(database), [&](const QSqlDatabase& target) {
            db::readDatabaseFile(file, [&](const QSqlDatabase& source) {
                const db::transfer::CopyResult copied
                    = db::transfer::copyTables(source, target, db::schema::tables(), db::schema::create);
                if (copied.outcome != db::transfer::CopyResult::Outcome::Copied)
                    throw std::runtime_error(
                        QString(u"copy to the server: "_s + copied.reason + u' ' + copied.detail).toStdString());
            });
        });
    } catch (const db::DbError& e) {
        // DbError is converted, because a step must signal failure with a std::exception.
        throw std::runtime_error("copy to the server: " + e.text().toStdString());
    }
}

// The statement is renumbered once, here, rather than on every run.
ServerStatement::ServerStatement(PGconn* conn, const char* sql, int prepareFromRun)
    : m_conn(conn)
    , m_sql(numbered(sql))
    , m_prepareFromRun(prepareFromRun)
{ }

ServerStatement::~ServerStatement()
{
    PQclear(m_result);
    // Only a statement that was prepared has a name, and only that one is deallocated on the
    // server.
    if (!m_name.isEmpty())
        PQclear(PQexec(m_conn, QByteArray("DEALLOCATE " + m_name).constData()));
}

void ServerStatement::execute()
{
    std::vector<const char*> values;
    values.reserve(m_values.size());
    // The pointers refer to m_values' own buffers, which stay in place for the whole call below.
    for (const QByteArray& value : m_values)
        values.push_back(value.constData());
    const int count = int(values.size());
    // Preparation happens on exactly the run numbered m_prepareFromRun. With a value of 2, run 1
    // goes through PQexecParams, run 2 prepares and uses the name, and later runs reuse it.
    if (++m_runs == m_prepareFromRun) {
        // The counter is shared by every ServerStatement in the process, so no two prepared
        // statements get the same name.
        static std::atomic<int> counter = 0;
        m_name = "bench_" + QByteArray::number(++counter);
        PGresult* prepared = PQprepare(m_conn, m_name.constData(), m_sql.constData(), 0, nullptr);
        const bool ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
        PQclear(prepared);
        if (!ok) {
            // The name is cleared so the destructor sends no DEALLOCATE for a statement that was
            // never prepared.
            m_name.clear();
            throwServerError(m_conn, QByteArray("prepare " + m_sql).constData());
        }
    }
    // Every parameter is sent as text (null lengths and formats), and the result is requested as
    // text (0).
    m_result = m_name.isEmpty()
        ? PQexecParams(m_conn, m_sql.constData(), count, nullptr, values.data(), nullptr, nullptr, 0)
        : PQexecPrepared(m_conn, m_name.constData(), count, values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(m_result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const std::string message = "run " + m_sql.toStdString() + ": " + PQerrorMessage(m_conn);
        reset();
        throw std::runtime_error(message);
    }
    // -1 places the row position before the first row of the new result.
    m_row = -1;
}

} // namespace pg::bench
