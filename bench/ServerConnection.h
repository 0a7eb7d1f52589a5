#pragma once

#include <QByteArray>
#include <QString>

#include <libpq-fe.h>

#include <vector>

namespace pg::db {
struct ConnectionSettings;
} // namespace pg::db

namespace pg::bench {

// The server the PostgreSQL lines run on, as libpq's own variables name it (PGHOST, PGPORT,
// PGUSER, PGSERVICE); false when none is named and those lines are skipped.
bool serverNamed();
// The database of a scenario on the server: PENGGAJIAN_BENCH_DB_PREFIX (penggajian_bench
// without it), the scenario's name and its size, in letters, digits and _.
QString serverDatabaseName(const QString& scenario, int size);

// A libpq connection to a database of the server, closed when it goes out of scope: the bare
// side of the PostgreSQL lines, with nothing of Qt's SQL layer between it and the server.
// Failures throw std::runtime_error.
class ServerConnection
{
public:
    explicit ServerConnection(const QString& database);
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    PGconn* handle() const { return m_conn; }
    // Runs statements without values ("BEGIN", "SET ...").
    void run(const char* sql) const;

private:
    PGconn* m_conn = nullptr;
};

// Drops the scenario's database when it is there, from the server's maintenance database.
void dropServerDatabase(const QString& database);
// Creates the database, empty.
void createServerDatabase(const QString& database);

// The program's settings for the database on the server libpq's variables name.
db::ConnectionSettings serverSettings(const QString& database);
// Makes `database` on the server anew and copies every table of the database file into it, as
// the program's copy to a server does.
void copyCompanyToServer(const QString& file, const QString& database);

// Throws the connection's last error with a word on what was being done.
[[noreturn]] void throwServerError(PGconn* conn, const char* doing);

// A statement of the bare side, with the calls of SqliteStatement, so that one replay of a
// scenario's statements runs on both engines. Written with ? as the program writes it. Each run
// sends it with its values in one round trip (as an unnamed statement); a statement that runs
// again and again (a statement of every line of a run) is prepared on the server at its
// PrepareFromRun-th run, and from then on only its values travel. A statement run two or three
// times in one save is cheaper unprepared: preparing and deallocating it would take two round
// trips more. Every value goes as text, which the server reads in the type of its column.
class ServerStatement
{
public:
    // `prepareFromRun`: the run at which the statement is prepared (1: before its first run, as
    // the program prepares a statement it keeps).
    ServerStatement(PGconn* conn, const char* sql, int prepareFromRun = PrepareFromRun);
    ~ServerStatement();
    ServerStatement(const ServerStatement&) = delete;
    ServerStatement& operator=(const ServerStatement&) = delete;

    void bind(int index, const QString& value) { slot(index) = value.toUtf8(); }
    void bind(int index, const char* value) { slot(index) = QByteArray(value); }
    void bind(int index, qint64 value) { slot(index) = QByteArray::number(value); }
    void bind(int index, int value) { slot(index) = QByteArray::number(value); }
    void bind(int index, double value) { slot(index) = QByteArray::number(value, 'g', 17); }

    template <typename... Values> void bindAll(const Values&... values)
    {
        int index = 0;
        (bind(++index, values), ...);
    }

    // Runs the statement on the first call, then true for each row it gave.
    bool step()
    {
        if (!m_result)
            execute();
        return ++m_row < PQntuples(m_result);
    }

    template <typename... Values> void run(const Values&... values)
    {
        bindAll(values...);
        while (step()) { }
        reset();
    }

    void reset()
    {
        PQclear(m_result);
        m_result = nullptr;
        m_row = -1;
    }

    int columnCount() const { return PQnfields(m_result); }
    qint64 integer(int column) const { return std::strtoll(PQgetvalue(m_result, m_row, column), nullptr, 10); }
    double real(int column) const { return std::strtod(PQgetvalue(m_result, m_row, column), nullptr); }
    QString text(int column) const
    {
        return QString::fromUtf8(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
    }

    static constexpr int PrepareFromRun = 4;

private:
    QByteArray& slot(int index)
    {
        if (size_t(index) > m_values.size())
            m_values.resize(size_t(index));
        return m_values[size_t(index - 1)];
    }
    void execute();

    PGconn* m_conn;
    QByteArray m_sql;
    QByteArray m_name; // empty until prepared
    int m_prepareFromRun;
    int m_runs = 0;
    std::vector<QByteArray> m_values;
    PGresult* m_result = nullptr;
    int m_row = -1;
};

} // namespace pg::bench
