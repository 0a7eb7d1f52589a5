// Selection formulas: a small language of fields, literals and comparisons, parsed into a tree.

#pragma once

#include "reports/engine/FieldRef.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <vector>

namespace pg::reports {

enum class CompareOp
{
    Equal,
    NotEqual,
    Less,
    Greater,
    LessOrEqual,
    GreaterOrEqual,
};

// One side of a comparison: a field, a text literal (QString) or a number literal (qint64,
// or double when written with a decimal point).
struct FormulaOperand
{
    enum class Kind
    {
        Field,
        Text,
        Number,
    };
    Kind kind = Kind::Text;
    FieldRef field;
    QVariant value;
};

// A node of a parsed selection formula. And and Or hold two or more children, Not one,
// Compare none.
struct FormulaNode
{
    enum class Kind
    {
        And,
        Or,
        Not,
        Compare,
    };
    Kind kind = Kind::Compare;
    std::vector<FormulaNode> children;
    CompareOp op = CompareOp::Equal;
    FormulaOperand left;
    FormulaOperand right;
};

// A selection formula as the report screens write them:
//
//     {QGaji.Kantor}='CABANG BANDUNG' and {QGaji.Periode}='Januari' and {QGaji.Tahun}='2024'
//
// The language is small on purpose: fields in braces (any letter case), text literals in
// single or double quotes (the quote doubled inside), whole and decimal numbers, the
// comparisons = <> < > <= >=, and, or, not and parentheses. Anything else is refused, so
// that nothing but these reaches the query, and then only as bound values.
class Formula
{
public:
    // Throws ReportError naming the position (from 1) and what was expected there.
    static Formula parse(const QString& text);

    // The text as a formula literal: 'O''BRIEN'. Screens build their formulas with it, so a
    // quote in an office name stays part of the name.
    static QString quote(const QString& text);

    const FormulaNode& root() const { return m_root; }
    const QString& text() const { return m_text; }
    // Every field the formula names, in order of appearance.
    QList<FieldRef> fields() const;

private:
    FormulaNode m_root;
    QString m_text;
};

} // namespace pg::reports
