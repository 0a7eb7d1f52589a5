// An XML part of a package read as a stream of checked tokens, its names and text as UTF-8 views.

#pragma once

#include "workbook/Fault.h"
#include "workbook/Utf8Decoder.h"
#include "workbook/ZipEntry.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pg::workbook {

class ZipPackage;

enum class XmlToken : quint8
{
    Invalid, // the end of the data, or a fault
    StartElement,
    EndElement,
    Characters,
    EndDocument,
};

// An XML part of a package read as a stream of tokens, straight from the inflated bytes: the
// part is inflated a chunk at a time into one buffer, and each call of next() reads one token
// from it. Names, attributes and text stay UTF-8 bytes, views into that buffer where they need no
// decoding, so a cell costs no allocation.
//
// The document is checked as it is read, as a conforming parser checks it: tags nest and match,
// one root, attribute syntax and no attribute twice, only the five predefined entities and
// character references to characters XML allows, no "]]>" in text, no control characters,
// comments, processing instructions and CDATA sections well formed, the XML declaration only at
// the start. A document type declaration, which is how entity expansion and external entities
// get in, is refused (Fault::Dtd) where it appears, before any of it is read; no other markup
// declaration is taken anywhere. Text is UTF-8 only, whatever the declaration names; a byte
// order mark at the start is skipped. Line ends read as "\n", and in attribute values white
// space reads as a space, as XML says. Names are checked byte-wise: ASCII by the XML rules, any
// non-ASCII character taken as a name character.
//
// Names are local names, whatever their prefix; namespace declarations are not attributes here.
// A view the part gives (name, text, attribute) holds until the next call of next().
class XmlPart
{
public:
    XmlPart();
    ~XmlPart();
    Q_DISABLE_COPY_MOVE(XmlPart)

    Fault open(ZipPackage& package, const QString& name, qint64 limit,
        ZipEntry::ReadAhead readAhead = ZipEntry::ReadAhead::Never);
    // A document held in memory (the bytes must outlive the part), handed to the tokenizer
    // `chunkBytes` at a time as a part's inflated chunks are: tests and the fuzzer cut it small.
    Fault openData(QByteArrayView document, qsizetype chunkBytes);

    XmlToken next();
    // After a start element: reads on past its end element.
    bool skipElement();
    // After a start element: its text, the text of the elements inside it included, up to its
    // end element, added to `text` as UTF-8 and counted into `units` (see utf16Length). Past
    // `limit` units the part fails with CellTooLong.
    bool readText(std::string& text, qsizetype& units, qsizetype limit);

    // After a start element: when its next child is "<name>text</name>" of that local name, whole
    // in the bytes read and with text that needs no decoding, gives its text (a view that holds
    // until the next call) and reads past it, as its three tokens would; false, having read
    // nothing, for anything else, which next() then reads. A cell's value is mostly such a child.
    bool readPlainChild(std::string_view localName, std::string_view& text);
    // When the end tag of the current element comes next, whole in the bytes read, reads past it
    // as next() would and gives true; false, having read nothing, otherwise. Reads no more bytes
    // in, so that a view given before it (by readPlainChild) still holds after it.
    bool readEndTag();

    std::string_view name() const { return m_name; }
    std::string_view text() const { return m_text; }
    // The value of the current element's attribute of that local name, whatever its prefix.
    std::string_view attribute(std::string_view localName) const;
    // The attributes of the current start element, local name and value, for an element whose
    // attributes are read in one pass.
    qsizetype attributeCount() const { return qsizetype(m_attributeCount); }
    std::string_view attributeName(qsizetype i) const { return m_attributes[size_t(i)].name; }
    std::string_view attributeValue(qsizetype i) const { return m_attributes[size_t(i)].value; }

    // Records the first fault and gives false.
    bool fail(Fault fault);
    Fault fault() const { return m_fault; }

    // The longest single piece of markup (a tag, a comment, a text between two tags) taken.
    static constexpr qsizetype MaxTokenBytes = 8 * 1024 * 1024;

private:
    enum class Step : quint8
    {
        Token, // a token was read
        Skipped, // markup that gives no token (a comment, white space outside the root)
        More, // the token goes on past the bytes read so far
        Fault,
    };
    struct Attribute
    {
        std::string_view name; // local
        std::string_view value; // in the buffer, or once the tag is read...
        std::string_view qualifiedName;
        qsizetype decoded = -1; // ...at this offset of m_decoded,
        size_t decodedSize = 0; // this long
    };
    // The bytes read: grown as a long token needs, never cleared to zeros first. A zero byte
    // always follows them, which no loop over names, text or values takes as theirs, so those
    // loops stop at the end without counting; and sixteen more bytes may be read (not used) by
    // a loop that takes sixteen at a time.
    class Buffer
    {
    public:
        // The start of the bytes is aligned to this, so that a chunk read at a multiple of it
        // is inflated to an aligned place, as into a buffer of its own.
        static constexpr size_t Alignment = 64;

        Buffer() { resize(0); }
        char* data() { return m_data; }
        const char* data() const { return m_data; }
        size_t size() const { return m_size; }
        void clear() { resize(0); }
        void resize(size_t size)
        {
            if (size + 1 > m_capacity) {
                const size_t capacity = std::max(size + 1, 2 * m_capacity);
                std::unique_ptr<char[]> bytes(new char[capacity + Padding + Alignment]());
                char* aligned
                    = bytes.get() + (Alignment - reinterpret_cast<quintptr>(bytes.get()) % Alignment) % Alignment;
                if (m_size > 0)
                    std::memcpy(aligned, m_data, m_size);
                m_bytes = std::move(bytes);
                m_data = aligned;
                m_capacity = capacity;
            }
            m_size = size;
            m_data[size] = '\0';
        }

    private:
        static constexpr size_t Padding = 16;
        std::unique_ptr<char[]> m_bytes;
        char* m_data = nullptr;
        size_t m_size = 0;
        size_t m_capacity = 0;
    };

    static constexpr size_t ShapeCount = 8;
    // The bytes of a start tag read before but for its attribute values, which are cut out:
    // what the scan of its names, spaces and quotes found holds for any tag of the same bytes, so
    // a tag of that shape has only its values read. A sheet's cells are of a few shapes.
    struct TagShape
    {
        // One per attribute: the segment of the tag before its value, from the end of the value
        // before (its closing quote) to the opening quote of this one, and its name there.
        struct Slot
        {
            quint32 start = 0; // in literal
            quint32 length = 0;
            quint32 nameOffset = 0; // in the segment
            quint32 nameLength = 0;
            quint32 local = 0; // where the local name starts, from the name's start
            char quote = '"';
        };
        // The segments one after the other, a zero byte and sixteen more after them.
        std::string literal;
        std::vector<Slot> valueSlots;
        quint32 lastStart = 0; // the segment after the last value: the whole tag without one
        quint32 lastLength = 0;
        quint32 nameLength = 0; // the element's, from literal[1]
        quint32 localOffset = 0;
        bool empty = false; // ends in "/>"
        // The shape of the tag that came after this one's, by the shape of the tag before it:
        // tried first, then the one that came there the time before (a row's cells come in the
        // same order line after line, and a pair of them may be followed by two).
        std::array<quint8, ShapeCount> next{};
        std::array<quint8, ShapeCount> nextBefore{};
    };
    static constexpr size_t MaxShapeAttributes = 16;
    static constexpr size_t MaxShapeBytes = 1024;

    std::span<const Attribute> attributes() const { return {m_attributes.data(), m_attributeCount}; }
    Attribute& newAttribute()
    {
        if (m_attributeCount == m_attributes.size())
            m_attributes.emplace_back();
        Attribute& attribute = m_attributes[m_attributeCount++];
        attribute = Attribute();
        return attribute;
    }
    void reset();
    bool refill();
    // A start tag of a shape kept: read, true; false, having read nothing, for any other.
    bool startTagOfShape(const char* p, const char* end);
    void keepShape(const char* p, const char* tagEnd, std::string_view qualified, const char* local, bool empty);
    Step step();
    Step startTag(const char* p, const char* end);
    Step endTag(const char* p, const char* end);
    Step markupDeclaration(const char* p, const char* end);
    Step processingInstruction(const char* p, const char* end);
    Step characters(const char* p, const char* end);
    Step outsideRoot(const char* p, const char* end);
    bool xmlDeclaration(std::string_view content);
    bool decodeReference(const char*& p, const char* end, std::string& out);
    // Past a child element of the current one that holds plain text only, when it is whole in
    // the buffer; false, having read nothing, otherwise.
    bool skipPlainChild();
    // Whether the next bytes are such a child, whole: its local name, text and where it ends.
    bool findPlainChild(std::string_view& name, std::string_view& text, size_t& after);
    Step refuse(Fault fault);
    XmlToken finish();

    // The bytes come from a part of a package or from memory.
    ZipEntry m_entry;
    QByteArrayView m_data;
    qsizetype m_dataRead = 0;
    qsizetype m_chunkBytes = 64 * 1024;
    bool m_fromData = false;

    Utf8Decoder m_utf8;
    Buffer m_buffer; // read and not yet tokenized: [m_pos, m_buffer.size())
    size_t m_pos = 0;
    bool m_eof = false;
    bool m_opened = false;
    bool m_atStart = true; // nothing but a byte order mark read yet
    bool m_bomChecked = false;
    bool m_rootSeen = false;
    bool m_pendingEnd = false; // an empty element's start was given, its end comes next
    // The qualified names of the open elements, one after the other, with their lengths and where
    // their local names start.
    struct OpenName
    {
        quint32 length = 0;
        quint32 local = 0;
    };
    // Copied in sixteen bytes at a time, for which room is kept past them: a call of memcpy for
    // each element cost more than the rest of its tag.
    class NameBytes
    {
    public:
        const char* data() const { return m_bytes.data(); }
        size_t size() const { return m_size; }
        void clear() { m_size = 0; }
        void shrink(size_t size) { m_size = size; }
        // Sixteen bytes past the n at `from` may be read.
        void append(const char* from, size_t n);

    private:
        std::vector<char> m_bytes;
        size_t m_size = 0;
    };
    NameBytes m_openNames;
    std::vector<OpenName> m_openLengths;

    XmlToken m_token = XmlToken::Invalid;
    std::string_view m_name;
    std::string_view m_text;
    // The attributes of the current start tag are the first m_attributeCount: the others keep
    // their room for the next tag.
    std::vector<Attribute> m_attributes;
    size_t m_attributeCount = 0;
    std::vector<std::string_view> m_namespaceDeclarations; // of the current start tag
    std::string m_decoded; // text and values with references or line ends in them
    std::string m_endName; // the local name of the element an empty element tag closes
    // The qualified name of the last plain child found, compared before a name is scanned.
    std::array<char, 64 + 16> m_plainName{};
    quint32 m_plainLength = 0;
    quint32 m_plainLocal = 0;
    std::array<TagShape, ShapeCount> m_shapes;
    size_t m_shapesKept = 0;
    size_t m_lastShape = 0; // the one the last tag had
    size_t m_shapeBefore = 0; // and the one before
    Fault m_fault = Fault::None;
};

// The UTF-8 bytes of a view as a string.
inline QString toQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// Characters of UTF-8 text as a QString counts them (a character beyond the first plane counts
// two), which is how the limits on a cell are set.
qsizetype utf16Length(std::string_view utf8);

} // namespace pg::workbook
