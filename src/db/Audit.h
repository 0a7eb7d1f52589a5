// The audit trail: entries chained by hash in each write's transaction, anchors, checks, lists.

#pragma once

#include "db/DbError.h"
#include "db/Table.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The audit trail: every write of money or of access leaves one entry in the table Audit, written
// in the write's own transaction, so that an entry exists exactly when its write was stored. An
// entry says when, who, on which machine and through which command, what was done to which row,
// and the row's columns that changed, before and after.
//
// Entries are only ever added. The engine refuses to update or delete them, and each carries a
// SHA-256 over its content and the previous entry's hash: an entry edited or removed by hand with
// another tool breaks the chain at that entry, which verifyChain names.
//
// Widget-free. The write layers call record() with what they wrote; who acts is set once per
// session (setActor), by the login or by the command line.

namespace pg::db::audit {

enum class Action
{
    Save,
    Edit,
    Delete,
    Import,
    MassRun,
    Close,
    Reopen,
    Restore,
    NewUser,
    ChangeUser,
    ChangeLevel,
    ChangePassword,
    DeleteUser,
};

// The words an action is stored and shown with.
QString actionText(Action action);
// Every action's words, in the order of the enum, for the screen's filter.
QStringList actionTexts();

// Who acts: the user logged in, or the operating-system user with the command run.
struct Actor
{
    QString user;
    QString machine;
    // The command line that does the work, empty for work done on the screens.
    QString command;
};

// The actor of every entry recorded from now on in this process. The machine, when empty, is
// the host's name.
void setActor(const Actor& actor);
Actor actor();
// The host's name, as entries record it.
QString machineName();

// The columns of a row that a write changed: before and after, each a JSON object of the column
// names and values; empty when there is no row on that side (a new row, a deleted one).
struct Change
{
    QString before;
    QString after;

    bool isEmpty() const { return before.isEmpty() && after.isEmpty(); }
};

// The change between two rows given as values in the order of `columns`. An empty list stands for
// no row: then every column of the other side that holds a value is named. Of two rows, only the
// columns whose values differ are named; two equal rows give an empty change.
Change changeOf(const QStringList& columns, const QVariantList& before, const QVariantList& after);

template <typename Row>
Change changeOf(const Table<Row>& table, const std::optional<Row>& before, const std::optional<Row>& after)
{
    QStringList columns;
    for (const auto& field : table.fields())
        columns.append(field.name);
    return changeOf(
        columns, before ? table.values(*before) : QVariantList(), after ? table.values(*after) : QVariantList());
}

// Text written through a pointer into room made ahead, the room grown when short: an import's
// entries are thousands of small pieces each, and an append to a QString checks and may move the
// string every time.
class TextWriter
{
public:
    explicit TextWriter(qsizetype room);

    // Makes room for `size` more characters, for a run of puts that then finds it made.
    void need(qsizetype size)
    {
        if (m_end - m_at < size)
            grow(size);
    }
    void put(char16_t c)
    {
        need(1);
        *m_at++ = c;
    }
    void put(QStringView text);
    // A text from which eight characters past its end may be read: copied sixteen bytes at a
    // time, with no call made for a name of a few characters.
    void putPadded(const char16_t* text, qsizetype size);
    // Digits, signs and other ASCII.
    void putAscii(const char* text, qsizetype size);
    void putInteger(qint64 value);
    qsizetype size() const;
    // The text written; the writer is empty after it.
    QString take();

private:
    void grow(qsizetype size);

    QString m_text;
    char16_t* m_at = nullptr;
    char16_t* m_end = nullptr;
};

// The change changeOf gives for a new row of these columns, for work that records thousands of
// new rows of one table (an import): the columns are put in order and written as JSON names once,
// not again for each row.
class NewRowChange
{
public:
    explicit NewRowChange(const QStringList& columns);
    // The row's values in the order of the columns given.
    Change operator()(const QVariantList& after) const;
    // The same change of a row of `table`, whose columns are the ones given, read from the row's
    // members: no value is made for each column of each row.
    template <typename Row> Change operator()(const Table<Row>& table, const Row& after) const;

private:
    // A member of the change after those before it, when the value is one a new row names.
    void addText(TextWriter& out, qsizetype column, QStringView text) const;
    void addInteger(TextWriter& out, qsizetype column, qint64 value) const;
    void addReal(TextWriter& out, qsizetype column, double value) const;
    void addName(TextWriter& out, qsizetype column) const;
    // The change of the members written, closed.
    static Change finished(TextWriter& out);

    qsizetype m_columns = 0;
    QList<qsizetype> m_order; // the columns by name
    // Each column's name as a JSON member starts ("Name":), one after another with room to read
    // past the last (TextWriter::putPadded), and where each starts and ends.
    std::vector<char16_t> m_names;
    std::vector<std::pair<qsizetype, qsizetype>> m_nameSpans;
    qsizetype m_namesSize = 0; // their characters together
};

template <typename Row> Change NewRowChange::operator()(const Table<Row>& table, const Row& after) const
{
    const auto& fields = table.fields();
    if (fields.size() != m_columns)
        throw DbError(QStringLiteral("An audit change needs a value for every column"));
    // Room for the names and, mostly, the values; a long text makes more.
    TextWriter out(m_namesSize + 24 * m_columns + 2);
    for (const qsizetype i : m_order) {
        const auto& field = fields[i];
        // As values(row) gives each column, and changeOf writes it.
        std::visit(
            [&](auto member) {
                using Value = std::remove_cvref_t<decltype(after.*member)>;
                if constexpr (std::is_same_v<Value, QDate>)
                    addText(out, i, dateValue(after.*member, field.type).toString());
                else if constexpr (std::is_same_v<Value, qint64>)
                    addInteger(out, i, field.type == ColumnType::Amount ? checkedAmount(after.*member) : after.*member);
                else if constexpr (std::is_same_v<Value, int>)
                    addInteger(out, i, after.*member);
                else if constexpr (std::is_same_v<Value, double>)
                    addReal(out, i, after.*member);
                else
                    addText(out, i, after.*member);
            },
            field.member);
    }
    return finished(out);
}

// The change of the named columns only (a password hash, for one, is never recorded).
Change changeOf(
    const QStringList& columns, const QVariantList& before, const QVariantList& after, const QStringList& only);

// Adds to `into` the change of another row that the same write changed: a member "Table[key]"
// of each side that the row has, holding that row's columns as its change names them. One entry
// then tells a write of many rows (a salary of the mass run with the balances, advances and base
// amounts it changed) at the cost of one. A side that had no row of its own names only the other
// rows'; nothing is added for an empty change.
void addRowChange(Change& into, const QString& table, const QString& key, const Change& row);

// What one write did.
struct Record
{
    Action action = Action::Save;
    QString table;
    // The row's key as the screens show it, its parts separated by " / ".
    QString key;
    // The employee the row belongs to, empty for none (a user, a whole office).
    QString nip;
    Change change;
};

// The key parts joined as Record::key holds them.
QString keyText(const QStringList& parts);
// The key of a row of a period (NIP, Periode, Tahun), made without a list: an import makes one
// for each of thousands of lines.
QString keyText(QStringView nip, QStringView periode, QStringView tahun);

// Adds the entry of a write to the open transaction on the shared connection (or on `db`), which
// the write is part of; throws DbError without one, so no entry can be stored apart from its write.
// Within one transaction the chain goes on from the entry added last, without reading it again.
void record(const Record& write);
void recordOn(const QSqlDatabase& db, const Record& write);
// The entries of many writes at once, in their order, as record() would add them one after
// another: the chain is computed here and the entries go in with multi-row INSERTs (db/Batch.h).
void recordAll(const QList<Record>& writes);
// The same for the `count` writes writeOf(0), writeOf(1)...: their entries are made and chained
// on another thread while `meanwhile` runs on this one (the rows of those writes going in), then
// added after what `meanwhile` wrote. writeOf is called on that thread, and must read nothing
// that `meanwhile` changes.
void recordAllWhile(
    qsizetype count, const std::function<Record(qsizetype)>& writeOf, const std::function<void()>& meanwhile);

// Holds the end of the chain for the open transaction on the shared connection until it ends: no
// other connection adds an entry meanwhile, so the next entry follows the last one committed.
// Taken by the first entry a transaction adds; a write that reads and decides before it adds
// takes it first, so that it waits for the chain before it holds rows (see db::retrying).
void holdChain();

// The entry of a row written through its table: the row's key from its key columns (of the row
// before the write, when there was one); nothing when no column changed.
template <typename Row>
void recordRow(Action action, const Table<Row>& table, const QString& nip, const std::optional<Row>& before,
    const std::optional<Row>& after)
{
    const Change change = changeOf(table, before, after);
    if (change.isEmpty())
        return;
    QStringList key;
    for (const QVariant& value : table.keyValues(before ? *before : *after))
        key.append(value.toString());
    record({action, table.name(), keyText(key), nip, change});
}

// One entry as stored.
struct Entry
{
    qint64 id = 0;
    QString waktu; // yyyy-MM-dd HH:mm:ss, local time
    QString pengguna;
    QString komputer;
    QString perintah;
    QString aksi;
    QString tabel;
    QString kunci;
    QString nip;
    QString sebelum;
    QString sesudah;
    QString hash;
};

const Table<Entry>& table();

// The SHA-256, in hex, of the entry's content after the previous entry's hash.
QString hashOf(const Entry& entry, const QString& previousHash);

// The first entry where the stored chain does not hold.
struct ChainFault
{
    enum class Kind
    {
        // The entry's content or hash is not what was written (edited by hand), or the entry
        // before it was edited or removed.
        Altered,
        // Entries are missing before this one (removed by hand).
        Missing,
    };
    Kind kind = Kind::Altered;
    // The entry found at fault; for Missing, the first entry after the gap.
    qint64 id = 0;
    // For Missing, the first number that is gone.
    qint64 missingFrom = 0;
};

struct ChainCheck
{
    qint64 entries = 0;
    std::optional<ChainFault> fault;
};

// Recomputes the chain over every entry, in order, on `db` (a read of its own). Throws DbError
// when the table cannot be read.
ChainCheck verifyChain(const QSqlDatabase& db);

// Where the chain stood at a moment kept apart from the entries: a close, a backup, a restore.
// An anchor is written in the transaction of what it stands for (into the copy, for a backup),
// and the chain must reach it ever after: entries removed from the end, all of them, or any entry
// up to it changed and the chain computed again no longer meet its length and hash.
struct Anchor
{
    qint64 id = 0;
    QString waktu; // yyyy-MM-dd HH:mm:ss, local time
    QString jenis; // the action's words: "Tutup Periode", "Backup", "Restore"
    QString keterangan; // the period closed, the file copied or restored from
    qint64 panjang = 0; // the entries the chain had
    QString hash; // the last of them's, empty for none
    QString mac; // the office's seal over the rest (auditKey), empty when unsealed
};

const Table<Anchor>& anchorTable();

// The chain's length and last hash as the connection sees them (the report's footer).
struct ChainEnd
{
    qint64 length = 0;
    QString hash;
};
ChainEnd chainEnd(const QSqlDatabase& db);

// Adds an anchor of the chain as it stands to the open transaction on `db` (or the shared
// connection), holding the chain's end as an entry does; throws DbError without a transaction.
// `jenis` is the words of what it stands for: an action's (actionText), or AnchorBackup.
void anchorOn(const QSqlDatabase& db, const QString& jenis, const QString& keterangan);
void anchor(const QString& jenis, const QString& keterangan);
inline constexpr QStringView AnchorBackup = u"Backup";

// An anchor the chain does not meet.
struct AnchorFault
{
    enum class Kind
    {
        // The chain has fewer entries than the anchor counted.
        Shorter,
        // The entry the anchor ends on has another hash.
        Different,
    };
    Kind kind = Kind::Shorter;
    Anchor anchor;
    qint64 entries = 0; // the chain's length, for Shorter
};

// Every anchor `db` holds against its chain, in the anchors' order. Throws DbError when the
// tables cannot be read.
QList<AnchorFault> verifyAnchors(const QSqlDatabase& db);

// The entries that meet the filters (empty ones do not filter), newest first. `from` and `to` are
// days, both included.
struct Filter
{
    QDate from;
    QDate to;
    QString user;
    QString nip;
    QString action;
};
QList<Entry> list(const Filter& filter);
// The users named by entries, in order, for the screen's list.
QStringList users();

} // namespace pg::db::audit
