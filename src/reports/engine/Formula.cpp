// The selection formula's lexer and parser, bounded in depth, and quoting of literals.

#include "reports/engine/Formula.h"

#include "reports/engine/ReportError.h"

using namespace Qt::StringLiterals;

namespace pg::reports {

namespace {

// Deep enough for any formula a screen writes, shallow enough that a hostile one cannot
// exhaust the stack.
constexpr int MaxDepth = 64;

// One lexical unit; only the members its kind needs are set: field for Field, value for Text and
// Number, op for Compare.
struct Token
{
    enum class Kind
    {
        Field,
        Text,
        Number,
        Compare,
        Open,
        Close,
        And,
        Or,
        Not,
        End,
    };
    Kind kind = Kind::End;
    // Reported from 1 by refuse, which adds one.
    qsizetype position = 0; // from 0
    FieldRef field;
    QVariant value;
    CompareOp op = CompareOp::Equal;
};

// Every lexing and parsing error ends here; the position is shown from 1, so the first character
// reads as position 1.
[[noreturn]] void refuse(qsizetype position, const QString& reason)
{
    throw ReportError(u"Rumus seleksi tidak sah pada posisi %1: %2."_s.arg(position + 1).arg(reason));
}

class Lexer
{
public:
    explicit Lexer(const QString& text)
        : m_text(text)
    { }

    // Returns an End token at the end of the text, again on every later call, so the parser can
    // look ahead freely.
    Token next()
    {
        skipBlanks();
        Token token;
        token.position = m_pos;
        if (m_pos >= m_text.size())
            return token;
        const QChar c = m_text.at(m_pos);
        if (c == u'{')
            return field(token);
        if (c == u'\'' || c == u'"')
            return text(token, c);
        // A minus only starts a number when a digit follows at once: "-5" is a number, "- 5" and
        // "-x" are refused as unknown signs.
        if (c.isDigit() || (c == u'-' && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1).isDigit()))
            return number(token);
        if (c == u'(' || c == u')') {
            ++m_pos;
            token.kind = c == u'(' ? Token::Kind::Open : Token::Kind::Close;
            return token;
        }
        if (c == u'=' || c == u'<' || c == u'>')
            return comparison(token);
        if (c.isLetter())
            return word(token);
        refuse(m_pos, u"tanda \"%1\" tidak dikenal"_s.arg(c));
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    // The text between the braces must parse as Table.Field, so "{QGaji}" or "{Q.G.x}" is refused
    // at the brace's position.
    Token field(Token token)
    {
        const qsizetype close = m_text.indexOf(u'}', m_pos + 1);
        if (close < 0)
            refuse(m_pos, u"kurung kurawal \"}\" penutup field tidak ada"_s);
        const QString name = m_text.mid(m_pos + 1, close - m_pos - 1);
        const auto ref = FieldRef::parse(name);
        if (!ref)
            refuse(m_pos, u"field \"{%1}\" tidak berbentuk {Tabel.Field}"_s.arg(name));
        token.kind = Token::Kind::Field;
        token.field = *ref;
        m_pos = close + 1;
        return token;
    }

    // Inside a literal only its own quote needs doubling: 'a''b' gives a'b, while "it's" keeps the
    // single quote as is.
    Token text(Token token, QChar quote)
    {
        QString value = u""_s;
        qsizetype i = m_pos + 1;
        for (;;) {
            if (i >= m_text.size())
                refuse(m_pos, u"teks tanpa tanda kutip penutup"_s);
            const QChar c = m_text.at(i);
            if (c == quote) {
                if (i + 1 < m_text.size() && m_text.at(i + 1) == quote) {
                    value.append(quote);
                    i += 2;
                    continue;
                }
                break;
            }
            value.append(c);
            ++i;
        }
        token.kind = Token::Kind::Text;
        token.value = value;
        // Step past the closing quote, which the loop stops on without consuming.
        m_pos = i + 1;
        return token;
    }

    Token number(Token token)
    {
        qsizetype i = m_pos;
        if (m_text.at(i) == u'-')
            ++i;
        while (i < m_text.size() && m_text.at(i).isDigit())
            ++i;
        bool decimal = false;
        // A dot counts as decimal only when a digit follows, so "1." or "1.x" ends the digits at
        // the dot, and the check below refuses them.
        if (i + 1 < m_text.size() && m_text.at(i) == u'.' && m_text.at(i + 1).isDigit()) {
            decimal = true;
            ++i;
            while (i < m_text.size() && m_text.at(i).isDigit())
                ++i;
        }
        // "12abc" or "1.2.3" is no number followed by something else.
        if (i < m_text.size() && (m_text.at(i).isLetterOrNumber() || m_text.at(i) == u'.' || m_text.at(i) == u'_'))
            refuse(i, u"angka tidak sah"_s);
        const QString digits = m_text.mid(m_pos, i - m_pos);
        bool ok = false;
        token.kind = Token::Kind::Number;
        if (decimal)
            token.value = digits.toDouble(&ok);
        else
            token.value = digits.toLongLong(&ok);
        // toLongLong fails beyond the range of qint64, so a whole number with twenty digits is
        // refused rather than wrapped.
        if (!ok)
            refuse(m_pos, u"angka terlalu besar"_s);
        m_pos = i;
        return token;
    }

    Token comparison(Token token)
    {
        const QChar c = m_text.at(m_pos);
        const QChar after = m_pos + 1 < m_text.size() ? m_text.at(m_pos + 1) : QChar();
        token.kind = Token::Kind::Compare;
        // The first character is always consumed; a second one only for <>, <= and >=.
        m_pos += 1;
        if (c == u'=') {
            token.op = CompareOp::Equal;
        } else if (c == u'<' && after == u'>') {
            token.op = CompareOp::NotEqual;
            ++m_pos;
        } else if (c == u'<' && after == u'=') {
            token.op = CompareOp::LessOrEqual;
            ++m_pos;
        } else if (c == u'>' && after == u'=') {
            token.op = CompareOp::GreaterOrEqual;
            ++m_pos;
        } else {
            // A lone < or >, or one followed by anything other than = or >.
            token.op = c == u'<' ? CompareOp::Less : CompareOp::Greater;
        }
        return token;
    }

    // Letters, digits and underscores are read as one word; only and, or and not in any letter
    // case are accepted, so "andx" is refused whole.
    Token word(Token token)
    {
        qsizetype i = m_pos;
        while (i < m_text.size() && (m_text.at(i).isLetterOrNumber() || m_text.at(i) == u'_'))
            ++i;
        const QString word = m_text.mid(m_pos, i - m_pos);
        const QString lower = word.toLower();
        if (lower == u"and"_s)
            token.kind = Token::Kind::And;
        else if (lower == u"or"_s)
            token.kind = Token::Kind::Or;
        else if (lower == u"not"_s)
            token.kind = Token::Kind::Not;
        else
            refuse(m_pos, u"kata \"%1\" tidak dikenal"_s.arg(word));
        m_pos = i;
        return token;
    }

    // A reference: the text must outlive the lexer, which Formula::parse keeps by parsing its own
    // stored copy.
    const QString& m_text;
    qsizetype m_pos = 0;
};

// Recursive descent with one token of lookahead; or binds loosest, then and, then not, then a
// parenthesised formula or a comparison.
class Parser
{
public:
    explicit Parser(const QString& text)
        : m_lexer(text)
    {
        // Primes the lookahead, so m_token always holds the next unconsumed token.
        advance();
    }

    FormulaNode formula()
    {
        if (m_token.kind == Token::Kind::End)
            refuse(m_token.position, u"rumus kosong"_s);
        FormulaNode node = disjunction(0);
        // Leftover tokens, such as a stray ")" or a second comparison in "a = b = c", are refused
        // here.
        if (m_token.kind != Token::Kind::End)
            refuse(m_token.position, u"diharapkan and, or atau akhir rumus"_s);
        return node;
    }

private:
    void advance() { m_token = m_lexer.next(); }

    static void checkDepth(int depth, qsizetype position)
    {
        if (depth > MaxDepth)
            refuse(position, u"rumus terlalu bersarang"_s);
    }

    // A single operand is returned unwrapped, so an And or Or node always holds two or more
    // children; chains add no depth, only not and parentheses do.
    FormulaNode chain(FormulaNode::Kind kind, Token::Kind separator, int depth)
    {
        FormulaNode first = kind == FormulaNode::Kind::Or ? conjunction(depth) : negation(depth);
        if (m_token.kind != separator)
            return first;
        FormulaNode node;
        node.kind = kind;
        node.children.push_back(std::move(first));
        while (m_token.kind == separator) {
            advance();
            node.children.push_back(kind == FormulaNode::Kind::Or ? conjunction(depth) : negation(depth));
        }
        return node;
    }

    FormulaNode disjunction(int depth) { return chain(FormulaNode::Kind::Or, Token::Kind::Or, depth); }
    FormulaNode conjunction(int depth) { return chain(FormulaNode::Kind::And, Token::Kind::And, depth); }

    // Recurses for each not, so "not not x" gives two nested Not nodes, each counted against
    // MaxDepth.
    FormulaNode negation(int depth)
    {
        if (m_token.kind != Token::Kind::Not)
            return primary(depth);
        checkDepth(depth + 1, m_token.position);
        advance();
        FormulaNode node;
        node.kind = FormulaNode::Kind::Not;
        node.children.push_back(negation(depth + 1));
        return node;
    }

    FormulaNode primary(int depth)
    {
        // Parentheses group only and leave no node of their own in the tree.
        if (m_token.kind == Token::Kind::Open) {
            checkDepth(depth + 1, m_token.position);
            advance();
            FormulaNode inner = disjunction(depth + 1);
            if (m_token.kind != Token::Kind::Close)
                refuse(m_token.position, u"diharapkan \")\""_s);
            advance();
            return inner;
        }
        FormulaNode node;
        node.kind = FormulaNode::Kind::Compare;
        // A comparison is exactly operand, comparator, operand; a bare field such as "{Q.A}" is
        // refused for the missing comparator.
        node.left = operand();
        if (m_token.kind != Token::Kind::Compare)
            refuse(m_token.position, u"diharapkan pembanding (=, <>, <, >, <=, >=)"_s);
        node.op = m_token.op;
        advance();
        node.right = operand();
        return node;
    }

    FormulaOperand operand()
    {
        FormulaOperand operand;
        switch (m_token.kind) {
        case Token::Kind::Field:
            operand.kind = FormulaOperand::Kind::Field;
            operand.field = m_token.field;
            break;
        case Token::Kind::Text:
            operand.kind = FormulaOperand::Kind::Text;
            operand.value = m_token.value;
            break;
        case Token::Kind::Number:
            operand.kind = FormulaOperand::Kind::Number;
            operand.value = m_token.value;
            break;
        // refuse never returns, so the advance below is reached only with a valid operand.
        default:
            refuse(m_token.position, u"diharapkan field, teks atau angka"_s);
        }
        advance();
        return operand;
    }

    Lexer m_lexer;
    Token m_token;
};

// Children come first and a Compare has none, so fields appear left to right in the text, left
// operand before right.
void collectFields(const FormulaNode& node, QList<FieldRef>& fields)
{
    for (const FormulaNode& child : node.children)
        collectFields(child, fields);
    if (node.kind != FormulaNode::Kind::Compare)
        return;
    for (const FormulaOperand* operand : {&node.left, &node.right})
        if (operand->kind == FormulaOperand::Kind::Field)
            fields.append(operand->field);
}

} // namespace

Formula Formula::parse(const QString& text)
{
    Formula formula;
    formula.m_text = text;
    // Parsed from the member rather than the argument, so the lexer's reference points at the text
    // the Formula keeps.
    formula.m_root = Parser(formula.m_text).formula();
    return formula;
}

QString Formula::quote(const QString& text)
{
    QString doubled = text;
    doubled.replace(u"'"_s, u"''"_s);
    return u"'"_s + doubled + u"'"_s;
}

QList<FieldRef> Formula::fields() const
{
    QList<FieldRef> fields;
    collectFields(m_root, fields);
    return fields;
}

} // namespace pg::reports
