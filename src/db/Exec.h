// One statement run on a given connection, the engine layer's plain way to speak SQL.

#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace pg::db {

// Prepares the statement on the connection `db`, binds the values in order and runs it (the
// server engine runs a statement without values as it is: a definition, a transaction's begin).
// A null QString binds as the empty text, never as NULL: text columns hold "" for an empty
// field. Bind a QVariant() to store NULL. Any failure throws DbError with the statement and the
// engine's text, and is logged under the category "penggajian.sql" (off unless
// QT_LOGGING_RULES="penggajian.sql.warning=true").
QSqlQuery execOn(const QSqlDatabase& db, const QString& statement, const QVariantList& values = {});

// The value as a statement binds it: a null QString as the empty text.
QVariant bindable(const QVariant& value);

// The engine's text of a failure with the statement it failed on, logged as execOn logs it.
QString describeFailure(const QString& statement, const QSqlError& error);

} // namespace pg::db
