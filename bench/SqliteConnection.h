#pragma once

#include <QString>

struct sqlite3;

namespace pg::bench {

// A connection of the SQLite C API to an existing database file, closed when it goes out of
// scope. The generator writes through it and the baselines read and write through it, so that
// nothing of Qt's SQL layer stands between them and the engine. Failures throw
// std::runtime_error.
class SqliteConnection
{
public:
    explicit SqliteConnection(const QString& path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* handle() const { return m_db; }
    // Runs statements without values ("BEGIN", "PRAGMA ...").
    void run(const char* sql) const;

private:
    sqlite3* m_db = nullptr;
};

// Throws the engine's last error on `db` with a word on what was being done.
[[noreturn]] void throwSqliteError(sqlite3* db, const char* doing);

} // namespace pg::bench
