#include "db/Table.h"

#include "db/Engine.h"

using namespace Qt::StringLiterals;

namespace pg::db {

QString columnDeclaration(ColumnType type)
{
    switch (type) {
    case ColumnType::Key:
        return engine::keyType();
    case ColumnType::Amount:
        return engine::amountType();
    case ColumnType::Fraction:
        return engine::fractionType();
    case ColumnType::Count:
        return engine::countType();
    case ColumnType::Hash:
        return engine::hashType();
    case ColumnType::Text:
    case ColumnType::Date:
    case ColumnType::TextDate:
        break;
    }
    return engine::textType();
}

QString quoted(const QString& name)
{
    return u'"' + name + u'"';
}

QVariant dateValue(const QDate& date, ColumnType type)
{
    // An empty date travels as "", never as NULL: empty transfer slots are tested with <> ''.
    if (!date.isValid())
        return QVariant(u""_s);
    return type == ColumnType::TextDate ? date.toString(u"dd-MM-yyyy"_s) : date.toString(Qt::ISODate);
}

QDate dateOf(const QVariant& value, ColumnType type)
{
    const QString text = value.toString();
    if (text.isEmpty())
        return {};
    return type == ColumnType::TextDate ? QDate::fromString(text, u"dd-MM-yyyy"_s)
                                        : QDate::fromString(text, Qt::ISODate);
}

} // namespace pg::db
