#include "workbook/XmlNumber.h"

#include <charconv>
#include <cmath>

namespace pg::workbook {

std::optional<double> xmlNumber(QStringView text)
{
    text = text.trimmed();
    if (text.startsWith(u'+'))
        text = text.sliced(1);
    // Longer than any double needs: such a text is no number a spreadsheet wrote.
    constexpr qsizetype Longest = 64;
    if (text.isEmpty() || text.size() > Longest)
        return std::nullopt;
    char ascii[Longest];
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const bool allowed = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'e' || c == u'E';
        if (!allowed)
            return std::nullopt;
        ascii[i] = char(c);
    }
    double value = 0;
    const char* end = ascii + text.size();
    const auto [stop, error] = std::from_chars(ascii, end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace pg::workbook
