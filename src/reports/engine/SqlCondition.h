// A selection formula as a WHERE condition with a bound value for every literal.

#pragma once

#include "reports/engine/FieldRef.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

namespace pg::reports {

class Formula;

// A condition ready for a WHERE clause: the SQL with a "?" for every literal and the values
// to bind to them, in order.
struct SqlCondition
{
    QString sql;
    QVariantList values;

    bool isEmpty() const { return sql.isEmpty(); }

    // The SQL expression of a field the report may filter on (a quoted identifier), or none
    // for a field outside the report's list.
    using FieldResolver = std::function<std::optional<QString>(const FieldRef&)>;

    // The formula as a condition. Every field goes through `resolve`; one it does not know
    // throws ReportError. Literals are never written into the SQL.
    static SqlCondition fromFormula(const Formula& formula, const FieldResolver& resolve);
};

} // namespace pg::reports
