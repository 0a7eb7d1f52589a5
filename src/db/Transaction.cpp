// Transactions as nested savepoints, relaxed durability, listeners of their end, and retrying.

#include "db/Transaction.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Sql.h"

#include <QHash>
#include <QLoggingCategory>
#include <QThread>

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

Q_LOGGING_CATEGORY(lcTransaction, "penggajian.transaction", QtWarningMsg)

QList<std::function<void(const QString&)>>& endListeners()
{
    static QList<std::function<void(const QString&)>> listeners;
    return listeners;
}

void ended(const QString& connectionName)
{
    for (const auto& listener : std::as_const(endListeners()))
        listener(connectionName);
}

QString savepoint(int depth)
{
    return u"pg_%1"_s.arg(depth);
}

QSqlDatabase stillOpen(const QString& name)
{
    return QSqlDatabase::database(name, false);
}

// Back to commits that wait for the disk, for whatever the connection commits next.
void restoreDurable(const QSqlDatabase& db)
{
    try {
        engine::setCommitDurability(db, engine::Durability::Durable);
    } catch (const DbError&) {
        // A connection that cannot take a pragma any more takes no commit either.
    }
}

} // namespace

Transaction::Transaction()
    : Transaction(connection())
{ }

Transaction::Transaction(Access access)
    : Transaction(connection(), access)
{ }

Transaction::Transaction(Durability durability)
    : Transaction(connection(), Access::Write, durability)
{ }

Transaction::Transaction(const QSqlDatabase& db, Access access, Durability durability)
{
    const QString name = db.connectionName();
    const int depth = engine::transactionDepth(name) + 1;
    if (depth == 1) {
        // The engine takes the setting only between transactions.
        m_relaxed = access == Access::Write && durability == Durability::Relaxed;
        if (m_relaxed)
            engine::setCommitDurability(db, Durability::Relaxed);
        try {
            const engine::Engine& engine = engine::Engine::of(db);
            // Sent with the transaction's first statement.
            m_begin = access == Access::Read ? engine.beginReading() : engine.beginTransaction();
            engine::sendLater(db, m_begin);
            if (access == Access::Write && engine::commitDurability(db) == Durability::Relaxed
                && !engine.relaxThisCommit().isEmpty())
                engine::sendLater(db, engine.relaxThisCommit());
        } catch (const DbError&) {
            endRelaxed(db);
            throw;
        }
    } else {
        // A check held before the savepoint runs first: what it throws is not the savepoint's to
        // roll back. The savepoint's rollback drops what is held from its begin on.
        if (engine::holdsChecks(db))
            engine::sendHeldStatements(db);
        m_begin = engine::Engine::savepoint(savepoint(depth));
        engine::sendLater(db, m_begin);
    }
    engine::setTransactionDepth(name, depth);
    m_connection = name;
    m_depth = depth;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    // The entries the rollback takes back are no longer the chain's last.
    ended(m_connection);
    const QSqlDatabase db = stillOpen(m_connection);
    if (!db.isOpen()) {
        // The connection went away and took its transaction with it. The transactions around
        // this one are still to end: until the outermost has, no new link is taken, and work
        // that carries on after this one fails instead of being stored on a new link by itself.
        engine::setTransactionDepth(m_connection, m_depth - 1);
        return;
    }
    try {
        // What the server never saw needs no rollback there.
        const bool neverSent = engine::dropHeldFrom(db, m_begin);
        if (!neverSent && m_depth == 1) {
            execOn(db, u"ROLLBACK"_s);
        } else if (!neverSent) {
            changeOn(db, engine::Engine::rollbackTo(savepoint(m_depth)));
            changeOn(db, engine::Engine::release(savepoint(m_depth)));
        }
    } catch (const DbError&) {
        // A destructor must not throw; SQLite has already ended a transaction it could not keep.
    }
    if (m_depth == 1) {
        engine::setTransactionDepth(m_connection, 0);
        endRelaxed(db);
    } else {
        engine::setTransactionDepth(m_connection, m_depth - 1);
    }
}

void Transaction::endRelaxed(const QSqlDatabase& db)
{
    if (m_relaxed)
        restoreDurable(db);
    m_relaxed = false;
}

void Transaction::commit()
{
    if (m_done)
        throw DbError(u"The transaction was committed already"_s);
    const QSqlDatabase db = stillOpen(m_connection);
    if (!db.isOpen())
        throw DbError(u"The connection was closed during the transaction; nothing was stored"_s);
    if (engine::transactionDepth(m_connection) != m_depth)
        throw DbError(u"A transaction inside this one is still open"_s);
    if (m_depth == 1) {
        engine::sendNow(db, u"COMMIT"_s);
    } else {
        // A check that refuses a write of the savepoint is thrown here, while it can be rolled back.
        if (engine::holdsChecks(db))
            engine::sendHeldStatements(db);
        engine::sendLater(db, engine::Engine::release(savepoint(m_depth)));
    }
    m_done = true;
    if (m_depth == 1) {
        // Once committed, another copy of the program may add to the chain.
        ended(m_connection);
        engine::setTransactionDepth(m_connection, 0);
        endRelaxed(db);
    } else {
        engine::setTransactionDepth(m_connection, m_depth - 1);
    }
}

void whenTransactionEnds(std::function<void(const QString& connectionName)> forget)
{
    endListeners().append(std::move(forget));
}

bool Transaction::isOpen(const QString& connectionName)
{
    return engine::transactionDepth(connectionName) > 0;
}

void retrying(const std::function<void()>& work)
{
    if (Transaction::isOpen(connection().connectionName())) {
        work();
        return;
    }
    constexpr int Attempts = 5;
    for (int attempt = 1;; ++attempt) {
        try {
            work();
            return;
        } catch (const Conflict& e) {
            if (attempt == Attempts)
                throw;
            qCInfo(lcTransaction).noquote() << "transaction given up for another, run again:" << e.text();
            // The other transaction has the time to end before this one asks again.
            QThread::msleep(10 * attempt);
        }
    }
}

OwnTransaction::OwnTransaction()
{
    if (!Transaction::isOpen(connection().connectionName()))
        m_own = std::make_unique<Transaction>();
}

void OwnTransaction::commit() const
{
    if (m_own)
        m_own->commit();
}

RowSavepoint::RowSavepoint()
    : m_begin(engine::Engine::savepoint(u"pg_row"_s))
    , m_release(engine::Engine::release(u"pg_row"_s))
    , m_rollback(engine::Engine::rollbackTo(u"pg_row"_s))
{
    // Outside a transaction a savepoint would begin one of its own and each row would be stored
    // at its release.
    if (!Transaction::isOpen(connection().connectionName()))
        throw DbError(u"A row savepoint needs an open transaction"_s);
}

// The savepoint and its release are held and go with the next statement the program waits for,
// so a row written in one statement costs one round trip, not three.
void RowSavepoint::begin()
{
    const QSqlDatabase db = connection();
    // What was held before goes first, checked: a check that refuses it is not the row's.
    if (engine::holdsChecks(db))
        engine::sendHeldStatements(db);
    engine::sendLater(db, m_begin);
}

void RowSavepoint::release()
{
    const QSqlDatabase db = connection();
    // The row's own held writes go now, so that what their checks or the engine refuse is thrown
    // while the row can still be rolled back alone.
    if (engine::holdsStatements(db))
        engine::sendHeldStatements(db);
    engine::sendLater(db, m_release);
}

void RowSavepoint::rollback()
{
    const QSqlDatabase db = connection();
    ended(db.connectionName());
    // Everything held came after the savepoint; one the server never saw needs no rollback.
    if (engine::dropHeldFrom(db, m_begin))
        return;
    // Rolled back to, the savepoint stays open until it is released.
    changeOn(db, m_rollback);
    changeOn(db, m_release);
}

} // namespace pg::db
