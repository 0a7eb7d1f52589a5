// Registers the screen of the password-locked slips (FrmSlipPassword) with the main window's menu.

#pragma once

namespace pg::slips {

// Registers the screen of the password-locked slips (FrmSlipPassword) with the main window's menu.
void registerScreens();

} // namespace pg::slips
