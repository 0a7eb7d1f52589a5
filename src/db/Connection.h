// The shared connection every table access works on, and letting a connection go.

#pragma once

// The shared connection every table access of the program works on, and letting a connection go.
// Which database it opens, and how, is Database.h's; this is the floor the statements, rows,
// tables and transactions stand on.

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace pg::db {

// The shared connection; throws DbError when none is open. A server connection whose link was
// lost (LinkLost) is opened again here, between transactions, when it was shared with a way to
// reopen it; a server that still does not answer throws as opening it does.
QSqlDatabase connection();
bool isOpen();
// Closes and removes the shared connection (tests, shutdown).
void closeConnection();

// Whether the shared connection can only read its file: SQLite opens a write-protected file
// read-only without a word, and only the first save would fail.
bool isReadOnly();

// The name of the shared connection; empty while none is.
QString sharedConnectionName();
// Makes the opened connection `name` the shared one and lets the one before it go. `reopen` opens
// the same database again and gives the new connection's name: for a server, whose link may be
// lost; empty for a file.
void shareConnection(const QString& name, std::function<QString()> reopen = {});

// Drops a connection that no handle refers to any more, with the statements kept for it. The
// caller's QSqlDatabase copies and queries must be gone, or Qt keeps the connection alive behind a
// warning.
void releaseConnection(const QString& name);

} // namespace pg::db
