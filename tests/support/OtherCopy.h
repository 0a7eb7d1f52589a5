#pragma once

#include "db/Sql.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace pg::test {

// A second copy of the program on the same database file (a second clerk), writing on a
// connection of its own between two steps of the copy under test.
class OtherCopy
{
public:
    explicit OtherCopy(const QString& file)
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name());
        other.setDatabaseName(file);
        if (!other.open())
            qFatal("the second connection did not open");
    }
    ~OtherCopy()
    {
        QSqlDatabase::database(name(), false).close();
        QSqlDatabase::removeDatabase(name());
    }
    Q_DISABLE_COPY_MOVE(OtherCopy)

    void exec(const QString& statement, const QVariantList& bound = {})
    {
        db::execOn(QSqlDatabase::database(name(), false), statement, bound);
    }

private:
    static QString name() { return QStringLiteral("other copy"); }
};

} // namespace pg::test
