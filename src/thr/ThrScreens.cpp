#include "thr/ThrScreens.h"

#include "screens/MainFrame.h"
#include "thr/FrmTHR.h"

using namespace Qt::StringLiterals;

namespace pg::thr {

void registerScreens()
{
    frame::registerScreen(u"FrmTHR"_s, [] { return new FrmTHR; });
}

} // namespace pg::thr
