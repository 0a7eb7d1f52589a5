// A row of a query through its Qt driver as a RowView, and values as the file engine writes them.

#include "db/RowView.h"

#include <QSqlRecord>

#include <cmath>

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

} // namespace pg::db
