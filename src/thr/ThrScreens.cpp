// The THR screens registered under their form names.

#include "thr/ThrScreens.h"

#include "screens/MainFrame.h"
#include "thr/FrmPrintTHR.h"
#include "thr/FrmTHR.h"

using namespace Qt::StringLiterals;

namespace pg::thr {

void registerScreens()
{
    frame::registerScreen(u"FrmTHR"_s, [] { return new FrmTHR; });
    frame::registerScreen(u"FrmPrintTHR"_s, [] { return new FrmPrintTHR; });
}

} // namespace pg::thr
