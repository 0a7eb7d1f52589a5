// The mark table Skema read and written, and made with its first values.

#include "db/EngineMark.h"

#include "db/DbError.h"
#include "db/Exec.h"

using namespace Qt::StringLiterals;

namespace pg::db::engine::detail {

int mark(const QSqlDatabase& db, const QString& column)
{
    // The column and table names are set into the statement's text, since only values can be
    // bound.
    QSqlQuery query = execOn(db, u"SELECT %1 FROM %2"_s.arg(column, MarkTable));
    // An empty table reads as 0.
    return query.next() ? query.value(0).toInt() : 0;
}

void setMark(const QSqlDatabase& db, const QString& column, int value, const std::optional<FirstMark>& make)
{
    // The new table gets its single row here, and the update below then overwrites the column:
    // with FirstMark {5, 1}, setting Versi to 3 leaves ApplicationId 5 and Versi 3.
    if (make) {
        execOn(db, u"CREATE TABLE %1 (ApplicationId INTEGER NOT NULL, Versi INTEGER NOT NULL)"_s.arg(MarkTable));
        execOn(db, u"INSERT INTO %1 (ApplicationId, Versi) VALUES (?, ?)"_s.arg(MarkTable),
            {make->applicationId, make->version});
    }
    execOn(db, u"UPDATE %1 SET %2 = ?"_s.arg(MarkTable, column), {value});
}

} // namespace pg::db::engine::detail
