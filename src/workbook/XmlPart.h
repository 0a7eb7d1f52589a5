#pragma once

#include "workbook/Fault.h"
#include "workbook/Utf8Decoder.h"
#include "workbook/ZipEntry.h"

#include <QByteArray>
#include <QXmlStreamReader>

namespace pg::workbook {

class ZipPackage;

// An XML part of a package read as a stream of tokens, inflated piece by piece as the reader
// needs more. Only plain UTF-8 documents are taken: a document type declaration, which is how
// entity expansion and external entities get in, is refused when it appears.
class XmlPart
{
public:
    XmlPart() = default;
    Q_DISABLE_COPY_MOVE(XmlPart)

    Fault open(ZipPackage& package, const QString& name, qint64 limit);

    // The next token; Invalid at the end of the data or at a fault.
    QXmlStreamReader::TokenType next();
    // After a start element: reads on past its end element.
    bool skipElement();
    // After a start element: its text, the text of the elements inside it included, up to its
    // end element. Past `limit` characters the part fails with CellTooLong.
    bool readText(QString& text, qsizetype limit);

    QStringView name() const { return m_xml.name(); }
    QStringView text() const { return m_xml.text(); }
    bool isWhitespace() const { return m_xml.isWhitespace(); }
    // The value of the current element's attribute of that local name, whatever its prefix.
    QStringView attribute(QStringView localName) const;
    // All of them, for an element whose attributes are read in one pass.
    QXmlStreamAttributes attributes() const { return m_xml.attributes(); }

    // Records the first fault and gives false.
    bool fail(Fault fault);
    Fault fault() const { return m_fault; }

private:
    bool feed();

    QXmlStreamReader m_xml;
    ZipEntry m_entry;
    Utf8Decoder m_utf8;
    QByteArray m_buffer;
    bool m_eof = false;
    Fault m_fault = Fault::None;
};

} // namespace pg::workbook
