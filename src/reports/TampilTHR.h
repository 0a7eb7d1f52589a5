// The THR report screen (TampilTHR): a month's holiday allowances, by office.

#pragma once

#include "reports/ReportScreen.h"

#include <memory>

namespace Ui {
class TampilTHR;
}

namespace pg::reports {

// "Laporan THR Pegawai": the holiday allowances of one month, of one office or all.
class TampilTHR : public ReportScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TampilTHR)

public:
    explicit TampilTHR(QWidget* parent = nullptr);
    ~TampilTHR() override;

private:
    void cmdTampilkan_Click();

    std::unique_ptr<Ui::TampilTHR> m_ui;
};

} // namespace pg::reports
