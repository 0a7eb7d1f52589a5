// The shared connection and the release of a connection with what was kept for it.
#include "db/Connection.h"

#include "db/DbError.h"
#include "db/Engine.h"
#include "db/EngineLink.h"
#include "db/Sql.h"

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

QString& sharedName()
{
    static QString name;
    return name;
}

std::function<QString()>& reopener()
{
    static std::function<QString()> reopen;
    return reopen;
}

} // namespace

void releaseConnection(const QString& name)
{
    dropKeptStatements(name);
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            engine::forgetConnection(db);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QString sharedConnectionName()
{
    return sharedName();
}

void shareConnection(const QString& name, std::function<QString()> reopen)
{
    const QString previous = sharedName();
    sharedName() = name;
    reopener() = std::move(reopen);
    if (!previous.isEmpty() && previous != name)
        releaseConnection(previous);
}

QSqlDatabase connection()
{
    if (sharedName().isEmpty())
        throw DbError(u"No database connection is open"_s);
    QSqlDatabase db = QSqlDatabase::database(sharedName(), false);
    // The work that lost the link has ended with its transaction; the next one gets a new link.
    // A transaction still open keeps the dead one and fails on its next statement.
    if (reopener() && engine::transactionDepth(sharedName()) == 0 && engine::linkLost(db)) {
        const std::function<QString()> reopen = reopener();
        db = QSqlDatabase();
        shareConnection(reopen(), reopen);
        db = QSqlDatabase::database(sharedName(), false);
    }
    if (!db.isOpen())
        throw DbError(u"The database connection is closed"_s);
    return db;
}

bool isOpen()
{
    return !sharedName().isEmpty() && QSqlDatabase::database(sharedName(), false).isOpen();
}

void closeConnection()
{
    const QString previous = sharedName();
    sharedName().clear();
    if (!previous.isEmpty())
        releaseConnection(previous);
}

bool isReadOnly()
{
    return engine::isReadOnly(connection());
}

} // namespace pg::db
