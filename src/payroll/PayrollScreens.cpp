// The payroll screens registered under their form names.

#include "payroll/PayrollScreens.h"

#include "payroll/FrmGaji.h"
#include "payroll/FrmGajiMasal.h"
#include "payroll/FrmLembur.h"
#include "payroll/FrmPajakAwal.h"
#include "payroll/FrmPrint.h"
#include "screens/MainFrame.h"

using namespace Qt::StringLiterals;

namespace pg::payroll {

void registerScreens()
{
    // Each factory makes a new screen object every time it is called. The names are the form names
    // the main menu opens.
    frame::registerScreen(u"FrmGaji"_s, [] { return new FrmGaji; });
    frame::registerScreen(u"FrmPrint"_s, [] { return new FrmPrint; });
    frame::registerScreen(u"FrmGajiMasal"_s, [] { return new FrmGajiMasal; });
    frame::registerScreen(u"FrmPajakAwal"_s, [] { return new FrmPajakAwal; });
    frame::registerScreen(u"FrmLembur"_s, [] { return new FrmLembur; });
}

} // namespace pg::payroll
