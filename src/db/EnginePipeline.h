// Statements held back on a server connection and sent together (private to the engine layer).

#pragma once

// Across a slow link every statement the program waits for costs a round trip, however little the
// server has to do for it. Most statements of a write are not waited for: the BEGIN, the locks,
// a write whose rows changed are only checked. Such statements are held back here and go with the
// next statement the program does wait for (a read, a commit), in one libpq pipeline: one round
// trip for all of them. A write's check then runs once its result is back, before anything that
// depends on the write is sent; the commit goes with held writes only when none of them has a
// check, so that a check that fails always finds the transaction still open to roll back.
//
// Reads may be asked for ahead (readAhead): they go with the next round trip too, and a read of
// the same statement and values asked for later takes a copy of the result kept, as long as no
// statement that changes rows was sent or held since. Private to src/db's engine layer.

#include "db/EngineRows.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include <libpq-fe.h>

namespace pg::db::engine::detail {

// One statement for the server, as the pipeline sends it.
struct HeldStatement
{
    // Prepared under this name; empty: `text` is sent with its values as the unnamed statement.
    QByteArray name;
    // The statement as the server takes it ($1, $2, ...).
    QByteArray text;
    std::vector<ServerValue> values;
    // The statement is to be prepared under `name` first; set once the server has it.
    std::shared_ptr<bool> prepared;
    // Handed the rows the statement changed; may throw.
    std::function<void(int changed)> check;
    // Whether it may change rows (reads asked for ahead no longer hold once one is sent).
    bool changesRows = true;
    // The statement as the program wrote it, for a failure's message.
    QString shown;
};

// The key of a read asked for ahead: its text and the values it was sent with.
QByteArray readKey(const QByteArray& text, const std::vector<ServerValue>& values);

// Holds the statement back until the next round trip on the connection.
void hold(PGconn* connection, HeldStatement statement);
// Whether anything is held on the connection.
bool holds(PGconn* connection);
// Sends what is held, then `last` when given, in one round trip, runs the checks, and gives the
// result of `last` (the caller clears it). Failures throw: Conflict, LinkLost, DbError, or what
// a check threw, once every result has been read.
PGresult* sendHeld(PGconn* connection, HeldStatement* last = nullptr);
// Drops what is held without sending it: the transaction it belongs to is being rolled back.
void dropHeld(PGconn* connection);
// Drops the held statements from the last one sent as `text` without values on, or every one
// when it is not held; whether it was.
bool dropHeldFrom(PGconn* connection, const QByteArray& text);
// Whether a held statement has a check, which must have run before a commit is sent.
bool holdsChecks(PGconn* connection);

// Asks for reads ahead: they are held, and their results kept by readKey once sent.
void holdRead(PGconn* connection, HeldStatement read);
// A copy of the result of a read asked for ahead, which the caller owns; null when there is none.
PGresult* takeRead(PGconn* connection, const QByteArray& key);
// Drops the results kept, as a statement that changes rows makes them stale.
void dropReads(PGconn* connection);
// Forgets the connection, about to close.
void forgetPipeline(PGconn* connection);

} // namespace pg::db::engine::detail
