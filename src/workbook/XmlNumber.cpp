// xmlNumber: a number's characters checked, then converted from its bytes.

#include "workbook/XmlNumber.h"

#include <QtGlobal>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace pg::workbook {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
}

} // namespace

std::optional<double> xmlNumber(std::string_view text)
{
    // Whole numbers of up to fifteen digits, most of a sheet's, are exact as a double: read
    // them without the general conversion.
    if (!text.empty() && text.size() <= 15) {
        qint64 whole = 0;
        bool digits = true;
        for (const char c : text) {
            digits = digits && c >= '0' && c <= '9';
            whole = whole * 10 + (c - '0');
        }
        if (digits)
            return double(whole);
    }
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    // from_chars takes a sign in the exponent ("1.5E+6") but not a leading plus.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    // Letters other than the exponent's (inf, nan, hexadecimal digits) make no number here.
    for (const char c : text) {
        if (!isNumberChar(c))
            return std::nullopt;
    }
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace pg::workbook
