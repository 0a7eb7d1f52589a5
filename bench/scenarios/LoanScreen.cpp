#include "Scenarios.h"
#include "SqliteStatement.h"
#include "Wait.h"

#include "loans/FrmPinjaman.h"

#include <QComboBox>
#include <QTreeWidget>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace pg::bench {

// The loan screen opened until its employee list holds every NIP and its list shows the day's
// loans: what a clerk waits for each time the window opens in a large company.
Scenario loanScreenOpen(int employees)
{
    auto screen = std::make_shared<std::unique_ptr<loans::FrmPinjaman>>();
    Scenario s;
    s.name = u"loan-screen-open"_s;
    s.size = employees;
    s.setup = company({.employees = employees});
    s.program = [screen, employees](Context&) {
        *screen = std::make_unique<loans::FrmPinjaman>(db::JenisPinjaman::Pinjaman);
        auto* nips = (*screen)->findChild<QComboBox*>(u"cmbNIP"_s);
        if (!nips || !waitUntil([nips, employees] { return nips->count() == employees; }))
            throw std::runtime_error("the employee list was not filled");
        showAndPaint(screen->get());
    };
    s.baseline = [employees](Context& context) {
        SqliteStatement select(context.raw, "SELECT NIP FROM Pegawai ORDER BY NIP");
        expectRows("Pegawai", bareRead(select), employees);
        SqliteStatement loans(context.raw,
            "SELECT Kode, NIP, Tgl_Pinjam, Periode, Tahun, Jml_Pinjaman, Tenor, Jml_Angsuran, Sisa_Pinjaman, "
            "Alasan_Pinjam FROM Pinjaman WHERE Tgl_Pinjam = ? ORDER BY Kode");
        loans.bindAll(CompanyOptions().today.toString(Qt::ISODate));
        bareRead(loans);
    };
    s.restore = [screen](Context&) { screen->reset(); };
    return s;
}

} // namespace pg::bench
