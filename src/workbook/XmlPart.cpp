#include "workbook/XmlPart.h"

#include "workbook/ZipPackage.h"

namespace pg::workbook {

namespace {
constexpr qint64 ChunkBytes = 64 * 1024;
}

Fault XmlPart::open(ZipPackage& package, const QString& name, qint64 limit)
{
    m_xml.clear();
    m_xml.setNamespaceProcessing(true);
    m_eof = false;
    m_fault = package.openEntry(name, limit, m_entry);
    m_utf8 = Utf8Decoder();
    m_buffer.resize(ChunkBytes);
    return m_fault;
}

bool XmlPart::fail(Fault fault)
{
    if (m_fault == Fault::None)
        m_fault = fault;
    return false;
}

bool XmlPart::feed()
{
    const qint64 n = m_entry.read(m_buffer.data(), ChunkBytes);
    if (n < 0)
        return fail(m_entry.fault());
    if (n == 0) {
        m_eof = true;
        return m_utf8.complete() ? true : fail(Fault::Encoding);
    }
    const QByteArrayView bytes(m_buffer.constData(), n);
    if (!m_utf8.validate(bytes))
        return fail(Fault::Encoding);
    m_xml.addData(bytes.toByteArray());
    return true;
}

QXmlStreamReader::TokenType XmlPart::next()
{
    if (m_fault != Fault::None)
        return QXmlStreamReader::Invalid;
    for (;;) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        switch (token) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            fail(Fault::Dtd);
            return QXmlStreamReader::Invalid;
        case QXmlStreamReader::Invalid:
            if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !m_eof) {
                if (!feed())
                    return QXmlStreamReader::Invalid;
                continue;
            }
            // Cut short (the data ended inside the document) or not well formed.
            fail(Fault::Damaged);
            return QXmlStreamReader::Invalid;
        default:
            return token;
        }
    }
}

bool XmlPart::skipElement()
{
    int depth = 1;
    while (depth > 0) {
        switch (next()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Invalid:
        case QXmlStreamReader::EndDocument:
            return fail(Fault::Damaged);
        default:
            break;
        }
    }
    return true;
}

bool XmlPart::readText(QString& text, qsizetype limit)
{
    int depth = 1;
    while (depth > 0) {
        switch (next()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (text.size() + m_xml.text().size() > limit)
                return fail(Fault::CellTooLong);
            text.append(m_xml.text());
            break;
        case QXmlStreamReader::Invalid:
        case QXmlStreamReader::EndDocument:
            return fail(Fault::Damaged);
        default:
            break;
        }
    }
    return true;
}

QStringView XmlPart::attribute(QStringView localName) const
{
    // Held const: iterating the reader's list otherwise detaches it, a copy per lookup.
    const QXmlStreamAttributes attributes = m_xml.attributes();
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (attribute.name() == localName)
            return attribute.value();
    }
    return {};
}

} // namespace pg::workbook
