// The report screens registered under their form names.

#include "reports/ReportScreens.h"

#include "reports/FrmCoretax.h"
#include "reports/FrmFileBank.h"
#include "reports/FrmKartuGaji.h"
#include "reports/FrmLogPerubahan.h"
#include "reports/TampilBpjsPph21.h"
#include "reports/TampilGaji.h"
#include "reports/TampilMutPegawai.h"
#include "reports/TampilPegawai.h"
#include "reports/TampilPinjaman.h"
#include "reports/TampilTHR.h"
#include "screens/EmployeeScreen.h"

using namespace Qt::StringLiterals;

namespace pg::reports {

// Each form name is tied to a factory that builds a new screen every time it is called.
void registerScreens()
{
    frame::registerScreen(u"TampilPegawai"_s, [] { return new TampilPegawai; });
    frame::registerScreen(u"TampilMutPegawai"_s, [] { return new TampilMutPegawai; });
    frame::registerScreen(u"TampilGaji"_s, [] { return new TampilGaji; });
    frame::registerScreen(u"TampilTHR"_s, [] { return new TampilTHR; });
    frame::registerScreen(u"TampilBpjsPph21"_s, [] { return new TampilBpjsPph21; });
    frame::registerScreen(u"FrmCoretax"_s, [] { return new FrmCoretax; });
    // The same class serves both the Pinjaman and the Kendaraan screens; only the JenisPinjaman
    // passed in tells them apart.
    frame::registerScreen(u"TampilPinjaman"_s, [] { return new TampilPinjaman(db::JenisPinjaman::Pinjaman); });
    frame::registerScreen(u"FrmLogPerubahan"_s, [] { return new FrmLogPerubahan; });
    // Besides its factory, FrmKartuGaji gets a callback that receives the open screen and an NIP.
    frame::registerEmployeeScreen(
        u"FrmKartuGaji"_s, [] { return new FrmKartuGaji; },
        [](QWidget* screen, const QString& nip) {
            // The cast guards the call, so a screen that is not FrmKartuGaji is left alone.
            if (auto* kartu = qobject_cast<FrmKartuGaji*>(screen))
                kartu->tampilkanPegawai(nip);
        });
    frame::registerScreen(u"FrmFileBank"_s, [] { return new FrmFileBank; });
    frame::registerScreen(u"TampilKendaraan"_s, [] { return new TampilPinjaman(db::JenisPinjaman::Kendaraan); });
}

} // namespace pg::reports
