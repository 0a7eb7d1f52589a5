#pragma once

#include <QString>
#include <QtGlobal>

namespace pg::db {

// A transaction on the shared connection that rolls back unless committed:
//
//     db::Transaction t;
//     kantor::insert(row);
//     t.commit();
//
// Begin and commit failures throw DbError. A transaction opened inside another one is a
// savepoint of it: its rollback undoes only its own writes, and nothing is stored before the
// outermost commit.
class Transaction
{
public:
    Transaction();
    ~Transaction();
    void commit();

private:
    Q_DISABLE_COPY_MOVE(Transaction)
    bool m_done = false;
    // The connection the transaction began on; a replaced connection has rolled it back.
    QString m_connection;
    int m_depth = 0;
};

} // namespace pg::db
