// The Coretax and BPJS summary screen (FrmCoretax): BPMP, BPA1 and BPJS files of a month or year.

#pragma once

#include "reports/ReportScreen.h"

class QComboBox;
class QPushButton;
class QLabel;

namespace pg::reports {

// "File Coretax dan Rekap BPJS": the PPh 21 withholding slips as Coretax imports them, the BPMP
// of a month and the BPA1 of a year, of one office or all, written as XML where the clerk
// chooses; and the month's BPJS contributions per programme and per employee, shown as a report
// (printed or saved as PDF from the preview) or saved as a workbook. A file is made only when
// nothing is missing: otherwise the box names every employee and office still to be completed.
class FrmCoretax : public ReportScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmCoretax)

public:
    explicit FrmCoretax(QWidget* parent = nullptr);
    ~FrmCoretax() override = default;

private:
    void cmdBpmp_Click();
    void cmdBpa1_Click();
    void cmdBpjs_Click();
    void cmdBpjsExcel_Click();
    std::optional<QString> kantor() const;
    QString askFile(const QString& title, const QString& name, const QString& filter, const QString& suffix);

    QComboBox* m_cmbKantor = nullptr;
    QComboBox* m_cmbPeriode = nullptr;
    QComboBox* m_cmbTahun = nullptr;
    QComboBox* m_cmbTahunPajak = nullptr;
    QPushButton* m_cmdBpmp = nullptr;
    QPushButton* m_cmdBpa1 = nullptr;
    QPushButton* m_cmdBpjs = nullptr;
    QPushButton* m_cmdBpjsExcel = nullptr;
    QPushButton* m_cmdTutup = nullptr;
};

} // namespace pg::reports
