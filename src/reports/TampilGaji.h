// The salary report screen (TampilGaji): a month's salaries as a report or a workbook.

#pragma once

#include "reports/ReportScreen.h"

#include <memory>

namespace Ui {
class TampilGaji;
}

namespace pg::reports {

// "Laporan Gaji Pegawai": the processed salaries of one month, of one office or all, shown as
// a report or, with "Export ke Excel" ticked, written to a new workbook that opens in the
// user's spreadsheet program.
class TampilGaji : public ReportScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TampilGaji)

public:
    explicit TampilGaji(QWidget* parent = nullptr);
    ~TampilGaji() override;

private:
    void cmdTampilkan_Click();
    // The salaries of the month to a new workbook in the documents folder, then opened.
    void Excel(const QString& kantor, const QString& periode, const QString& tahun);

    std::unique_ptr<Ui::TampilGaji> m_ui;
};

} // namespace pg::reports
