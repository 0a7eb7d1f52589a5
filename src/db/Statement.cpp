// db::Statement: binding and running a statement prepared once through the engine layer.

#include "db/Statement.h"

#include "db/Connection.h"
#include "db/Engine.h"

#include <utility>

namespace pg::db {

// Delegates to the two-argument constructor with the shared connection.
Statement::Statement(const QString& statement)
    : Statement(connection(), statement)
{ }

// The statement is prepared once here through engine::Prepared, and every later call reuses it.
// The text is kept for text().
Statement::Statement(const QSqlDatabase& db, const QString& statement)
    : m_text(statement)
    , m_prepared(std::make_unique<engine::Prepared>(db, statement))
{ }

Statement::~Statement() = default;

int Statement::write(const QVariantList& values)
{
    return m_prepared->write(values);
}

void Statement::bindValue(int at, const QVariant& value)
{
    m_prepared->bindValue(at, value);
}

void Statement::bindInteger(int at, qint64 value)
{
    m_prepared->bindInteger(at, value);
}

void Statement::bindReal(int at, double value)
{
    m_prepared->bindReal(at, value);
}

void Statement::bindText(int at, QStringView text)
{
    m_prepared->bindText(at, text);
}

int Statement::run()
{
    return m_prepared->run();
}

void Statement::runLater(std::function<void(int changed)> check)
{
    // The check is handed on with the values already bound. When it runs is up to
    // engine::Prepared::sendBound.
    m_prepared->sendBound(std::move(check));
}

bool Statement::hasRow(const QVariantList& values)
{
    return m_prepared->hasRow(values);
}

// This forwards to the prepared statement, which gives no value when the query returns no row.
std::optional<QVariant> Statement::firstValue(const QVariantList& values)
{
    return m_prepared->firstValue(values);
}

} // namespace pg::db
