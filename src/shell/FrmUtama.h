// The main window (FrmUtama): the frame every screen opens in, its menu and status bar.

#pragma once

#include "db/Users.h"
#include "screens/MainFrame.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <memory>

class QAction;
class QMdiArea;

namespace Ui {
class FrmUtama;
}

namespace pg {

// The main window: the frame every screen opens in, with the menu that opens them and the
// status bar that tells where the user is. It is built afresh at every login and logout, and
// only the program itself may close it (Exit, logout, or every window closing).
class FrmUtama : public QMainWindow, public frame::MainFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmUtama)

public:
    explicit FrmUtama(QWidget* parent = nullptr);
    ~FrmUtama() override;

    // The open main window, or nullptr.
    static FrmUtama* current();

    QWidget* window() override { return this; }
    QMdiArea* mdiArea() const override;
    // Status-bar panels 1..7.
    void setPanel(int panel, const QString& text) override;
    QString panel(int panel) const override;
    QString userName() const override { return m_userName; }
    void endSession() override;

    // After a login: the four entries of the level, "Logout", the user in panel 7.
    void setLoggedIn(const db::User& user);
    // After a logout: everything that needs a user disabled, "Login", panel 7 empty.
    void setLoggedOut();

signals:
    // Exit was confirmed and the window has closed with every other window.
    void keluar();
    // A logout was confirmed; every window, this one too, has closed.
    void logout();
    // "Login" was chosen while logged out.
    void loginDiminta();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void hubungkanMenu();
    void buatPanel();
    void perbaruiPanel();
    // Tells the clerk the link to the server was lost and what became of the work.
    void katakanKoneksiPutus();

    // Opens the screen registered under the form name, with the hourglass where asked.
    QWidget* buka(const QString& formName, bool hourglass);
    void bukaPegawai();
    // The three entries that first ask whether to work in bulk.
    void bukaDenganPertanyaan(
        const QString& pertanyaan, const QString& layarTidak, const QString& layarYa, const QString& panel2);
    void mnuLog_Click();
    void mnuexit_Click();
    // The program's own close (Exit, logout); false when a screen refused to close.
    bool tutupSendiri();
    void mnuTentang_Click();

    std::unique_ptr<Ui::FrmUtama> ui;
    std::array<QLabel*, 7> m_panels{};
    QTimer m_jam;
    // A lost link is waiting to be said.
    bool m_koneksiPutus = false;
    QString m_userName;

    static QPointer<FrmUtama> s_current;
};

} // namespace pg
