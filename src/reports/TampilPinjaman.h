// The loan report screens (TampilPinjaman, TampilKendaraan): loans, advances and instalments.

#pragma once

#include "db/Loans.h"
#include "reports/ReportScreen.h"

#include <memory>

namespace Ui {
class TampilPinjaman;
}

namespace pg::reports {

// The twin loan report screens: "Laporan Pinjaman / Kasbon" (TampilPinjaman: loans, advances
// and loan instalments) and "Laporan Pinjaman Kendaraan" (TampilKendaraan: vehicle loans and
// their instalments), by office and by month and year or all of them.
class TampilPinjaman : public ReportScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TampilPinjaman)

public:
    explicit TampilPinjaman(db::JenisPinjaman jenis = db::JenisPinjaman::Pinjaman, QWidget* parent = nullptr);
    ~TampilPinjaman() override;

private:
    void cmdTampilkan_Click();

    std::unique_ptr<Ui::TampilPinjaman> m_ui;
    db::JenisPinjaman m_jenis;
};

} // namespace pg::reports
