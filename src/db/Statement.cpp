#include "db/Statement.h"

#include "db/Database.h"
#include "db/DbError.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

QString failureText(const QString& statement, const QSqlError& error)
{
    return u"%1\n[%2]"_s.arg(error.text(), statement);
}

// A field left empty is stored as "", never as NULL, as exec() binds it.
QVariant bindable(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QVariant(u""_s);
    return value;
}

} // namespace

Statement::Statement(const QString& statement)
    : Statement(connection(), statement)
{ }

Statement::Statement(const QSqlDatabase& db, const QString& statement)
    : m_text(statement)
    , m_query(db)
{
    // Rows are read once, front to back: the driver need not keep them for going back.
    m_query.setForwardOnly(true);
    if (!m_query.prepare(statement))
        throw DbError(failureText(statement, m_query.lastError()));
}

Statement::~Statement() = default;

QSqlQuery& Statement::run(const QVariantList& values)
{
    // The rows of the last run are let go first, so that the engine's statement is reset.
    m_query.finish();
    for (qsizetype i = 0; i < values.size(); ++i)
        m_query.bindValue(int(i), bindable(values.at(i)));
    if (!m_query.exec())
        throw DbError(failureText(m_text, m_query.lastError()));
    return m_query;
}

bool Statement::hasRow(const QVariantList& values)
{
    const bool found = run(values).next();
    m_query.finish();
    return found;
}

int Statement::write(const QVariantList& values)
{
    return run(values).numRowsAffected();
}

} // namespace pg::db
