#include "workbook/XlsxSheet.h"

#include "workbook/XmlNumber.h"

#include <QStringList>

#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace pg::workbook {

namespace {

// A part name from a relationship's target: relative to the folder of the part that names it,
// or from the package root when it starts with "/".
QString resolvePart(const QString& sourcePart, QStringView target)
{
    QStringList segments;
    if (!target.startsWith(u'/')) {
        segments = sourcePart.split(u'/');
        segments.removeLast();
    }
    for (const QStringView segment : target.split(u'/')) {
        if (segment.isEmpty() || segment == u".")
            continue;
        if (segment == u"..") {
            if (!segments.isEmpty())
                segments.removeLast();
            continue;
        }
        segments.append(segment.toString());
    }
    return segments.join(u'/');
}

// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"
QString relationshipsPart(const QString& sourcePart)
{
    const qsizetype slash = sourcePart.lastIndexOf(u'/');
    return sourcePart.left(slash + 1) + u"_rels/"_s + sourcePart.mid(slash + 1) + u".rels"_s;
}

// The text of a string item (<si>, <is>): its runs of <t>, without the phonetic guides (<rPh>)
// that East Asian text carries beside it.
bool readRichText(XmlPart& part, QString& text, qsizetype limit)
{
    int depth = 1;
    for (;;) {
        switch (part.next()) {
        case QXmlStreamReader::StartElement:
            if (part.name() == u"t") {
                if (!part.readText(text, limit))
                    return false;
            } else if (part.name() == u"rPh" || part.name() == u"phoneticPr" || part.name() == u"rPr") {
                if (!part.skipElement())
                    return false;
            } else {
                ++depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            if (--depth == 0)
                return true;
            break;
        case QXmlStreamReader::Invalid:
        case QXmlStreamReader::EndDocument:
            return part.fail(Fault::Damaged);
        default:
            break;
        }
    }
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Characters that XML cannot carry are written as "_xHHHH_" (a carriage return as "_x000D_"),
// and a literal "_x" as "_x005F_x".
void unescape(QString& text)
{
    qsizetype i = text.indexOf(u"_x");
    if (i < 0)
        return;
    QString result;
    result.reserve(text.size());
    qsizetype done = 0;
    for (; i >= 0; i = text.indexOf(u"_x", i)) {
        if (i + 6 < text.size() && text.at(i + 6) == u'_') {
            int code = 0;
            bool hex = true;
            for (qsizetype k = i + 2; k < i + 6; ++k) {
                const int digit = hexValue(text.at(k));
                hex = hex && digit >= 0;
                code = code * 16 + digit;
            }
            // A lone surrogate would make the text invalid: such an escape stays as written.
            if (hex && (code < 0xD800 || code > 0xDFFF)) {
                result.append(QStringView(text).sliced(done, i - done));
                result.append(QChar(char16_t(code)));
                i += 7;
                done = i;
                continue;
            }
        }
        i += 2;
    }
    result.append(QStringView(text).sliced(done));
    text = std::move(result);
}

// The column of a cell reference ("AB12" -> 27), counted from 0; -1 when malformed, -2 when
// beyond the limit.
qint64 referenceColumn(QStringView reference, qint64 limit)
{
    qint64 column = 0;
    qsizetype i = 0;
    for (; i < reference.size(); ++i) {
        const char16_t c = reference.at(i).unicode();
        int letter = 0;
        if (c >= u'A' && c <= u'Z')
            letter = c - u'A' + 1;
        else if (c >= u'a' && c <= u'z')
            letter = c - u'a' + 1;
        else
            break;
        if (i >= 4)
            return -2;
        column = column * 26 + letter;
    }
    if (i == 0)
        return -1;
    return column - 1 < limit ? column - 1 : -2;
}

// A row number ("12", counted from 1) as a position counted from 0; -1 when malformed, -2 when
// beyond the limit.
qint64 rowPosition(QStringView digits, qint64 limit)
{
    if (digits.isEmpty())
        return -1;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
        if (value > limit)
            return -2;
    }
    return value == 0 ? -2 : value - 1;
}

} // namespace

XlsxSheet::XlsxSheet(std::unique_ptr<ZipPackage> package, const ReadOptions& options)
    : m_package(std::move(package))
    , m_options(options)
{ }

bool XlsxSheet::failPart(const XmlPart& part)
{
    return fail(part.fault() == Fault::None ? Fault::Damaged : part.fault());
}

bool XlsxSheet::readRelationships(const QString& sourcePart, QHash<QString, Relationship>& relationships)
{
    const QString name = sourcePart.isEmpty() ? u"_rels/.rels"_s : relationshipsPart(sourcePart);
    if (!m_package->contains(name))
        return true;
    XmlPart part;
    if (const Fault fault = part.open(*m_package, name, m_options.limits.partBytes); fault != Fault::None)
        return fail(fault);
    for (;;) {
        switch (part.next()) {
        case QXmlStreamReader::StartElement:
            if (part.name() == u"Relationship") {
                if (part.attribute(u"TargetMode") != u"External") {
                    relationships.insert(part.attribute(u"Id").toString(),
                        {part.attribute(u"Type").toString(), resolvePart(sourcePart, part.attribute(u"Target"))});
                }
                if (!part.skipElement())
                    return failPart(part);
            }
            break;
        case QXmlStreamReader::EndDocument:
            return true;
        case QXmlStreamReader::Invalid:
            return failPart(part);
        default:
            break;
        }
    }
}

bool XlsxSheet::readWorkbook(const QString& name, QString& sheetRelationship)
{
    XmlPart part;
    if (const Fault fault = part.open(*m_package, name, m_options.limits.partBytes); fault != Fault::None)
        return fail(fault);
    bool root = true;
    for (;;) {
        switch (part.next()) {
        case QXmlStreamReader::StartElement:
            // The package's main document may be a text document or a presentation.
            if (std::exchange(root, false) && part.name() != u"workbook")
                return fail(Fault::NotWorkbook);
            if (part.name() == u"workbookPr") {
                const QStringView from1904 = part.attribute(u"date1904");
                m_from1904 = from1904 == u"1" || from1904 == u"true";
            } else if (part.name() == u"sheet") {
                // Sheet names are unique without regard to case, as a spreadsheet program keeps them.
                if (part.attribute(u"name").compare(u"Sheet1", Qt::CaseInsensitive) == 0) {
                    sheetRelationship = part.attribute(u"id").toString();
                    return true;
                }
            }
            break;
        case QXmlStreamReader::EndElement:
            if (part.name() == u"sheets")
                return fail(Fault::NoSheet1);
            break;
        case QXmlStreamReader::EndDocument:
            return fail(Fault::NoSheet1);
        case QXmlStreamReader::Invalid:
            return failPart(part);
        default:
            break;
        }
    }
}

bool XlsxSheet::readSharedStrings(const QString& name)
{
    XmlPart part;
    if (const Fault fault = part.open(*m_package, name, m_options.limits.partBytes); fault != Fault::None)
        return fail(fault);
    for (;;) {
        switch (part.next()) {
        case QXmlStreamReader::StartElement:
            if (part.name() == u"sst") {
                // Reserve for the announced count, within what the part's limit could hold.
                const qint64 count = part.attribute(u"uniqueCount").toLongLong();
                if (count > 0)
                    m_strings.reserve(qsizetype(std::min(count, m_options.limits.partBytes / 16)));
            } else if (part.name() == u"si") {
                QString text;
                if (!readRichText(part, text, m_options.limits.cellChars))
                    return failPart(part);
                unescape(text);
                m_strings.append(std::move(text));
            }
            break;
        case QXmlStreamReader::EndDocument:
            return true;
        case QXmlStreamReader::Invalid:
            return failPart(part);
        default:
            break;
        }
    }
}

bool XlsxSheet::open()
{
    // The package relationships name the workbook part; packages without them use the usual name.
    QString workbook = u"xl/workbook.xml"_s;
    QHash<QString, Relationship> relationships;
    if (!readRelationships(QString(), relationships))
        return false;
    for (const Relationship& relationship : std::as_const(relationships)) {
        if (relationship.type.endsWith(u"/officeDocument"))
            workbook = relationship.target;
    }
    // A binary workbook (.xlsb) keeps its parts in a form this reader does not know.
    if (!workbook.endsWith(u".xml", Qt::CaseInsensitive) || !m_package->contains(workbook))
        return fail(Fault::NotWorkbook);

    QString sheetId;
    if (!readWorkbook(workbook, sheetId))
        return false;
    relationships.clear();
    if (!readRelationships(workbook, relationships))
        return false;
    const auto sheet = relationships.constFind(sheetId);
    if (sheet == relationships.cend() || !m_package->contains(sheet->target))
        return fail(Fault::Damaged);
    for (const Relationship& relationship : std::as_const(relationships)) {
        if (!m_package->contains(relationship.target))
            continue;
        if (relationship.type.endsWith(u"/styles")) {
            XmlPart part;
            if (const Fault fault = part.open(*m_package, relationship.target, m_options.limits.partBytes);
                fault != Fault::None)
                return fail(fault);
            if (!m_styles.read(part))
                return failPart(part);
        } else if (relationship.type.endsWith(u"/sharedStrings")) {
            if (!readSharedStrings(relationship.target))
                return false;
        }
    }

    if (const Fault fault = m_sheet.open(*m_package, sheet->target, m_options.limits.sheetBytes); fault != Fault::None)
        return fail(fault);
    // Up to the rows: what comes before them (views, column widths) is of no use here.
    for (;;) {
        switch (m_sheet.next()) {
        case QXmlStreamReader::StartElement:
            if (m_sheet.name() == u"sheetData")
                return true;
            if (m_sheet.name() != u"worksheet" && !m_sheet.skipElement())
                return failPart(m_sheet);
            break;
        case QXmlStreamReader::EndDocument:
            // A sheet without cells.
            m_end = true;
            return true;
        case QXmlStreamReader::Invalid:
            return failPart(m_sheet);
        default:
            break;
        }
    }
}

bool XlsxSheet::nextRow(Row& row, qint64& index)
{
    row.clear();
    if (m_end || fault() != Fault::None)
        return false;
    for (;;) {
        switch (m_sheet.next()) {
        case QXmlStreamReader::StartElement: {
            if (m_sheet.name() != u"row") {
                if (!m_sheet.skipElement())
                    return failPart(m_sheet);
                break;
            }
            const QStringView number = m_sheet.attribute(u"r");
            qint64 position = m_lastRow + 1;
            if (!number.isEmpty()) {
                position = rowPosition(number, m_options.limits.rows);
                if (position == -2)
                    return fail(Fault::RowOutOfRange);
                if (position < 0)
                    return fail(Fault::Damaged);
            }
            if (position >= m_options.limits.rows)
                return fail(Fault::RowOutOfRange);
            if (position <= m_lastRow)
                return fail(Fault::Damaged); // rows out of order
            m_lastRow = position;
            if (!readRow(row))
                return false;
            if (!row.isEmpty()) {
                index = position;
                return true;
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (m_sheet.name() == u"sheetData") {
                m_end = true;
                return false;
            }
            break;
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Invalid:
            return failPart(m_sheet);
        default:
            break;
        }
    }
}

bool XlsxSheet::readRow(Row& row)
{
    qint64 lastColumn = -1;
    for (;;) {
        switch (m_sheet.next()) {
        case QXmlStreamReader::StartElement:
            if (m_sheet.name() == u"c") {
                if (!readCell(row, lastColumn))
                    return false;
            } else if (!m_sheet.skipElement()) {
                return failPart(m_sheet);
            }
            break;
        case QXmlStreamReader::EndElement:
            return true; // </row>
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Invalid:
            return failPart(m_sheet);
        default:
            break;
        }
    }
}

bool XlsxSheet::readCell(Row& row, qint64& lastColumn)
{
    // The attributes in one pass: this runs for every cell of the sheet.
    QStringView reference;
    QStringView t;
    QStringView s;
    {
        // Released before the reader moves on, which would otherwise copy its list to refill it.
        const QXmlStreamAttributes attributes = m_sheet.attributes();
        for (const QXmlStreamAttribute& attribute : attributes) {
            const QStringView name = attribute.name();
            if (name.size() != 1)
                continue;
            if (name.front() == u'r')
                reference = attribute.value();
            else if (name.front() == u't')
                t = attribute.value();
            else if (name.front() == u's')
                s = attribute.value();
        }
    }
    qint64 column = lastColumn + 1;
    if (!reference.isEmpty()) {
        column = referenceColumn(reference, m_options.limits.columns);
        if (column == -2)
            return fail(Fault::ColumnOutOfRange);
        if (column < 0)
            return fail(Fault::Damaged);
        // The row number in the reference is the row's own; only its range matters here.
        qsizetype digits = 0;
        while (digits < reference.size() && !reference.at(digits).isDigit())
            ++digits;
        if (digits < reference.size() && rowPosition(reference.sliced(digits), m_options.limits.rows) == -2)
            return fail(Fault::RowOutOfRange);
    }
    if (column >= m_options.limits.columns)
        return fail(Fault::ColumnOutOfRange);
    if (column <= lastColumn)
        return fail(Fault::Damaged); // cells out of order
    lastColumn = column;
    if (column >= m_options.columns)
        return m_sheet.skipElement() || failPart(m_sheet);

    ValueType type = ValueType::Number;
    if (t == u"s")
        type = ValueType::SharedString;
    else if (t == u"inlineStr")
        type = ValueType::InlineString;
    else if (t == u"str")
        type = ValueType::String;
    else if (t == u"b")
        type = ValueType::Boolean;
    else if (t == u"e")
        type = ValueType::Error;
    else if (t == u"d")
        type = ValueType::IsoDate;
    bool styled = false;
    const qsizetype style = s.toLongLong(&styled);

    m_value.resize(0);
    bool hasValue = false;
    for (bool inCell = true; inCell;) {
        switch (m_sheet.next()) {
        case QXmlStreamReader::StartElement:
            if (m_sheet.name() == u"v" && type != ValueType::InlineString) {
                hasValue = true;
                if (!m_sheet.readText(m_value, m_options.limits.cellChars))
                    return failPart(m_sheet);
            } else if (m_sheet.name() == u"is" && type == ValueType::InlineString) {
                hasValue = true;
                if (!readRichText(m_sheet, m_value, m_options.limits.cellChars))
                    return failPart(m_sheet);
            } else if (!m_sheet.skipElement()) { // the formula, extensions
                return failPart(m_sheet);
            }
            break;
        case QXmlStreamReader::EndElement:
            inCell = false; // </c>
            break;
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Invalid:
            return failPart(m_sheet);
        default:
            break;
        }
    }
    if (!hasValue)
        return true;
    Cell cell;
    if (!cellValue(type, styled ? style : -1, cell))
        return false;
    if (!cell.isEmpty()) {
        row.resize(column);
        row.append(std::move(cell));
    }
    return true;
}

bool XlsxSheet::cellValue(ValueType type, qsizetype style, Cell& cell)
{
    switch (type) {
    case ValueType::Number: {
        if (m_value.isEmpty())
            return true;
        const std::optional<double> number = xmlNumber(m_value);
        if (!number)
            return fail(Fault::Damaged);
        if (m_styles.isDateStyle(style)) {
            if (const auto date = XlsxStyles::serialDate(*number, m_from1904)) {
                cell = Cell::date(*date);
                return true;
            }
        }
        cell = Cell::number(*number);
        return true;
    }
    case ValueType::SharedString: {
        bool ok = false;
        const qint64 index = m_value.toLongLong(&ok);
        if (!ok || index < 0 || index >= m_strings.size())
            return fail(Fault::Damaged);
        cell = Cell::text(m_strings.at(index));
        return true;
    }
    case ValueType::InlineString:
    case ValueType::String:
        unescape(m_value);
        cell = Cell::text(std::exchange(m_value, QString()));
        return true;
    case ValueType::Error:
        cell = Cell::text(std::exchange(m_value, QString()));
        return true;
    case ValueType::Boolean:
        if (m_value == u"1" || m_value == u"true")
            cell = Cell::text(u"TRUE"_s);
        else if (m_value == u"0" || m_value == u"false")
            cell = Cell::text(u"FALSE"_s);
        else
            return fail(Fault::Damaged);
        return true;
    case ValueType::IsoDate: {
        const QDate date = QDate::fromString(m_value.left(10), Qt::ISODate);
        cell = date.isValid() ? Cell::date(date) : Cell::text(std::exchange(m_value, QString()));
        return true;
    }
    }
    return true;
}

} // namespace pg::workbook
