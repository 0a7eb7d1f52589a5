// Registers the backup and restore screens (FrmBackup, FrmRestore) with the main window's menu.

#pragma once

namespace pg::backup {

// Registers the backup and restore screens (FrmBackup, FrmRestore) with the main window's menu.
void registerScreens();

} // namespace pg::backup
