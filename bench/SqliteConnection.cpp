#include "SqliteConnection.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace pg::bench {

void throwSqliteError(sqlite3* db, const char* doing)
{
    throw std::runtime_error(std::string(doing) + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
}

SqliteConnection::SqliteConnection(const QString& path)
{
    // Read-write without create: a missing file is an error of the caller, never a new file.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message
            = "open " + path.toStdString() + ": " + (m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        sqlite3_close(m_db);
        throw std::runtime_error(message);
    }
    sqlite3_busy_timeout(m_db, 5000);
}

SqliteConnection::~SqliteConnection()
{
    sqlite3_close(m_db);
}

void SqliteConnection::run(const char* sql) const
{
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = std::string(sql) + ": " + (error ? error : "failed");
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

} // namespace pg::bench
