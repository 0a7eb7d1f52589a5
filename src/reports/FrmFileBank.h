// The bank transfer file screen (FrmFileBank): a month's net pay in a bank's layout.

#pragma once

#include "reports/BankLayout.h"
#include "reports/ReportScreen.h"

#include <memory>

namespace Ui {
class FrmFileBank;
}

namespace pg::reports {

// "File Transfer Gaji ke Bank": the net pay of a month (one office or all) written as the bank's
// payroll upload in a chosen layout, to a file picked through the dialog service; the result
// (how many salaries, the total, the salaries left out) stays on the screen. The company's debit
// account, which the layouts' headers carry, is set here too.
class FrmFileBank : public ReportScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmFileBank)

public:
    explicit FrmFileBank(QWidget* parent = nullptr);
    ~FrmFileBank() override;

private:
    void cmdBuat_Click();
    void cmdSimpanDebet_Click();
    void showResult(const QString& text);

    std::unique_ptr<Ui::FrmFileBank> m_ui;
    QList<bankfile::Layout> m_layouts;
};

} // namespace pg::reports
