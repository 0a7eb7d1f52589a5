// KeySet: case folding as NOCASE and citext fold, parts read once, small keys packed into numbers.

#include "db/KeySet.h"

#include "db/Connection.h"
#include "db/Engine.h"
#include "db/RowReader.h"
#include "db/Table.h"

#include <algorithm>
#include <array>
#include <cstring>

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

// What NOCASE folds: the 26 ASCII letters and nothing else. Given a character of ASCII, or a
// byte of UTF-8.
constexpr char foldedAscii(char16_t c)
{
    // Only 'A' to 'Z' change, each moved by its offset from 'A', so 'K' becomes 'k'. Every other
    // value is cast to char as it is, so a UTF-8 byte of 0x80 or above passes through unchanged.
    return c >= u'A' && c <= u'Z' ? char(c - u'A' + u'a') : char(c);
}

// Folds UTF-8 bytes in place. Every byte of a multi-byte sequence is 0x80 or above, so only ASCII
// letters change and the bytes stay valid UTF-8.
void foldAscii(QByteArray& bytes)
{
    for (char& c : bytes)
        c = foldedAscii(char16_t(static_cast<unsigned char>(c)));
}

// What citext folds on a server of a UTF-8 character type: every letter to its lower case, one
// character for one, as the C library's towlower does.
QByteArray foldLetters(QStringView text)
{
    QString lower;
    lower.reserve(text.size());
    // Walks code points rather than UTF-16 units, so a letter outside the basic plane is lowered
    // whole rather than as two surrogate halves.
    for (const char32_t c : text.toUcs4())
        lower.append(QStringView(QChar::fromUcs4(QChar::toLower(c))));
    return lower.toUtf8();
}

} // namespace

// Builds the one statement every part runs: each scope column bound to ?, then the condition in
// parentheses, all joined by AND. Gaji with Periode and Tahun and key NIP gives SELECT NIP FROM
// Gaji WHERE Periode = ? AND Tahun = ?, each name passed through quoted().
KeySet::KeySet(QString table, QStringList scope, QString key, QString condition, QVariantList bound)
    : m_bound(std::move(bound))
{
    QStringList parts;
    for (const QString& column : std::as_const(scope))
        parts << quoted(column) + u" = ?"_s;
    if (!condition.isEmpty())
        parts << u"("_s + condition + u')';
    m_statement = u"SELECT "_s + quoted(key) + u" FROM "_s + quoted(table);
    if (!parts.isEmpty())
        m_statement += u" WHERE "_s + parts.join(u" AND "_s);
}

bool KeySet::foldsAllLetters()
{
    // Asks the engine only on the first call; later calls read the cached answer.
    if (!m_allLetters) {
        const QSqlDatabase db = connection();
        m_allLetters = engine::Engine::of(db).caseFold(db) == engine::Engine::CaseFold::AllLetters;
    }
    return *m_allLetters;
}

QByteArray KeySet::folded(QStringView text)
{
    // Folds the same way part() folds the stored values, so a key and a value of the same text
    // give the same bytes.
    if (foldsAllLetters())
        return foldLetters(text);
    QByteArray bytes = text.toUtf8();
    foldAscii(bytes);
    return bytes;
}

bool appendAsciiFolded(QByteArray& key, QStringView text)
{
    // Checks the whole text before anything is written, so a text with any non-ASCII character
    // leaves key untouched.
    if (!std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return false;
    const qsizetype at = key.size();
    key.resize(at + text.size());
    char* out = key.data() + at;
    for (const QChar c : text)
        *out++ = foldedAscii(c.unicode());
    return true;
}

void KeySet::appendFolded(QByteArray& key, QStringView text)
{
    // Text that is not all ASCII falls back to folded(), which follows the engine's fold.
    if (!appendAsciiFolded(key, text))
        key += folded(text);
}

namespace {

// Copies up to eight bytes into a zeroed number; callers keep the size at SmallBytes or less. "ab"
// and "ab\0" pack alike, but Part keeps one set per length, so they never meet.
quint64 packed(QByteArrayView bytes)
{
    quint64 value = 0;
    if (!bytes.isEmpty())
        std::memcpy(&value, bytes.data(), size_t(bytes.size()));
    return value;
}

} // namespace

// A key of 0 to SmallBytes bytes goes to the set of its own length, so the array index carries the
// length that the packed number loses.
void KeySet::Part::insert(QByteArrayView folded)
{
    if (folded.size() <= SmallBytes)
        small[size_t(folded.size())].insert(packed(folded));
    else
        large.insert({folded.toByteArray()});
}

bool KeySet::Part::contains(QByteArrayView folded) const
{
    if (folded.size() <= SmallBytes)
        return small[size_t(folded.size())].contains(packed(folded));
    return large.contains({QByteArray::fromRawData(folded.data(), folded.size())});
}

KeySet::Part& KeySet::part(const QStringList& scope)
{
    // A part is read from the database only on the first question about its scope; later questions
    // reuse the stored set.
    if (const auto known = m_parts.find(scope); known != m_parts.end())
        return *known;
    Part values;
    QVariantList bound;
    // The scope values fill the scope columns' placeholders first and the condition's bound values
    // after them, the order in which the constructor wrote the ? marks.
    bound.reserve(scope.size() + m_bound.size());
    for (const QString& value : scope)
        bound << value;
    bound += m_bound;
    const bool allLetters = foldsAllLetters();
    forEachRow(m_statement, bound, [&values, allLetters](const RowView& row) {
        // NULL equals nothing.
        if (row.isNull(0))
            return;
        if (allLetters) {
            values.insert(foldLetters(row.text(0)));
            return;
        }
        // On the ASCII-only engine, a short value is folded in a stack buffer and packed, with no
        // heap text made for it.
        const QByteArrayView text = row.utf8(0);
        if (text.size() <= Part::SmallBytes) {
            std::array<char, Part::SmallBytes> bytes;
            for (qsizetype i = 0; i < text.size(); ++i)
                bytes[size_t(i)] = foldedAscii(char16_t(static_cast<unsigned char>(text[i])));
            values.insert(QByteArrayView(bytes.data(), text.size()));
            return;
        }
        QByteArray value = text.toByteArray();
        foldAscii(value);
        values.insert(value);
    });
    // Inserting may move the parts already stored, so holds() sets m_last again after every call
    // here.
    return *m_parts.insert(scope, std::move(values));
}

bool KeySet::holds(const QStringList& scope, const QString& key)
{
    // Reads or finds a part only when the scope differs from the last question's.
    if (!m_last || scope != m_lastScope) {
        m_last = &part(scope);
        m_lastScope = scope;
    }
    return holdsInLast(key);
}

bool KeySet::holds(std::initializer_list<QStringView> scope, const QString& key)
{
    // Compares each element with the stored list in place, and builds a QStringList only when the
    // part changes.
    const bool same = m_last && qsizetype(scope.size()) == m_lastScope.size()
        && std::equal(scope.begin(), scope.end(), m_lastScope.cbegin());
    if (!same) {
        QStringList named;
        named.reserve(qsizetype(scope.size()));
        for (const QStringView value : scope)
            named << value.toString();
        m_last = &part(named);
        m_lastScope = std::move(named);
    }
    return holdsInLast(key);
}

bool KeySet::holdsInLast(QStringView key)
{
    // A short key of ASCII (an NIP, an office's name) is folded on the stack: a look-up makes no
    // text of its own. Any other is folded as the values are.
    constexpr qsizetype ShortKey = 64;
    std::array<char, ShortKey> bytes;
    // Keys over 64 units, and non-ASCII ones, go through folded(), which gives the bytes part()
    // stored. A shorter ASCII key is folded byte by byte, which gives the same bytes under either
    // engine's fold.
    if (key.size() > ShortKey)
        return m_last->contains(folded(key));
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char16_t c = key[i].unicode();
        if (c >= 0x80)
            return m_last->contains(folded(key));
        bytes[size_t(i)] = foldedAscii(c);
    }
    return m_last->contains(QByteArrayView(bytes.data(), key.size()));
}

} // namespace pg::db
