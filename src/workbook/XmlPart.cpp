#include "workbook/XmlPart.h"

#include "workbook/ZipPackage.h"

#include <expat.h>

#include <cstring>

namespace pg::workbook {

namespace {

constexpr qint64 ChunkBytes = 64 * 1024;
// Names come as "namespace local" when they have a namespace; a space is in no local name.
constexpr char NamespaceSeparator = ' ';

const char* localName(const char* name)
{
    const char* separator = std::strrchr(name, NamespaceSeparator);
    return separator ? separator + 1 : name;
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
    m_parser = XML_ParserCreateNS("UTF-8", NamespaceSeparator);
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
    m_buffer.resize(ChunkBytes);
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

XmlPart::Span XmlPart::store(const char* data, size_t size)
{
    const Span span{quint32(m_bytes.size()), quint32(size)};
    m_bytes.append(data, size);
    return span;
}

void XmlPart::onStart(void* self, const char* name, const char** attributes)
{
    auto* part = static_cast<XmlPart*>(self);
    Event event;
    event.token = XmlToken::StartElement;
    const char* local = localName(name);
    event.name = part->store(local, std::strlen(local));
    event.firstAttribute = quint32(part->m_attributes.size());
    for (const char** a = attributes; *a; a += 2) {
        const char* attributeName = localName(a[0]);
        part->m_attributes.push_back(part->store(attributeName, std::strlen(attributeName)));
        part->m_attributes.push_back(part->store(a[1], std::strlen(a[1])));
    }
    event.attributeEnd = quint32(part->m_attributes.size());
    part->m_events.push_back(event);
}

void XmlPart::onEnd(void* self, const char* name)
{
    auto* part = static_cast<XmlPart*>(self);
    Event event;
    event.token = XmlToken::EndElement;
    const char* local = localName(name);
    event.name = part->store(local, std::strlen(local));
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
    event.text = part->store(data, size_t(size));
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
    const qint64 n = m_entry.read(m_buffer.data(), ChunkBytes);
    if (n < 0)
        return fail(m_entry.fault());
    if (n == 0) {
        m_eof = true;
        if (!m_utf8.complete())
            return fail(Fault::Encoding);
    } else if (!m_utf8.validate(QByteArrayView(m_buffer.constData(), n))) {
        return fail(Fault::Encoding);
    }
    if (XML_Parse(m_parser, m_buffer.constData(), int(n), m_eof) != XML_STATUS_OK) {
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
