// Writing a formula's tree as SQL with ? marks, fields resolved by the caller.

#include "reports/engine/SqlCondition.h"

#include "reports/engine/Formula.h"
#include "reports/engine/ReportError.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace pg::reports {

namespace {

QString operatorText(CompareOp op)
{
    switch (op) {
    case CompareOp::Equal:
        return u"="_s;
    case CompareOp::NotEqual:
        return u"<>"_s;
    case CompareOp::Less:
        return u"<"_s;
    case CompareOp::Greater:
        return u">"_s;
    case CompareOp::LessOrEqual:
        return u"<="_s;
    case CompareOp::GreaterOrEqual:
        return u">="_s;
    }
    return {};
}

// Walks the formula tree depth first, writing SQL and appending each literal to values in the
// order its "?" appears: children in order, and the left operand before the right.
class Writer
{
public:
    explicit Writer(const SqlCondition::FieldResolver& resolve)
        : m_resolve(resolve)
    { }

    QString node(const FormulaNode& node)
    {
        switch (node.kind) {
        case FormulaNode::Kind::And:
        // Every child is joined with the same glue and the whole is bracketed; an And of two
        // comparisons on fields resolving to x and y gives "(x = ? AND y = ?)".
        case FormulaNode::Kind::Or: {
            QStringList parts;
            for (const FormulaNode& child : node.children)
                parts.append(this->node(child));
            const QString glue = node.kind == FormulaNode::Kind::And ? u" AND "_s : u" OR "_s;
            return u"("_s + parts.join(glue) + u")"_s;
        }
        case FormulaNode::Kind::Not:
            // Only the first child is written; bracketing a comparison gives "NOT (x = ?)", so NOT
            // covers the whole comparison.
            return u"NOT "_s + bracketed(node.children.front());
        case FormulaNode::Kind::Compare:
            return operand(node.left) + u' ' + operatorText(node.op) + u' ' + operand(node.right);
        }
        return {};
    }

    QVariantList values;

private:
    // And and Or bracket themselves already.
    QString bracketed(const FormulaNode& child)
    {
        const QString text = node(child);
        return child.kind == FormulaNode::Kind::Compare || child.kind == FormulaNode::Kind::Not ? u"("_s + text + u")"_s
                                                                                                : text;
    }

    QString operand(const FormulaOperand& operand)
    {
        // Any operand that is not a field becomes a placeholder with its value bound, so literals
        // never enter the SQL text.
        if (operand.kind != FormulaOperand::Kind::Field) {
            values.append(operand.value);
            return u"?"_s;
        }
        const auto sql = m_resolve(operand.field);
        // An unknown field throws and ends the whole conversion; no partial condition is returned.
        if (!sql)
            throw ReportError(u"Field {%1} tidak dikenal pada laporan ini."_s.arg(operand.field.text()));
        return *sql;
    }

    // Held by reference, so the resolver must outlive the writer, as the caller's does within
    // fromFormula.
    const SqlCondition::FieldResolver& m_resolve;
};

} // namespace

SqlCondition SqlCondition::fromFormula(const Formula& formula, const FieldResolver& resolve)
{
    Writer writer(resolve);
    SqlCondition condition;
    condition.sql = writer.node(formula.root());
    condition.values = writer.values;
    return condition;
}

} // namespace pg::reports
