// The employee setup hub (FrmSetup): departments, grades, positions and the statutory setting.

#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class FrmSetup;
}

namespace pg::setup {

// The hub of the employee setup: opens the department, grade and position screens and the setting
// of the statutory deductions, each modal over the main window.
class FrmSetup : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmSetup)

public:
    explicit FrmSetup(QWidget* parent = nullptr);
    ~FrmSetup() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void openModal(const std::function<QWidget*(QWidget* owner)>& create);

    std::unique_ptr<Ui::FrmSetup> m_ui;
    bool m_shown = false;
};

// Shows a screen modally over its owner and returns when it has closed; the screen deletes
// itself on close.
void showModal(QWidget* screen);

} // namespace pg::setup
