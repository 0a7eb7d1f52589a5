// The audit entries' changes: the columns a write changed, before and after, as JSON text.
#include "db/Audit.h"

#include "db/DbError.h"

#include <QLocale>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace pg::db::audit {

namespace {

// The JSON text of the picked columns, by column name: written directly, as a mass run writes
// several entries for each of thousands of salaries and a document object per entry cost more
// than the rest of the entry.
void appendString(TextWriter& out, QStringView text)
{
    // A character escaped takes six.
    out.need(2 + 6 * text.size());
    out.put(u'"');
    static constexpr char16_t Digits[] = u"0123456789abcdef";
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= 0x20 && c != u'"' && c != u'\\') {
            out.put(c);
            continue;
        }
        out.put(u'\\');
        if (c == u'"' || c == u'\\') {
            out.put(c);
            continue;
        }
        out.put(u'u');
        out.put(u'0');
        out.put(u'0');
        out.put(Digits[c >> 4]);
        out.put(Digits[c & 0xf]);
    }
    out.put(u'"');
}

// A column's value as JSON.
void appendValue(TextWriter& out, const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        out.putAscii("null", 4);
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        out.putInteger(value.toLongLong());
        break;
    case QMetaType::Double:
        out.put(QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest));
        break;
    case QMetaType::Bool:
        if (value.toBool())
            out.putAscii("true", 4);
        else
            out.putAscii("false", 5);
        break;
    default:
        appendString(out, value.toString());
    }
}

QString jsonOf(const QStringList& columns, const QVariantList& values, const QList<qsizetype>& picked)
{
    if (picked.isEmpty())
        return {};
    TextWriter out(32 * picked.size());
    out.put(u'{');
    for (qsizetype n = 0; n < picked.size(); ++n) {
        const qsizetype i = picked[n];
        if (n > 0)
            out.put(u',');
        appendString(out, columns[i]);
        out.put(u':');
        appendValue(out, values[i]);
    }
    out.put(u'}');
    return out.take();
}

// Two values as stored are the same: a null and an empty text are, as the tables store both as "".
bool same(const QVariant& a, const QVariant& b)
{
    if (a.isNull() != b.isNull())
        return a.toString().isEmpty() && b.toString().isEmpty();
    return a == b;
}

// A value a new or deleted row names: neither null nor an empty text. A number always has one,
// and is not turned into text to find out.
bool hasValue(const QVariant& value)
{
    if (value.isNull())
        return false;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return true;
    case QMetaType::QString:
        return !static_cast<const QString*>(value.constData())->isEmpty();
    default:
        return !value.toString().isEmpty();
    }
}

// The change of the columns in `only`, or of every column when none is given.
Change changeOfColumns(
    const QStringList& columns, const QVariantList& before, const QVariantList& after, const QStringList* only)
{
    const bool hasBefore = !before.isEmpty();
    const bool hasAfter = !after.isEmpty();
    if (!hasBefore && !hasAfter)
        return {};
    if ((hasBefore && before.size() != columns.size()) || (hasAfter && after.size() != columns.size()))
        throw DbError(u"An audit change needs a value for every column"_s);
    QList<qsizetype> picked;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // Given the columns themselves, every column: a look-up of each name would cost more than
        // the rest of an entry.
        if (only && only != &columns && !only->contains(columns[i]))
            continue;
        if (hasBefore && hasAfter) {
            if (!same(before[i], after[i]))
                picked.append(i);
        } else {
            const QVariant& value = hasBefore ? before[i] : after[i];
            if (hasValue(value))
                picked.append(i);
        }
    }
    // By column name, as a reader looks a column up.
    std::sort(picked.begin(), picked.end(), [&columns](qsizetype a, qsizetype b) { return columns[a] < columns[b]; });
    Change change;
    if (hasBefore)
        change.before = jsonOf(columns, before, picked);
    if (hasAfter)
        change.after = jsonOf(columns, after, picked);
    return change;
}

} // namespace

Change changeOf(const QStringList& columns, const QVariantList& before, const QVariantList& after)
{
    return changeOfColumns(columns, before, after, nullptr);
}

Change changeOf(
    const QStringList& columns, const QVariantList& before, const QVariantList& after, const QStringList& only)
{
    return changeOfColumns(columns, before, after, &only);
}

void addRowChange(Change& into, const QString& table, const QString& key, const Change& row)
{
    if (row.isEmpty())
        return;
    TextWriter name(table.size() + key.size() + 8);
    appendString(name, QString(table + u'[' + key + u']'));
    name.put(u':');
    const QString member = name.take();
    const auto add = [&member](QString& side, const QString& columns) {
        if (columns.isEmpty())
            return;
        if (side.isEmpty()) {
            side = u'{' + member + columns + u'}';
        } else {
            side.chop(1);
            side += u',' + member + columns + u'}';
        }
    };
    add(into.before, row.before);
    add(into.after, row.after);
}

TextWriter::TextWriter(qsizetype room)
{
    grow(room);
}

void TextWriter::put(QStringView text)
{
    need(text.size());
    m_at = std::copy(text.utf16(), text.utf16() + text.size(), m_at);
}

void TextWriter::putPadded(const char16_t* text, qsizetype size)
{
    // Eight characters are sixteen bytes.
    need(size + 8);
#if defined(__SSE2__)
    for (qsizetype i = 0; i < size; i += 8)
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(m_at + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i)));
#else
    std::copy(text, text + size, m_at);
#endif
    m_at += size;
}

void TextWriter::putInteger(qint64 value)
{
    // Written from the last digit back; the most negative number has nineteen and its sign.
    std::array<char16_t, 20> digits{};
    char16_t* first = digits.data() + digits.size();
    quint64 rest = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        *--first = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0)
        *--first = u'-';
    const qsizetype size = digits.data() + digits.size() - first;
    need(size);
    for (qsizetype i = 0; i < size; ++i)
        m_at[i] = first[i];
    m_at += size;
}

void TextWriter::putAscii(const char* text, qsizetype size)
{
    need(size);
    m_at = std::copy(text, text + size, m_at);
}

qsizetype TextWriter::size() const
{
    return m_at - reinterpret_cast<const char16_t*>(m_text.constData());
}

QString TextWriter::take()
{
    m_text.truncate(size());
    QString text = std::move(m_text);
    m_at = m_end = nullptr;
    return text;
}

void TextWriter::grow(qsizetype size)
{
    const qsizetype used = m_at ? this->size() : 0;
    // Resizing leaves the new characters as they are, to be written.
    m_text.resize(std::max(2 * m_text.size(), used + size));
    char16_t* begin = reinterpret_cast<char16_t*>(m_text.data());
    m_at = begin + used;
    m_end = begin + m_text.size();
}

NewRowChange::NewRowChange(const QStringList& columns)
    : m_columns(columns.size())
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        m_order.append(i);
        TextWriter member(columns[i].size() + 3);
        appendString(member, columns[i]);
        member.put(u':');
        const QString name = member.take();
        m_nameSpans.emplace_back(qsizetype(m_names.size()), name.size());
        m_names.insert(m_names.end(), name.utf16(), name.utf16() + name.size());
        m_namesSize += name.size();
    }
    m_names.resize(m_names.size() + 8);
    std::sort(m_order.begin(), m_order.end(), [&columns](qsizetype a, qsizetype b) { return columns[a] < columns[b]; });
}

Change NewRowChange::operator()(const QVariantList& after) const
{
    if (after.isEmpty())
        return {};
    if (after.size() != m_columns)
        throw DbError(u"An audit change needs a value for every column"_s);
    TextWriter out(m_namesSize + 24 * m_columns + 2);
    for (const qsizetype i : m_order) {
        if (!hasValue(after[i]))
            continue;
        addName(out, i);
        appendValue(out, after[i]);
    }
    return finished(out);
}

void NewRowChange::addName(TextWriter& out, qsizetype column) const
{
    out.put(out.size() == 0 ? u'{' : u',');
    const auto [start, size] = m_nameSpans[size_t(column)];
    out.putPadded(m_names.data() + start, size);
}

void NewRowChange::addText(TextWriter& out, qsizetype column, QStringView text) const
{
    if (text.isEmpty())
        return;
    addName(out, column);
    appendString(out, text);
}

void NewRowChange::addInteger(TextWriter& out, qsizetype column, qint64 value) const
{
    addName(out, column);
    out.putInteger(value);
}

void NewRowChange::addReal(TextWriter& out, qsizetype column, double value) const
{
    addName(out, column);
    appendValue(out, value);
}

Change NewRowChange::finished(TextWriter& out)
{
    Change change;
    if (out.size() == 0)
        return change;
    out.put(u'}');
    change.after = out.take();
    return change;
}

} // namespace pg::db::audit
