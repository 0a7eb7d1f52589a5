#include "workbook/XmlPart.h"

#include "workbook/ZipPackage.h"

#include <expat.h>

#include <cstring>

namespace pg::workbook {

namespace {

constexpr qint64 ChunkBytes = 64 * 1024;

// The name without its prefix ("table:table-cell" -> "table-cell"), found in one pass: this runs
// for every element and attribute of the sheet.
std::string_view localName(const char* name)
{
    const char* local = name;
    const char* c = name;
    for (; *c; ++c) {
        if (*c == ':')
            local = c + 1;
    }
    return {local, size_t(c - local)};
}

// A namespace declaration, which the names are read without.
bool isNamespaceDeclaration(const char* name)
{
    return name[0] == 'x' && std::strncmp(name, "xmlns", 5) == 0 && (name[5] == '\0' || name[5] == ':');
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

XmlPart::XmlPart() = default;

XmlPart::~XmlPart()
{
    if (m_parser)
        XML_ParserFree(m_parser);
}

Fault XmlPart::open(ZipPackage& package, const QString& name, qint64 limit)
{
    if (m_parser)
        XML_ParserFree(m_parser);
    // The encoding is fixed: a declaration naming another one does not change how bytes are read.
    // Names are matched by their local part, whatever prefix a file binds to the namespace; the
    // parser's own namespace processing, which would only strip the prefix, costs a third more.
    m_parser = XML_ParserCreate("UTF-8");
    if (!m_parser)
        return m_fault = Fault::Unreadable;
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, &XmlPart::onStart, &XmlPart::onEnd);
    XML_SetCharacterDataHandler(m_parser, &XmlPart::onCharacters);
    XML_SetStartDoctypeDeclHandler(m_parser, &XmlPart::onDoctype);
    XML_SetEntityDeclHandler(m_parser, &XmlPart::onEntity);
    // A declaration stops the parser where it starts, so no entity it declares is ever expanded
    // and no external one fetched.
    XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
    m_events.clear();
    m_attributes.clear();
    m_bytes.clear();
    m_current = 0;
    m_started = false;
    m_eof = false;
    m_pending = Fault::None;
    m_utf8 = Utf8Decoder();
    // A chunk of cells makes a few thousand tokens; the queue keeps its memory from chunk to chunk.
    m_events.reserve(8192);
    m_attributes.reserve(16384);
    m_bytes.reserve(ChunkBytes);
    m_fault = package.openEntry(name, limit, m_entry);
    return m_fault;
}

bool XmlPart::fail(Fault fault)
{
    if (m_fault == Fault::None)
        m_fault = fault;
    return false;
}

void XmlPart::stop(Fault fault)
{
    if (m_pending == Fault::None)
        m_pending = fault;
    XML_StopParser(m_parser, XML_FALSE);
}

XmlPart::Span XmlPart::store(std::string_view bytes)
{
    const Span span{quint32(m_bytes.size()), quint32(bytes.size())};
    m_bytes.append(bytes);
    return span;
}

XmlPart::Span XmlPart::store(const char* text)
{
    return store(std::string_view(text));
}

void XmlPart::onStart(void* self, const char* name, const char** attributes)
{
    auto* part = static_cast<XmlPart*>(self);
    Event event;
    event.token = XmlToken::StartElement;
    event.name = part->store(localName(name));
    event.firstAttribute = quint32(part->m_attributes.size());
    for (const char** a = attributes; *a; a += 2) {
        if (isNamespaceDeclaration(a[0]))
            continue;
        part->m_attributes.push_back(part->store(localName(a[0])));
        part->m_attributes.push_back(part->store(a[1]));
    }
    event.attributeEnd = quint32(part->m_attributes.size());
    part->m_events.push_back(event);
}

void XmlPart::onEnd(void* self, const char* name)
{
    auto* part = static_cast<XmlPart*>(self);
    Event event;
    event.token = XmlToken::EndElement;
    event.name = part->store(localName(name));
    event.firstAttribute = event.attributeEnd = quint32(part->m_attributes.size());
    part->m_events.push_back(event);
}

void XmlPart::onCharacters(void* self, const char* data, int size)
{
    auto* part = static_cast<XmlPart*>(self);
    // Expat gives text in pieces (a line, an entity); the pieces in a row make one token. The
    // last token's text always ends the bytes, so a piece extends it in place.
    if (!part->m_events.empty() && part->m_events.back().token == XmlToken::Characters) {
        part->m_bytes.append(data, size_t(size));
        part->m_events.back().text.size += quint32(size);
        return;
    }
    Event event;
    event.token = XmlToken::Characters;
    event.text = part->store(std::string_view(data, size_t(size)));
    event.firstAttribute = event.attributeEnd = quint32(part->m_attributes.size());
    part->m_events.push_back(event);
}

void XmlPart::onDoctype(void* self, const char*, const char*, const char*, int)
{
    static_cast<XmlPart*>(self)->stop(Fault::Dtd);
}

void XmlPart::onEntity(
    void* self, const char*, int, const char*, int, const char*, const char*, const char*, const char*)
{
    static_cast<XmlPart*>(self)->stop(Fault::Dtd);
}

bool XmlPart::feed()
{
    // Inflated straight into the parser's own buffer, which saves copying every byte once more.
    auto* buffer = static_cast<char*>(XML_GetBuffer(m_parser, int(ChunkBytes)));
    if (!buffer)
        return fail(Fault::TooLarge);
    const qint64 n = m_entry.read(buffer, ChunkBytes);
    if (n < 0)
        return fail(m_entry.fault());
    if (n == 0) {
        m_eof = true;
        if (!m_utf8.complete())
            return fail(Fault::Encoding);
    } else if (!m_utf8.validate(QByteArrayView(buffer, n))) {
        return fail(Fault::Encoding);
    }
    if (XML_ParseBuffer(m_parser, int(n), m_eof) != XML_STATUS_OK) {
        // Cut short (the data ended inside the document), not well formed, or stopped above.
        if (m_pending == Fault::None)
            m_pending = Fault::Damaged;
        return true;
    }
    if (m_eof) {
        Event event;
        event.token = XmlToken::EndDocument;
        event.firstAttribute = event.attributeEnd = quint32(m_attributes.size());
        m_events.push_back(event);
    }
    return true;
}

XmlToken XmlPart::next()
{
    if (m_fault != Fault::None || !m_parser)
        return XmlToken::Invalid;
    if (m_started && m_current + 1 < m_events.size())
        return m_events[++m_current].token;
    // The queue is spent: parse chunks until one gives tokens.
    m_events.clear();
    m_attributes.clear();
    m_bytes.clear();
    m_current = 0;
    m_started = false;
    while (m_events.empty()) {
        if (m_pending != Fault::None) {
            fail(m_pending);
            return XmlToken::Invalid;
        }
        if (m_eof || !feed())
            return XmlToken::Invalid;
    }
    m_started = true;
    return m_events.front().token;
}

bool XmlPart::skipElement()
{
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
    const Event& event = m_events[m_current];
    for (quint32 i = event.firstAttribute; i < event.attributeEnd; i += 2) {
        if (view(m_attributes[i]) == localName)
            return view(m_attributes[i + 1]);
    }
    return {};
}

qsizetype XmlPart::attributeCount() const
{
    const Event& event = m_events[m_current];
    return qsizetype(event.attributeEnd - event.firstAttribute) / 2;
}

std::string_view XmlPart::attributeName(qsizetype i) const
{
    return view(m_attributes[m_events[m_current].firstAttribute + 2 * size_t(i)]);
}

std::string_view XmlPart::attributeValue(qsizetype i) const
{
    return view(m_attributes[m_events[m_current].firstAttribute + 2 * size_t(i) + 1]);
}

} // namespace pg::workbook
