// The login window (frmSecurity): three tries at name and password, the date format insisted on.

#pragma once

#include "db/Users.h"
#include "shell/KodeKeluar.h"

#include <QTimer>
#include <QWidget>

#include <memory>

namespace Ui {
class frmSecurity;
}

namespace pg {

// The login window. Three unknown user names or three wrong passwords end the program; while
// it is open it also insists that the short date format reads day-month-year with dashes.
// Closing it in any other way than a successful login closes every window.
class frmSecurity : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmSecurity)

public:
    explicit frmSecurity(QWidget* parent = nullptr);
    ~frmSecurity() override;

signals:
    // The password matched; the window and every other window have closed.
    void loggedIn(const pg::db::User& user);
    // The program must end (three strikes, or the date format refused).
    void akhiri(pg::KodeKeluar kode);
    // Closed without a login: "&Tutup", Escape, the frame, or every window closing.
    void ditutup();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void txtNama_Enter();
    void txtPassword_Enter();
    void cmdLogin_Click();
    void Tampung1();
    void Tampung2();
    void PeriksaTanggal();
    void tawarkanAkunPertama();
    void koneksiGagal();
    void akhir(KodeKeluar kode);

    std::unique_ptr<Ui::frmSecurity> ui;
    QTimer* m_timer1 = nullptr;
    int m_salahNama = 0;
    int m_salahPassword = 0;
    bool m_periksaTanggal = false;
    bool m_sudahTampil = false;
    bool m_berhasil = false;
    bool m_berakhir = false;
};

} // namespace pg
