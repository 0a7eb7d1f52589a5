// The filter caption: the value a formula fixes for each labelled field, or its "all" text.

#include "reports/engine/FilterCaption.h"

#include "reports/engine/Formula.h"
#include "reports/engine/ReportDefinition.h"

#include <QHash>
#include <QSet>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace pg::reports {

namespace {

// The literal's text as the caption prints it: a Text value as written, a Number through
// QVariant's conversion, so 2024 reads "2024".
QString literalText(const FormulaOperand& operand)
{
    return operand.value.toString();
}

} // namespace

QString filterCaption(const ReportDefinition& definition, const std::optional<Formula>& formula)
{
    QHash<QString, QString> equal; // field key -> the value it must equal
    QHash<QString, int> uses; // field key -> how often the formula names it
    if (formula) {
        // Every mention is counted, not only equalities, so a field named twice (for example in
        // "{Q.T}='2024' or {Q.T}='2023'", where uses is 2) is never shown as fixed to one value.
        for (const FieldRef& field : formula->fields())
            uses[field.key()] += 1;
        const FormulaNode& root = formula->root();
        std::vector<const FormulaNode*> conjuncts;
        // Only a top-level And is split; any other root, Or or Not included, is a single conjunct,
        // and only a bare Compare passes the check below.
        if (root.kind == FormulaNode::Kind::And)
            for (const FormulaNode& child : root.children)
                conjuncts.push_back(&child);
        else
            conjuncts.push_back(&root);
        for (const FormulaNode* node : conjuncts) {
            if (node->kind != FormulaNode::Kind::Compare || node->op != CompareOp::Equal)
                continue;
            const bool leftField = node->left.kind == FormulaOperand::Kind::Field;
            const bool rightField = node->right.kind == FormulaOperand::Kind::Field;
            // Field against field, or literal against literal, names no single printed value.
            if (leftField == rightField)
                continue;
            const FormulaOperand& field = leftField ? node->left : node->right;
            const FormulaOperand& value = leftField ? node->right : node->left;
            // A later equality on the same key overwrites an earlier one, but that field then has
            // uses of 2 and is dropped below anyway.
            equal.insert(field.field.key(), literalText(value));
        }
    }

    QStringList parts;
    for (const FilterLabel& label : definition.filters) {
        const QString key = label.field.key();
        const int used = uses.value(key);
        // A field the formula never names shows the label's "all" text; an empty "all" text leaves
        // the label out.
        if (used == 0) {
            if (!label.all.isEmpty())
                parts.append(u"%1: %2"_s.arg(label.label, label.all));
        } else if (used == 1 && equal.contains(key)) {
            parts.append(u"%1: %2"_s.arg(label.label, equal.value(key)));
        }
    }
    // Parts are joined by three spaces, in the order of the definition's filter labels.
    return parts.join(u"   "_s);
}

} // namespace pg::reports
