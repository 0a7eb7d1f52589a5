// The engine layer's rows and values: what a bound value is sent to the server as, where a
// statement's marks stand, and the server connection's libpq handle.
#include "db/EngineRows.h"

#include <QSqlDriver>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace pg::db::engine::detail {

// The text of a bound value, in the form the server reads for the parameter's type: numbers in
// their decimal form (a real number the shortest that reads back the same), a date as ISO
// 8601, bytes in the hex form of bytea. A null text binds as the empty text, as exec() binds it;
// an empty QVariant, or a date or time that is none, as NULL.
ServerValue serverValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return {{}, true};
    case QMetaType::QString:
        return {static_cast<const QString*>(value.constData())->toUtf8(), false};
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return {QByteArray::number(value.toLongLong()), false};
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return {QByteArray::number(value.toULongLong()), false};
    case QMetaType::Bool:
        return {value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false"), false};
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (std::isnan(number))
            return {QByteArrayLiteral("NaN"), false};
        if (std::isinf(number))
            return {number < 0 ? QByteArrayLiteral("-Infinity") : QByteArrayLiteral("Infinity"), false};
        return {QByteArray::number(number, 'g', QLocale::FloatingPointShortest), false};
    }
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        if (!date.isValid())
            return {{}, true};
        return {date.toString(Qt::ISODate).toLatin1(), false};
    }
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        if (!time.isValid())
            return {{}, true};
        return {time.toString(Qt::ISODateWithMs).toLatin1(), false};
    }
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        if (!moment.isValid())
            return {{}, true};
        return {moment.toString(Qt::ISODateWithMs).toLatin1(), false};
    }
    case QMetaType::QByteArray:
        return {QByteArrayLiteral("\\x") + static_cast<const QByteArray*>(value.constData())->toHex(), false};
    default:
        return {value.toString().toUtf8(), false};
    }
}

QList<qsizetype> markPositions(const QString& statement)
{
    QList<qsizetype> marks;
    QChar quote;
    for (qsizetype i = 0; i < statement.size(); ++i) {
        const QChar c = statement[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            marks.append(i);
        }
    }
    return marks;
}

int countMarks(const QString& statement)
{
    return int(markPositions(statement).size());
}

PGconn* pgHandleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver names libpq's connection by its struct.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        throw DbError(u"Connection %1 has no PostgreSQL handle (%2)"_s.arg(
            db.connectionName(), QString::fromLatin1(handle.typeName())));
    PGconn* connection = *static_cast<PGconn* const*>(handle.constData());
    if (!connection)
        throw DbError(u"Connection %1 is not open"_s.arg(db.connectionName()));
    return connection;
}

} // namespace pg::db::engine::detail
