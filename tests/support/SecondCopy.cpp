#include "SecondCopy.h"

#include "db/Engine.h"
#include "db/Sql.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace pg::test {

SecondCopy::SecondCopy(const QString& databaseFile)
    : m_name(u"second-copy"_s)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(db::engine::driver(), m_name);
    db.setDatabaseName(databaseFile);
    db.setConnectOptions(db::engine::connectOptions());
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
