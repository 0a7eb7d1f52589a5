// Column declarations, quoted names, and how amounts and dates travel to and from their columns.

#include "db/Table.h"

#include "core/Amount.h"
#include "core/Format.h"
#include "db/Engine.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace pg::db {

QString columnDeclaration(const QSqlDatabase& db, ColumnType type)
{
    const engine::Engine& engine = engine::Engine::of(db);
    switch (type) {
    case ColumnType::Key:
        return engine.keyType();
    case ColumnType::Amount:
        return engine.amountType();
    case ColumnType::Fraction:
        return engine.fractionType();
    case ColumnType::Count:
        return engine.countType();
    case ColumnType::Hash:
        return engine.hashType();
    case ColumnType::Text:
    case ColumnType::Date:
    case ColumnType::TextDate:
        break;
    }
    return engine.textType();
}

QString quoted(const QString& name)
{
    // A plain name is written bare, so that it meets the same table or column as the bare names
    // of hand-written statements on every engine; PostgreSQL folds it to lower case.
    static const QRegularExpression Plain(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    if (Plain.match(name).hasMatch())
        return name;
    // Any other is taken as written, which on PostgreSQL is its case: such names are lower case.
    return u'"' + name + u'"';
}

qint64 checkedAmount(qint64 value)
{
    if (!amount::inBounds(value))
        throw DbError(u"Amount %1 is outside 0..%2"_s.arg(value).arg(amount::Max));
    return value;
}

qint64 checkedAmount(double value)
{
    // Past 2^53 a double holds no fraction, so the bound is checked before the conversion.
    if (!(value >= 0 && value <= double(amount::Max)) || value != std::trunc(value))
        throw DbError(u"Amount %1 is not whole rupiah within 0..%2"_s.arg(value, 0, 'f').arg(amount::Max));
    return checkedAmount(qint64(value));
}

double checkedFraction(double value)
{
    if (!(value >= 0 && value <= double(amount::Max)))
        throw DbError(u"Amount %1 is outside 0..%2"_s.arg(value, 0, 'f').arg(amount::Max));
    return value;
}

qint64 checkedSum(qint64 before, qint64 delta, const QString& what)
{
    const std::optional<qint64> sum = amount::add(before, delta);
    if (sum && amount::inBounds(*sum))
        return *sum;
    if (sum && *sum < 0)
        throw Refused(u"%1 akan menjadi negatif (%2 %3 %4); perubahan ini tidak disimpan.."_s.arg(
            what, Format::amount(before), delta < 0 ? u"-"_s : u"+"_s, Format::amount(delta < 0 ? -delta : delta)));
    throw Refused(u"%1 akan menjadi lebih dari %2 (%3 + %4); perubahan ini tidak disimpan.."_s.arg(
        what, Format::amount(amount::Max), Format::amount(before), Format::amount(delta)));
}

QVariant amountValue(qint64 value)
{
    return QVariant(qlonglong(checkedAmount(value)));
}

QVariant deltaValue(qint64 delta)
{
    // What the column holds after it is bounded by checkedSum; the delta itself only needs to
    // be an amount either way.
    if (delta > amount::Max || delta < -amount::Max)
        throw DbError(u"Change %1 is beyond %2 either way"_s.arg(delta).arg(amount::Max));
    return QVariant(qlonglong(delta));
}

QVariant dateValue(const QDate& date, ColumnType type)
{
    // An empty date travels as "", never as NULL: empty transfer slots are tested with <> ''.
    if (!date.isValid())
        return QVariant(u""_s);
    if (type != ColumnType::TextDate)
        return date.toString(Qt::ISODate);
    if (date.year() < 1000 || date.year() > 9999)
        return date.toString(u"dd-MM-yyyy"_s);
    // Put together by hand: a format string is parsed anew on every call, and an import writes a
    // date for each of thousands of lines.
    QString text(10, u'-');
    auto put = [&text](qsizetype at, int value, int digits) {
        for (qsizetype i = at + digits - 1; i >= at; --i, value /= 10)
            text[i] = QChar(u'0' + value % 10);
    };
    put(0, date.day(), 2);
    put(3, date.month(), 2);
    put(6, date.year(), 4);
    return text;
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
