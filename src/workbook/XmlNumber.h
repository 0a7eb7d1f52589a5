#pragma once

#include <QStringView>

#include <optional>

namespace pg::workbook {

// A number as a workbook's XML writes it ("1500000", "-2.5", "1.5E-3"), read without the
// locale machinery of QString::toDouble, which took a quarter of the time of reading a sheet.
// Blanks around are allowed; infinities and not-a-number are not numbers.
std::optional<double> xmlNumber(QStringView text);

} // namespace pg::workbook
