// The employee screen registered under its form name.

#include "employees/EmployeeScreens.h"

#include "employees/frmPegawai.h"
#include "screens/MainFrame.h"

using namespace Qt::StringLiterals;

namespace pg::employees {

void registerScreens()
{
    frame::registerScreen(u"frmPegawai"_s, [] { return new frmPegawai; });
}

} // namespace pg::employees
