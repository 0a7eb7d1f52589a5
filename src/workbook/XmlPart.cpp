// The XML tokenizer: byte classes, names, tags, text, declarations checked as read, DTDs refused.

#include "workbook/XmlPart.h"

#include "workbook/ZipPackage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pg::workbook {

namespace {

constexpr qsizetype ChunkBytes = 64 * 1024;
// Text longer than this that goes on past the bytes read is handed out in pieces.
constexpr qsizetype LongText = 4096;

// What a byte is to the tokenizer, one table for the loops that run over every byte of a part.
enum ByteClass : quint8
{
    NameStart = 1, // may start a name
    NameChar = 2, // may go on in a name
    Space = 4, // XML white space
    Forbidden = 8, // a control character XML does not allow
    TextSpecial = 16, // ends or changes plain text: & \r > and the first byte of U+FFFE/U+FFFF
    ValueSpecial = 32, // the same in an attribute value: & < \t \n \r and 0xEF
};

constexpr std::array<quint8, 256> byteClasses()
{
    std::array<quint8, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        quint8 k = 0;
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        // Past ASCII every byte is taken as part of a name: the decoder has already checked the
        // UTF-8, and no markup character is above 0x7F.
        if (letter || c == '_' || c == ':' || c >= 0x80)
            k |= NameStart | NameChar;
        if ((c >= '0' && c <= '9') || c == '.' || c == '-')
            k |= NameChar;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            k |= Space;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            k |= Forbidden | TextSpecial | ValueSpecial;
        if (c == '&' || c == '\r' || c == '>' || c == 0xEF)
            k |= TextSpecial;
        if (c == '&' || c == '<' || c == '\t' || c == '\n' || c == '\r' || c == 0xEF)
            k |= ValueSpecial;
        classes[size_t(c)] = k;
    }
    return classes;
}

constexpr std::array<quint8, 256> Classes = byteClasses();

inline quint8 classOf(char c)
{
    return Classes[static_cast<unsigned char>(c)];
}

inline bool isSpace(char c)
{
    return classOf(c) & Space;
}

// U+FFFE and U+FFFF, which XML does not allow, start with 0xEF as the byte order mark does.
inline bool isNonCharacter(const char* p, const char* end)
{
    return end - p >= 3 && static_cast<unsigned char>(p[1]) == 0xBF
        && (static_cast<unsigned char>(p[2]) == 0xBE || static_cast<unsigned char>(p[2]) == 0xBF);
}

// The characters of a comment, processing instruction or CDATA section are all allowed.
bool allowedCharacters(const char* p, const char* end)
{
    for (; p < end; ++p) {
        const quint8 k = classOf(*p);
        if ((k & Forbidden) || (static_cast<unsigned char>(*p) == 0xEF && isNonCharacter(p, end)))
            return false;
    }
    return true;
}

// Reads a name from p in the part's buffer; gives its end, or nullptr when p does not start
// one. May give `end`. `local` is set where the name's local part starts, past its last ':'.
const char* scanName(const char* p, const char* end, const char*& local)
{
    local = p;
    if (p == end)
        return end;
    if (!(classOf(*p) & NameStart))
        return nullptr;
    if (*p == ':')
        local = p + 1; // the loops below look from the second byte on
        // The byte after the data is never a name character (see Buffer), so the loops need no
        // bound.
#if defined(__SSE2__)
    // Sixteen bytes at a time, which the buffer's padding lets read past the data: a name
    // character is a letter, a digit, one of "-.:_" or any byte past ASCII.
    const __m128i low = _mm_set1_epi8(char(0x20));
    for (++p;; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i lower = _mm_or_si128(v, low);
        const __m128i letter
            = _mm_cmplt_epi8(_mm_add_epi8(lower, _mm_set1_epi8(char(0x80 - 'a'))), _mm_set1_epi8(char(0x80 + 26)));
        const __m128i digitOrColon
            = _mm_cmplt_epi8(_mm_add_epi8(v, _mm_set1_epi8(char(0x80 - '0'))), _mm_set1_epi8(char(0x80 + 11)));
        const __m128i dashOrDot
            = _mm_cmplt_epi8(_mm_add_epi8(v, _mm_set1_epi8(char(0x80 - '-'))), _mm_set1_epi8(char(0x80 + 2)));
        const __m128i underscore = _mm_cmpeq_epi8(v, _mm_set1_epi8('_'));
        const __m128i name = _mm_or_si128(_mm_or_si128(letter, digitOrColon), _mm_or_si128(dashOrDot, underscore));
        const unsigned inName = unsigned(_mm_movemask_epi8(name) | _mm_movemask_epi8(v)); // high bit: past ASCII
        const unsigned length = inName == 0xFFFF ? 16 : unsigned(std::countr_one(inName));
        unsigned colons = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(':'))));
        colons &= length == 16 ? 0xFFFFu : (1u << length) - 1;
        if (colons)
            local = p + (31 - std::countl_zero(colons)) + 1;
        if (length < 16)
            return p + length;
    }
#else
    for (++p; classOf(*p) & NameChar; ++p) {
        if (*p == ':')
            local = p + 1;
    }
    return p;
#endif
}

const char* scanName(const char* p, const char* end)
{
    const char* local = nullptr;
    return scanName(p, end, local);
}

// Past the bytes of an attribute value that need no second look: gives the first that is the
// closing quote or ValueSpecial, the byte after the data at the latest.
inline const char* plainValueEnd(const char* q, char quote)
{
#if defined(__SSE2__)
    // Sixteen bytes at a time, as scanName reads them.
    const __m128i quotes = _mm_set1_epi8(quote);
    for (;; q += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(char(0x1F))), v);
        const __m128i marks
            = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('&')), _mm_cmpeq_epi8(v, _mm_set1_epi8('<'))),
                _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xEF))), _mm_cmpeq_epi8(v, quotes)));
        const unsigned stop = unsigned(_mm_movemask_epi8(_mm_or_si128(control, marks)));
        if (stop)
            return q + std::countr_zero(stop);
    }
#else
    while (*q != quote && !(classOf(*q) & ValueSpecial))
        ++q;
    return q;
#endif
}

// Past the bytes of text that need no second look: gives the first that is '<' or TextSpecial,
// the byte after the data at the latest.
inline const char* plainTextEnd(const char* q)
{
#if defined(__SSE2__)
    // Sixteen bytes at a time, as scanName reads them. Tab and line feed are plain; other control
    // characters, "&", "\r", ">" and 0xEF are not.
    for (;; q += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const __m128i control = _mm_andnot_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
            _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(char(0x1F))), v));
        const __m128i marks
            = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')), _mm_cmpeq_epi8(v, _mm_set1_epi8('&'))),
                _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('>')), _mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xEF)))));
        const unsigned stop = unsigned(_mm_movemask_epi8(_mm_or_si128(control, marks)));
        if (stop)
            return q + std::countr_zero(stop);
    }
#else
    while (*q != '<' && !(classOf(*q) & TextSpecial))
        ++q;
    return q;
#endif
}

const char* skipSpaces(const char* p, const char* end)
{
    while (p < end && isSpace(*p))
        ++p;
    return p;
}

bool isNamespaceDeclaration(std::string_view name)
{
    return name.size() >= 5 && name[0] == 'x' && name.starts_with("xmlns") && (name.size() == 5 || name[5] == ':');
}

// Whether n bytes at a and b are the same, where sixteen bytes past the n of each may be read
// (the part's buffer and a kept tag shape are so padded).
inline bool sameBytes(const char* a, const char* b, size_t n)
{
#if defined(__SSE2__)
    // Whole blocks of sixteen, then the last one to sixteen bytes under a mask.
    size_t i = 0;
    for (; i + 16 < n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)) != 0xFFFF)
            return false;
    }
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const unsigned need = 0xFFFFu >> (16 - (n - i));
    return (unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & need) == need;
#else
    return std::memcmp(a, b, n) == 0;
#endif
}

// Names are mostly a few bytes long: compared here without a call.
inline bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    if (a.size() > 16)
        return std::memcmp(a.data(), b.data(), a.size()) == 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

void appendUtf8(char32_t code, std::string& out)
{
    if (code < 0x80) {
        out.push_back(char(code));
    } else if (code < 0x800) {
        out.push_back(char(0xC0 | (code >> 6)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(char(0xE0 | (code >> 12)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (code >> 18)));
        out.push_back(char(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    }
}

bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

bool startsWith(const char* p, const char* end, std::string_view prefix)
{
    return size_t(end - p) >= prefix.size() && std::memcmp(p, prefix.data(), prefix.size()) == 0;
}

// True when the bytes there, all of them, could still become `prefix` as more arrive.
bool couldStart(const char* p, const char* end, std::string_view prefix)
{
    const size_t n = std::min(size_t(end - p), prefix.size());
    return std::memcmp(p, prefix.data(), n) == 0;
}

template <typename T> std::string_view qualifiedNameOf(const T& item)
{
    if constexpr (std::is_same_v<T, std::string_view>)
        return item;
    else
        return item.qualifiedName;
}

// Whether two items have one qualified name: pairwise for the few attributes a tag has, sorted
// for a tag made to have thousands.
template <typename T> bool hasDuplicate(std::span<const T> items)
{
    const size_t count = items.size();
    if (count <= 16) {
        for (size_t i = 1; i < count; ++i) {
            for (size_t j = 0; j < i; ++j) {
                if (sameName(qualifiedNameOf(items[i]), qualifiedNameOf(items[j])))
                    return true;
            }
        }
        return false;
    }
    std::vector<std::string_view> names;
    names.reserve(count);
    for (const T& item : items)
        names.push_back(qualifiedNameOf(item));
    std::sort(names.begin(), names.end());
    return std::adjacent_find(names.begin(), names.end()) != names.end();
}

} // namespace

qsizetype utf16Length(std::string_view utf8)
{
    qsizetype units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Every byte but a continuation byte starts a character; one of four bytes needs two units.
        units += (byte & 0xC0) != 0x80;
        units += byte >= 0xF0;
    }
    return units;
}

inline void XmlPart::NameBytes::append(const char* from, size_t n)
{
    if (m_size + n + 16 > m_bytes.size())
        m_bytes.resize(std::max(2 * m_bytes.size(), m_size + n + 16));
    char* to = m_bytes.data() + m_size;
#if defined(__SSE2__)
    for (size_t i = 0; i < n; i += 16)
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(to + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
#else
    std::memcpy(to, from, n);
#endif
    m_size += n;
}

XmlPart::XmlPart() = default;
XmlPart::~XmlPart() = default;

void XmlPart::reset()
{
    m_utf8 = Utf8Decoder();
    m_buffer.clear();
    m_pos = 0;
    m_eof = false;
    m_opened = true;
    m_atStart = true;
    m_bomChecked = false;
    m_rootSeen = false;
    m_pendingEnd = false;
    m_openNames.clear();
    m_openLengths.clear();
    m_token = XmlToken::Invalid;
    m_name = {};
    m_text = {};
    m_attributeCount = 0;
    m_namespaceDeclarations.clear();
    m_decoded.clear();
    m_shapesKept = 0;
    m_lastShape = 0;
    m_shapeBefore = 0;
    m_fault = Fault::None;
}

Fault XmlPart::open(ZipPackage& package, const QString& name, qint64 limit, ZipEntry::ReadAhead readAhead)
{
    m_fromData = false;
    m_chunkBytes = ChunkBytes;
    reset();
    m_fault = package.openEntry(name, limit, m_entry, readAhead);
    if (m_fault != Fault::None)
        m_opened = false;
    return m_fault;
}

Fault XmlPart::openData(QByteArrayView document, qsizetype chunkBytes)
{
    m_fromData = true;
    m_data = document;
    m_dataRead = 0;
    m_chunkBytes = std::max<qsizetype>(1, chunkBytes);
    reset();
    return m_fault;
}

bool XmlPart::fail(Fault fault)
{
    if (m_fault == Fault::None)
        m_fault = fault;
    return false;
}

XmlPart::Step XmlPart::refuse(Fault fault)
{
    fail(fault);
    return Step::Fault;
}

bool XmlPart::refill()
{
    // The bytes of the token cut off by the end of the last chunk move to the front, as far in
    // as makes the next chunk start at an aligned place; that chunk, at least as large as they
    // are, follows them, so a long token is read in few steps.
    const size_t pending = m_buffer.size() - m_pos;
    if (qsizetype(pending) > MaxTokenBytes)
        return fail(Fault::TooLarge);
    if (const size_t lead = (Buffer::Alignment - pending % Buffer::Alignment) % Buffer::Alignment; m_pos != lead) {
        const size_t moved = lead + pending;
        if (moved > m_buffer.size())
            m_buffer.resize(moved); // room to move them into, the bytes kept
        std::memmove(m_buffer.data() + lead, m_buffer.data() + m_pos, pending);
        m_buffer.resize(moved);
        m_pos = lead;
    }
    const qsizetype want = std::min(std::max(m_chunkBytes, qsizetype(pending)), MaxTokenBytes + 1 - qsizetype(pending));
    const size_t old = m_buffer.size();
    m_buffer.resize(old + size_t(want));
    qint64 n = 0;
    if (m_fromData) {
        n = std::min<qint64>(want, m_data.size() - m_dataRead);
        std::memcpy(m_buffer.data() + old, m_data.data() + m_dataRead, size_t(n));
        m_dataRead += n;
    } else {
        n = m_entry.read(m_buffer.data() + old, want);
    }
    m_buffer.resize(old + size_t(std::max<qint64>(n, 0)));
    if (n < 0)
        return fail(m_fromData ? Fault::Unreadable : m_entry.fault());
    if (n == 0) {
        m_eof = true;
        return m_utf8.complete() || fail(Fault::Encoding);
    }
    return m_utf8.validate(QByteArrayView(m_buffer.data() + old, n)) || fail(Fault::Encoding);
}

XmlToken XmlPart::finish()
{
    // The data ended: inside a token, inside an element, or before any element.
    if (m_pos < m_buffer.size() || !m_openLengths.empty() || !m_rootSeen) {
        fail(Fault::Damaged);
        return XmlToken::Invalid;
    }
    m_opened = false;
    m_name = {};
    m_text = {};
    m_attributeCount = 0;
    return m_token = XmlToken::EndDocument;
}

XmlToken XmlPart::next()
{
    if (m_fault != Fault::None || !m_opened)
        return XmlToken::Invalid;
    if (m_pendingEnd) {
        // The end of an empty element: the name read with its start still holds, no bytes were
        // read since.
        m_pendingEnd = false;
        m_openNames.shrink(m_openNames.size() - m_openLengths.back().length);
        m_openLengths.pop_back();
        m_attributeCount = 0;
        m_text = {};
        return m_token = XmlToken::EndElement;
    }
    for (;;) {
        switch (step()) {
        case Step::Token:
            m_atStart = false;
            return m_token;
        case Step::Skipped:
            m_atStart = false;
            break;
        case Step::Fault:
            return XmlToken::Invalid;
        case Step::More:
            if (m_eof)
                return finish();
            if (!refill())
                return XmlToken::Invalid;
            break;
        }
    }
}

XmlPart::Step XmlPart::step()
{
    const char* const begin = m_buffer.data();
    const char* p = begin + m_pos;
    const char* const end = begin + m_buffer.size();
    if (!m_bomChecked) {
        if (end - p < 3 && !m_eof)
            return Step::More; // a byte order mark may be cut
        m_bomChecked = true;
        if (startsWith(p, end, "\xEF\xBB\xBF")) {
            m_pos += 3;
            p += 3;
        }
    }
    if (p == end)
        return Step::More;
    if (*p != '<')
        return m_openLengths.empty() ? outsideRoot(p, end) : characters(p, end);
    if (end - p < 2)
        return Step::More;
    switch (p[1]) {
    case '/':
        return endTag(p, end);
    case '?':
        return processingInstruction(p, end);
    case '!':
        return markupDeclaration(p, end);
    default:
        // A tag of a shape kept, without the frame of the whole scan; a second root is not.
        if (m_shapesKept > 0 && !m_openLengths.empty() && startTagOfShape(p, end))
            return Step::Token;
        return startTag(p, end);
    }
}

XmlPart::Step XmlPart::outsideRoot(const char* p, const char* end)
{
    // Before and after the root element only white space, comments and processing instructions.
    const char* q = skipSpaces(p, end);
    if (q == p)
        return refuse(Fault::Damaged);
    m_pos = size_t(q - m_buffer.data());
    return Step::Skipped;
}

XmlPart::Step XmlPart::characters(const char* p, const char* end)
{
    const char* q = p;
    bool plain = true;
    for (; *q != '<'; ++q) {
        if (!(classOf(*q) & TextSpecial))
            continue;
        if (q == end)
            break; // the byte after the data
        switch (static_cast<unsigned char>(*q)) {
        case '&':
        case '\r':
            plain = false;
            break;
        case '>':
            if (q - p >= 2 && q[-1] == ']' && q[-2] == ']')
                return refuse(Fault::Damaged);
            break;
        case 0xEF:
            if (isNonCharacter(q, end))
                return refuse(Fault::Damaged);
            break;
        default:
            return refuse(Fault::Damaged); // a control character
        }
    }
    if (q == end) {
        // The text goes on past the bytes read. A long one is handed out in pieces, as it comes,
        // so that its length is limited by the one who reads it; a piece ends before a reference
        // or character it would cut, and before "]" and "\r", which the next bytes may need.
        if (q - p < LongText)
            return Step::More;
        const char* cut = q;
        const char* ampersand = static_cast<const char*>(memrchr(p, '&', size_t(q - p)));
        if (ampersand && !std::memchr(ampersand, ';', size_t(q - ampersand)))
            cut = ampersand;
        while (cut > p && (cut[-1] == ']' || cut[-1] == '\r'))
            --cut;
        if (cut > p) {
            // The last character whole in the piece, or left for the next one.
            const char* last = cut - 1;
            while (last > p && (static_cast<unsigned char>(*last) & 0xC0) == 0x80)
                --last;
            const auto lead = static_cast<unsigned char>(*last);
            const qsizetype length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            if (cut - last < length)
                cut = last;
        }
        if (cut == p)
            return Step::More;
        q = cut;
    }
    m_pos = size_t(q - m_buffer.data());
    m_token = XmlToken::Characters;
    if (plain) {
        m_text = std::string_view(p, size_t(q - p));
        return Step::Token;
    }
    m_decoded.clear();
    for (const char* c = p; c < q;) {
        if (*c == '&') {
            if (!decodeReference(c, q, m_decoded))
                return refuse(Fault::Damaged);
        } else if (*c == '\r') {
            m_decoded.push_back('\n');
            c += (c + 1 < q && c[1] == '\n') ? 2 : 1;
        } else {
            m_decoded.push_back(*c++);
        }
    }
    m_text = m_decoded;
    return Step::Token;
}

bool XmlPart::decodeReference(const char*& p, const char* end, std::string& out)
{
    // p is at '&'; the reference ends at ';' within the same text.
    const char* semicolon = static_cast<const char*>(std::memchr(p, ';', size_t(end - p)));
    if (!semicolon)
        return false;
    const std::string_view body(p + 1, size_t(semicolon - p - 1));
    p = semicolon + 1;
    if (body.starts_with('#')) {
        const bool hex = body.size() > 1 && body[1] == 'x';
        const std::string_view digits = body.substr(hex ? 2 : 1);
        if (digits.empty())
            return false;
        char32_t code = 0;
        for (const char d : digits) {
            int value = -1;
            if (d >= '0' && d <= '9')
                value = d - '0';
            else if (hex && d >= 'a' && d <= 'f')
                value = d - 'a' + 10;
            else if (hex && d >= 'A' && d <= 'F')
                value = d - 'A' + 10;
            if (value < 0)
                return false;
            code = code * (hex ? 16 : 10) + char32_t(value);
            if (code > 0x10FFFF)
                return false;
        }
        if (!isXmlCharacter(code))
            return false;
        appendUtf8(code, out);
        return true;
    }
    if (body == "amp")
        out.push_back('&');
    else if (body == "lt")
        out.push_back('<');
    else if (body == "gt")
        out.push_back('>');
    else if (body == "quot")
        out.push_back('"');
    else if (body == "apos")
        out.push_back('\'');
    else
        return false; // no other entity is declared
    return true;
}

XmlPart::Step XmlPart::startTag(const char* p, const char* end)
{
    if (m_openLengths.empty() && m_rootSeen)
        return refuse(Fault::Damaged); // a second root
    const char* local = nullptr;
    const char* q = scanName(p + 1, end, local);
    if (!q)
        return refuse(Fault::Damaged);
    if (q == end)
        return Step::More;
    const std::string_view qualified(p + 1, size_t(q - p - 1));
    const char* const q0 = q;
    m_attributeCount = 0;
    m_namespaceDeclarations.clear();
    m_decoded.clear();
    bool empty = false;
    for (;;) {
        const char* spaced = q;
        q = skipSpaces(q, end);
        if (q == end)
            return Step::More;
        if (*q == '>') {
            ++q;
            break;
        }
        if (*q == '/') {
            if (end - q < 2)
                return Step::More;
            if (q[1] != '>')
                return refuse(Fault::Damaged);
            q += 2;
            empty = true;
            break;
        }
        if (spaced == q)
            return refuse(Fault::Damaged); // attributes are parted by white space
        const char* attributeLocal = nullptr;
        const char* nameEnd = scanName(q, end, attributeLocal);
        if (!nameEnd)
            return refuse(Fault::Damaged);
        if (nameEnd == end)
            return Step::More;
        // Made in its place: a copy of the whole attribute, once read, cost more than reading it.
        Attribute& attribute = newAttribute();
        attribute.qualifiedName = std::string_view(q, size_t(nameEnd - q));
        attribute.name = std::string_view(attributeLocal, size_t(nameEnd - attributeLocal));
        q = skipSpaces(nameEnd, end);
        if (q == end)
            return Step::More;
        if (*q != '=')
            return refuse(Fault::Damaged);
        q = skipSpaces(q + 1, end);
        if (q == end)
            return Step::More;
        const char quote = *q;
        if (quote != '"' && quote != '\'')
            return refuse(Fault::Damaged);
        const char* v = ++q;
        bool plain = true;
        for (;; ++q) {
            q = plainValueEnd(q, quote);
            if (*q == quote)
                break;
            if (q == end)
                break; // the byte after the data
            switch (static_cast<unsigned char>(*q)) {
            case '&':
            case '\t':
            case '\n':
            case '\r':
                plain = false;
                break;
            case '<':
                return refuse(Fault::Damaged);
            case 0xEF:
                if (isNonCharacter(q, end))
                    return refuse(Fault::Damaged);
                break;
            default:
                return refuse(Fault::Damaged);
            }
        }
        if (q == end)
            return Step::More;
        if (plain) {
            attribute.value = std::string_view(v, size_t(q - v));
        } else {
            // References decoded, and white space read as a space ("\r\n" as one).
            const size_t at = m_decoded.size();
            for (const char* c = v; c < q;) {
                if (*c == '&') {
                    if (!decodeReference(c, q, m_decoded))
                        return refuse(Fault::Damaged);
                } else if (*c == '\r') {
                    m_decoded.push_back(' ');
                    c += (c + 1 < q && c[1] == '\n') ? 2 : 1;
                } else {
                    m_decoded.push_back(isSpace(*c) ? ' ' : *c);
                    ++c;
                }
            }
            attribute.decoded = qsizetype(at);
            attribute.decodedSize = m_decoded.size() - at;
        }
        ++q; // the closing quote
        // Namespace declarations are checked as attributes but not given as such.
        if (isNamespaceDeclaration(attribute.qualifiedName)) {
            m_namespaceDeclarations.push_back(attribute.qualifiedName);
            --m_attributeCount;
        }
    }
    if (hasDuplicate(attributes()) || hasDuplicate(std::span<const std::string_view>(m_namespaceDeclarations)))
        return refuse(Fault::Damaged); // an attribute twice, by its name as written
    bool plainValues = m_namespaceDeclarations.empty();
    for (Attribute& a : std::span(m_attributes.data(), m_attributeCount)) {
        if (a.decoded >= 0) {
            a.value = std::string_view(m_decoded.data() + a.decoded, a.decodedSize);
            plainValues = false;
        }
    }
    if (plainValues)
        keepShape(p, q, qualified, local, empty);
    m_openNames.append(qualified.data(), qualified.size());
    m_openLengths.push_back({quint32(qualified.size()), quint32(local - qualified.data())});
    m_rootSeen = true;
    m_pendingEnd = empty;
    m_pos = size_t(q - m_buffer.data());
    m_token = XmlToken::StartElement;
    m_name = std::string_view(local, size_t(q0 - local));
    m_text = {};
    return Step::Token;
}

bool XmlPart::startTagOfShape(const char* p, const char* end)
{
    // The shape that followed the last two the last time, then the others.
    TagShape& last = m_shapes[m_lastShape];
    const size_t first = last.next[m_shapeBefore];
    const size_t second = last.nextBefore[m_shapeBefore];
    for (size_t tried = 0; tried <= m_shapesKept + 1; ++tried) {
        const size_t index = tried == 0 ? first : tried == 1 ? second : tried - 2;
        if ((tried > 0 && index == first) || (tried > 1 && index == second) || index >= m_shapesKept)
            continue;
        const TagShape& shape = m_shapes[index];
        const char* const literal = shape.literal.data();
        const size_t count = shape.valueSlots.size();
        // Where each segment starts and each value ends in the buffer.
        std::array<const char*, MaxShapeAttributes> starts;
        std::array<const char*, MaxShapeAttributes> ends;
        const char* q = p;
        size_t i = 0;
        for (; i < count; ++i) {
            const TagShape::Slot& slot = shape.valueSlots[i];
            if (size_t(end - q) < slot.length || !sameBytes(q, literal + slot.start, slot.length))
                break;
            starts[i] = q;
            q = plainValueEnd(q + slot.length, slot.quote);
            if (*q != slot.quote || q == end)
                return false; // a value with a reference or a special character, or cut: read in full
            ends[i] = q;
        }
        if (i < count || size_t(end - q) < shape.lastLength
            || !sameBytes(q, literal + shape.lastStart, shape.lastLength))
            continue;
        q += shape.lastLength;
        if (m_attributes.size() < count)
            m_attributes.resize(count);
        m_attributeCount = count;
        for (i = 0; i < count; ++i) {
            const TagShape::Slot& slot = shape.valueSlots[i];
            Attribute& a = m_attributes[i];
            const char* name = starts[i] + slot.nameOffset;
            a.qualifiedName = std::string_view(name, slot.nameLength);
            a.name = std::string_view(name + slot.local, slot.nameLength - slot.local);
            const char* value = starts[i] + slot.length;
            a.value = std::string_view(value, size_t(ends[i] - value));
            a.decoded = -1;
            a.decodedSize = 0;
        }
        m_namespaceDeclarations.clear();
        m_decoded.clear();
        m_openNames.append(p + 1, shape.nameLength);
        m_openLengths.push_back({shape.nameLength, shape.localOffset});
        m_rootSeen = true;
        m_pendingEnd = shape.empty;
        m_pos = size_t(q - m_buffer.data());
        m_token = XmlToken::StartElement;
        m_name = std::string_view(p + 1 + shape.localOffset, shape.nameLength - shape.localOffset);
        m_text = {};
        if (index != first) {
            last.nextBefore[m_shapeBefore] = quint8(first);
            last.next[m_shapeBefore] = quint8(index);
        }
        m_shapeBefore = std::exchange(m_lastShape, index);
        return true;
    }
    return false;
}

void XmlPart::keepShape(const char* p, const char* tagEnd, std::string_view qualified, const char* local, bool empty)
{
    const size_t count = m_attributeCount;
    if (count > MaxShapeAttributes || size_t(tagEnd - p) > MaxShapeBytes)
        return; // a tag of that many attributes, or that long, is no cell's: not worth keeping
    const size_t index = m_shapesKept < ShapeCount ? m_shapesKept++ : (m_lastShape + 1) % ShapeCount;
    TagShape& last = m_shapes[m_lastShape];
    last.nextBefore[m_shapeBefore] = last.next[m_shapeBefore];
    last.next[m_shapeBefore] = quint8(index);
    m_shapeBefore = std::exchange(m_lastShape, index);
    TagShape& shape = m_shapes[index];
    shape.next.fill(quint8(index));
    shape.nextBefore.fill(quint8(index));
    shape.literal.clear();
    shape.valueSlots.clear();
    const char* from = p;
    for (const Attribute& a : attributes()) {
        const char* value = a.value.data();
        TagShape::Slot& slot = shape.valueSlots.emplace_back();
        slot.start = quint32(shape.literal.size());
        slot.length = quint32(value - from); // up to and with the opening quote
        slot.nameOffset = quint32(a.qualifiedName.data() - from);
        slot.nameLength = quint32(a.qualifiedName.size());
        slot.local = quint32(a.name.data() - a.qualifiedName.data());
        slot.quote = value[-1];
        shape.literal.append(from, slot.length);
        from = value + a.value.size();
    }
    shape.lastStart = quint32(shape.literal.size());
    shape.lastLength = quint32(tagEnd - from);
    shape.literal.append(from, shape.lastLength);
    shape.literal.append(17, '\0');
    shape.nameLength = quint32(qualified.size());
    shape.localOffset = quint32(local - qualified.data());
    shape.empty = empty;
}

XmlPart::Step XmlPart::endTag(const char* p, const char* end)
{
    // Only the name of the open element can follow: its bytes are compared, not scanned.
    if (m_openLengths.empty())
        return refuse(Fault::Damaged);
    const size_t length = m_openLengths.back().length;
    const char* const open = m_openNames.data() + m_openNames.size() - length;
    const char* const name = p + 2;
    if (size_t(end - name) <= length)
        return couldStart(name, end, std::string_view(open, length)) ? Step::More : refuse(Fault::Damaged);
    if (!sameBytes(name, open, length) || (classOf(name[length]) & NameChar))
        return refuse(Fault::Damaged); // not the element that is open
    const char* q = name + length;
    if (*q != '>') {
        q = skipSpaces(q, end);
        if (q == end)
            return Step::More;
        if (*q != '>')
            return refuse(Fault::Damaged);
    }
    const char* local = name + m_openLengths.back().local;
    m_openNames.shrink(m_openNames.size() - length);
    m_openLengths.pop_back();
    m_pos = size_t(q + 1 - m_buffer.data());
    m_token = XmlToken::EndElement;
    m_name = std::string_view(local, size_t(name + length - local));
    m_text = {};
    m_attributeCount = 0;
    return Step::Token;
}

XmlPart::Step XmlPart::markupDeclaration(const char* p, const char* end)
{
    if (startsWith(p, end, "<!--")) {
        // Ends at the first "--", which must be followed by '>'.
        for (const char* q = p + 4; q + 1 < end; ++q) {
            if (q[0] != '-' || q[1] != '-')
                continue;
            if (q + 2 == end)
                return Step::More;
            if (q[2] != '>' || !allowedCharacters(p + 4, q))
                return refuse(Fault::Damaged);
            m_pos = size_t(q + 3 - m_buffer.data());
            return Step::Skipped;
        }
        return Step::More;
    }
    if (startsWith(p, end, "<![CDATA[")) {
        if (m_openLengths.empty())
            return refuse(Fault::Damaged);
        const char* content = p + 9;
        const std::string_view rest(content, size_t(end - content));
        const size_t close = rest.find("]]>");
        if (close == std::string_view::npos)
            return Step::More;
        const char* contentEnd = content + close;
        if (!allowedCharacters(content, contentEnd))
            return refuse(Fault::Damaged);
        m_pos = size_t(contentEnd + 3 - m_buffer.data());
        if (close == 0)
            return Step::Skipped;
        m_token = XmlToken::Characters;
        if (!std::memchr(content, '\r', close)) {
            m_text = std::string_view(content, close);
            return Step::Token;
        }
        m_decoded.clear();
        for (const char* c = content; c < contentEnd;) {
            if (*c == '\r') {
                m_decoded.push_back('\n');
                c += (c + 1 < contentEnd && c[1] == '\n') ? 2 : 1;
            } else {
                m_decoded.push_back(*c++);
            }
        }
        m_text = m_decoded;
        return Step::Token;
    }
    if (startsWith(p, end, "<!DOCTYPE"))
        return refuse(m_rootSeen ? Fault::Damaged : Fault::Dtd);
    if (couldStart(p, end, "<!--") || couldStart(p, end, "<![CDATA[") || couldStart(p, end, "<!DOCTYPE"))
        return Step::More;
    return refuse(Fault::Damaged);
}

XmlPart::Step XmlPart::processingInstruction(const char* p, const char* end)
{
    const char* q = scanName(p + 2, end);
    if (!q)
        return refuse(Fault::Damaged);
    if (q == end)
        return Step::More;
    const std::string_view target(p + 2, size_t(q - p - 2));
    const std::string_view rest(q, size_t(end - q));
    const size_t close = rest.find("?>");
    if (close == std::string_view::npos)
        return Step::More;
    const std::string_view content = rest.substr(0, close);
    // After the target: nothing, or white space and then anything but "?>".
    if (!content.empty() && !isSpace(content.front()))
        return refuse(Fault::Damaged);
    if (!allowedCharacters(content.data(), content.data() + content.size()))
        return refuse(Fault::Damaged);
    const bool xml
        = target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l';
    if (xml) {
        // Only the XML declaration is named so, in lower case, at the very start.
        if (target != "xml" || !m_atStart || !xmlDeclaration(content))
            return refuse(Fault::Damaged);
    }
    m_pos = size_t(q + close + 2 - m_buffer.data());
    return Step::Skipped;
}

namespace {

enum class Pseudo
{
    End,
    Read,
    Bad,
};

// One name="value" of the XML declaration, after the white space that must part it from what
// came before. Values hold letters, digits, '.', '-' and '_' only.
Pseudo pseudoAttribute(const char*& p, const char* end, std::string_view& name, std::string_view& value)
{
    const char* spaced = p;
    p = skipSpaces(p, end);
    if (p == end)
        return Pseudo::End;
    if (p == spaced)
        return Pseudo::Bad;
    const char* n = p;
    while (p < end && *p != '=' && !isSpace(*p))
        ++p;
    name = std::string_view(n, size_t(p - n));
    p = skipSpaces(p, end);
    if (p == end || *p != '=')
        return Pseudo::Bad;
    p = skipSpaces(p + 1, end);
    if (p == end || (*p != '"' && *p != '\''))
        return Pseudo::Bad;
    const char quote = *p++;
    const char* v = p;
    for (; p < end && *p != quote; ++p) {
        const char c = *p;
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'
                || c == '_'))
            return Pseudo::Bad;
    }
    if (p == end)
        return Pseudo::Bad;
    value = std::string_view(v, size_t(p - v));
    ++p;
    return Pseudo::Read;
}

} // namespace

bool XmlPart::xmlDeclaration(std::string_view content)
{
    // version="…" [encoding="…"] [standalone="yes|no"], in that order. The encoding named is not
    // obeyed: a part is UTF-8.
    const char* p = content.data();
    const char* const end = p + content.size();
    std::string_view name;
    std::string_view value;
    if (pseudoAttribute(p, end, name, value) != Pseudo::Read || name != "version")
        return false;
    Pseudo read = pseudoAttribute(p, end, name, value);
    if (read == Pseudo::Read && name == "encoding") {
        if (value.empty() || !((value[0] >= 'a' && value[0] <= 'z') || (value[0] >= 'A' && value[0] <= 'Z')))
            return false;
        read = pseudoAttribute(p, end, name, value);
    }
    if (read != Pseudo::Read)
        return read == Pseudo::End;
    if (name != "standalone" || (value != "yes" && value != "no"))
        return false;
    return skipSpaces(p, end) == end;
}

bool XmlPart::skipPlainChild()
{
    std::string_view name;
    std::string_view text;
    size_t after = 0;
    if (!findPlainChild(name, text, after))
        return false;
    m_pos = after;
    return true;
}

bool XmlPart::readEndTag()
{
    if (m_fault != Fault::None || !m_opened || m_openLengths.empty())
        return false;
    if (m_pendingEnd)
        return next() == XmlToken::EndElement; // reads no bytes
    // "</name>" of the open element's name, as endTag reads it; with a blank before '>', or cut
    // by the end of the bytes, it is left to next().
    const char* const begin = m_buffer.data();
    const char* const p = begin + m_pos;
    const OpenName open = m_openLengths.back();
    if (m_buffer.size() - m_pos < open.length + 3 || p[0] != '<' || p[1] != '/' || p[2 + open.length] != '>'
        || !sameBytes(p + 2, m_openNames.data() + m_openNames.size() - open.length, open.length))
        return false;
    m_openNames.shrink(m_openNames.size() - open.length);
    m_openLengths.pop_back();
    m_pos += open.length + 3;
    m_token = XmlToken::EndElement;
    m_name = std::string_view(p + 2 + open.local, open.length - open.local);
    m_text = {};
    m_attributeCount = 0;
    return true;
}

bool XmlPart::readPlainChild(std::string_view localName, std::string_view& text)
{
    std::string_view name;
    size_t after = 0;
    if (!findPlainChild(name, text, after) || name != localName)
        return false;
    m_pos = after;
    return true;
}

bool XmlPart::findPlainChild(std::string_view& name, std::string_view& text, size_t& after)
{
    // "<name>text</name>" whole in the buffer, with a name of its own right after "<", text of
    // plain characters only and the end tag right after it: exactly what the tokens of the three
    // would check. Anything else (attributes, references, line ends, a name or text cut by the
    // buffer's end) is left to them.
    if (m_pendingEnd || m_fault != Fault::None)
        return false;
    const char* const begin = m_buffer.data();
    const char* const end = begin + m_buffer.size();
    const char* p = begin + m_pos;
    if (end - p < 7 || p[0] != '<' || p[1] == '/')
        return false;
    const char* local = nullptr;
    const char* nameEnd = nullptr;
    // The name of the last such child, when it is this one's: a name followed by '>' ends there.
    if (const size_t known = m_plainLength; known > 0 && size_t(end - p) > known + 1 && p[1 + known] == '>'
        && sameBytes(p + 1, m_plainName.data(), known)) {
        nameEnd = p + 1 + known;
        local = p + 1 + m_plainLocal;
    } else {
        nameEnd = scanName(p + 1, end, local);
        if (!nameEnd || nameEnd == p + 1 || nameEnd == end || *nameEnd != '>')
            return false;
        if (const size_t length = size_t(nameEnd - p - 1); length <= 64) {
            std::memcpy(m_plainName.data(), p + 1, length);
            m_plainLength = quint32(length);
            m_plainLocal = quint32(local - p - 1);
        }
    }
    const std::string_view qualified(p + 1, size_t(nameEnd - p - 1));
    const char* q = plainTextEnd(nameEnd + 1);
    if (q == end || *q != '<' || size_t(end - q) < qualified.size() + 3 || q[1] != '/'
        || !sameBytes(q + 2, qualified.data(), qualified.size()) || q[2 + qualified.size()] != '>')
        return false;
    name = std::string_view(local, size_t(nameEnd - local));
    text = std::string_view(nameEnd + 1, size_t(q - nameEnd - 1));
    after = size_t(q + 3 + qualified.size() - begin);
    return true;
}

bool XmlPart::skipElement()
{
    // The value of a cell holds as a child element its text again (an .ods cell's paragraph):
    // skipped without a token each.
    while (skipPlainChild()) { }
    if (readEndTag())
        return true;
    int depth = 1;
    while (depth > 0) {
        switch (next()) {
        case XmlToken::StartElement:
            ++depth;
            break;
        case XmlToken::EndElement:
            --depth;
            break;
        case XmlToken::Invalid:
        case XmlToken::EndDocument:
            return fail(Fault::Damaged);
        case XmlToken::Characters:
            break;
        }
    }
    return true;
}

bool XmlPart::readText(std::string& text, qsizetype& units, qsizetype limit)
{
    // Most elements read so hold plain text and end right after it ("1500000</v>"): taken
    // straight from the buffer, the end tag then read as usual.
    if (!m_pendingEnd && m_fault == Fault::None) {
        const char* p = m_buffer.data() + m_pos;
        const char* const end = m_buffer.data() + m_buffer.size();
        const char* q = p;
        while (!(classOf(*q) & TextSpecial) && *q != '<')
            ++q; // stops at the byte after the data at the latest
        if (q > p && end - q >= 2 && q[0] == '<' && q[1] == '/') {
            const std::string_view piece(p, size_t(q - p));
            units += utf16Length(piece);
            if (units > limit)
                return fail(Fault::CellTooLong);
            text.append(piece);
            m_pos = size_t(q - m_buffer.data());
            return next() == XmlToken::EndElement || fail(Fault::Damaged);
        }
    }
    int depth = 1;
    while (depth > 0) {
        switch (next()) {
        case XmlToken::StartElement:
            ++depth;
            break;
        case XmlToken::EndElement:
            --depth;
            break;
        case XmlToken::Characters: {
            const std::string_view piece = this->text();
            units += utf16Length(piece);
            if (units > limit)
                return fail(Fault::CellTooLong);
            text.append(piece);
            break;
        }
        case XmlToken::Invalid:
        case XmlToken::EndDocument:
            return fail(Fault::Damaged);
        }
    }
    return true;
}

std::string_view XmlPart::attribute(std::string_view localName) const
{
    for (const Attribute& a : attributes()) {
        if (a.name == localName)
            return a.value;
    }
    return {};
}

} // namespace pg::workbook
