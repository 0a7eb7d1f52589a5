// Reading an audit change's JSON in its written order and laying out its columns' lines.

#include "reports/engine/ChangeText.h"

#include "core/Format.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace pg::reports::ChangeText {

namespace {

// A JSON object with its members in the order written: QJsonObject sorts them, and the trail
// names a row's columns in the table's order.
struct Value;
using Members = QList<std::pair<QString, Value>>;
// An object has object set and an empty text. A string, scalar or array has only text, so a null
// object means the value is not an object.
struct Value
{
    QString text; // a scalar as shown
    // A pointer, because a Value cannot hold Members of Values directly; copies of a Value share
    // the same members.
    std::shared_ptr<Members> object; // set for an object
};

// A recursive reader that holds the text by reference, so the text must outlive it; m_at is its
// only state and only moves forward.
class Reader
{
public:
    explicit Reader(const QString& json)
        : m_text(json)
    { }

    // Only a text that is exactly one object succeeds: a scalar at the top, or anything other than
    // blanks after the closing brace, gives nullopt.
    std::optional<Members> object()
    {
        std::optional<Value> value = parseValue();
        blanks();
        if (!value || !value->object || m_at != m_text.size())
            return std::nullopt;
        return *value->object;
    }

private:
    void blanks()
    {
        while (m_at < m_text.size() && m_text.at(m_at).isSpace())
            ++m_at;
    }

    // Blanks are skipped first so callers need not do it. On a mismatch, m_at stays just after
    // those blanks.
    bool take(QChar c)
    {
        blanks();
        if (m_at < m_text.size() && m_text.at(m_at) == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    // Fails if the string is never closed or ends in a backslash. A backslash before a quote, a
    // slash or another backslash falls to the default case and keeps that character.
    std::optional<QString> string()
    {
        if (!take(u'"'))
            return std::nullopt;
        QString out;
        while (m_at < m_text.size()) {
            const QChar c = m_text.at(m_at++);
            if (c == u'"')
                return out;
            if (c != u'\\') {
                out.append(c);
                continue;
            }
            if (m_at >= m_text.size())
                return std::nullopt;
            const QChar e = m_text.at(m_at++);
            switch (e.unicode()) {
            case 'b':
                out.append(u'\b');
                break;
            case 'f':
                out.append(u'\f');
                break;
            case 'n':
                out.append(u'\n');
                break;
            case 'r':
                out.append(u'\r');
                break;
            case 't':
                out.append(u'\t');
                break;
            case 'u': {
                bool ok = false;
                // Takes the next four characters as one UTF-16 unit, so a surrogate pair arrives
                // as two units appended in turn. Fewer than four characters left fails even if
                // they parse.
                const ushort code = m_text.mid(m_at, 4).toUShort(&ok, 16);
                if (!ok || m_at + 4 > m_text.size())
                    return std::nullopt;
                out.append(QChar(code));
                m_at += 4;
                break;
            }
            default:
                out.append(e);
            }
        }
        return std::nullopt;
    }

    std::optional<Value> parseValue()
    {
        blanks();
        if (m_at >= m_text.size())
            return std::nullopt;
        const QChar c = m_text.at(m_at);
        // Members keep the order they were written in, and duplicate names are all kept.
        if (c == u'{') {
            ++m_at;
            auto members = std::make_shared<Members>();
            // "{}" returns at once, before any name is required.
            if (take(u'}'))
                return Value{{}, members};
            do {
                std::optional<QString> name = string();
                if (!name || !take(u':'))
                    return std::nullopt;
                std::optional<Value> value = parseValue();
                if (!value)
                    return std::nullopt;
                members->append({*name, *value});
            } while (take(u','));
            // A trailing comma before the closing brace fails, because string() wants a name after
            // every comma.
            if (!take(u'}'))
                return std::nullopt;
            return Value{{}, members};
        }
        if (c == u'"') {
            std::optional<QString> text = string();
            if (!text)
                return std::nullopt;
            return Value{*text, {}};
        }
        // A number, true, false, null, or an array: kept as written, up to where it ends.
        const qsizetype start = m_at;
        // depth counts brackets so that commas inside an array do not end it; strings inside an
        // array are skipped whole. Example: [1,"a]"] is kept as the whole text.
        int depth = 0;
        while (m_at < m_text.size()) {
            const QChar d = m_text.at(m_at);
            if (d == u'[') {
                ++depth;
            } else if (d == u']') {
                --depth;
            } else if (d == u'"' && depth > 0) {
                if (!string())
                    return std::nullopt;
                continue;
            } else if (depth == 0 && (d == u',' || d == u'}' || d.isSpace())) {
                break;
            }
            ++m_at;
        }
        // Empty input, as in ":,", or an array left unclosed, fails.
        if (m_at == start || depth != 0)
            return std::nullopt;
        return Value{scalar(m_text.mid(start, m_at - start)), {}};
    }

    // Whole numbers with the program's separators, "6.000.000"; a fraction with a decimal comma
    // and every digit it has; null as nothing.
    static QString scalar(const QString& text)
    {
        // Null shows as nothing, so a null column and a missing column look the same.
        if (text == u"null"_s)
            return {};
        static const QRegularExpression whole(u"^-?[0-9]+$"_s);
        static const QRegularExpression fraction(u"^(-?[0-9]+)\\.([0-9]+)$"_s);
        // A whole number too large for qint64 fails toLongLong; after the fraction check it shows
        // as written, and so does an exponent form, which matches neither pattern.
        if (whole.match(text).hasMatch()) {
            bool ok = false;
            const qint64 number = text.toLongLong(&ok);
            if (ok)
                return Format::amount(number, Mask::Grouped);
        }
        if (const auto match = fraction.match(text); match.hasMatch()) {
            bool ok = false;
            const qint64 number = match.captured(1).toLongLong(&ok);
            if (ok) {
                QString shown = Format::amount(number, Mask::Grouped);
                // The amount of 0 carries no sign, so the minus of -0.5 is put back here, giving
                // "-0,5". The fraction's digits are kept exactly as written, with no rounding.
                if (number == 0 && text.startsWith(u'-'))
                    shown.prepend(u'-');
                return shown + u',' + match.captured(2);
            }
        }
        return text;
    }

    const QString& m_text;
    qsizetype m_at = 0;
};

// A linear search that returns the first match, so when a name is duplicated the later member is
// never shown.
const Value* find(const Members& members, const QString& name)
{
    for (const auto& [key, value] : members)
        if (key == name)
            return &value;
    return nullptr;
}

// The names of both sides, those after first, then those only before.
QStringList namesOf(const Members* before, const Members* after)
{
    QStringList names;
    // Example: before {a,b} and after {b,c} give b, c, a.
    for (const Members* side : {after, before}) {
        if (!side)
            continue;
        for (const auto& member : *side)
            if (!names.contains(member.first))
                names.append(member.first);
    }
    return names;
}

// A value's text on one line: the line breaks of the report are its own.
QString oneLine(const QString& text)
{
    QString line = text;
    // Tabs also become blanks, so each value fills exactly one line and the three texts stay
    // aligned line by line.
    for (QChar& c : line)
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    return line;
}

class Builder
{
public:
    void add(const QString& column, const QString& before, const QString& after)
    {
        // The three lists always grow together, so index i is the same row in each of them.
        m_columns.append(oneLine(column));
        m_before.append(oneLine(before));
        m_after.append(oneLine(after));
    }

    void addMembers(const Members* before, const Members* after, const QString& prefix)
    {
        QStringList rows;
        for (const QString& name : namesOf(before, after)) {
            const Value* was = before ? find(*before, name) : nullptr;
            const Value* is = after ? find(*after, name) : nullptr;
            // If either side is an object, the name is held back, so nested rows come after the
            // plain columns.
            if ((was && was->object) || (is && is->object)) {
                rows.append(name);
                continue;
            }
            add(prefix + name, was ? was->text : QString(), is ? is->text : QString());
        }
        // Another row's columns after the row's own, under its "Table[key]".
        for (const QString& name : std::as_const(rows)) {
            const Value* was = before ? find(*before, name) : nullptr;
            const Value* is = after ? find(*after, name) : nullptr;
            // The heading line shows a side's scalar when the other side is an object, so a value
            // that became a row, or stopped being one, still shows.
            add(name + u':', was && !was->object ? was->text : QString(), is && !is->object ? is->text : QString());
            // Each level of nesting adds another "- ". A side that is missing or is a scalar
            // passes null, so only the other side's names are listed.
            addMembers(was ? was->object.get() : nullptr, is ? is->object.get() : nullptr, prefix + u"- "_s);
        }
    }

    Lines lines() const { return {m_columns.join(u'\n'), m_before.join(u'\n'), m_after.join(u'\n')}; }

private:
    QStringList m_columns;
    QStringList m_before;
    QStringList m_after;
};

} // namespace

Lines of(const QString& before, const QString& after)
{
    // A side that is empty or blank counts as an empty object, so an insert or a delete lists
    // every column with one side empty.
    const std::optional<Members> was = before.trimmed().isEmpty() ? Members() : Reader(before).object();
    const std::optional<Members> is = after.trimmed().isEmpty() ? Members() : Reader(after).object();
    // If either side is not a JSON object, the columns text is empty and each raw text shows on a
    // single line.
    if (!was || !is)
        return {QString(), oneLine(before), oneLine(after)};
    Builder builder;
    builder.addMembers(&*was, &*is, QString());
    return builder.lines();
}

} // namespace pg::reports::ChangeText
