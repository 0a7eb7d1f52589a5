// The XLSX reader: relationships, rich text, escapes, cell references and values by type.

#include "workbook/XlsxSheet.h"

#include "workbook/XmlNumber.h"

#include <QStringList>

#include <charconv>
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
bool readRichText(XmlPart& part, std::string& text, qsizetype& units, qsizetype limit)
{
    int depth = 1;
    for (;;) {
        switch (part.next()) {
        case XmlToken::StartElement:
            if (part.name() == "t") {
                if (!part.readText(text, units, limit))
                    return false;
            } else if (part.name() == "rPh" || part.name() == "phoneticPr" || part.name() == "rPr") {
                if (!part.skipElement())
                    return false;
            } else {
                ++depth;
            }
            break;
        case XmlToken::EndElement:
            if (--depth == 0)
                return true;
            break;
        case XmlToken::Invalid:
        case XmlToken::EndDocument:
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

// A whole number of one to nine digits, as most style and string numbers are, read without the
// general conversion; -1 for any other text.
qint64 shortDigits(std::string_view text)
{
    if (text.empty() || text.size() > 9)
        return -1;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The column of a cell reference ("AB12" -> 27), counted from 0; -1 when malformed, -2 when
// beyond the limit.
qint64 referenceColumn(std::string_view reference, qint64 limit)
{
    qint64 column = 0;
    size_t i = 0;
    for (; i < reference.size(); ++i) {
        const char c = reference[i];
        int letter = 0;
        if (c >= 'A' && c <= 'Z')
            letter = c - 'A' + 1;
        else if (c >= 'a' && c <= 'z')
            letter = c - 'a' + 1;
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
qint64 rowPosition(std::string_view digits, qint64 limit)
{
    if (digits.empty())
        return -1;
    qint64 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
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
        case XmlToken::StartElement:
            if (part.name() == "Relationship") {
                if (part.attribute("TargetMode") != "External") {
                    relationships.insert(toQString(part.attribute("Id")),
                        {toQString(part.attribute("Type")),
                            resolvePart(sourcePart, toQString(part.attribute("Target")))});
                }
                if (!part.skipElement())
                    return failPart(part);
            }
            break;
        case XmlToken::EndDocument:
            return true;
        case XmlToken::Invalid:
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
        case XmlToken::StartElement:
            // The package's main document may be a text document or a presentation.
            if (std::exchange(root, false) && part.name() != "workbook")
                return fail(Fault::NotWorkbook);
            if (part.name() == "workbookPr") {
                const std::string_view from1904 = part.attribute("date1904");
                m_from1904 = from1904 == "1" || from1904 == "true";
            } else if (part.name() == "sheet") {
                // Sheet names are unique without regard to case, as a spreadsheet program keeps them.
                if (toQString(part.attribute("name")).compare(u"Sheet1", Qt::CaseInsensitive) == 0) {
                    sheetRelationship = toQString(part.attribute("id"));
                    return true;
                }
            }
            break;
        case XmlToken::EndElement:
            if (part.name() == "sheets")
                return fail(Fault::NoSheet1);
            break;
        case XmlToken::EndDocument:
            return fail(Fault::NoSheet1);
        case XmlToken::Invalid:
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
        case XmlToken::StartElement:
            if (part.name() == "sst") {
                // Reserve for the announced count, within what the part's limit could hold.
                const qint64 count = toQString(part.attribute("uniqueCount")).toLongLong();
                if (count > 0)
                    m_strings.reserve(qsizetype(std::min(count, m_options.limits.partBytes / 16)));
            } else if (part.name() == "si") {
                std::string bytes;
                qsizetype units = 0;
                if (!readRichText(part, bytes, units, m_options.limits.cellChars))
                    return failPart(part);
                QString text = toQString(bytes);
                unescape(text);
                m_strings.append(std::move(text));
            }
            break;
        case XmlToken::EndDocument:
            return true;
        case XmlToken::Invalid:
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

    // The sheet is the last part read, so that it may keep the package to itself while its rows
    // are inflated ahead of the reader.
    if (const Fault fault
        = m_sheet.open(*m_package, sheet->target, m_options.limits.sheetBytes, ZipEntry::ReadAhead::WhenLarge);
        fault != Fault::None)
        return fail(fault);
    // Up to the rows: what comes before them (views, column widths) is of no use here.
    for (;;) {
        switch (m_sheet.next()) {
        case XmlToken::StartElement:
            if (m_sheet.name() == "sheetData")
                return true;
            if (m_sheet.name() != "worksheet" && !m_sheet.skipElement())
                return failPart(m_sheet);
            break;
        case XmlToken::EndDocument:
            // A sheet without cells.
            m_end = true;
            return true;
        case XmlToken::Invalid:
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
        case XmlToken::StartElement: {
            if (m_sheet.name() != "row") {
                if (!m_sheet.skipElement())
                    return failPart(m_sheet);
                break;
            }
            const std::string_view number = m_sheet.attribute("r");
            qint64 position = m_lastRow + 1;
            if (!number.empty()) {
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
        case XmlToken::EndElement:
            if (m_sheet.name() == "sheetData") {
                m_end = true;
                return false;
            }
            break;
        case XmlToken::EndDocument:
        case XmlToken::Invalid:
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
        case XmlToken::StartElement:
            if (m_sheet.name() == "c") {
                if (!readCell(row, lastColumn))
                    return false;
            } else if (!m_sheet.skipElement()) {
                return failPart(m_sheet);
            }
            break;
        case XmlToken::EndElement:
            return true; // </row>
        case XmlToken::EndDocument:
        case XmlToken::Invalid:
            return failPart(m_sheet);
        default:
            break;
        }
    }
}

bool XlsxSheet::readCell(Row& row, qint64& lastColumn)
{
    // The attributes in one pass: this runs for every cell of the sheet.
    std::string_view reference;
    std::string_view t;
    std::string_view s;
    for (qsizetype i = 0, count = m_sheet.attributeCount(); i < count; ++i) {
        const std::string_view name = m_sheet.attributeName(i);
        if (name.size() != 1)
            continue;
        if (name.front() == 'r')
            reference = m_sheet.attributeValue(i);
        else if (name.front() == 't')
            t = m_sheet.attributeValue(i);
        else if (name.front() == 's')
            s = m_sheet.attributeValue(i);
    }
    qint64 column = lastColumn + 1;
    if (!reference.empty()) {
        column = referenceColumn(reference, m_options.limits.columns);
        if (column == -2)
            return fail(Fault::ColumnOutOfRange);
        if (column < 0)
            return fail(Fault::Damaged);
        // The row number in the reference is the row's own; only its range matters here.
        size_t digits = 0;
        while (digits < reference.size() && (reference[digits] < '0' || reference[digits] > '9'))
            ++digits;
        if (digits < reference.size() && rowPosition(reference.substr(digits), m_options.limits.rows) == -2)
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
    if (t == "s")
        type = ValueType::SharedString;
    else if (t == "inlineStr")
        type = ValueType::InlineString;
    else if (t == "str")
        type = ValueType::String;
    else if (t == "b")
        type = ValueType::Boolean;
    else if (t == "e")
        type = ValueType::Error;
    else if (t == "d")
        type = ValueType::IsoDate;
    qsizetype style = -1;
    if (!s.empty()) {
        style = shortDigits(s);
        if (style < 0) {
            qsizetype value = 0;
            const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
            style = error == std::errc() && end == s.data() + s.size() ? value : -1;
        }
    }

    m_value.clear();
    qsizetype units = 0;
    bool hasValue = false;
    bool hasFormula = false;
    // Nearly every cell is "<v>value</v></c>": its value then stays a view of the part's bytes,
    // not copied, as reading the end tag in place reads no more of them.
    std::string_view value;
    bool inCell = true;
    if (type != ValueType::InlineString && m_sheet.readPlainChild("v", value)) {
        hasValue = true;
        // Never more characters than bytes: counted only when the bytes are past the limit.
        units = qsizetype(value.size()) > m_options.limits.cellChars ? utf16Length(value) : qsizetype(value.size());
        if (units > m_options.limits.cellChars) {
            m_sheet.fail(Fault::CellTooLong);
            return failPart(m_sheet);
        }
        inCell = !m_sheet.readEndTag();
        if (inCell)
            m_value.append(value);
    }
    const bool whole = !inCell;
    while (inCell) {
        // The value as one plain child, without its three tokens: nearly every cell.
        if (std::string_view piece; type != ValueType::InlineString && m_sheet.readPlainChild("v", piece)) {
            hasValue = true;
            units += utf16Length(piece);
            if (units > m_options.limits.cellChars) {
                m_sheet.fail(Fault::CellTooLong);
                return failPart(m_sheet);
            }
            m_value.append(piece);
            continue;
        }
        switch (m_sheet.next()) {
        case XmlToken::StartElement:
            if (m_sheet.name() == "v" && type != ValueType::InlineString) {
                hasValue = true;
                if (!m_sheet.readText(m_value, units, m_options.limits.cellChars))
                    return failPart(m_sheet);
            } else if (m_sheet.name() == "is" && type == ValueType::InlineString) {
                hasValue = true;
                if (!readRichText(m_sheet, m_value, units, m_options.limits.cellChars))
                    return failPart(m_sheet);
            } else {
                // The formula is not evaluated here; its stored value, when there is one, is the cell's.
                hasFormula = hasFormula || m_sheet.name() == "f";
                if (!m_sheet.skipElement()) // the formula, extensions
                    return failPart(m_sheet);
            }
            break;
        case XmlToken::EndElement:
            inCell = false; // </c>
            break;
        case XmlToken::EndDocument:
        case XmlToken::Invalid:
            return failPart(m_sheet);
        default:
            break;
        }
    }
    if (!whole)
        value = m_value;
    Cell cell;
    if (hasFormula && (!hasValue || (type == ValueType::Number && value.empty()))) {
        // Saved by a program that left the computing to the next one to open the file: what the
        // cell shows is not in the file.
        cell = Cell::formulaWithoutValue();
    } else if (!hasValue) {
        return true;
    } else if (!cellValue(type, style, value, cell)) {
        return false;
    }
    if (!cell.isEmpty()) {
        if (row.size() < column)
            row.resize(column);
        row.append(std::move(cell));
    }
    return true;
}

bool XlsxSheet::cellValue(ValueType type, qsizetype style, std::string_view value, Cell& cell)
{
    switch (type) {
    case ValueType::Number: {
        if (value.empty())
            return true;
        const std::optional<double> number = xmlNumber(value);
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
        qint64 index = shortDigits(value);
        if (index < 0) {
            const char* end = value.data() + value.size();
            const auto [stop, error] = std::from_chars(value.data(), end, index);
            if (error != std::errc() || stop != end)
                return fail(Fault::Damaged);
        }
        if (index < 0 || index >= m_strings.size())
            return fail(Fault::Damaged);
        cell = Cell::text(m_strings.at(index));
        return true;
    }
    case ValueType::InlineString:
    case ValueType::String: {
        QString text = toQString(value);
        unescape(text);
        cell = Cell::text(std::move(text));
        return true;
    }
    case ValueType::Error:
        cell = Cell::text(toQString(value));
        return true;
    case ValueType::Boolean:
        if (value == "1" || value == "true")
            cell = Cell::text(u"TRUE"_s);
        else if (value == "0" || value == "false")
            cell = Cell::text(u"FALSE"_s);
        else
            return fail(Fault::Damaged);
        return true;
    case ValueType::IsoDate: {
        const QDate date = QDate::fromString(toQString(value.substr(0, 10)), Qt::ISODate);
        cell = date.isValid() ? Cell::date(date) : Cell::text(toQString(value));
        return true;
    }
    }
    return true;
}

} // namespace pg::workbook
