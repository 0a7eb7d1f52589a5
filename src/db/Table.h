// Tables bound to row structs: columns, statements built from them, inserters, record access.

#pragma once

#include "db/Batch.h"
#include "db/DbError.h"
#include "db/EngineRead.h"
#include "db/RowReader.h"
#include "db/Sql.h"
#include "db/Statement.h"

#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <variant>

namespace pg::db {

// What a column holds. Dates are kept as ISO text (yyyy-mm-dd) so that they sort and compare
// as dates; the text dates of the transfer, salary and instalment tables hold "dd-mm-yyyy" as the
// screens show it. Amounts are whole rupiah; only an instalment keeps the fraction of its
// division.
enum class ColumnType
{
    Key,
    Text,
    Amount,
    Fraction,
    Count,
    Date,
    TextDate,
    Hash,
};

struct Column
{
    QString name;
    ColumnType type = ColumnType::Text;
};

// A table as the schema creates it: its columns in table order (positional inserts rely on
// it) and its table constraints.
struct TableInfo
{
    QString name;
    QList<Column> columns;
    QStringList constraints;
};

// The column declaration of a kind, as the engine spells it.
QString columnDeclaration(const QSqlDatabase& db, ColumnType type);
// A name quoted for a statement. Names come from the program, never from what a user typed.
QString quoted(const QString& name);
// How an amount travels to its column: one below 0 or above amount::Max throws DbError, the last
// line of defence behind the boxes and the import check. No amount column holds less than 0.
QVariant amountValue(qint64 value);
// How the change of a column that is added to (`x = x + ?`) travels: negative for a balance paid
// off or an advance cleared, bounded by amount::Max either way. What the column then holds is
// checked by checkedSum.
QVariant deltaValue(qint64 delta);
// The same test, for a value bound without a QVariant.
qint64 checkedAmount(qint64 value);
// What a column that is added to (`x = x + ?`, guarded by `x = before`) will hold: refused
// (db::Refused, in the clerk's words, naming `what`) when it would leave 0..amount::Max, so a
// balance given back or an advance topped up can never hold more than any box could take.
qint64 checkedSum(qint64 before, qint64 delta, const QString& what);
// An amount a row keeps as a double (a loan's balance beside its fractional instalment): whole
// rupiah within the bound, or refused. An amount column is whole on every engine; a server would
// round a fraction silently where SQLite kept it.
qint64 checkedAmount(double value);
// A fractional amount (a loan's instalment, its amount divided by the months): 0..amount::Max, or
// DbError as checkedAmount.
double checkedFraction(double value);
// How a date travels to and from its column.
QVariant dateValue(const QDate& date, ColumnType type);
QDate dateOf(const QVariant& value, ColumnType type);

// One table bound to a row struct: every column defined once, with the member of the row that
// holds it. Statements are built from these definitions and rows are read by column name, so a
// query may list its columns in any order. The first `keyCount` columns identify a row.
//
//     const Table<Bagian> table(u"Bagian"_s, {{u"IDBagian"_s, ColumnType::Key, &Bagian::idBagian},
//                                              {u"Bagian"_s, ColumnType::Text, &Bagian::bagian}});
//
// Every operation runs on the shared connection and throws DbError.
template <typename Row> class Table
{
public:
    using Member = std::variant<QString Row::*, qint64 Row::*, int Row::*, double Row::*, QDate Row::*>;
    struct Field
    {
        QString name;
        ColumnType type;
        Member member;
    };

    Table(QString name, QList<Field> fields, QStringList key = {}, QStringList constraints = {})
        : m_name(std::move(name))
        , m_fields(std::move(fields))
        , m_constraints(std::move(constraints))
    {
        if (key.isEmpty())
            key << m_fields.first().name;
        for (qsizetype i = 0; i < m_fields.size(); ++i) {
            m_columnList << quoted(m_fields[i].name);
            m_names << m_fields[i].name;
            if (key.contains(m_fields[i].name))
                m_key << i;
            else
                m_rest << i;
        }
        Q_ASSERT(m_key.size() == key.size());
        for (qsizetype i = 0; i < m_fields.size(); ++i)
            m_inOrder << int(i);
        m_select = QStringLiteral("SELECT ") + m_columnList.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
            + quoted(m_name) + QLatin1Char(' ');
    }

    const QString& name() const { return m_name; }
    const QList<Field>& fields() const { return m_fields; }
    // The columns' names in the table's order, as values(row) gives their values.
    const QStringList& columnNames() const { return m_names; }

    TableInfo info() const
    {
        TableInfo result{m_name, {}, m_constraints};
        for (const Field& field : m_fields)
            result.columns.append({field.name, field.type});
        return result;
    }

    // "SELECT <every column> FROM <table> " to which a caller adds its WHERE and ORDER BY.
    // Put together once: every read of the table starts with it.
    const QString& select() const { return m_select; }

    // The row's values in table order, as they are bound.
    QVariantList values(const Row& row) const
    {
        QVariantList result;
        result.reserve(m_fields.size());
        for (const Field& field : m_fields)
            result.append(valueOf(row, field));
        return result;
    }

    // The row's values bound to a prepared statement in table order, from parameter `first` on
    // (a multi-row insert binds one row after another), as values(row) gives them but without a
    // QVariant for each: for a write repeated for thousands of rows.
    void bind(const Row& row, Statement& statement, int first = 1) const
    {
        int at = first;
        for (const Field& field : m_fields) {
            std::visit(
                [&](auto member) {
                    using Value = std::remove_cvref_t<decltype(row.*member)>;
                    if constexpr (std::is_same_v<Value, QDate>)
                        statement.bindValue(at, dateValue(row.*member, field.type));
                    else if constexpr (std::is_same_v<Value, qint64>)
                        statement.bindInteger(
                            at, field.type == ColumnType::Amount ? checkedAmount(row.*member) : row.*member);
                    else if constexpr (std::is_same_v<Value, int>)
                        statement.bindInteger(at, qint64(row.*member));
                    else if constexpr (std::is_same_v<Value, double>) {
                        if (field.type == ColumnType::Amount)
                            statement.bindInteger(at, checkedAmount(row.*member));
                        else
                            statement.bindReal(at, checkedFraction(row.*member));
                    } else
                        statement.bindText(at, row.*member);
                },
                field.member);
            ++at;
        }
    }

    // The values of the key columns, in table order.
    QVariantList keyValues(const Row& row) const { return pick(values(row), m_key); }

    // Every row of a query over this table (or a view with its columns), read by name. A column
    // the query does not give stays as the row struct's default.
    QList<Row> readAll(QSqlQuery query) const
    {
        const QList<int> columns = indexesIn(query.record());
        QList<Row> rows;
        while (query.next())
            rows.append(readAt(query, columns));
        return rows;
    }

    std::optional<Row> readFirst(QSqlQuery query) const
    {
        if (!query.next())
            return std::nullopt;
        return readAt(query, indexesIn(query.record()));
    }

    // Refuses (Refused::KeyTaken) a row whose key, or any other unique column, is taken, also
    // when another copy of the program took it a moment ago.
    void insert(const Row& row) const
    {
        const QVariantList all = values(row);
        if (!insertUnlessTaken(m_name, columnNames(), all)) {
            QStringList key;
            for (const QVariant& value : pick(all, m_key))
                key << value.toString();
            throw Refused(Refused::Reason::KeyTaken, key.join(u' '),
                QStringLiteral("%1 holds a row of key %2 already").arg(m_name, key.join(QStringLiteral(", "))));
        }
    }

    // The same sent with the next round trip inside a transaction (changeLater): a key taken is
    // refused then, before the transaction can commit.
    void insertLater(const Row& row) const
    {
        const QVariantList all = values(row);
        QStringList key;
        for (const QVariant& value : pick(all, m_key))
            key << value.toString();
        insertUnlessTakenLater(m_name, columnNames(), all, [name = m_name, key] {
            throw Refused(Refused::Reason::KeyTaken, key.join(u' '),
                QStringLiteral("%1 holds a row of key %2 already").arg(name, key.join(QStringLiteral(", "))));
        });
    }

    // The statements of work that repeats for many rows, to prepare once as a db::Statement:
    // the insert of a row naming its columns (bind values(row)), so that a column an upgrade added
    // at the end of an older file takes its own value; and the test whether a row with the given
    // values in the given columns (names from the program) exists.
    QString insertText() const
    {
        QStringList marks;
        marks.fill(QStringLiteral("?"), m_fields.size());
        return QStringLiteral("INSERT INTO ") + quoted(m_name) + QStringLiteral(" (")
            + m_columnList.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", "))
            + QLatin1Char(')');
    }
    QString existsText(const QStringList& columns) const
    {
        QStringList parts;
        for (const QString& column : columns)
            parts << quoted(column) + QStringLiteral(" = ?");
        return QStringLiteral("SELECT 1 FROM ") + quoted(m_name) + QStringLiteral(" WHERE ")
            + parts.join(QStringLiteral(" AND ")) + QStringLiteral(" LIMIT 1");
    }

    // Every column but the key, of exactly one row: a row that is gone (or a key that is not one)
    // fails the statement instead of changing nothing or many.
    void update(const Row& row) const
    {
        QStringList sets;
        for (const qsizetype i : m_rest)
            sets << quoted(m_fields[i].name) + QStringLiteral(" = ?");
        const QVariantList all = values(row);
        const QVariantList bound = pick(all, m_rest) + pick(all, m_key);
        expectOne(change(QStringLiteral("UPDATE ") + quoted(m_name) + QStringLiteral(" SET ")
                          + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + keyCondition(),
                      bound),
            QStringLiteral("update"));
    }

    // Only the named columns of exactly one row, as a statement that changes some columns and
    // leaves the others as they are. Names come from the program; one that is no column fails.
    void updateColumns(const Row& row, const QStringList& columns) const
    {
        const QVariantList all = values(row);
        QStringList sets;
        QVariantList bound;
        for (const QString& column : columns) {
            const qsizetype i = indexOf(column);
            if (i < 0)
                throw DbError(QStringLiteral("%1 has no column %2").arg(m_name, column));
            sets << quoted(m_fields[i].name) + QStringLiteral(" = ?");
            bound << all[i];
        }
        bound += pick(all, m_key);
        expectOne(change(QStringLiteral("UPDATE ") + quoted(m_name) + QStringLiteral(" SET ")
                          + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + keyCondition(),
                      bound),
            QStringLiteral("update"));
    }

    // The position of a column in table order, -1 for a name that is none of them.
    qsizetype indexOf(const QString& column) const
    {
        for (qsizetype i = 0; i < m_fields.size(); ++i) {
            if (m_fields[i].name == column)
                return i;
        }
        return -1;
    }

    // The read find() runs, to ask for ahead (engine::readAhead).
    engine::Read findRead(const QVariantList& key) const { return {select() + QStringLiteral("WHERE ") + keyCondition(), key}; }
    std::optional<Row> find(const QVariantList& key) const
    {
        const QList<Row> rows = selected(select() + QStringLiteral("WHERE ") + keyCondition(), key);
        if (rows.isEmpty())
            return std::nullopt;
        return rows.first();
    }

    // Every row, in the order of the given columns (names from the program).
    QList<Row> list(const QStringList& orderBy = {}) const { return selected(listText(orderBy), {}); }
    QString listText(const QStringList& orderBy = {}) const { return select() + orderClause(orderBy); }

    // The rows that meet a condition written by the program with ? for each bound value.
    QList<Row> where(const QString& condition, const QVariantList& bound, const QStringList& orderBy = {}) const
    {
        return selected(whereText(condition, orderBy), bound);
    }
    // The statement where() runs, for a read asked for ahead (engine::readAhead).
    QString whereText(const QString& condition, const QStringList& orderBy = {}) const
    {
        return select() + QStringLiteral("WHERE ") + condition + QLatin1Char(' ') + orderClause(orderBy);
    }

    // The rows whose `column` holds one of the keys (db/Batch.h: a statement for many keys at
    // once), `tail` (an ORDER BY, from the program) after the list. Rows of one key come from one
    // statement, in the order `tail` gives.
    // The statements whereIn runs, to ask for ahead (engine::readAhead).
    QList<engine::Read> whereInReads(const QString& column, const QStringList& keys, const QString& tail = {}) const
    {
        return batch::selectInReads(select() + QStringLiteral("WHERE ") + quoted(column), tail, {}, keys, {});
    }
    QList<Row> whereIn(const QString& column, const QStringList& keys, const QString& tail = {}) const
    {
        QList<Row> rows;
        batch::selectIn(select() + QStringLiteral("WHERE ") + quoted(column), tail, {}, keys, {},
            [this, &rows](
                const RowView& row) { rows.append(readWith([&row](int at) { return row.value(at); }, m_inOrder)); });
        return rows;
    }

    // Exactly the row of this key; a key that names no row fails.
    void remove(const QVariantList& key) const
    {
        expectOne(
            change(QStringLiteral("DELETE FROM ") + quoted(m_name) + QStringLiteral(" WHERE ") + keyCondition(), key),
            QStringLiteral("delete"));
    }

    // The greatest value of the first key column (for the proposal of the next one), none for an
    // empty table.
    std::optional<QString> greatestKey() const
    {
        const QString key = quoted(m_fields[m_key.first()].name);
        std::optional<QString> greatest;
        db::select(QStringLiteral("SELECT ") + key + QStringLiteral(" FROM ") + quoted(m_name)
                + QStringLiteral(" ORDER BY ") + key + QStringLiteral(" DESC LIMIT 1"),
            {}, [&greatest](const QSqlQuery& query) { greatest = query.value(0).toString(); });
        return greatest;
    }

private:
    // The rows of a statement of this table run through a kept statement (db::select).
    // Every such statement starts with select(), which lists the columns in table order: the
    // place of each is known without asking the query for its record.
    QList<Row> selected(const QString& statement, const QVariantList& bound) const
    {
        QList<Row> rows;
        db::selectRows(statement, bound, [this, &rows](const RowView& row) {
            rows.append(readWith([&row](int column) { return row.value(column); }, m_inOrder));
        });
        return rows;
    }

    QString keyCondition() const
    {
        QStringList parts;
        for (const qsizetype i : m_key)
            parts << quoted(m_fields[i].name) + QStringLiteral(" = ?");
        return parts.join(QStringLiteral(" AND "));
    }

    static QVariantList pick(const QVariantList& all, const QList<qsizetype>& positions)
    {
        QVariantList result;
        for (const qsizetype i : positions)
            result.append(all[i]);
        return result;
    }

    static QString orderClause(const QStringList& columns)
    {
        if (columns.isEmpty())
            return {};
        QStringList names;
        for (const QString& column : columns)
            names << quoted(column);
        return QStringLiteral("ORDER BY ") + names.join(QStringLiteral(", "));
    }

    void expectOne(int affected, const QString& what) const
    {
        if (affected != 1)
            throw DbError(QStringLiteral("The %1 of %2 touched %3 rows instead of one")
                              .arg(what, m_name, QString::number(affected)));
    }

    static QVariant valueOf(const Row& row, const Field& field)
    {
        return std::visit(
            [&row, &field](auto member) -> QVariant {
                using Value = std::remove_cvref_t<decltype(row.*member)>;
                if constexpr (std::is_same_v<Value, QDate>)
                    return dateValue(row.*member, field.type);
                else if constexpr (std::is_same_v<Value, qint64>)
                    return field.type == ColumnType::Amount ? amountValue(row.*member)
                                                            : QVariant(qlonglong(row.*member));
                else if constexpr (std::is_same_v<Value, double>)
                    return field.type == ColumnType::Amount ? amountValue(checkedAmount(row.*member))
                                                            : QVariant(checkedFraction(row.*member));
                else
                    return QVariant(row.*member);
            },
            field.member);
    }

    QList<int> indexesIn(const QSqlRecord& record) const
    {
        QList<int> result;
        result.reserve(m_fields.size());
        for (const Field& field : m_fields)
            result.append(record.indexOf(field.name));
        return result;
    }

    Row readAt(const QSqlQuery& query, const QList<int>& columns) const
    {
        return readWith([&query](int column) { return query.value(column); }, columns);
    }

    // The row out of the values `valueAt` gives by column position.
    template <typename ValueAt> Row readWith(const ValueAt& valueAt, const QList<int>& columns) const
    {
        Row row{};
        for (qsizetype i = 0; i < m_fields.size(); ++i) {
            if (columns[i] < 0)
                continue;
            const QVariant value = valueAt(columns[i]);
            const Field& field = m_fields[i];
            std::visit(
                [&row, &value, &field](auto member) {
                    using Value = std::remove_cvref_t<decltype(row.*member)>;
                    if constexpr (std::is_same_v<Value, QDate>)
                        row.*member = dateOf(value, field.type);
                    else if constexpr (std::is_same_v<Value, QString>)
                        row.*member = value.toString();
                    else if constexpr (std::is_same_v<Value, qint64>)
                        row.*member = value.toLongLong();
                    else if constexpr (std::is_same_v<Value, int>)
                        row.*member = value.toInt();
                    else
                        row.*member = value.toDouble();
                },
                field.member);
        }
        return row;
    }

    QString m_name;
    QList<Field> m_fields;
    QList<qsizetype> m_key; // positions of the key columns
    QList<qsizetype> m_rest; // positions of the other columns
    QStringList m_constraints;
    QStringList m_names;
    QStringList m_columnList;
    QString m_select;
    QList<int> m_inOrder; // 0, 1, 2, ...: the columns of select() in table order
};

} // namespace pg::db

namespace pg::db {

// A table's insert prepared once, for work that writes many rows.
template <typename Row> class Inserter
{
public:
    explicit Inserter(const Table<Row>& table)
        : m_table(table)
        , m_statement(table.insertText())
    { }

    void insert(const Row& row)
    {
        m_table.bind(row, m_statement);
        m_statement.run();
    }

private:
    const Table<Row>& m_table;
    Statement m_statement;
};

// A test prepared once whether a table holds a row with the given values in the given columns,
// for work that asks it of many rows:
//
//     db::RowTest known(pegawai::table(), {u"NIP"_s});
//     if (!known.holds({nip})) ...
class RowTest
{
public:
    template <typename Row>
    RowTest(const Table<Row>& table, const QStringList& columns)
        : m_statement(table.existsText(columns))
    { }

    bool holds(const QVariantList& values) { return m_statement.hasRow(values); }

private:
    Statement m_statement;
};

// What a record screen needs of its table, for one row struct: find a row by its key, write,
// change and delete the row the screen shows, the greatest key (for a proposed ID) and every row
// (for the list). A table without proposed IDs or without a list leaves those empty.
template <typename Row> struct RowAccess
{
    std::function<std::optional<Row>(const QString& key)> find;
    std::function<void(const Row&)> insert;
    std::function<void(const Row&)> update;
    std::function<void(const Row&)> remove;
    // Why the row must not be deleted, in the words of the screens; none when it may be. The
    // delete asks again inside its own transaction and throws db::Refused. Empty: a table whose
    // rows nothing else needs.
    std::function<std::optional<QString>(const Row&)> removeRefusal;
    std::function<std::optional<QString>()> lastId;
    std::function<QList<Row>()> list;
    // The key of a row as the screen shows it (the list's tag).
    std::function<QString(const Row&)> key;
};

// The access of a table with a one-column text key, listed in key order.
template <typename Row> RowAccess<Row> accessOf(const Table<Row>& table)
{
    RowAccess<Row> access;
    access.find = [&table](const QString& key) { return table.find({key}); };
    access.insert = [&table](const Row& row) { table.insert(row); };
    access.update = [&table](const Row& row) { table.update(row); };
    access.remove = [&table](const Row& row) { table.remove(table.keyValues(row)); };
    access.lastId = [&table] { return table.greatestKey(); };
    const QString keyColumn = table.fields().first().name;
    access.list = [&table, keyColumn] { return table.list({keyColumn}); };
    access.key = [&table](const Row& row) { return table.keyValues(row).first().toString(); };
    return access;
}

} // namespace pg::db
