// The texts that name the program and its owner, and the shell's resources made available.

#pragma once

#include <QString>

// The texts that name the program and its owner wherever they show: splash, main window,
// About box and status bar.
namespace pg::app {

inline const QString Perusahaan = QStringLiteral("PT. QLV");
// The splash and the About box show the same version text.
inline const QString TeksVersi = QStringLiteral("Versi 1.0.6");

// Makes the program's own icons available; they live in a static library, whose resources
// the linker would otherwise leave out. Safe to call more than once.
void initResources();

} // namespace pg::app
