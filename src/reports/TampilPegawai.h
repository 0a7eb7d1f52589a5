// The employee report screen (TampilPegawai): employees by office and employment status.

#pragma once

#include "reports/ReportScreen.h"

#include <memory>

namespace Ui {
class TampilPegawai;
}

namespace pg::reports {

// "Laporan Data Pegawai": the employees of one office or of all, of one employment status or
// of all; those who have left in a layout of their own.
class TampilPegawai : public ReportScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TampilPegawai)

public:
    explicit TampilPegawai(QWidget* parent = nullptr);
    ~TampilPegawai() override;

    // The statuses offered, "SEMUA STATUS" first.
    static QStringList statuses();

private:
    void cmdTampilkan_Click();

    std::unique_ptr<Ui::TampilPegawai> m_ui;
};

} // namespace pg::reports
