// The program's run from start to end: splash, login, main window, logout, and its exit status.

#pragma once

#include "db/Users.h"
#include "shell/KodeKeluar.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <optional>

namespace pg {

class CekAplikasi;
class FrmUtama;
class frmLoading;
class frmSecurity;

// Runs the program from start to end: splash, login, main window, logout and login again.
// It decides when the program ends and with which status, and says so through finished();
// main() turns that into the exit of the event loop, tests only watch it.
class Aplikasi : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Aplikasi)

public:
    explicit Aplikasi(QObject* parent = nullptr);
    ~Aplikasi() override;

    // Main: the splash, the single-copy check and the database, then the timed steps that
    // lead to the login window.
    void start();
    // The login window; an open one comes to the front.
    void showLogin();
    // A main window built afresh: logged in with the user's level, or logged out.
    FrmUtama* openMainWindow(const std::optional<db::User>& user);

    // Closes every window and ends the program with the status; later calls change nothing.
    void end(KodeKeluar kode);
    bool hasEnded() const { return m_berakhir; }
    KodeKeluar exitCode() const { return m_kode; }

    frmSecurity* loginWindow() const;

signals:
    // The program is to end with this status.
    void finished(int exitCode);

private:
    bool cekAplikasi();
    void onLoggedIn(const db::User& user);
    void tampilkanDiDepan();

    QPointer<frmLoading> m_splash;
    QPointer<frmSecurity> m_login;
    CekAplikasi* m_cek = nullptr;
    QPointer<QWindow> m_jendelaAktif;
    bool m_berakhir = false;
    KodeKeluar m_kode = KodeKeluar::Selesai;
};

} // namespace pg
