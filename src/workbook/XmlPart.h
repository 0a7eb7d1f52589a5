#pragma once

#include "workbook/Fault.h"
#include "workbook/Utf8Decoder.h"
#include "workbook/ZipEntry.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

struct XML_ParserStruct;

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

// An XML part of a package read as a stream of tokens. The part is inflated a chunk at a time,
// each chunk parsed whole by expat into a queue of tokens whose names, attributes and text stay
// UTF-8 bytes; next() hands them out one by one. Only plain UTF-8 documents are taken: a
// document type declaration, which is how entity expansion and external entities get in, is
// refused when it appears, before any of it is obeyed.
//
// Names are local names, whatever their prefix. A view the part gives (name, text, attribute)
// holds until the next call of next().
class XmlPart
{
public:
    XmlPart();
    ~XmlPart();
    Q_DISABLE_COPY_MOVE(XmlPart)

    Fault open(ZipPackage& package, const QString& name, qint64 limit);

    XmlToken next();
    // After a start element: reads on past its end element.
    bool skipElement();
    // After a start element: its text, the text of the elements inside it included, up to its
    // end element, added to `text` as UTF-8 and counted into `units` (see utf16Length). Past
    // `limit` units the part fails with CellTooLong.
    bool readText(std::string& text, qsizetype& units, qsizetype limit);

    std::string_view name() const { return view(m_events[m_current].name); }
    std::string_view text() const { return view(m_events[m_current].text); }
    // The value of the current element's attribute of that local name, whatever its prefix.
    std::string_view attribute(std::string_view localName) const;
    // The attributes of the current start element, local name and value, for an element whose
    // attributes are read in one pass.
    qsizetype attributeCount() const;
    std::string_view attributeName(qsizetype i) const;
    std::string_view attributeValue(qsizetype i) const;

    // Records the first fault and gives false.
    bool fail(Fault fault);
    Fault fault() const { return m_fault; }

private:
    struct Span
    {
        quint32 offset = 0;
        quint32 size = 0;
    };
    struct Event
    {
        XmlToken token = XmlToken::Invalid;
        Span name;
        Span text;
        quint32 firstAttribute = 0;
        quint32 attributeEnd = 0;
    };

    std::string_view view(Span span) const { return {m_bytes.data() + span.offset, span.size}; }
    Span store(std::string_view bytes);
    Span store(const char* text);
    bool feed();
    void stop(Fault fault);

    static void onStart(void* self, const char* name, const char** attributes);
    static void onEnd(void* self, const char* name);
    static void onCharacters(void* self, const char* data, int size);
    static void onDoctype(void* self, const char*, const char*, const char*, int);
    static void onEntity(
        void* self, const char*, int, const char*, int, const char*, const char*, const char*, const char*);

    XML_ParserStruct* m_parser = nullptr;
    ZipEntry m_entry;
    Utf8Decoder m_utf8;
    // The tokens of the chunks parsed so far and not yet handed out, their bytes in m_bytes.
    std::vector<Event> m_events;
    std::vector<Span> m_attributes; // name, value, name, value...
    std::string m_bytes;
    size_t m_current = 0;
    bool m_started = false;
    bool m_eof = false;
    Fault m_fault = Fault::None;
    // A fault met while parsing a chunk, told once the tokens before it are handed out.
    Fault m_pending = Fault::None;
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
