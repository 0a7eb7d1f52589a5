// The SQL of one report request: the source with its join, the formula bound, columns, order.

#pragma once

#include "reports/engine/Formula.h"
#include "reports/engine/QueryText.h"
#include "reports/engine/ReportDefinition.h"
#include "reports/engine/SqlCondition.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace pg::reports {

// A statement and the values to bind to its "?", in order.
struct Statement
{
    QString sql;
    QVariantList values;
};

// The SQL of one report request: the definition's source with the join of the query text,
// the formula as a bound condition, the columns, the order. Only fields of the tables the
// source reads (and the definition's aliases) are accepted; each is written as a quoted
// identifier spelt as the database spells it.
class ReportQuery
{
public:
    // The columns of each table or view, keyed by the table's name in lower case.
    using Catalog = QHash<QString, QStringList>;

    // Throws ReportError for a field, table or join the report cannot read.
    ReportQuery(const ReportDefinition& definition, const std::optional<QueryJoin>& join,
        const std::optional<Formula>& formula, const Catalog& catalog);

    // The catalog of the given tables on the shared connection; a table that does not
    // exist throws ReportError.
    static Catalog catalogOf(const QStringList& tables);
    // Every table the definition reads once the query text's join is added.
    static QStringList tablesRead(const ReportDefinition& definition, const std::optional<QueryJoin>& join);

    std::optional<QString> resolve(const FieldRef& field) const;

    const QString& from() const { return m_from; }
    const SqlCondition& condition() const { return m_condition; }
    const QList<ReportJoin>& joins() const { return m_joins; }
    // Where a column's value stands in a row of rows(); -1 for the running number. A change's
    // values after stand right after those before.
    int resultIndex(int column) const { return m_resultIndex.at(column); }

    // The rows in report order, all of them or `limit` from `offset`.
    Statement rows(std::optional<qint64> offset = std::nullopt, std::optional<qint64> limit = std::nullopt) const;
    // One row per group in report order (or one row without grouping): the group's value
    // (only with grouping), its number of rows, then the sum of every total column.
    Statement groups() const;

private:
    QString expression(const ReportColumn& column) const;
    QString fieldSql(const FieldRef& field, const QString& where) const;
    QString where() const;

    ReportDefinition m_definition;
    QList<ReportJoin> m_joins;
    QHash<QString, QString> m_fields; // "table.field" in lower case -> quoted identifier
    QString m_from;
    SqlCondition m_condition;
    QStringList m_select;
    QList<int> m_resultIndex;
    QStringList m_order;
};

} // namespace pg::reports
