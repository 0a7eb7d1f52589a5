// Which database the program works on (the data file or a PostgreSQL server), as settings keep it.

#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>

class QCommandLineParser;

namespace pg::db {

// Which database the program works on: the embedded file of the data directory, or a shared
// PostgreSQL database on a server. Kept in the settings store's group "Database"; no password is
// ever kept there (PostgreSQL's own password or service file supplies it, or the clerk types it
// at start).
struct ConnectionSettings
{
    enum class Engine
    {
        Sqlite,
        Postgres,
    };

    Engine engine = Engine::Sqlite;
    // PostgreSQL only. An empty host uses the server's default socket; a host starting with '/'
    // is a socket folder.
    QString host;
    int port = 5432;
    QString database;
    QString user;

    bool isServer() const { return engine == Engine::Postgres; }

    // What the settings store holds; the embedded file when nothing, or nothing sound, is set.
    static ConnectionSettings load();
    // False when the settings file could not be written.
    bool save() const;
    // The server libpq's own environment names (PGHOST, PGPORT, PGUSER), with this database: what
    // tests and the benchmark run on, never what the program is set to.
    static ConnectionSettings fromLibpqEnvironment(const QString& database);

    // --db-engine, --db-host, --db-port, --db-name and --db-user, which every command of the
    // program takes (the password never: PostgreSQL's own files give it).
    static QList<QCommandLineOption> commandLineOptions();
    // Puts the options `parser` read over this record: --db-engine chooses the engine, and naming
    // a host, port, database or user without it chooses the server. What is wrong with them, in
    // Indonesian, or an empty text; the record is left unusable then.
    QString takeCommandLine(const QCommandLineParser& parser);

    friend bool operator==(const ConnectionSettings&, const ConnectionSettings&) = default;
};

} // namespace pg::db
