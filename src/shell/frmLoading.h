// The splash window (frmLoading): four timed steps, the second opening the database again.

#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

namespace Ui {
class frmLoading;
}

namespace pg {

// The splash window of the start-up: four timed steps, the second of which opens the database
// again, before the login window opens.
class frmLoading : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmLoading)

public:
    explicit frmLoading(QWidget* parent = nullptr);
    ~frmLoading() override;

    // Starts the steps (Timer1).
    void mulai();
    // The database could not be opened: the reason on standard error, the status text and the
    // message, which offers the database setting. A setting saved there is tried at once, and
    // true comes back when its database opened; otherwise no further step, and gagal().
    bool koneksiGagal(const QString& sebab);

signals:
    // The last step is done and the splash has closed: the login window is next.
    void selesai();
    // The database could not be opened and the user has seen the message.
    void gagal();
    // lblStatus shows a new step text.
    void statusBerubah(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Timer4_Timer();
    void setStatus(const QString& text);

    std::unique_ptr<Ui::frmLoading> ui;
    // Children, so that they can be found by their names like the window's controls.
    QTimer* m_timer1 = nullptr;
    QTimer* m_timer2 = nullptr;
    QTimer* m_timer3 = nullptr;
    QTimer* m_timer4 = nullptr;
};

} // namespace pg
