// Whether a server connection's link is lost, read from libpq's own state of the connection.
#include "db/EngineLink.h"

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

namespace pg::db::engine {

namespace {

std::function<void()>& watcher()
{
    static std::function<void()> watch;
    return watch;
}

} // namespace

bool linkLost(const QSqlDatabase& db)
{
    if (!db.isValid() || !db.driver() || db.driver()->dbmsType() != QSqlDriver::PostgreSQL)
        return false;
    const QVariant handle = db.driver()->handle();
    // The driver names libpq's connection by its struct.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return false;
    PGconn* connection = *static_cast<PGconn* const*>(handle.constData());
    return connection && PQstatus(connection) == CONNECTION_BAD;
}

void watchLinkLost(std::function<void()> watch)
{
    watcher() = std::move(watch);
}

void throwLinkLost(const QString& text)
{
    if (const std::function<void()> watch = watcher())
        watch();
    throw LinkLost(text);
}

void throwIfLinkLost(const QSqlDatabase& db, const QString& text)
{
    if (linkLost(db))
        throwLinkLost(text);
}

} // namespace pg::db::engine
