// Registers the loan, vehicle-loan and cash-advance screens with the main window's menu.

#pragma once

namespace pg::loans {

// Registers the loan, vehicle-loan and cash-advance screens (FrmPinjaman, FrmKendaraan,
// FrmKasbon) with the main window's menu.
void registerScreens();

} // namespace pg::loans
