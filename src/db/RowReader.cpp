// QueryRow and forEachRow: a query's row read as a RowView, reals written as the file engine does.

#include "db/RowReader.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

using namespace Qt::StringLiterals;

namespace pg::db {

QueryRow::QueryRow(const QSqlQuery& query)
    : m_query(query)
    , m_columns(query.record().count())
    , m_cells(m_columns)
{ }

bool QueryRow::isNull(int column) const
{
    return m_query.isNull(column);
}

namespace {

// A real number as the file engine writes it as text (15 significant digits, a whole number with
// ".0"), so that a fraction reads the same from either engine.
QByteArray realText(double value)
{
    QByteArray text = QByteArray::number(value, 'g', 15);
    if (!std::isfinite(value))
        return text;
    const qsizetype exponent = text.indexOf('e');
    const qsizetype mantissaEnd = exponent < 0 ? text.size() : exponent;
    if (!text.left(mantissaEnd).contains('.'))
        text.insert(mantissaEnd, ".0");
    return text;
}

} // namespace

QByteArray utf8Of(const QVariant& value)
{
    const int type = value.typeId();
    return type == QMetaType::Double || type == QMetaType::Float ? realText(value.toDouble())
                                                                 : value.toString().toUtf8();
}

QByteArrayView QueryRow::utf8(int column) const
{
    QByteArray& cell = m_cells[column];
    cell = utf8Of(m_query.value(column));
    return cell;
}

qint64 QueryRow::integer(int column) const
{
    return m_query.value(column).toLongLong();
}

QVariant QueryRow::value(int column) const
{
    return m_query.value(column);
}

qint64 forEachRow(const QString& statement, const QVariantList& values, const std::function<void(const RowView&)>& each)
{
    const QSqlDatabase db = connection();
    if (const std::optional<qint64> read = engine::forEachRow(db, statement, values, each))
        return *read;
    // Read once, front to back: no copy of the rows kept by the driver.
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
