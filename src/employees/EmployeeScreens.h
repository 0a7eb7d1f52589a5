// Registers the employee screen under the form name the main menu opens ("frmPegawai").

#pragma once

namespace pg::employees {

// Registers the employee screens under the form names the main menu opens ("frmPegawai").
void registerScreens();

} // namespace pg::employees
