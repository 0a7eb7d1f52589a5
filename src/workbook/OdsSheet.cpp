#include "workbook/OdsSheet.h"

#include "workbook/XmlNumber.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace pg::workbook {

namespace {

// Repeat counts past this are counted as this: far beyond any limit, yet safe to add up.
constexpr qint64 RepeatCap = qint64(1) << 40;

// A repeat count: 1 when absent, -1 when malformed.
qint64 repeatCount(QStringView text)
{
    if (text.isEmpty())
        return 1;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return -1;
        value = std::min(value * 10 + (c.unicode() - u'0'), RepeatCap);
    }
    return value == 0 ? -1 : value;
}

} // namespace

OdsSheet::OdsSheet(std::unique_ptr<ZipPackage> package, const ReadOptions& options)
    : m_package(std::move(package))
    , m_options(options)
{ }

bool OdsSheet::failPart()
{
    return fail(m_content.fault() == Fault::None ? Fault::Damaged : m_content.fault());
}

bool OdsSheet::open()
{
    if (const Fault fault = m_content.open(*m_package, u"content.xml"_s, m_options.limits.sheetBytes);
        fault != Fault::None)
        return fail(fault);
    for (;;) {
        switch (m_content.next()) {
        case QXmlStreamReader::StartElement: {
            const QStringView name = m_content.name();
            if (name == u"table") {
                // Sheet names are unique without regard to case, as a spreadsheet program keeps them.
                if (m_content.attribute(u"name").compare(u"Sheet1", Qt::CaseInsensitive) == 0)
                    return true;
                if (!m_content.skipElement())
                    return failPart();
            } else if (name == u"automatic-styles" || name == u"font-face-decls" || name == u"scripts") {
                if (!m_content.skipElement())
                    return failPart();
            }
            break;
        }
        case QXmlStreamReader::EndDocument:
            return fail(Fault::NoSheet1);
        case QXmlStreamReader::Invalid:
            return failPart();
        default:
            break;
        }
    }
}

bool OdsSheet::nextRow(Row& row, qint64& index)
{
    row.clear();
    if (fault() != Fault::None)
        return false;
    if (m_repeats > 0) {
        if (m_nextRow >= m_options.limits.rows)
            return fail(Fault::RowOutOfRange);
        --m_repeats;
        row = m_repeated;
        index = m_nextRow++;
        return true;
    }
    if (m_end)
        return false;
    for (;;) {
        switch (m_content.next()) {
        case QXmlStreamReader::StartElement: {
            const QStringView name = m_content.name();
            if (name == u"table-row") {
                const qint64 repeats = repeatCount(m_content.attribute(u"number-rows-repeated"));
                if (repeats < 0)
                    return fail(Fault::Damaged);
                if (!readRow(row))
                    return false;
                if (row.isEmpty()) {
                    m_nextRow = std::min(m_nextRow + repeats, RepeatCap);
                    break;
                }
                if (m_nextRow >= m_options.limits.rows)
                    return fail(Fault::RowOutOfRange);
                if (repeats > 1) {
                    m_repeated = row;
                    m_repeats = repeats - 1;
                }
                index = m_nextRow++;
                return true;
            }
            if (name == u"table-header-rows" || name == u"table-row-group" || name == u"table-rows") {
                ++m_depth;
            } else if (!m_content.skipElement()) { // columns, shapes, named ranges
                return failPart();
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (m_depth == 0) {
                m_end = true; // </table:table>
                return false;
            }
            --m_depth;
            break;
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Invalid:
            return failPart();
        default:
            break;
        }
    }
}

bool OdsSheet::readRow(Row& row)
{
    qint64 column = 0;
    for (;;) {
        switch (m_content.next()) {
        case QXmlStreamReader::StartElement:
            if (m_content.name() == u"table-cell" || m_content.name() == u"covered-table-cell") {
                if (!readCell(row, column))
                    return false;
            } else if (!m_content.skipElement()) {
                return failPart();
            }
            break;
        case QXmlStreamReader::EndElement:
            return true; // </table:table-row>
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Invalid:
            return failPart();
        default:
            break;
        }
    }
}

bool OdsSheet::readCell(Row& row, qint64& column)
{
    const qint64 repeats = repeatCount(m_content.attribute(u"number-columns-repeated"));
    if (repeats < 0)
        return fail(Fault::Damaged);
    const qint64 first = column;
    column = std::min(column + repeats, RepeatCap);
    if (first >= m_options.columns) {
        // Not read, but a value where no sheet reaches still makes the file no sheet.
        if (first >= m_options.limits.columns && !m_content.attribute(u"value-type").isEmpty())
            return fail(Fault::ColumnOutOfRange);
        return m_content.skipElement() || failPart();
    }

    // The value attributes are read before the cell's content moves the reader on.
    const QStringView type = m_content.attribute(u"value-type");
    Cell cell;
    bool needText = false;
    if (type == u"float" || type == u"percentage" || type == u"currency") {
        const std::optional<double> number = xmlNumber(m_content.attribute(u"value"));
        if (number)
            cell = Cell::number(*number);
        needText = !number;
    } else if (type == u"date") {
        const QDate date = QDate::fromString(m_content.attribute(u"date-value").left(10).toString(), Qt::ISODate);
        if (date.isValid())
            cell = Cell::date(date);
        needText = !date.isValid();
    } else if (type == u"boolean") {
        const QStringView value = m_content.attribute(u"boolean-value");
        cell = Cell::text(value == u"true" || value == u"1" ? u"TRUE"_s : u"FALSE"_s);
    } else {
        // Text, a time of day, or no type at all: the text the cell shows.
        const QStringView value = m_content.attribute(u"string-value");
        if (!value.isEmpty()) {
            if (value.size() > m_options.limits.cellChars)
                return fail(Fault::CellTooLong);
            cell = Cell::text(value.toString());
        }
        needText = value.isEmpty();
    }
    if (needText) {
        QString text;
        if (!readCellText(text))
            return false;
        cell = Cell::text(std::move(text));
    } else if (!m_content.skipElement()) {
        return failPart();
    }
    if (cell.isEmpty())
        return true;
    if (first + repeats > m_options.limits.columns)
        return fail(Fault::ColumnOutOfRange);
    const qint64 end = std::min(first + repeats, m_options.columns);
    row.resize(first);
    row.reserve(end);
    for (qint64 c = first; c < end; ++c)
        row.append(cell);
    return true;
}

// The paragraphs of a cell joined by line breaks, with their spans, links, runs of spaces and
// tabs; notes and drawings inside the cell are not its text.
bool OdsSheet::readCellText(QString& text)
{
    const qsizetype limit = m_options.limits.cellChars;
    int depth = 0;
    int paragraphs = 0;
    auto add = [&](QStringView piece) {
        if (text.size() + piece.size() > limit)
            return fail(Fault::CellTooLong);
        text.append(piece);
        return true;
    };
    for (;;) {
        switch (m_content.next()) {
        case QXmlStreamReader::StartElement: {
            const QStringView name = m_content.name();
            if (depth == 0) {
                if (name == u"p" || name == u"h") {
                    if (paragraphs++ > 0 && !add(u"\n"))
                        return false;
                    depth = 1;
                } else if (!m_content.skipElement()) { // annotations, drawings
                    return failPart();
                }
                break;
            }
            if (name == u"s") {
                const qint64 count = repeatCount(m_content.attribute(u"c"));
                if (count < 0)
                    return fail(Fault::Damaged);
                if (text.size() + count > limit)
                    return fail(Fault::CellTooLong);
                text.append(QString(qsizetype(count), u' '));
                if (!m_content.skipElement())
                    return failPart();
            } else if (name == u"tab" || name == u"line-break") {
                if (!add(name == u"tab" ? u"\t" : u"\n"))
                    return false;
                if (!m_content.skipElement())
                    return failPart();
            } else if (name == u"note" || name == u"annotation") {
                if (!m_content.skipElement())
                    return failPart();
            } else {
                ++depth; // spans, links
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (depth > 0 && !add(m_content.text()))
                return false;
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 0)
                return true; // </table:table-cell>
            --depth;
            break;
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Invalid:
            return failPart();
        default:
            break;
        }
    }
}

} // namespace pg::workbook
