#pragma once

#include <QString>

// The texts that name the program and its owner wherever they show: splash, main window,
// About box and status bar.
namespace pg::app {

inline const QString Perusahaan = QStringLiteral("PT. QLV");
// The splash and the About box show the same version text.
inline const QString TeksVersi = QStringLiteral("Versi 1.0.6");

} // namespace pg::app
