// The organisation, user and setting screens registered under their form names.

#include "setup/SetupScreens.h"

#include "screens/MainFrame.h"
#include "setup/FrmKantor.h"
#include "setup/FrmPassword.h"
#include "setup/FrmSettingDatabase.h"
#include "setup/FrmSetup.h"
#include "setup/FrmTutupPeriode.h"
#include "setup/FrmUser.h"

using namespace Qt::StringLiterals;

namespace pg::setup {

void registerScreens()
{
    frame::registerScreen(u"FrmKantor"_s, [] { return new FrmKantor; });
    frame::registerScreen(u"FrmSetup"_s, [] { return new FrmSetup; });
    frame::registerScreen(u"FrmUser"_s, [] { return new FrmUser; });
    frame::registerScreen(u"FrmPassword"_s, [] { return new FrmPassword; });
    frame::registerScreen(u"FrmTutupPeriode"_s, [] { return new FrmTutupPeriode; });
    // A modal window, built by whoever runs it (the setup menu, the failed start-up).
    frame::registerScreen(u"FrmSettingDatabase"_s, [] { return new FrmSettingDatabase; });
}

} // namespace pg::setup
