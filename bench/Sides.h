#pragma once

#include "Scenario.h"
#include "ServerConnection.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"

#include "db/Engine.h"

#include <stdexcept>
#include <string>

namespace pg::bench {

// The two engines a bare replay runs its statements on, so that one replay serves a scenario's
// SQLite line and its PostgreSQL line: the handle in the context, its statement class and the
// few statements that differ between the engines.
struct FileSide
{
    using Handle = sqlite3*;
    using Statement = SqliteStatement;
    static Handle of(const Context& context) { return context.raw; }
    static constexpr const char* Begin = "BEGIN IMMEDIATE";
    static QByteArray commitsRelaxed()
    {
        return db::engine::durabilityStatement(db::engine::Durability::Relaxed).toUtf8();
    }
    static QByteArray commitsDurable()
    {
        return db::engine::durabilityStatement(db::engine::Durability::Durable).toUtf8();
    }
    static void run(Handle db, const char* sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = std::string(sql) + ": " + (error ? error : "failed");
            sqlite3_free(error);
            throw std::runtime_error(message);
        }
    }
    // Waits until every commit so far is on the disk.
    static void syncLog(Handle db) { db::engine::syncLog(db); }
};

struct ServerSide
{
    using Handle = PGconn*;
    using Statement = ServerStatement;
    static Handle of(const Context& context) { return context.server; }
    static constexpr const char* Begin = "BEGIN";
    static QByteArray commitsRelaxed() { return "SET synchronous_commit = off"; }
    static QByteArray commitsDurable() { return "SET synchronous_commit = on"; }
    static void run(Handle db, const char* sql)
    {
        PGresult* result = PQexec(db, sql);
        const ExecStatusType status = PQresultStatus(result);
        PQclear(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throwServerError(db, sql);
    }
    // A durable commit that wrote waits for the server's log up to its record, and so for every
    // relaxed commit before it: one round trip.
    static void syncLog(Handle db)
    {
        run(db,
            "SET synchronous_commit = on; BEGIN; SELECT txid_current(); COMMIT; "
            "SET synchronous_commit = off");
    }
};

} // namespace pg::bench
