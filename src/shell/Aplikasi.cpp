// Aplikasi: one running copy checked, the splash, login and main window in turn, the end told.

#include "shell/Aplikasi.h"

#include "core/AppPaths.h"
#include "screens/DialogService.h"
#include "screens/MainFrame.h"
#include "screens/ScreenRoutines.h"
#include "shell/CekAplikasi.h"
#include "shell/FrmUtama.h"
#include "shell/KoneksiAwal.h"
#include "shell/frmLoading.h"
#include "shell/frmSecurity.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace pg {

Aplikasi::Aplikasi(QObject* parent)
    : QObject(parent)
{
    // The window to bring forward when a second copy asks is the one the user used last,
    // which is no longer the active one once the user has clicked elsewhere.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
        if (window)
            m_jendelaAktif = window;
    });
}

Aplikasi::~Aplikasi() = default;

void Aplikasi::start()
{
    m_splash = new frmLoading;
    m_splash->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_splash, &frmLoading::selesai, this, &Aplikasi::showLogin);
    connect(m_splash, &frmLoading::gagal, this, [this] { end(KodeKeluar::KoneksiGagal); });
    m_splash->show();

    if (!cekAplikasi())
        return;

    if (const std::optional<QString> sebab = bukaKoneksiAwal(m_splash); sebab && !m_splash->koneksiGagal(*sebab))
        return;
    m_splash->mulai();
}

bool Aplikasi::cekAplikasi()
{
    m_cek = new CekAplikasi(AppPaths::dataDir(), this);
    if (m_cek->mulai()) {
        connect(m_cek, &CekAplikasi::dimintaTampil, this, &Aplikasi::tampilkanDiDepan);
        return true;
    }
    dialogs().message(m_splash, u"Sistem ini sedang di jalankan.."_s, Icon::None, Buttons::Ok, QString());
    m_cek->mintaTampil();
    end(KodeKeluar::SudahBerjalan);
    return false;
}

void Aplikasi::tampilkanDiDepan()
{
    QWindow* window = m_jendelaAktif;
    if (!window || !window->isVisible()) {
        QWidget* widget = QApplication::activeModalWidget();
        if (!widget)
            widget = m_login;
        if (!widget)
            widget = frame::mainWindow();
        if (!widget)
            widget = m_splash;
        window = widget ? widget->windowHandle() : nullptr;
    }
    if (!window)
        return;
    if (window->windowState() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->raise();
    window->requestActivate();
}

frmSecurity* Aplikasi::loginWindow() const
{
    return m_login;
}

void Aplikasi::showLogin()
{
    if (m_berakhir)
        return;
    if (m_login && m_login->isVisible()) {
        m_login->raise();
        m_login->activateWindow();
        return;
    }
    m_login = new frmSecurity;
    connect(m_login, &frmSecurity::loggedIn, this, &Aplikasi::onLoggedIn);
    connect(m_login, &frmSecurity::akhiri, this, &Aplikasi::end);
    // Closing the login window has closed every window: nothing is left to run.
    connect(m_login, &frmSecurity::ditutup, this, [this] { end(KodeKeluar::Selesai); });
    m_login->show();
}

void Aplikasi::onLoggedIn(const db::User& user)
{
    // The level is compared exactly; anything else leaves no window and so ends the program.
    if (user.level != db::LevelManager && user.level != db::LevelUser) {
        end(KodeKeluar::LevelDitolak);
        return;
    }
    openMainWindow(user);
}

FrmUtama* Aplikasi::openMainWindow(const std::optional<db::User>& user)
{
    auto* utama = new FrmUtama;
    connect(utama, &FrmUtama::keluar, this, [this] { end(KodeKeluar::Selesai); });
    connect(utama, &FrmUtama::logout, this, [this] { openMainWindow(std::nullopt); });
    connect(utama, &FrmUtama::loginDiminta, this, &Aplikasi::showLogin);
    if (user)
        utama->setLoggedIn(*user);
    else
        utama->setLoggedOut();
    // Without a window manager (a virtual display) nobody carries out the maximise, so the window
    // starts out covering the screen's free area anyway.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        utama->setGeometry(screen->availableGeometry());
    utama->showMaximized();
    return utama;
}

namespace {

// Why the program ends, for whoever started it; the boxes keep their fixed texts. A failed
// connection says its own reason, with the file's name, as it happens.
QString sebabAkhir(KodeKeluar kode)
{
    switch (kode) {
    case KodeKeluar::Selesai:
    case KodeKeluar::KoneksiGagal:
        return {};
    case KodeKeluar::NamaSalah:
        return u"Tiga kali user name tidak terdaftar; program berakhir."_s;
    case KodeKeluar::PasswordSalah:
        return u"Tiga kali password salah; program berakhir."_s;
    case KodeKeluar::LevelDitolak:
        return u"Level user bukan \"Menejer\" atau \"User\"; program berakhir."_s;
    case KodeKeluar::TanggalDitolak:
        return u"Format tanggal pendek bukan dd-mm-yyyy dan tidak diganti; program berakhir."_s;
    case KodeKeluar::SudahBerjalan:
        return u"Program sudah berjalan pada folder data %1."_s.arg(AppPaths::dataDir());
    }
    return {};
}

} // namespace

void Aplikasi::end(KodeKeluar kode)
{
    if (m_berakhir)
        return;
    m_berakhir = true;
    m_kode = kode;
    if (const QString sebab = sebabAkhir(kode); !sebab.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(sebab));
        std::fflush(stderr);
    }
    if (!isClosingAll())
        TutupSemua();
    emit finished(static_cast<int>(kode));
}

} // namespace pg
