// A number as a workbook's XML writes it, read from its bytes without the locale.

#pragma once

#include <optional>
#include <string_view>

namespace pg::workbook {

// A number as a workbook's XML writes it ("1500000", "-2.5", "1.5E-3", "1.5E+6"), read from
// its bytes without the locale machinery of QString::toDouble, which took a quarter of the time
// of reading a sheet. Blanks around are allowed; infinities and not-a-number are not numbers.
std::optional<double> xmlNumber(std::string_view text);

} // namespace pg::workbook
