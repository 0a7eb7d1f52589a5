// One statement run on a given connection: prepared, bound and its failure told with its text.

#include "db/Exec.h"

#include "db/DbError.h"
#include "db/Engine.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

Q_LOGGING_CATEGORY(lcSql, "penggajian.sql", QtCriticalMsg)

} // namespace

QString describeFailure(const QString& statement, const QSqlError& error)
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

QSqlQuery execOn(const QSqlDatabase& db, const QString& statement, const QVariantList& values)
{
    engine::sendHeldStatements(db);
    QSqlQuery query(db);
    // The server engine prepares only statements that read or write rows: one without values
    // (a definition, a transaction's begin) runs as it is.
    if (values.isEmpty() && engine::Engine::of(db).kind() != engine::Engine::Kind::Sqlite) {
        if (!query.exec(statement))
            engine::throwFailure(db, query.lastError(), describeFailure(statement, query.lastError()));
        return query;
    }
    if (!query.prepare(statement))
        engine::throwFailure(db, query.lastError(), describeFailure(statement, query.lastError()));
    for (const QVariant& value : values)
        query.addBindValue(bindable(value));
    if (!query.exec())
        engine::throwFailure(db, query.lastError(), describeFailure(statement, query.lastError()));
    return query;
}

} // namespace pg::db
