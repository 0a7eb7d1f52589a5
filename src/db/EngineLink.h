// A lost link to the server: told without a round trip, said to a watcher, thrown as LinkLost.
#pragma once

#include "db/DbError.h"

#include <QSqlDatabase>

#include <functional>

namespace pg::db {

// The link to the database server was lost in the middle of the work: the server restarted, or
// the network or the VPN dropped. Nothing of the transaction is stored: the server rolls back
// what it did not commit. The shared connection is opened again by the next piece of work that
// asks for it (db::connection()), so that the clerk only runs the work again.
class LinkLost : public DbError
{
public:
    using DbError::DbError;
};

namespace engine {

// Whether the connection's link to its server is lost, as the client library last saw it, with
// no round trip to find out. Never on a database file.
bool linkLost(const QSqlDatabase& db);

// Calls `watch` each time a statement fails on a lost link, just before LinkLost is thrown; an
// empty `watch` stops watching. The program's main window tells the clerk.
void watchLinkLost(std::function<void()> watch);

// Throws LinkLost with `text`, after telling the watcher.
[[noreturn]] void throwLinkLost(const QString& text);
// The same, when the connection's link is lost.
void throwIfLinkLost(const QSqlDatabase& db, const QString& text);

} // namespace engine

} // namespace pg::db
