#pragma once

namespace pg::thr {

// Registers the THR screen (FrmTHR) with the main window's menu.
void registerScreens();

} // namespace pg::thr
