// The progress window the import screens show before they start: a fixed pause.

#pragma once

#include <QDialog>
#include <QTimer>

#include <memory>

namespace Ui {
class FrmXP;
}

namespace pg {

// The progress window the import screens show before they start: a fixed pause of about a
// second with a bar counting to 99, not tied to the work itself.
class FrmXP : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmXP)

public:
    explicit FrmXP(QWidget* parent = nullptr);
    ~FrmXP() override;

public slots:
    // Only the window itself closes, when the bar is full.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Timer1_Timer();

    std::unique_ptr<Ui::FrmXP> ui;
    QTimer m_timer1;
    bool m_selesai = false;
};

// Shows FrmXP modally over the owner and returns when it has closed itself.
void showProgressWindow(QWidget* owner);

} // namespace pg
