// Batched statements: pieces of power-of-two sizes, IN lists, multi-row inserts, keyed updates.

#include "db/Batch.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Sql.h"
#include "db/Table.h"

#include <QSet>

#include <memory>

using namespace Qt::StringLiterals;

namespace pg::db::batch {

namespace {

qsizetype powerOfTwoAtLeast(qsizetype count)
{
    // Smallest power of two not below `count`, e.g. 5 gives 8; a count of 0 or 1 gives 1.
    qsizetype size = 1;
    while (size < count)
        size *= 2;
    return size;
}

qsizetype powerOfTwoAtMost(qsizetype count)
{
    // Largest power of two not above `count`, e.g. 44 gives 32; below 2 it gives 1.
    qsizetype size = 1;
    while (size * 2 <= count)
        size *= 2;
    return size;
}

// Pieces of [0, count) whose sizes are powers of two, at most MostPerStatement, largest first.
template <typename Piece> void inPieces(qsizetype count, Piece piece)
{
    qsizetype start = 0;
    while (start < count) {
        // Each round takes the largest power of two that still fits what is left, capped at
        // MostPerStatement, so sizes only fall. For a count of 300 the pieces are 256, 32, 8 and
        // 4: 44 remain after 256, then 12, then 4. Only a handful of distinct statement texts can
        // therefore arise.
        const qsizetype size = std::min(MostPerStatement, powerOfTwoAtMost(count - start));
        piece(start, size);
        start += size;
    }
}

// The keys of a piece of at most MostPerStatement, padded to a power of two with the last: an IN
// list holds a key twice without a second row.
template <typename Use> void inKeyPieces(const QStringList& keys, Use use)
{
    // Keys are cut into runs of MostPerStatement, and only a short last run is padded. For 5 keys
    // the size is 8 and the bound list is the five keys followed by the fifth three more times.
    for (qsizetype start = 0; start < keys.size(); start += MostPerStatement) {
        const qsizetype count = std::min(MostPerStatement, keys.size() - start);
        QVariantList bound;
        const qsizetype size = powerOfTwoAtLeast(count);
        bound.reserve(size);
        for (qsizetype i = 0; i < size; ++i)
            bound.append(keys.at(start + std::min(i, count - 1)));
        use(bound);
    }
}

QString inText(const QString& head, const QString& tail, qsizetype count)
{
    // The key marks sit between `head` and `tail`, so the caller's own marks in head come before
    // the keys and those in tail after them.
    return head + u" IN ("_s + marks(count) + u") "_s + tail;
}

} // namespace

QString marks(qsizetype count)
{
    QString text;
    // Three characters per mark is roughly ", ?", so the appends seldom grow the string.
    text.reserve(count * 3);
    for (qsizetype i = 0; i < count; ++i)
        text += i == 0 ? u"?"_s : u", ?"_s;
    return text;
}

QStringList distinctKeys(const QStringList& keys)
{
    // Every window of a mass run folds its keys several times: each key is hashed once.
    QStringList folded;
    folded.reserve(keys.size());
    QSet<QString> seen;
    seen.reserve(keys.size());
    for (const QString& key : keys) {
        // Upper-cased so that keys differing only in letter case count as one. The first
        // spelling's position is kept.
        QString upper = key.toUpper();
        // Comparing the set's size before and after the insert tells whether the key is new with a
        // single lookup instead of contains() then insert().
        const qsizetype before = seen.size();
        seen.insert(upper);
        if (seen.size() != before)
            folded.append(std::move(upper));
    }
    return folded;
}

void selectIn(const QString& head, const QString& tail, const QVariantList& before, const QStringList& keys,
    const QVariantList& after, const std::function<void(const RowView&)>& row)
{
    // A key given twice could fall into two pieces and its rows be read twice.
    inKeyPieces(distinctKeys(keys),
        [&](const QVariantList& bound) { selectRows(inText(head, tail, bound.size()), before + bound + after, row); });
}

QList<engine::Read> selectInReads(const QString& head, const QString& tail, const QVariantList& before,
    const QStringList& keys, const QVariantList& after)
{
    QList<engine::Read> reads;
    // The statements are collected, not run, for the caller to send ahead.
    inKeyPieces(distinctKeys(keys),
        [&](const QVariantList& bound) { reads.append({inText(head, tail, bound.size()), before + bound + after}); });
    return reads;
}

int changeIn(const QString& head, const QString& tail, const QVariantList& before, const QStringList& keys,
    const QVariantList& after)
{
    int changed = 0;
    inKeyPieces(distinctKeys(keys), [&](const QVariantList& bound) {
        // The changed counts are added over the pieces. A padded duplicate matches no extra row,
        // so it adds nothing.
        changed += change(inText(head, tail, bound.size()), before + bound + after);
    });
    return changed;
}

void changeInLater(const QString& head, const QString& tail, const QVariantList& before, const QStringList& keys,
    const QVariantList& after)
{
    inKeyPieces(distinctKeys(keys),
        [&](const QVariantList& bound) { changeLater(inText(head, tail, bound.size()), before + bound + after); });
}

void forPieces(qsizetype count, const std::function<void(qsizetype start, qsizetype size)>& piece)
{
    inPieces(count, piece);
}

QString insertText(const QString& table, const QStringList& columns, qsizetype rows)
{
    QStringList names;
    names.reserve(columns.size());
    for (const QString& column : columns)
        names << quoted(column);
    // Every row tuple gets the same marks: two columns and two rows give "(?, ?), (?, ?)".
    const QString row = u"("_s + marks(columns.size()) + u')';
    QStringList tuples;
    tuples.fill(row, rows);
    return u"INSERT INTO %1 (%2) VALUES %3"_s.arg(quoted(table), names.join(u", "_s), tuples.join(u", "_s));
}

void insertRows(const QString& table, const QStringList& names, const QList<QVariantList>& rows)
{
    // Nothing is sent for no rows.
    if (rows.isEmpty())
        return;
    const qsizetype columns = names.size();
    inPieces(rows.size(), [&](qsizetype start, qsizetype size) {
        QVariantList bound;
        bound.reserve(size * columns);
        for (qsizetype i = start; i < start + size; ++i) {
            // A row of the wrong width throws before its piece is sent, but earlier pieces are
            // already handed to changeLater.
            if (rows.at(i).size() != columns)
                throw DbError(
                    u"A row of %1 values among rows of %2 for %3"_s.arg(rows.at(i).size()).arg(columns).arg(table));
            bound += rows.at(i);
        }
        // With the next statement waited for: a row refused fails the transaction then.
        changeLater(insertText(table, names, size), bound);
    });
}

namespace {

// One statement of a write cut into pieces, with its values.
struct Piece
{
    QString text;
    QVariantList values;
};

int changeAll(const QList<Piece>& pieces)
{
    int changed = 0;
    for (const Piece& piece : pieces)
        changed += change(piece.text, piece.values);
    return changed;
}

// The pieces sent as changeLater sends them; `total` is handed the rows they changed together once
// the last has run.
void sendAll(const QList<Piece>& pieces, std::function<void(int changed)> total)
{
    // The counter is shared, because the callbacks run after this function has returned and all
    // must add to one total.
    const auto counted = std::make_shared<int>(0);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // Only the last piece's callback passes the summed count on. It reports whatever the
        // counter holds when it runs.
        const bool last = i + 1 == pieces.size();
        changeLater(pieces.at(i).text, pieces.at(i).values, [counted, last, total](int changed) {
            *counted += changed;
            // `total` may be empty; the pieces are still sent and counted.
            if (last && total)
                total(*counted);
        });
    }
}

QList<Piece> updatePieces(
    const QString& table, const QString& key, const QStringList& columns, const QList<KeyedValues>& rows)
{
    QList<Piece> pieces;
    // connection() throws DbError when no connection is shared, before any piece is built.
    const engine::Engine& engine = engine::Engine::of(connection());
    QStringList names;
    for (const QString& column : columns)
        names.append(quoted(column));
    inPieces(rows.size(), [&](qsizetype start, qsizetype size) {
        QVariantList bound;
        // Each row binds its key first and then its values, columns + 1 per row, so the key is
        // v.column1.
        bound.reserve(size * (columns.size() + 1));
        for (qsizetype i = start; i < start + size; ++i) {
            if (rows.at(i).values.size() != columns.size())
                throw DbError(u"%1 values for the %2 columns of %3"_s.arg(rows.at(i).values.size())
                                  .arg(columns.size())
                                  .arg(table));
            bound.append(rows.at(i).key);
            bound += rows.at(i).values;
        }
        // The engine builds the UPDATE ... FROM (VALUES ...) text for `size` rows. Equal sizes
        // give the same text.
        pieces.append({engine.updateFromValues(quoted(table), quoted(key), names, size), bound});
    });
    return pieces;
}

} // namespace

int updateByKey(const QString& table, const QString& key, const QStringList& columns, const QList<KeyedValues>& rows)
{
    // Every piece is built before the first runs, so a row with the wrong number of values throws
    // before anything is written.
    return changeAll(updatePieces(table, key, columns, rows));
}

void updateByKeyLater(const QString& table, const QString& key, const QStringList& columns,
    const QList<KeyedValues>& rows, std::function<void(int changed)> total)
{
    sendAll(updatePieces(table, key, columns, rows), std::move(total));
}

namespace {

// The clerk's name of a column that postings add to.
QString addedName(const QString& table, const QString& column)
{
    // "Kasbon", "Sisa Pinjaman", "Sisa Kendaraan".
    if (table.compare(u"Kasbon"_s, Qt::CaseInsensitive) == 0)
        return table;
    // The label is the column with underscores as spaces, e.g. "Sisa_Pinjaman" gives "Sisa
    // Pinjaman". For the Kasbon table the table's own name is used.
    return QString(column).replace(u'_', u' ');
}

} // namespace

namespace {

QList<Piece> addPieces(const QString& table, const QStringList& keys, const QString& column, const QList<AddedValue>& rows)
{
    QList<Piece> pieces;
    const engine::Engine& engine = engine::Engine::of(connection());
    QStringList names;
    for (const QString& key : keys)
        names.append(quoted(key));
    inPieces(rows.size(), [&](qsizetype start, qsizetype size) {
        QVariantList bound;
        // Each entry binds its key texts, then the amount, then the value it was decided from:
        // keys.size() + 2 values.
        bound.reserve(size * (keys.size() + 2));
        for (qsizetype i = start; i < start + size; ++i) {
            const AddedValue& row = rows.at(i);
            if (row.key.size() != keys.size())
                throw DbError(
                    u"%1 key values for the %2 key columns of %3"_s.arg(row.key.size()).arg(keys.size()).arg(table));
            for (const QString& key : row.key)
                bound.append(key);
            // The label given to checkedSum is the column's clerk name followed by the entry's
            // keys joined with " / ".
            checkedSum(row.before, row.amount, u"%1 %2"_s.arg(addedName(table, column), row.key.join(u" / "_s)));
            bound.append(deltaValue(row.amount));
            // The amount comes before `before`, matching v.column3 (added) and v.column4
            // (compared) in the statement.
            bound.append(qlonglong(row.before));
        }
        pieces.append({engine.addFromValues(quoted(table), names, quoted(column), size), bound});
    });
    return pieces;
}

} // namespace

int addByKey(const QString& table, const QStringList& keys, const QString& column, const QList<AddedValue>& rows)
{
    // As with updateByKey, all pieces and their sum checks are done before any statement runs.
    return changeAll(addPieces(table, keys, column, rows));
}

void addByKeyLater(const QString& table, const QStringList& keys, const QString& column,
    const QList<AddedValue>& rows, std::function<void(int changed)> total)
{
    sendAll(addPieces(table, keys, column, rows), std::move(total));
}

} // namespace pg::db::batch
