#include "setup/SetupScreens.h"

#include "setup/FrmKantor.h"
#include "setup/FrmPassword.h"
#include "setup/FrmSetup.h"
#include "setup/FrmUser.h"
#include "shell/AppShell.h"

using namespace Qt::StringLiterals;

namespace pg::setup {

void registerScreens()
{
    shell::registerScreen(u"FrmKantor"_s, [] { return new FrmKantor; });
    shell::registerScreen(u"FrmSetup"_s, [] { return new FrmSetup; });
    shell::registerScreen(u"FrmUser"_s, [] { return new FrmUser; });
    shell::registerScreen(u"FrmPassword"_s, [] { return new FrmPassword; });
}

} // namespace pg::setup
