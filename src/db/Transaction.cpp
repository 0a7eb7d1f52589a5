#include "db/Transaction.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Sql.h"

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

// How many transactions are open on which connection. SQLite has no nested BEGIN, so the
// inner ones are savepoints.
struct OpenTransactions
{
    QString connection;
    int depth = 0;
};

OpenTransactions& open()
{
    static OpenTransactions state;
    return state;
}

QString savepoint(int depth)
{
    return u"pg_%1"_s.arg(depth);
}

// The shared connection when it is still the one the transaction began on.
bool sameConnection(const QString& name)
{
    return isOpen() && connection().connectionName() == name;
}

} // namespace

Transaction::Transaction()
{
    const QSqlDatabase db = connection();
    OpenTransactions& state = open();
    if (state.connection != db.connectionName())
        state = {db.connectionName(), 0};
    const int depth = state.depth + 1;
    if (depth == 1)
        execOn(db, u"BEGIN IMMEDIATE"_s);
    else
        execOn(db, u"SAVEPOINT "_s + savepoint(depth));
    state.depth = depth;
    m_connection = db.connectionName();
    m_depth = depth;
}

Transaction::~Transaction()
{
    if (m_done || !sameConnection(m_connection))
        return;
    OpenTransactions& state = open();
    try {
        const QSqlDatabase db = connection();
        if (m_depth == 1) {
            execOn(db, u"ROLLBACK"_s);
        } else {
            execOn(db, u"ROLLBACK TO "_s + savepoint(m_depth));
            execOn(db, u"RELEASE "_s + savepoint(m_depth));
        }
    } catch (const DbError&) {
        // A destructor must not throw; SQLite has already ended a transaction it could not keep.
    }
    state.depth = m_depth - 1;
}

void Transaction::commit()
{
    if (m_done)
        throw DbError(u"The transaction was committed already"_s);
    if (!sameConnection(m_connection))
        throw DbError(u"The connection was replaced during the transaction; nothing was stored"_s);
    OpenTransactions& state = open();
    if (state.depth != m_depth)
        throw DbError(u"A transaction inside this one is still open"_s);
    const QSqlDatabase db = connection();
    execOn(db, m_depth == 1 ? u"COMMIT"_s : u"RELEASE "_s + savepoint(m_depth));
    m_done = true;
    state.depth = m_depth - 1;
}

} // namespace pg::db
