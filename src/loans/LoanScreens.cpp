// The loan, vehicle-loan and cash-advance screens registered under their form names.

#include "loans/LoanScreens.h"

#include "loans/FrmKasbon.h"
#include "loans/FrmPinjaman.h"
#include "screens/MainFrame.h"

using namespace Qt::StringLiterals;

namespace pg::loans {

void registerScreens()
{
    frame::registerScreen(u"FrmPinjaman"_s, [] { return new FrmPinjaman(db::JenisPinjaman::Pinjaman); });
    frame::registerScreen(u"FrmKendaraan"_s, [] { return new FrmPinjaman(db::JenisPinjaman::Kendaraan); });
    frame::registerScreen(u"FrmKasbon"_s, [] { return new FrmKasbon; });
}

} // namespace pg::loans
