// Which cell styles of an .xlsx workbook show a number as a date.

#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace pg::workbook {

class XmlPart;

// Which cell styles of an .xlsx workbook show a number as a date. A date is a number there, and
// only its style tells; times of day alone stay numbers.
class XlsxStyles
{
public:
    // Reads the number formats and the cell formats of the styles part.
    bool read(XmlPart& part);

    bool isDateStyle(qsizetype style) const
    {
        return style >= 0 && style < m_dateStyles.size() && m_dateStyles.at(style);
    }

    static bool isDateFormatId(int id);
    static bool isDateFormatCode(QStringView code);
    // The day of a serial date number, counted from 1900 (with its false 29 February) or from
    // 1904; none for numbers outside the calendar.
    static std::optional<QDate> serialDate(double serial, bool from1904);

private:
    QList<bool> m_dateStyles;
};

} // namespace pg::workbook
