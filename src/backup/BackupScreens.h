#pragma once

namespace pg::backup {

// Registers the backup screen (FrmBackup) with the main window's menu.
void registerScreens();

} // namespace pg::backup
