// The login window: name and password checked, tries counted, the first account offered.

#include "shell/frmSecurity.h"
#include "ui_frmSecurity.h"

#include "core/Clock.h"
#include "core/RegionalSettings.h"
#include "core/Timing.h"
#include "db/DbError.h"
#include "screens/DialogService.h"
#include "screens/KeyRules.h"
#include "screens/ScreenRoutines.h"
#include "shell/AppInfo.h"
#include "shell/FrmAkunPertama.h"
#include "shell/FrmRegional.h"
#include "shell/KoneksiAwal.h"

#include <QCloseEvent>
#include <QPointer>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace pg {

namespace {
const QString SystemLogin = u"System login"_s;
}

frmSecurity::frmSecurity(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmSecurity>())
{
    app::initResources();
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);

    ui->imgKunci->setPixmap(QPixmap(u":/icons/kunci-48.png"_s));
    ui->cmdLogin->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    ui->cmdTutup->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // The password shows a star for each character, as the password boxes of the setup screens do.
    const QString hijauTebal = u"QLineEdit { color: #007a00; font-weight: bold; lineedit-password-character: 42; }"_s;
    ui->txtNama->setStyleSheet(hijauTebal);
    ui->txtPassword->setStyleSheet(hijauTebal);
    ui->txtPassword->clear();
    ui->cmdLogin->setEnabled(false);
    ui->cmdAkun->hide();

    keys::upperCase(ui->txtNama);
    keys::upperCase(ui->txtPassword);
    keys::onEnterAlways(ui->txtNama, [this] { txtNama_Enter(); });
    keys::onEnter(ui->txtPassword, [this] { txtPassword_Enter(); });
    keys::onEscape(ui->txtNama, [this] { close(); });
    keys::onEscape(ui->txtPassword, [this] { close(); });
    connect(ui->cmdLogin, &QPushButton::clicked, this, &frmSecurity::cmdLogin_Click);
    connect(ui->cmdTutup, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->cmdAkun, &QPushButton::clicked, this, &frmSecurity::tawarkanAkunPertama);

    // A child, so that it can be found by its name like the window's controls.
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(u"Timer1"_s);
    m_timer1->setInterval(qMax(1, Timing::ms(500)));
    connect(m_timer1, &QTimer::timeout, this, &frmSecurity::PeriksaTanggal);
    m_timer1->start();
}

frmSecurity::~frmSecurity() = default;

void frmSecurity::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_sudahTampil)
        return;
    m_sudahTampil = true;

    // In the main window after a logout, on the screen at start-up.
    TengahForm(this);

    bool kosong = false;
    try {
        kosong = db::login::isEmpty();
    } catch (const db::DbError&) {
        // The name check reports a database that cannot be read.
    }
    ui->cmdAkun->setVisible(kosong);

    QTimer::singleShot(0, this, [this, kosong] {
        activateWindow();
        ui->txtNama->setFocus();
        if (kosong)
            tawarkanAkunPertama();
    });
}

void frmSecurity::closeEvent(QCloseEvent* event)
{
    m_timer1->stop();
    event->accept();
    // Closing the login window closes every window, after a successful login as well: the
    // main window is then built afresh.
    if (!isClosingAll())
        TutupSemua();
    if (!m_berhasil && !m_berakhir)
        emit ditutup();
}

void frmSecurity::txtNama_Enter()
{
    std::optional<db::User> user;
    try {
        Hourglass jam;
        user = db::login::find(ui->txtNama->text());
    } catch (const db::DbError&) {
        koneksiGagal();
        return;
    }
    if (user) {
        ui->txtNama->setEnabled(false);
        PilihFokus(ui->txtPassword);
        return;
    }
    ++m_salahNama;
    const QPointer<frmSecurity> self(this);
    Tampung1();
    if (!self || m_salahNama < 3)
        return;
    dialogs().message(this, u"Kesempatan Anda Sudah Habis.."_s, Icon::None, Buttons::Ok, QString());
    if (self)
        akhir(KodeKeluar::NamaSalah);
}

void frmSecurity::txtPassword_Enter()
{
    ui->cmdLogin->setEnabled(true);
    ui->cmdLogin->setFocus();
    cmdLogin_Click();
}

void frmSecurity::cmdLogin_Click()
{
    std::optional<db::User> user;
    try {
        Hourglass jam;
        user = db::login::check(ui->txtNama->text(), ui->txtPassword->text());
    } catch (const db::DbError&) {
        koneksiGagal();
        return;
    }
    if (!user) {
        ++m_salahPassword;
        const QPointer<frmSecurity> self(this);
        Tampung2();
        if (!self || m_salahPassword < 3)
            return;
        dialogs().message(this, u"Anda tidak berhak untuk mengakses system ini.."_s, Icon::Information, Buttons::Ok,
            u"Erorr password"_s);
        if (self)
            akhir(KodeKeluar::PasswordSalah);
        return;
    }
    m_berhasil = true;
    close();
    emit loggedIn(*user);
}

void frmSecurity::Tampung1()
{
    ui->txtNama->setFocus();
    const QPointer<frmSecurity> self(this);
    dialogs().message(this, u"User Name tidak terdaftar.."_s, Icon::Question, Buttons::Ok, SystemLogin);
    if (!self)
        return;
    ui->txtNama->home(false);
    ui->txtNama->end(true);
}

void frmSecurity::Tampung2()
{
    ui->txtPassword->setFocus();
    // The message repeats what was typed only as stars: a password is never shown.
    const QString tersamar(ui->txtPassword->text().size(), u'*');
    const QPointer<frmSecurity> self(this);
    dialogs().message(
        this, u"Password '"_s + tersamar + u"' tidak terdaftar.."_s, Icon::Question, Buttons::Ok, SystemLogin);
    if (!self)
        return;
    ui->txtPassword->selectAll();
    ui->txtPassword->setFocus();
}

void frmSecurity::PeriksaTanggal()
{
    // Not again while its own questions are open: the timer keeps firing under them.
    if (m_periksaTanggal || m_berakhir || m_berhasil)
        return;
    m_periksaTanggal = true;
    const QPointer<frmSecurity> self(this);
    for (;;) {
        const QDate today = Clock::today();
        if (RegionalSettings::current().shortDate(today) == today.toString(RegionalSettings::RequiredDateFormat))
            break;
        const Answer jawaban = dialogs().message(this,
            u"Ubah Format tanggal jadi dd-mm-yyyy di Control Panel, Regional Settings "_s + u'\n'
                + u"Customize.., Date, Short Date Style, karena program tidak dapat dijalankan!"_s,
            Icon::Critical, Buttons::OkCancel, u"Cek Tanggal"_s);
        if (!self)
            return;
        if (jawaban != Answer::Ok) {
            m_periksaTanggal = false;
            akhir(KodeKeluar::TanggalDitolak);
            return;
        }
        {
            // The program's own settings stand in for the host's control panel.
            FrmRegional regional(this);
            dialogs().exec(&regional);
        }
        if (!self)
            return;
        dialogs().message(this, u"Format Tanggal Sudah diganti..?"_s, Icon::None, Buttons::YesNo, u"Konfirmasi"_s);
        if (!self)
            return;
    }
    m_periksaTanggal = false;
}

void frmSecurity::tawarkanAkunPertama()
{
    bool kosong = false;
    try {
        kosong = db::login::isEmpty();
    } catch (const db::DbError&) {
        koneksiGagal();
        return;
    }
    if (!kosong) {
        ui->cmdAkun->hide();
        return;
    }
    const QPointer<frmSecurity> self(this);
    FrmAkunPertama akun(this);
    const bool dibuat = dialogs().exec(&akun) == QDialog::Accepted;
    if (!self || m_berakhir || m_berhasil || !isVisible())
        return;
    // Window managers do not always hand the focus back to the window under a modal one that
    // closed; without it the keys typed next would go nowhere.
    raise();
    activateWindow();
    if (!dibuat) {
        ui->txtNama->setFocus();
        return;
    }
    ui->cmdAkun->hide();
    // The name is known to exist now: straight on to the password.
    ui->txtNama->setText(akun.userName());
    ui->txtNama->setEnabled(false);
    PilihFokus(ui->txtPassword);
}

void frmSecurity::koneksiGagal()
{
    pesanKoneksiGagal(this);
}

void frmSecurity::akhir(KodeKeluar kode)
{
    m_berakhir = true;
    m_timer1->stop();
    emit akhiri(kode);
}

} // namespace pg
