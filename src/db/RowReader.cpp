#include "db/RowReader.h"

#include "db/Database.h"
#include "db/Engine.h"
#include "db/Sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace pg::db {

namespace {

// The rows of a QSqlQuery, for a driver that gives no handle of its own engine.
class QueryRow final : public RowView
{
public:
    explicit QueryRow(const QSqlQuery& query)
        : m_query(query)
        , m_columns(query.record().count())
        , m_cells(m_columns)
    { }

    int columnCount() const override { return m_columns; }
    bool isNull(int column) const override { return m_query.isNull(column); }
    QByteArrayView utf8(int column) const override
    {
        QByteArray& cell = m_cells[column];
        cell = m_query.value(column).toString().toUtf8();
        return cell;
    }
    qint64 integer(int column) const override { return m_query.value(column).toLongLong(); }

private:
    const QSqlQuery& m_query;
    int m_columns;
    mutable QList<QByteArray> m_cells;
};

} // namespace

qint64 forEachRow(const QString& statement, const QVariantList& values, const std::function<void(const RowView&)>& each)
{
    const QSqlDatabase db = connection();
    if (const std::optional<qint64> read = engine::forEachRow(db, statement, values, each))
        return *read;
    QSqlQuery query = execOn(db, statement, values);
    const QueryRow row(query);
    qint64 count = 0;
    while (query.next()) {
        each(row);
        ++count;
    }
    return count;
}

} // namespace pg::db
