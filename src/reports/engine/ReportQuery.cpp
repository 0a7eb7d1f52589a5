// Building a report's statements: joins, fields resolved against the catalogue, rows and groups.

#include "reports/engine/ReportQuery.h"

#include "db/Database.h"
#include "reports/engine/ReportError.h"

#include <QRegularExpression>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace pg::reports {

namespace {

QString quoted(const QString& identifier)
{
    // A plain name is written bare, as the schema made it: the server folds a bare name to lower
    // case, and a quoted mixed-case name would meet no table there.
    static const QRegularExpression Plain(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    if (Plain.match(identifier).hasMatch())
        return identifier;
    // Identifiers reach here only after they were checked against the catalog; the doubling
    // keeps any other name one identifier even for a catalog from elsewhere.
    QString text = identifier;
    text.replace(u"\""_s, u"\"\""_s);
    return u"\""_s + text + u"\""_s;
}

bool sameCondition(const ReportJoin& join, const QueryJoin& wanted)
{
    return (join.left == wanted.left && join.right == wanted.right)
        || (join.left == wanted.right && join.right == wanted.left);
}

bool reads(const QStringList& tables, const QString& table)
{
    return tables.contains(table, Qt::CaseInsensitive);
}

// The definition's joins with the query text's join made a condition of every row: the
// matching join becomes an inner one, or, when the source reads only one of its two tables,
// the other is joined.
QList<ReportJoin> joinsWith(const ReportDefinition& definition, const std::optional<QueryJoin>& wanted)
{
    QList<ReportJoin> joins = definition.joins;
    if (!wanted)
        return joins;
    for (ReportJoin& join : joins) {
        if (sameCondition(join, *wanted)) {
            join.type = ReportJoin::Type::Inner;
            return joins;
        }
    }
    const QStringList tables = definition.tables();
    const bool hasLeft = reads(tables, wanted->left.table);
    const bool hasRight = reads(tables, wanted->right.table);
    if (hasLeft == hasRight)
        throw ReportError(u"Teks query tidak cocok dengan sumber data laporan \"%1\"."_s.arg(definition.name));
    ReportJoin added;
    added.table = hasLeft ? wanted->right.table : wanted->left.table;
    added.type = ReportJoin::Type::Inner;
    added.left = wanted->left;
    added.right = wanted->right;
    joins.append(added);
    return joins;
}

} // namespace

QStringList ReportQuery::tablesRead(const ReportDefinition& definition, const std::optional<QueryJoin>& join)
{
    QStringList tables{definition.table};
    for (const ReportJoin& j : joinsWith(definition, join))
        tables.append(j.table);
    return tables;
}

ReportQuery::Catalog ReportQuery::catalogOf(const QStringList& tables)
{
    Catalog catalog;
    const QSqlDatabase db = pg::db::connection();
    for (const QString& table : tables) {
        // Asked by its name in lower case: the server keeps the bare names of the schema folded
        // so and the driver looks the name up as given; the file engine ignores the case.
        const QSqlRecord record = db.record(table.toLower());
        if (record.isEmpty())
            throw ReportError(u"Tabel atau query \"%1\" tidak ada di database."_s.arg(table));
        QStringList columns;
        for (int i = 0; i < record.count(); ++i)
            columns.append(record.fieldName(i));
        catalog.insert(table.toLower(), columns);
    }
    return catalog;
}

ReportQuery::ReportQuery(const ReportDefinition& definition, const std::optional<QueryJoin>& join,
    const std::optional<Formula>& formula, const Catalog& catalog)
    : m_definition(definition)
    , m_joins(joinsWith(definition, join))
{
    // The whitelist: every column of every table the source reads, as that table is named in
    // the definition and the column in the database.
    QStringList tables{definition.table};
    for (const ReportJoin& j : m_joins)
        tables.append(j.table);
    for (const QString& table : tables) {
        const auto columns = catalog.constFind(table.toLower());
        if (columns == catalog.cend())
            throw ReportError(u"Tabel atau query \"%1\" tidak ada di database."_s.arg(table));
        for (const QString& column : *columns)
            m_fields.insert(FieldRef{table, column}.key(), quoted(table) + u'.' + quoted(column));
    }
    for (const FieldAlias& alias : definition.aliases) {
        if (m_fields.contains(alias.name.key()))
            throw ReportError(u"Definisi laporan \"%1\" salah: alias %2 menutupi field yang ada."_s.arg(
                definition.name, alias.name.text()));
        m_fields.insert(alias.name.key(), fieldSql(alias.target, u"alias"_s));
    }

    m_from = quoted(definition.table);
    for (const ReportJoin& j : m_joins) {
        const QString type = j.type == ReportJoin::Type::Inner ? u"INNER JOIN"_s : u"LEFT JOIN"_s;
        m_from += u" %1 %2 ON %3 = %4"_s.arg(
            type, quoted(j.table), fieldSql(j.left, u"join"_s), fieldSql(j.right, u"join"_s));
    }

    if (formula)
        m_condition = SqlCondition::fromFormula(*formula, [this](const FieldRef& f) { return resolve(f); });

    for (const ReportColumn& column : definition.columns) {
        if (column.kind == ReportColumn::Kind::Counter) {
            m_resultIndex.append(-1);
            continue;
        }
        m_resultIndex.append(int(m_select.size()));
        m_select.append(expression(column));
        // A change reads its values after right beside those before.
        if (column.kind == ReportColumn::Kind::Change)
            m_select.append(fieldSql(column.after, u"kolom \"%1\""_s.arg(column.heading)));
    }

    // Groups first, then the definition's order, then every shown field, so that rows equal
    // in the sort keys still come in one order for the count of the groups and for each page.
    auto addOrder = [this](const QString& sql) {
        if (!m_order.contains(sql) && !m_order.contains(sql + u" DESC"_s))
            m_order.append(sql);
    };
    if (definition.group)
        addOrder(fieldSql(definition.group->field, u"grup"_s));
    for (const SortKey& key : definition.sort)
        addOrder(fieldSql(key.field, u"urutan"_s) + (key.descending ? u" DESC"_s : QString()));
    for (const ReportColumn& column : definition.columns)
        if (column.kind == ReportColumn::Kind::Field)
            addOrder(fieldSql(column.field, u"kolom"_s));
}

std::optional<QString> ReportQuery::resolve(const FieldRef& field) const
{
    const auto found = m_fields.constFind(field.key());
    if (found == m_fields.cend())
        return std::nullopt;
    return *found;
}

QString ReportQuery::fieldSql(const FieldRef& field, const QString& where) const
{
    const auto sql = resolve(field);
    if (!sql)
        throw ReportError(u"Definisi laporan \"%1\" salah: %2 memakai field %3 yang tidak ada di sumber datanya."_s.arg(
            m_definition.name, where, field.text()));
    return *sql;
}

QString ReportQuery::expression(const ReportColumn& column) const
{
    if (column.kind == ReportColumn::Kind::Field || column.kind == ReportColumn::Kind::Change)
        return fieldSql(column.field, u"kolom \"%1\""_s.arg(column.heading));
    QString sql;
    auto add = [&](const QList<FieldRef>& fields, const QString& sign) {
        for (const FieldRef& field : fields) {
            const QString term = u"COALESCE(%1, 0)"_s.arg(fieldSql(field, u"kolom \"%1\""_s.arg(column.heading)));
            if (sql.isEmpty())
                sql = sign == u"-"_s ? u"0 - "_s + term : term;
            else
                sql += u' ' + sign + u' ' + term;
        }
    };
    add(column.plus, u"+"_s);
    add(column.minus, u"-"_s);
    return u"("_s + sql + u")"_s;
}

QString ReportQuery::where() const
{
    return m_condition.isEmpty() ? QString() : u" WHERE "_s + m_condition.sql;
}

Statement ReportQuery::rows(std::optional<qint64> offset, std::optional<qint64> limit) const
{
    Statement statement;
    statement.sql = u"SELECT "_s + m_select.join(u", "_s) + u" FROM "_s + m_from + where();
    if (!m_order.isEmpty())
        statement.sql += u" ORDER BY "_s + m_order.join(u", "_s);
    statement.values = m_condition.values;
    if (limit) {
        statement.sql += u" LIMIT ? OFFSET ?"_s;
        statement.values << *limit << offset.value_or(0);
    }
    return statement;
}

Statement ReportQuery::groups() const
{
    QStringList select;
    QString group;
    if (m_definition.group) {
        group = fieldSql(m_definition.group->field, u"grup"_s);
        select.append(group);
    }
    select.append(u"COUNT(*)"_s);
    for (int i = 0; i < m_definition.columns.size(); ++i)
        if (m_definition.columns.at(i).total)
            select.append(u"SUM(%1)"_s.arg(m_select.at(m_resultIndex.at(i))));
    Statement statement;
    statement.sql = u"SELECT "_s + select.join(u", "_s) + u" FROM "_s + m_from + where();
    if (!group.isEmpty())
        statement.sql += u" GROUP BY %1 ORDER BY %1"_s.arg(group);
    statement.values = m_condition.values;
    return statement;
}

} // namespace pg::reports
