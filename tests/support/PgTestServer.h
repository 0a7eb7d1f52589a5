#pragma once

#include "db/ConnectionSettings.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace pg::test {

// The PostgreSQL server tests may use, named by the environment: PGHOST (a socket folder or a
// host), PGPORT and PGUSER as libpq reads them, or PENGGAJIAN_TEST_ENGINE=postgresql for the
// server at libpq's defaults. None when neither is set: a test then skips with serverMissing.
std::optional<db::ConnectionSettings> testServer();
inline constexpr const char* serverMissing
    = "no PostgreSQL server for tests: set PGHOST (and PGPORT, PGUSER) or PENGGAJIAN_TEST_ENGINE=postgresql";

// A database of its own on the test server for one test, dropped (with the connections still on
// it) when it goes away. Its name is a serverDatabase's with a random part, so that tests
// running at once never meet and a run that was killed leaves it for the next run to drop.
class ServerDatabase
{
public:
    explicit ServerDatabase(const db::ConnectionSettings& server);
    ~ServerDatabase();
    Q_DISABLE_COPY_MOVE(ServerDatabase)

    // Empty when the database could not be created.
    QString error() const { return m_error; }
    // The server with this database.
    const db::ConnectionSettings& settings() const { return m_settings; }
    // Runs statements on the database as the server's user, for setting a case up.
    bool exec(const QString& statement) const;
    // Runs statements on the server's maintenance database ("postgres"), for roles and rights.
    bool execAdmin(const QString& statement) const;
    // The program's schema, as the program makes it on a server, without the tables left out:
    // a database a dump of which is a payroll backup.
    bool makePayrollTables(const QStringList& leaveOut = {}) const;

private:
    db::ConnectionSettings m_settings;
    QString m_error;
};

} // namespace pg::test
