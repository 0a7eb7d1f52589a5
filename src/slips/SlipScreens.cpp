// The password-locked slip screen registered under its form name.

#include "slips/SlipScreens.h"

#include "screens/MainFrame.h"
#include "slips/FrmSlipPassword.h"

using namespace Qt::StringLiterals;

namespace pg::slips {

void registerScreens()
{
    frame::registerScreen(u"FrmSlipPassword"_s, [] { return new FrmSlipPassword; });
}

} // namespace pg::slips
