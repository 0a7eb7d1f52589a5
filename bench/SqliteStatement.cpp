#include "SqliteStatement.h"

#include "SqliteConnection.h"

#include <string>

namespace pg::bench {

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql)
    : m_db(db)
{
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
        throwSqliteError(db, (std::string("prepare ") + sql).c_str());
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

void SqliteStatement::fail(const char* doing) const
{
    throwSqliteError(m_db, (std::string(doing) + " " + sqlite3_sql(m_stmt)).c_str());
}

} // namespace pg::bench
