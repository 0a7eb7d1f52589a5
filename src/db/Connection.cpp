// The shared connection and the release of a connection with what was kept for it.
#include "db/Connection.h"

#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Sql.h"

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

QString& sharedName()
{
    static QString name;
    return name;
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

void shareConnection(const QString& name)
{
    const QString previous = sharedName();
    sharedName() = name;
    if (!previous.isEmpty() && previous != name)
        releaseConnection(previous);
}

QSqlDatabase connection()
{
    if (sharedName().isEmpty())
        throw DbError(u"No database connection is open"_s);
    QSqlDatabase db = QSqlDatabase::database(sharedName(), false);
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
