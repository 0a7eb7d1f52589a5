#include "PgTestServer.h"

#include "TempDataDir.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Schema.h"
#include "db/ServerConnection.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace pg::test {

namespace {

bool run(const db::ConnectionSettings& server, const QString& statement, QString* error = nullptr)
{
    const QString name = u"test-admin-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool done = false;
    {
        db::server::Attempt attempt;
        QSqlDatabase db = db::server::open(server, name, {}, &attempt);
        if (!attempt.ok()) {
            if (error)
                *error = attempt.detail;
        } else {
            QSqlQuery query(db);
            done = query.exec(statement);
            if (!done && error)
                *error = query.lastError().text();
            query.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return done;
}

} // namespace

std::optional<db::ConnectionSettings> testServer()
{
    const bool asked
        = qEnvironmentVariable("PENGGAJIAN_TEST_ENGINE").compare(u"postgresql"_s, Qt::CaseInsensitive) == 0;
    if (!asked && !qEnvironmentVariableIsSet("PGHOST"))
        return std::nullopt;
    db::ConnectionSettings server = db::ConnectionSettings::fromLibpqEnvironment(u"postgres"_s);
    if (server.user.isEmpty())
        server.user = u"postgres"_s;
    return server;
}

ServerDatabase::ServerDatabase(const db::ConnectionSettings& server)
    : m_settings(server)
{
    dropLeftoverDatabases();
    m_settings.database = serverDatabase(u"srv_"_s + QUuid::createUuid().toString(QUuid::Id128).left(12)).database;
    db::ConnectionSettings admin = server;
    admin.database = u"postgres"_s;
    if (!run(admin, u"CREATE DATABASE "_s + m_settings.database, &m_error) && m_error.isEmpty())
        m_error = u"CREATE DATABASE failed"_s;
}

ServerDatabase::~ServerDatabase()
{
    if (m_error.isEmpty())
        execAdmin(u"DROP DATABASE IF EXISTS "_s + m_settings.database + u" WITH (FORCE)"_s);
}

bool ServerDatabase::exec(const QString& statement) const
{
    return run(m_settings, statement);
}

bool ServerDatabase::execAdmin(const QString& statement) const
{
    db::ConnectionSettings admin = m_settings;
    admin.database = u"postgres"_s;
    return run(admin, statement);
}

bool ServerDatabase::makePayrollTables(const QStringList& leaveOut) const
{
    try {
        db::createServerDatabase(m_settings);
    } catch (const db::DbError& e) {
        qWarning().noquote() << "the payroll tables were not made:" << e.text();
        return false;
    }
    for (const QString& table : leaveOut) {
        // The views over a salary table go with it.
        if (!exec(u"DROP TABLE %1 CASCADE"_s.arg(table)))
            return false;
    }
    return true;
}

} // namespace pg::test
