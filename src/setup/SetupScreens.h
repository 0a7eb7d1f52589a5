// Registers the organisation, user and database setting screens with the main window's menu.

#pragma once

namespace pg::setup {

// Registers the organisation and user screens (FrmKantor, FrmSetup, FrmUser, FrmPassword)
// and the database setting (FrmSettingDatabase) with the main window's menu.
void registerScreens();

} // namespace pg::setup
