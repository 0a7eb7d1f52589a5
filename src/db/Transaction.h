#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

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
class Transaction
{
public:
    Transaction();
    explicit Transaction(const QSqlDatabase& db);
    ~Transaction();
    void commit();

    // Whether a transaction is open on the named connection.
    static bool isOpen(const QString& connectionName);

private:
    Q_DISABLE_COPY_MOVE(Transaction)
    bool m_done = false;
    // The connection the transaction began on; a replaced connection has rolled it back.
    QString m_connection;
    int m_depth = 0;
};

} // namespace pg::db
