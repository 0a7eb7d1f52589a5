// Running statements on the shared connection: exec, kept prepared statements, inserts, amounts.

#pragma once

#include "db/Exec.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>

namespace pg::db {

namespace engine {
class Prepared;
}
class RowView;

// Prepares the statement on the shared connection, binds the values in order and runs it.
// Any failure throws DbError with the statement and the engine's text, and is logged under the
// category "penggajian.sql" (off unless QT_LOGGING_RULES="penggajian.sql.warning=true").
QSqlQuery exec(const QString& statement, std::initializer_list<QVariant> values = {});
QSqlQuery exec(const QString& statement, const QVariantList& values);

// Statements the program runs again and again (every salary saved runs the same few dozen) are
// prepared once per connection and kept, so that the engine parses each only once. Neither of
// these gives the query out: `change` runs a statement that returns no rows and gives the number
// of rows it changed; `select` hands every row to `row` before it returns, after which the kept
// statement is reset and free again. `row` runs no statement: the server hands the rows out as they come, and one sent
// meanwhile drops those not read yet ("Query results lost"); act on them once select returns. Failures throw DbError.
int change(const QString& statement, const QVariantList& values = {});
// The same on another connection; its owner drops what is kept for it before closing it.
int changeOn(const QSqlDatabase& db, const QString& statement, const QVariantList& values = {});
// `change` for a write inside a transaction whose result nothing waits for: on a server it goes
// with the next statement waited for, in one round trip (engine::Prepared::send); `check` is
// handed the rows it changed then and may throw, before the transaction can commit. Outside a
// transaction, and on the file engine, it runs at once.
void changeLater(const QString& statement, const QVariantList& values, std::function<void(int changed)> check = {});
// Sends what changeLater held on the shared connection and runs its checks: what they throw is
// thrown here (a refusal that must come before another of the caller's).
void sendHeldWrites();
void select(const QString& statement, const QVariantList& values, const std::function<void(const QSqlQuery&)>& row);
// The same, the rows read the engine's fastest way (engine::Prepared): on the file engine
// straight from its own statement, without the driver's account of the columns on every run. For
// the reads a save repeats for every employee of a run of thousands.
void selectRows(const QString& statement, const QVariantList& values, const std::function<void(const RowView&)>& row);
// The kept statement of a write on the connection, as changeOn keeps it, for a write that binds its
// values one by one without a QVariant for each (bindText, bindInteger) and then runs. Valid until
// the connection's kept statements are dropped.
engine::Prepared& keptWrite(const QSqlDatabase& db, const QString& statement);
// Drops the statements kept for a connection; its owner calls this before closing it.
void dropKeptStatements(const QString& connectionName);

// Every row of a query, each turned into a value by `read`.
template <typename Read> auto readRows(QSqlQuery query, Read read)
{
    QList<std::invoke_result_t<Read&, const QSqlQuery&>> rows;
    while (query.next())
        rows.append(read(query));
    return rows;
}

// The first row of a query turned into a value by `read`; none for an empty result.
template <typename Read>
auto readFirst(QSqlQuery query, Read read) -> std::optional<std::invoke_result_t<Read&, const QSqlQuery&>>
{
    if (!query.next())
        return std::nullopt;
    return read(query);
}

// Inserts one row, a value for each of the named columns in their order (a list of another
// length is refused with DbError); the columns not named take their defaults. `table` and
// `columns` are names from the program, never text typed by a user.
void insertInto(const QString& table, const QStringList& columns, const QVariantList& values);
void insertInto(const QSqlDatabase& db, const QString& table, const QStringList& columns, const QVariantList& values);
// Inserts the row unless a row with the same key (any column or columns the table holds unique)
// exists; false when it exists, and nothing was written.
bool insertUnlessTaken(const QString& table, const QStringList& columns, const QVariantList& values);
// The same sent as changeLater sends it: `taken` runs when the row was not written.
void insertUnlessTakenLater(
    const QString& table, const QStringList& columns, const QVariantList& values, std::function<void()> taken);

// The whole-rupiah value of an amount text as the screens show it ("1.500.000"); a text that
// is no amount throws DbError, as the engine's conversion error would fail the statement.
qint64 amountOf(const QString& text);

} // namespace pg::db
