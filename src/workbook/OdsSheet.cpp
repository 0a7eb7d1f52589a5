// The ODS reader: rows and cells with their repeat counts, value types and paragraphs.

#include "workbook/OdsSheet.h"

#include "workbook/XmlNumber.h"

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace pg::workbook {

namespace {

// Repeat counts past this are counted as this: far beyond any limit, yet safe to add up.
constexpr qint64 RepeatCap = qint64(1) << 40;

// A repeat count: 1 when absent, -1 when malformed.
qint64 repeatCount(std::string_view text)
{
    if (text.empty())
        return 1;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = std::min(value * 10 + (c - '0'), RepeatCap);
    }
    return value == 0 ? -1 : value;
}

// The attributes of a table cell that say its value, each the first of its local name (a cell
// names its type twice, as office: and calcext:), read in one pass over the cell's attributes.
struct CellAttributes
{
    enum : quint8
    {
        Repeated,
        Type,
        Value,
        DateValue,
        BooleanValue,
        StringValue,
        Formula,
        Count,
    };
    std::array<std::string_view, Count> values{};
    std::array<bool, Count> seen{};

    explicit CellAttributes(const XmlPart& part)
    {
        for (qsizetype i = 0; i < part.attributeCount(); ++i) {
            const int which = known(part.attributeName(i));
            if (which < Count && !seen[size_t(which)]) {
                seen[size_t(which)] = true;
                values[size_t(which)] = part.attributeValue(i);
            }
        }
    }
    std::string_view operator[](int which) const { return values[size_t(which)]; }

    static int known(std::string_view name)
    {
        // By length first: most names are told apart by it alone.
        switch (name.size()) {
        case 5:
            return name == "value" ? Value : Count;
        case 7:
            return name == "formula" ? Formula : Count;
        case 10:
            return name == "value-type" ? Type : name == "date-value" ? DateValue : Count;
        case 12:
            return name == "string-value" ? StringValue : Count;
        case 13:
            return name == "boolean-value" ? BooleanValue : Count;
        case 23:
            return name == "number-columns-repeated" ? Repeated : Count;
        default:
            return Count;
        }
    }
};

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
    // content.xml is the only part read, so it may keep the package to itself while it is
    // inflated ahead of the reader.
    if (const Fault fault
        = m_content.open(*m_package, u"content.xml"_s, m_options.limits.sheetBytes, ZipEntry::ReadAhead::WhenLarge);
        fault != Fault::None)
        return fail(fault);
    for (;;) {
        switch (m_content.next()) {
        case XmlToken::StartElement: {
            const std::string_view name = m_content.name();
            if (name == "table") {
                // Sheet names are unique without regard to case, as a spreadsheet program keeps them.
                if (toQString(m_content.attribute("name")).compare(u"Sheet1", Qt::CaseInsensitive) == 0)
                    return true;
                if (!m_content.skipElement())
                    return failPart();
            } else if (name == "automatic-styles" || name == "font-face-decls" || name == "scripts") {
                if (!m_content.skipElement())
                    return failPart();
            }
            break;
        }
        case XmlToken::EndDocument:
            return fail(Fault::NoSheet1);
        case XmlToken::Invalid:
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
        case XmlToken::StartElement: {
            const std::string_view name = m_content.name();
            if (name == "table-row") {
                const qint64 repeats = repeatCount(m_content.attribute("number-rows-repeated"));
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
            if (name == "table-header-rows" || name == "table-row-group" || name == "table-rows") {
                ++m_depth;
            } else if (!m_content.skipElement()) { // columns, shapes, named ranges
                return failPart();
            }
            break;
        }
        case XmlToken::EndElement:
            if (m_depth == 0) {
                m_end = true; // </table:table>
                return false;
            }
            --m_depth;
            break;
        case XmlToken::EndDocument:
        case XmlToken::Invalid:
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
        case XmlToken::StartElement:
            if (m_content.name() == "table-cell" || m_content.name() == "covered-table-cell") {
                if (!readCell(row, column))
                    return false;
            } else if (!m_content.skipElement()) {
                return failPart();
            }
            break;
        case XmlToken::EndElement:
            return true; // </table:table-row>
        case XmlToken::EndDocument:
        case XmlToken::Invalid:
            return failPart();
        default:
            break;
        }
    }
}

bool OdsSheet::readCell(Row& row, qint64& column)
{
    const CellAttributes attributes(m_content);
    const qint64 repeats = repeatCount(attributes[CellAttributes::Repeated]);
    if (repeats < 0)
        return fail(Fault::Damaged);
    const qint64 first = column;
    column = std::min(column + repeats, RepeatCap);
    if (first >= m_options.columns) {
        // Not read, but a value where no sheet reaches still makes the file no sheet.
        if (first >= m_options.limits.columns && !attributes[CellAttributes::Type].empty())
            return fail(Fault::ColumnOutOfRange);
        return m_content.skipElement() || failPart();
    }

    // The value attributes are read before the cell's content moves the reader on.
    const std::string_view type = attributes[CellAttributes::Type];
    Cell cell;
    bool needText = false;
    if (type == "float" || type == "percentage" || type == "currency") {
        const std::optional<double> number = xmlNumber(attributes[CellAttributes::Value]);
        if (number)
            cell = Cell::number(*number);
        needText = !number;
    } else if (type == "date") {
        const QDate date
            = QDate::fromString(toQString(attributes[CellAttributes::DateValue].substr(0, 10)), Qt::ISODate);
        if (date.isValid())
            cell = Cell::date(date);
        needText = !date.isValid();
    } else if (type == "boolean") {
        const std::string_view value = attributes[CellAttributes::BooleanValue];
        cell = Cell::text(value == "true" || value == "1" ? u"TRUE"_s : u"FALSE"_s);
    } else if (type.empty() && !attributes[CellAttributes::Formula].empty()) {
        // A formula saved without the value it computes.
        cell = Cell::formulaWithoutValue();
    } else {
        // Text, a time of day, or no type at all: the text the cell shows.
        const std::string_view value = attributes[CellAttributes::StringValue];
        if (!value.empty()) {
            if (utf16Length(value) > m_options.limits.cellChars)
                return fail(Fault::CellTooLong);
            cell = Cell::text(toQString(value));
        }
        needText = value.empty();
    }
    if (needText) {
        // Mostly one paragraph of plain text and the cell's end: taken as it stands in the part.
        std::string_view paragraph;
        const bool paragraphRead = m_content.readPlainChild("p", paragraph);
        if (paragraphRead && m_content.readEndTag()) {
            // Never more characters than bytes: counted only when the bytes are past the limit.
            if (qsizetype(paragraph.size()) > m_options.limits.cellChars
                && utf16Length(paragraph) > m_options.limits.cellChars)
                return fail(Fault::CellTooLong);
            cell = Cell::text(toQString(paragraph));
        } else {
            m_text.assign(paragraph); // empty, or a first paragraph already read
            if (!readCellText(m_text, paragraphRead ? 1 : 0))
                return false;
            cell = Cell::text(toQString(m_text));
        }
    } else if (!m_content.skipElement()) {
        return failPart();
    }
    if (cell.isEmpty())
        return true;
    if (first + repeats > m_options.limits.columns)
        return fail(Fault::ColumnOutOfRange);
    const qint64 end = std::min(first + repeats, m_options.columns);
    if (row.size() != first)
        row.resize(first);
    // Room grows by doubling: reserving the exact end for each cell copied the row every time.
    if (row.capacity() < end)
        row.reserve(std::max<qsizetype>(end, 2 * row.capacity()));
    for (qint64 c = first; c < end; ++c)
        row.append(cell);
    return true;
}

// The paragraphs of a cell joined by line breaks, with their spans, links, runs of spaces and
// tabs; notes and drawings inside the cell are not its text.
bool OdsSheet::readCellText(std::string& text, int paragraphs)
{
    const qsizetype limit = m_options.limits.cellChars;
    int depth = 0;
    qsizetype units = utf16Length(text);
    if (units > limit)
        return fail(Fault::CellTooLong);
    auto add = [&](std::string_view piece) {
        units += utf16Length(piece);
        if (units > limit)
            return fail(Fault::CellTooLong);
        text.append(piece);
        return true;
    };
    for (;;) {
        // A paragraph of plain text, without its three tokens: the text of most cells.
        if (std::string_view paragraph; depth == 0 && m_content.readPlainChild("p", paragraph)) {
            if ((paragraphs++ > 0 && !add("\n")) || !add(paragraph))
                return false;
            continue;
        }
        switch (m_content.next()) {
        case XmlToken::StartElement: {
            const std::string_view name = m_content.name();
            if (depth == 0) {
                if (name == "p" || name == "h") {
                    if (paragraphs++ > 0 && !add("\n"))
                        return false;
                    depth = 1;
                } else if (!m_content.skipElement()) { // annotations, drawings
                    return failPart();
                }
                break;
            }
            if (name == "s") {
                const qint64 count = repeatCount(m_content.attribute("c"));
                if (count < 0)
                    return fail(Fault::Damaged);
                units += count;
                if (units > limit)
                    return fail(Fault::CellTooLong);
                text.append(size_t(count), ' ');
                if (!m_content.skipElement())
                    return failPart();
            } else if (name == "tab" || name == "line-break") {
                if (!add(name == "tab" ? "\t" : "\n"))
                    return false;
                if (!m_content.skipElement())
                    return failPart();
            } else if (name == "note" || name == "annotation") {
                if (!m_content.skipElement())
                    return failPart();
            } else {
                ++depth; // spans, links
            }
            break;
        }
        case XmlToken::Characters:
            if (depth > 0 && !add(m_content.text()))
                return false;
            break;
        case XmlToken::EndElement:
            if (depth == 0)
                return true; // </table:table-cell>
            --depth;
            break;
        case XmlToken::EndDocument:
        case XmlToken::Invalid:
            return failPart();
        default:
            break;
        }
    }
}

} // namespace pg::workbook
