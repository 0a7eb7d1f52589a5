// Registers the THR screens (FrmTHR, FrmPrintTHR) with the main window's menu.

#pragma once

namespace pg::thr {

// Registers the THR screens (FrmTHR, FrmPrintTHR) with the main window's menu.
void registerScreens();

} // namespace pg::thr
