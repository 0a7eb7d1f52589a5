#include "payroll/PayrollScreens.h"

#include "payroll/FrmGaji.h"
#include "screens/MainFrame.h"

using namespace Qt::StringLiterals;

namespace pg::payroll {

void registerScreens()
{
    frame::registerScreen(u"FrmGaji"_s, [] { return new FrmGaji; });
}

} // namespace pg::payroll
