// The BPJS and PPh 21 report screen (TampilBpjsPph21): a month's report and the year's statements.

#pragma once

#include "reports/ReportScreen.h"

#include <memory>

namespace Ui {
class TampilBpjsPph21;
}

namespace pg::reports {

// "Laporan BPJS dan PPh 21": what an office files. The month's contributions and PPh 21 of one
// office or all, shown as a report or, with "Export ke Excel" ticked, written to a workbook; and
// for a tax year the annual withholding statements (1721-A1) of one employee or all as PDF, one
// file for all or one file each, and the year's list as a workbook.
class TampilBpjsPph21 : public ReportScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TampilBpjsPph21)

public:
    explicit TampilBpjsPph21(QWidget* parent = nullptr);
    ~TampilBpjsPph21() override;

    // The text of the employee list that stands for every employee of the year.
    static inline const QString SemuaPegawai = QStringLiteral("SEMUA PEGAWAI");

private:
    void cmdTampilkan_Click();
    void Excel(const QString& kantor, const QString& periode, const QString& tahun);
    void cmdBuktiPotong_Click();
    void cmdDaftarTahunan_Click();
    void isiPegawai();

    std::unique_ptr<Ui::TampilBpjsPph21> m_ui;
};

} // namespace pg::reports
