#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <initializer_list>

namespace pg::db {

// Prepares the statement on the shared connection, binds the values in order and runs it.
// Any failure throws DbError with the statement and the engine's text.
QSqlQuery exec(const QString& statement, std::initializer_list<QVariant> values = {});
QSqlQuery exec(const QString& statement, const QVariantList& values);

// The whole-rupiah value of an amount text as the screens show it ("1.500.000"); a text that
// is no amount throws DbError, as the engine's conversion error would fail the statement.
qint64 amountOf(const QString& text);

// The next running code after the greatest one in use: the last `digits` characters of `last`
// plus one, kept to `digits` digits (so 999 wraps to 000), behind the prefix. No code in use
// gives the first one ("BAG" -> "BAG001").
QString nextCode(const QString& prefix, const QString& last, int digits = 3);

} // namespace pg::db
