// Transactions and savepoints, their durability, and the retry of work the engine gave up.

#pragma once

#include "db/Engine.h"

#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace pg::db {

// A transaction that rolls back unless committed, on the shared connection or on the
// connection given:
//
//     db::Transaction t;
//     kantor::insert(row);
//     t.commit();
//
// Begin and commit failures throw DbError. A transaction opened inside another one on the same
// connection is a savepoint of it: its rollback undoes only its own writes, and nothing is
// stored before the outermost commit.
//
// A commit waits until its rows are on the disk, so that a save the clerk saw confirmed survives
// a power cut. Work of many commits may relax that for all but its last (Durability::Relaxed),
// and then syncs the log (engine::syncLog) before it reports success. The outermost transaction
// decides; a savepoint commits with it.
class Transaction
{
public:
    enum class Access
    {
        Write,
        // Only reads, on one view of the data, without holding up writers (a check of many rows
        // before they are written). A transaction inside it that writes takes the write lock then.
        Read,
    };

    using Durability = engine::Durability;

    Transaction();
    explicit Transaction(Access access);
    explicit Transaction(Durability durability);
    explicit Transaction(
        const QSqlDatabase& db, Access access = Access::Write, Durability durability = Durability::Durable);
    ~Transaction();
    void commit();

    // Whether a transaction is open on the named connection.
    static bool isOpen(const QString& connectionName);

private:
    Q_DISABLE_COPY_MOVE(Transaction)
    void endRelaxed(const QSqlDatabase& db);

    bool m_done = false;
    // The connection the transaction began on; a replaced connection has rolled it back.
    QString m_connection;
    // The statement that began it, or its savepoint.
    QString m_begin;
    int m_depth = 0;
    // The connection commits without waiting until this transaction ends.
    bool m_relaxed = false;
};

// Calls `forget` with the connection's name whenever a transaction on it, or a savepoint of it,
// ends or is rolled back to: what a writer remembered of the transaction's writes (the audit
// chain's last entry) is then no longer sure. Registered once by whoever remembers.
void whenTransactionEnds(std::function<void(const QString& connectionName)> forget);

// Runs `work`, a function that opens its own write transaction and commits it, again from its
// start when the engine gave the transaction up for another connection's (Conflict: a deadlock or a
// serialization failure on the server), up to a few times, and then throws the last Conflict.
// Inside a transaction the caller opened, the work runs once: only the outermost transaction can
// be run again, and its own caller's retrying does that.
//
// Every write that reads, decides and writes money runs under it. Such a write takes its locks in
// one order, so that two of them wait for each other rather than both for the other: the closures
// of the periods (shared; a close alone), then the employee's row, then the rows of that employee
// it decides from, and the audit chain's end last, with its first entry. The server still gives one up now and then (a lock
// taken by a statement's index check, another order of another tool); this is where it is run again.
void retrying(const std::function<void()>& work);

template <typename Work> auto retried(Work work) -> decltype(work())
{
    using Result = decltype(work());
    if constexpr (std::is_void_v<Result>) {
        retrying(work);
    } else {
        std::optional<Result> result;
        retrying([&] { result.emplace(work()); });
        return std::move(*result);
    }
}

// A transaction only when the caller has none open on the shared connection, for a write that
// goes with its audit entry and is mostly run inside the caller's transaction, many rows at a
// time: a savepoint of its own for each would cost more than the row.
class OwnTransaction
{
public:
    OwnTransaction();
    Q_DISABLE_COPY_MOVE(OwnTransaction)

    void commit() const;

private:
    std::unique_ptr<Transaction> m_own;
};

// A savepoint taken for one row after another inside the open transaction, for work that writes
// many rows and lets a row that fails go without the others; its statements are prepared once,
// where a nested Transaction prepares its own each time.
//
//     db::Transaction all;
//     db::RowSavepoint row;
//     for (const Line& line : lines) {
//         row.begin();
//         try {
//             write(line);
//             row.release();
//         } catch (const db::DbError&) {
//             row.rollback();
//         }
//     }
//     all.commit();
//
// rollback() throws when the transaction itself is gone (the engine ends it after a grave
// failure such as a full disk), so that such work stops rather than counting rows as stored.
class RowSavepoint
{
public:
    // Throws DbError unless a transaction is open on the shared connection.
    RowSavepoint();
    Q_DISABLE_COPY_MOVE(RowSavepoint)

    void begin();
    // Keeps the row's writes in the transaction.
    void release();
    // Undoes the row's writes and ends its savepoint.
    void rollback();

private:
    QString m_begin;
    QString m_release;
    QString m_rollback;
};

} // namespace pg::db
