// The backup and restore screens registered under their form names.

#include "backup/BackupScreens.h"

#include "backup/FrmBackup.h"
#include "backup/FrmRestore.h"
#include "screens/MainFrame.h"

using namespace Qt::StringLiterals;

namespace pg::backup {

void registerScreens()
{
    frame::registerScreen(u"FrmBackup"_s, [] { return new FrmBackup; });
    frame::registerScreen(u"FrmRestore"_s, [] { return new FrmRestore; });
}

} // namespace pg::backup
