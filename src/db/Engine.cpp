// What both engines share: the engine of a connection, the statements they build alike and the
// free functions the rest of src/db calls the engine by.
#include "db/Engine.h"

#include "db/DbError.h"
#include "db/EngineLink.h"
#include "db/Exec.h"
#include "db/RowView.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>

using namespace Qt::StringLiterals;

namespace pg::db::engine {

const Engine& Engine::of(const QSqlDatabase& db)
{
    const QString driver = db.driverName();
    if (driver == sqlite().driver())
        return sqlite();
    if (driver == postgres().driver())
        return postgres();
    throw DbError(u"No database engine for the driver \"%1\""_s.arg(driver));
}

namespace {

// A named lock the open transaction holds: whether only shared, and at which depth of savepoints
// it was taken.
struct HeldLock
{
    bool shared = true;
    int depth = 0;
};

// The named locks each connection's open transaction holds: taking one again within the
// transaction asks the server nothing. A savepoint that ends forgets those taken inside it, as
// one rolled back gives them up; those taken before it stay held either way.
QHash<QString, QHash<int, HeldLock>>& heldLocks()
{
    static QHash<QString, QHash<int, HeldLock>> held;
    return held;
}

} // namespace

// Nothing is recorded when the engine gives no statement, as on SQLite. Outside a transaction the
// depth is 0, so the lock is asked of the server every time.
void holdLock(const QSqlDatabase& db, NamedLock lock, bool shared)
{
    const QString statement = Engine::of(db).holdLock(shared);
    if (statement.isEmpty())
        return;
    const QString name = db.connectionName();
    const int depth = transactionDepth(name);
    if (depth > 0) {
        const QHash<int, HeldLock> held = heldLocks().value(name);
        const auto found = held.constFind(int(lock));
        // A lock already held is enough when this request is shared or the held one is exclusive.
        // A held shared lock asked for alone goes to the server again.
        if (found != held.cend() && (shared || !found->shared))
            return;
    }
    // Kept prepared for the connection: every write of money takes these locks, a mass run once
    // for each window of its lines.
    keptWrite(db, statement)->send({qlonglong(lock)});
    // Replaces any earlier entry for the lock. Only a lock taken inside a transaction is
    // remembered, at the depth it was taken.
    if (depth > 0)
        heldLocks()[name].insert(int(lock), {shared, depth});
}

// Conflict tells the caller that running the same work again from its start may succeed; any other
// failure is a plain DbError.
void throwFailure(const Engine& engine, const QSqlError& error, const QString& text)
{
    if (engine.isConflict(error))
        throw Conflict(text);
    throw DbError(text);
}

void throwFailure(const QSqlDatabase& db, const QSqlError& error, const QString& text)
{
    // A lost link is reported before the engine is asked which kind of failure this is.
    throwIfLinkLost(db, text);
    for (const Engine* engine : {&Engine::sqlite(), &Engine::postgres()}) {
        // The other throwFailure never returns, so the first engine whose driver matches ends the
        // loop. A driver of neither engine falls through to a plain DbError.
        if (db.driverName() == engine->driver())
            throwFailure(*engine, error, text);
    }
    throw DbError(text);
}

QString Engine::unlessKeyTaken() const
{
    return u" ON CONFLICT DO NOTHING"_s;
}

// Each tuple binds the key as column1, then one whole number per column. For columns {A, B} and 2
// rows: two tuples "(key, CAST(? AS BIGINT), CAST(? AS BIGINT))" and "SET A = v.column2, B =
// v.column3", so 6 values are bound.
QString Engine::updateFromValues(
    const QString& table, const QString& key, const QStringList& columns, qsizetype rows) const
{
    QString row = u'(' + textValue();
    QStringList sets;
    for (qsizetype column = 0; column < columns.size(); ++column) {
        row += u", CAST(? AS BIGINT)"_s;
        sets.append(columns.at(column) + u" = v.column"_s + QString::number(column + 2));
    }
    row += u')';
    QStringList tuples;
    tuples.fill(row, rows);
    return u"UPDATE %1 SET %2 FROM (VALUES %3) AS v WHERE %1.%4 = v.column1"_s.arg(
        table, sets.join(u", "_s), tuples.join(u", "_s), key);
}

// For keys {K1, K2} and column C: each tuple is (K1, K2, amount, expected), and the statement sets
// "C = C + v.column3" where "C = v.column4". A row whose C changed since the decision is left
// untouched.
QString Engine::addFromValues(
    const QString& table, const QStringList& keys, const QString& column, qsizetype rows) const
{
    QString row = u"("_s;
    QStringList matches;
    for (qsizetype key = 0; key < keys.size(); ++key) {
        row += textValue() + u", "_s;
        matches.append(u"%1.%2 = v.column%3"_s.arg(table, keys.at(key)).arg(key + 1));
    }
    row += u"CAST(? AS BIGINT), CAST(? AS BIGINT))"_s;
    matches.append(u"%1.%2 = v.column%3"_s.arg(table, column).arg(keys.size() + 2));
    QStringList tuples;
    tuples.fill(row, rows);
    // The first arg() fills %1 and %2 (each used twice), the next fills %3, and the last fills %4
    // and %5.
    return u"UPDATE %1 SET %2 = %2 + v.column%3 FROM (VALUES %4) AS v WHERE %5"_s.arg(table, column)
        .arg(keys.size() + 1)
        .arg(tuples.join(u", "_s), matches.join(u" AND "_s));
}

// The name is pasted in unquoted, so it must be a plain identifier.
QString Engine::savepoint(const QString& name)
{
    return u"SAVEPOINT "_s + name;
}

QString Engine::rollbackTo(const QString& name)
{
    return u"ROLLBACK TO SAVEPOINT "_s + name;
}

QString Engine::release(const QString& name)
{
    return u"RELEASE SAVEPOINT "_s + name;
}

void setCommitDurability(const QSqlDatabase& db, Durability durability)
{
    Engine::of(db).setCommitDurability(db, durability);
}

Durability commitDurability(const QSqlDatabase& db)
{
    return Engine::of(db).commitDurability(db);
}

void syncLog(const QSqlDatabase& db)
{
    Engine::of(db).syncLog(db);
}

void forgetConnection(const QSqlDatabase& db)
{
    // Held locks are dropped first, so a later connection under the same name starts with none.
    heldLocks().remove(db.connectionName());
    Engine::of(db).forgetConnection(db);
}

bool isInTransaction(const QSqlDatabase& db)
{
    return Engine::of(db).isInTransaction(db);
}

namespace {

QHash<QString, int>& depths()
{
    // Only connections inside a transaction have an entry. A missing name reads as depth 0.
    static QHash<QString, int> open;
    return open;
}

} // namespace

int transactionDepth(const QString& connectionName)
{
    return depths().value(connectionName);
}

void setTransactionDepth(const QString& connectionName, int depth)
{
    // When the depth falls, every lock taken deeper than the new depth is forgotten. With locks
    // taken at depths 1 and 2, setting 1 drops the second, and setting 0 drops both and erases the
    // connection's entry.
    if (depth < depths().value(connectionName)) {
        const auto held = heldLocks().find(connectionName);
        if (held != heldLocks().end()) {
            // Savepoints share their outer transaction's entry, so the locks are filtered by depth
            // rather than cleared.
            held->removeIf([depth](const auto& lock) { return lock.value().depth > depth; });
            if (held->isEmpty())
                heldLocks().erase(held);
        }
    }
    if (depth > 0)
        depths().insert(connectionName, depth);
    else
        depths().remove(connectionName);
}

bool isReadOnly(const QSqlDatabase& db)
{
    return Engine::of(db).isReadOnly(db);
}

int schemaVersion(const QSqlDatabase& db)
{
    return Engine::of(db).schemaVersion(db);
}

void setSchemaVersion(const QSqlDatabase& db, int version)
{
    Engine::of(db).setSchemaVersion(db, version);
}

int applicationId(const QSqlDatabase& db)
{
    return Engine::of(db).applicationId(db);
}

void setApplicationId(const QSqlDatabase& db, int id)
{
    Engine::of(db).setApplicationId(db, id);
}

std::optional<qint64> forEachRow(const QSqlDatabase& db, const QString& statement, const QVariantList& values,
    const std::function<void(const RowView&)>& each)
{
    // A closed connection gives none, so the caller reads through QSqlQuery instead of the engine.
    if (!db.isOpen())
        return std::nullopt;
    return Engine::of(db).forEachRow(db, statement, values, each);
}

} // namespace pg::db::engine
