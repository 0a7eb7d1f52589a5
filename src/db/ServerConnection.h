// Connections to a PostgreSQL server, with a failure told in words a clerk can act on.

#pragma once

#include "db/ConnectionSettings.h"

#include <QSqlDatabase>
#include <QString>

// Connections to a PostgreSQL server named by a settings record. The password is never kept by
// the program: libpq takes it from its own sources (PGPASSFILE, ~/.pgpass, PGSERVICE), or the
// caller passes one that the clerk typed for this one connection.
namespace pg::db::server {

// Why a connection to the server failed, in the terms a clerk can act on.
enum class Failure
{
    None,
    // No server answers at that address (wrong host or port, server stopped, network down).
    Unreachable,
    // The server asks for a password and none was found in the password or service file.
    PasswordNeeded,
    WrongPassword,
    // The server knows no such user.
    UnknownUser,
    DatabaseMissing,
    // The user may not connect to the database (no CONNECT right, or the server's access rules
    // do not admit this user from this computer).
    NoRight,
    // The program's PostgreSQL driver is not installed.
    NoDriver,
    // Anything else: the server's own words are in the detail.
    Other,
};

// Sorts libpq's message of a failed connection. libpq gives no error code for a connection
// that did not come about, so the message is all there is.
Failure classify(const QString& message);

// The sentence a clerk reads for a failure of a connection to `settings`' server.
QString explain(Failure failure, const ConnectionSettings& settings);

// The sentence for a connection to `settings`' server that failed with libpq's `message`; the
// server's own words follow where the sentence has nothing particular to say.
QString explainMessage(const QString& message, const ConnectionSettings& settings);

// Where the server is, as a clerk names it: "db.kantor:5432" or the socket folder.
QString serverName(const ConnectionSettings& settings);

struct Attempt
{
    Failure failure = Failure::None;
    // libpq's message on a failure; the server's version on success.
    QString detail;
    // Whether the database holds the program's tables already (on success only).
    bool holdsPayroll = false;

    bool ok() const { return failure == Failure::None; }
};

// Opens a connection of its own to the server, under `connectionName`; `password`, when not
// empty, is used for this connection only. The connection is left open for the caller, who
// removes it; on failure it is closed and `failure` (when given) says why.
QSqlDatabase open(const ConnectionSettings& settings, const QString& connectionName, const QString& password = {},
    Attempt* failure = nullptr);

// Tries the connection and closes it again.
Attempt probe(const ConnectionSettings& settings, const QString& password = {});

} // namespace pg::db::server
