#pragma once

#include <QtGlobal>

namespace pg::db {

// A transaction on the shared connection that rolls back unless committed:
//
//     db::Transaction t;
//     kantor::insert(row);
//     t.commit();
//
// Begin and commit failures throw DbError.
class Transaction
{
public:
    Transaction();
    ~Transaction();
    void commit();

private:
    Q_DISABLE_COPY_MOVE(Transaction)
    bool m_done = false;
};

} // namespace pg::db
