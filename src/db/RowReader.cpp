// forEachRow on the shared connection: the engine's own statement, else a forward-only query.

#include "db/RowReader.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace pg::db {

qint64 forEachRow(const QString& statement, const QVariantList& values, const std::function<void(const RowView&)>& each)
{
    const QSqlDatabase db = connection();
    if (const std::optional<qint64> read = engine::forEachRow(db, statement, values, each))
        return *read;
    // Read once, front to back: no copy of the rows kept by the driver.
    engine::sendHeldStatements(db);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        throw DbError(u"%1\n[%2]"_s.arg(query.lastError().text(), statement));
    for (const QVariant& value : values)
        query.addBindValue(value.typeId() == QMetaType::QString && value.toString().isNull() ? QVariant(u""_s) : value);
    if (!query.exec())
        throw DbError(u"%1\n[%2]"_s.arg(query.lastError().text(), statement));
    const QueryRow row(query);
    qint64 count = 0;
    while (query.next()) {
        each(row);
        ++count;
    }
    return count;
}

} // namespace pg::db
