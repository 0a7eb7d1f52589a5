#pragma once

#include <QString>

namespace pg {

// The amount in Indonesian words followed by the unit: terbilang("2500000", "rupiah") is
// "dua juta lima ratus ribu rupiah". A text with anything but digits shows
// "Harus karakter angka!" through the dialog service and gives an empty text; more than
// fifteen digits give "(maksimal 15 digit)".
QString terbilang(const QString& amount, const QString& unit);

} // namespace pg
