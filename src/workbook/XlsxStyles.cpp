// Date styles from built-in format ids and format codes, and serial numbers as dates.

#include "workbook/XlsxStyles.h"

#include "workbook/XmlPart.h"

#include <QHash>

#include <cmath>

using namespace Qt::StringLiterals;

namespace pg::workbook {

bool XlsxStyles::isDateFormatId(int id)
{
    // The built-in date formats, the East Asian ones included; 18-21 and 45-47 are times.
    return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
}

bool XlsxStyles::isDateFormatCode(QStringView code)
{
    if (code.compare(u"General", Qt::CaseInsensitive) == 0)
        return false;
    bool day = false;
    bool month = false;
    bool year = false;
    bool time = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const char16_t c = code.at(i).toLower().unicode();
        switch (c) {
        case u'"': // literal text
            i = code.indexOf(u'"', i + 1);
            if (i < 0)
                i = code.size();
            break;
        case u'[': // colour, condition, locale or elapsed time
            if (i + 1 < code.size()) {
                const char16_t first = code.at(i + 1).toLower().unicode();
                time = time || first == u'h' || first == u'm' || first == u's';
            }
            i = code.indexOf(u']', i + 1);
            if (i < 0)
                i = code.size();
            break;
        case u'\\': // an escaped character
        case u'_': // a space the width of the next character
        case u'*': // the next character repeated
            ++i;
            break;
        case u';': // later sections are for negative numbers, zero and text
            i = code.size();
            break;
        case u'd':
            day = true;
            break;
        case u'm':
            month = true;
            break;
        case u'y':
            year = true;
            break;
        case u'h':
        case u's':
            time = true;
            break;
        default:
            break;
        }
    }
    // "m" alone is a month only without hours or seconds beside it, where it means minutes.
    return day || year || (month && !time);
}

std::optional<QDate> XlsxStyles::serialDate(double serial, bool from1904)
{
    // 2958465 is 31 December 9999, the last day a spreadsheet program shows.
    if (!std::isfinite(serial) || serial < 1.0 || serial >= 2958466.0)
        return std::nullopt;
    const auto days = static_cast<qint64>(std::floor(serial));
    if (from1904)
        return QDate(1904, 1, 1).addDays(days);
    // Day 60 is 29 February 1900, which never was; the days before it count from one day later.
    if (days == 60)
        return std::nullopt;
    if (days < 60)
        return QDate(1899, 12, 31).addDays(days);
    return QDate(1899, 12, 30).addDays(days);
}

bool XlsxStyles::read(XmlPart& part)
{
    QHash<int, bool> customDates;
    bool inCellFormats = false;
    for (;;) {
        switch (part.next()) {
        case XmlToken::StartElement: {
            const std::string_view name = part.name();
            if (name == "numFmt" && !inCellFormats) {
                bool ok = false;
                const int id = toQString(part.attribute("numFmtId")).toInt(&ok);
                if (ok)
                    customDates.insert(id, isDateFormatCode(toQString(part.attribute("formatCode"))));
                if (!part.skipElement())
                    return false;
            } else if (name == "cellXfs") {
                inCellFormats = true;
            } else if (name == "xf" && inCellFormats) {
                bool ok = false;
                const int id = toQString(part.attribute("numFmtId")).toInt(&ok);
                const bool date = ok && (customDates.contains(id) ? customDates.value(id) : isDateFormatId(id));
                m_dateStyles.append(date);
                if (!part.skipElement())
                    return false;
            } else if (name == "dxfs" || name == "cellStyleXfs" || name == "extLst") {
                // Formats of conditional formatting and of named styles, not of cells.
                if (!part.skipElement())
                    return false;
            }
            break;
        }
        case XmlToken::EndElement:
            if (part.name() == "cellXfs")
                inCellFormats = false;
            break;
        case XmlToken::EndDocument:
            return true;
        case XmlToken::Invalid:
            return false;
        default:
            break;
        }
    }
}

} // namespace pg::workbook
