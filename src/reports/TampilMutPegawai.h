// The transfer report screen (TampilMutPegawai): employees with a transfer history, by office.

#pragma once

#include "reports/ReportScreen.h"

#include <memory>

namespace Ui {
class TampilMutPegawai;
}

namespace pg::reports {

// "Laporan Data Mutasi Pegawai": the employees with a transfer history, of one office or all.
class TampilMutPegawai : public ReportScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TampilMutPegawai)

public:
    explicit TampilMutPegawai(QWidget* parent = nullptr);
    ~TampilMutPegawai() override;

private:
    void cmdTampilkan_Click();

    std::unique_ptr<Ui::TampilMutPegawai> m_ui;
};

} // namespace pg::reports
