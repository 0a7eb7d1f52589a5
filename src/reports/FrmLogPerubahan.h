// The change log screen (FrmLogPerubahan): the audit trail's entries shown as a report.

#pragma once

#include "reports/ReportScreen.h"

#include <memory>

namespace Ui {
class FrmLogPerubahan;
}

namespace pg::reports {

// "Log Perubahan": the audit trail's entries of some days, of a user, an employee and an action,
// with the values before and after each change, shown in the report preview, from where they are
// printed or saved.
class FrmLogPerubahan : public ReportScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmLogPerubahan)

public:
    explicit FrmLogPerubahan(QWidget* parent = nullptr);
    ~FrmLogPerubahan() override;

private:
    void cmdTampilkan_Click();

    std::unique_ptr<Ui::FrmLogPerubahan> m_ui;
};

} // namespace pg::reports
