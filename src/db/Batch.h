// Statements over many keys or rows at once: IN lists, multi-row INSERTs, keyed UPDATEs.

#pragma once

#include "db/RowReader.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// Statements over many rows at once, for work that reads and writes thousands of rows in one
// transaction (the mass run): each round trip to a server costs more than the engine's work on a
// row, so the rows of many keys are read with one statement and written with multi-row INSERTs.
// The statements stay standard SQL with every value bound. Lists are cut into pieces whose sizes
// are powers of two, so that only a few statement texts exist and each is prepared once per
// connection. Failures throw DbError.

namespace pg::db::engine {
struct Read;
} // namespace pg::db::engine

namespace pg::db::batch {

// The most keys or rows one statement takes.
constexpr qsizetype MostPerStatement = 256;

// "?, ?, ?": `count` marks.
QString marks(qsizetype count);

// The keys folded as the tables compare them (without regard to letter case), each once, in order.
QStringList distinctKeys(const QStringList& keys);

// Runs `head` + " IN (?, ...)" + `tail` for the keys, in pieces of at most MostPerStatement each
// padded to a power of two with its last key, `before` bound ahead of the keys and `after` behind
// them; hands every row to `row`. Each key is asked for once (distinctKeys), in the order given
// (sorted, where the caller locks rows in key order).
void selectIn(const QString& head, const QString& tail, const QVariantList& before, const QStringList& keys,
    const QVariantList& after, const std::function<void(const RowView&)>& row);

// The statements selectIn runs for the same arguments, to ask for ahead (engine::readAhead).
QList<engine::Read> selectInReads(const QString& head, const QString& tail, const QVariantList& before,
    const QStringList& keys, const QVariantList& after);

// The same for a statement that writes: the rows changed, added over the pieces.
int changeIn(const QString& head, const QString& tail, const QVariantList& before, const QStringList& keys,
    const QVariantList& after);

// changeIn sent with the next statement waited for (db::changeLater), for a write whose count
// nothing needs.
void changeInLater(const QString& head, const QString& tail, const QVariantList& before, const QStringList& keys,
    const QVariantList& after);

// Cuts [0, count) into the pieces the statements here take: sizes that are powers of two, at
// most MostPerStatement, largest first; `piece` is given each one's start and size.
void forPieces(qsizetype count, const std::function<void(qsizetype start, qsizetype size)>& piece);

// "INSERT INTO t (a, b) VALUES (?, ?), (?, ?)": an insert of `rows` rows, a value for each of the
// named columns, for a caller that binds the values itself (db::Statement, engine::Prepared).
// `table` and `columns` are names from the program.
QString insertText(const QString& table, const QStringList& columns, qsizetype rows);

// INSERTs of many rows, each row a value for each of the named columns in their order, in pieces
// of power-of-two sizes. `table` and `columns` are names from the program. Inside a transaction
// they go with the next statement waited for (db::changeLater): a row the engine refuses fails
// that statement, or the commit.
void insertRows(const QString& table, const QStringList& columns, const QList<QVariantList>& rows);

// Whole-number columns of one row per key set from a list of values, in pieces:
//
//     UPDATE t SET a = v.column2, b = v.column3 FROM (VALUES (?, CAST(? AS BIGINT), ...), ...) AS v
//     WHERE t.key = v.column1
//
// (Engine::updateFromValues), one join where a CASE per row would compare every row with every
// key. The rows changed are given back, for the caller to compare with the keys.
struct KeyedValues
{
    QString key;
    QVariantList values;
};
int updateByKey(const QString& table, const QString& key, const QStringList& columns, const QList<KeyedValues>& rows);
// The same sent with the next statement waited for (db::changeLater): `total` is handed the rows
// changed then, and may throw.
void updateByKeyLater(const QString& table, const QString& key, const QStringList& columns,
    const QList<KeyedValues>& rows, std::function<void(int changed)> total);

// A whole-number column of one row per entry changed by the entry's amount, only where it still
// holds what the entry was decided from, in pieces (Engine::addFromValues):
//
//     UPDATE t SET c = c + v.column3 FROM (VALUES (?, ?, CAST(? AS BIGINT), CAST(? AS BIGINT)), ...) AS v
//     WHERE t.k1 = v.column1 AND t.k2 = v.column2 AND t.c = v.column4
//
// one join where a CASE per row would compare every row with every entry. `keys` are the text
// columns that pick an entry's row. The rows changed are given back, for the caller to compare
// with the entries.
struct AddedValue
{
    // One text for each key column.
    QStringList key;
    qint64 amount = 0;
    qint64 before = 0;
};
int addByKey(const QString& table, const QStringList& keys, const QString& column, const QList<AddedValue>& rows);
// The same sent with the next statement waited for, as updateByKeyLater.
void addByKeyLater(const QString& table, const QStringList& keys, const QString& column,
    const QList<AddedValue>& rows, std::function<void(int changed)> total);

} // namespace pg::db::batch
