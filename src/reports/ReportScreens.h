// Registers the report screens with the main window's menu.

#pragma once

namespace pg::reports {

// Registers the report screens (TampilPegawai, TampilMutPegawai, TampilGaji, TampilTHR,
// TampilPinjaman, TampilKendaraan) with the main window's menu.
void registerScreens();

} // namespace pg::reports
