// An amount in Indonesian words ("dua juta lima ratus ribu rupiah").

#pragma once

#include <QString>

#include <optional>

namespace pg {

// The amount in Indonesian words followed by the unit: terbilang("2500000", "rupiah") is
// "dua juta lima ratus ribu rupiah". The amount is plain decimal digits; more than fifteen give
// "(maksimal 15 digit)" and an empty amount the empty text. A text with anything but digits (a
// sign, a blank, a separator) is refused: none, and the caller says "Harus karakter angka!".
std::optional<QString> terbilang(const QString& amount, const QString& unit);

// The refusal the callers show, with its icon (critical) and title.
inline const QString HarusKarakterAngka = QStringLiteral("Harus karakter angka!");
inline const QString KarakterTidakValid = QStringLiteral("Karakter Tidak Valid");

} // namespace pg
