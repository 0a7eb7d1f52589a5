#include "SecondCopy.h"

#include "db/Database.h"
#include "db/Engine.h"
#include "db/Sql.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace pg::test {

SecondCopy::SecondCopy(const QString& databaseFile)
    : m_name(u"second-copy"_s)
{
    const db::ConnectionSettings& server = db::chosenDatabase();
    const db::engine::Engine& engine
        = server.isServer() ? db::engine::Engine::postgres() : db::engine::Engine::sqlite();
    QSqlDatabase db = QSqlDatabase::addDatabase(engine.driver(), m_name);
    if (server.isServer()) {
        // The server database the test runs on, whatever file the test names.
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setDatabaseName(server.database);
        db.setUserName(server.user);
    } else {
        db.setDatabaseName(databaseFile);
    }
    db.setConnectOptions(engine.connectOptions());
    if (!db.open())
        qFatal("the second copy cannot open %s", qPrintable(databaseFile));
}

SecondCopy::~SecondCopy()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

int SecondCopy::run(const QString& statement, const QVariantList& values)
{
    return db::execOn(QSqlDatabase::database(m_name, false), statement, values).numRowsAffected();
}

} // namespace pg::test
