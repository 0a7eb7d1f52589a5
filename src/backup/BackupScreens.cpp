#include "backup/BackupScreens.h"

#include "backup/FrmBackup.h"
#include "screens/MainFrame.h"

using namespace Qt::StringLiterals;

namespace pg::backup {

void registerScreens()
{
    frame::registerScreen(u"FrmBackup"_s, [] { return new FrmBackup; });
}

} // namespace pg::backup
