#include "db/Sql.h"

#include "core/Format.h"
#include "db/Database.h"
#include "db/DbError.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

Q_LOGGING_CATEGORY(lcSql, "penggajian.sql", QtCriticalMsg)

QString describe(const QString& statement, const QSqlError& error)
{
    const QString text = u"%1\n[%2]"_s.arg(error.text(), statement);
    qCWarning(lcSql).noquote() << "statement failed:" << text;
    return text;
}

// The SQLite driver binds a null QString as NULL, but a field left empty on a screen must be
// stored as "" (empty transfer slots are tested with <> '').
QVariant bindable(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QVariant(u""_s);
    return value;
}

} // namespace

QSqlQuery execOn(const QSqlDatabase& db, const QString& statement, const QVariantList& values)
{
    QSqlQuery query(db);
    if (!query.prepare(statement))
        throw DbError(describe(statement, query.lastError()));
    for (const QVariant& value : values)
        query.addBindValue(bindable(value));
    if (!query.exec())
        throw DbError(describe(statement, query.lastError()));
    return query;
}

QSqlQuery exec(const QString& statement, const QVariantList& values)
{
    return execOn(connection(), statement, values);
}

QSqlQuery exec(const QString& statement, std::initializer_list<QVariant> values)
{
    return exec(statement, QVariantList(values));
}

void insertInto(const QSqlDatabase& db, const QString& table, const QVariantList& values)
{
    QStringList marks;
    marks.fill(u"?"_s, values.size());
    execOn(db, u"INSERT INTO \"%1\" VALUES (%2)"_s.arg(table, marks.join(u", "_s)), values);
}

void insertInto(const QString& table, const QVariantList& values)
{
    insertInto(connection(), table, values);
}

qint64 amountOf(const QString& text)
{
    if (const auto value = Format::parseAmount(text))
        return *value;
    throw DbError(u"Not an amount: \"%1\""_s.arg(text));
}

} // namespace pg::db
