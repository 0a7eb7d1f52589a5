// The main window: menu wired to screens by form name, status panels, lock keys, logout, exit.

#include "shell/FrmUtama.h"
#include "ui_FrmUtama.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Platform.h"
#include "db/Audit.h"
#include "db/Database.h"
#include "db/EngineLink.h"
#include "db/ServerConnection.h"
#include "screens/DialogService.h"
#include "screens/MainFrame.h"
#include "screens/ScreenRoutines.h"
#include "shell/AppInfo.h"
#include "shell/FrmRegional.h"
#include "shell/FrmTentang.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace pg {

QPointer<FrmUtama> FrmUtama::s_current;

namespace {

const QString InformasiSystem = u"Informasi System"_s;

struct LockKeys
{
    bool caps = false;
    bool num = false;
};

// The lock keys' state as the X server's keyboard indicators show it. Qt has no portable way
// to ask, so on X11 the Xlib that Qt's platform plugin has already loaded is asked directly;
// elsewhere (offscreen, Wayland) the state is unknown and the panels stay as they are.
std::optional<LockKeys> bacaLockKeys()
{
#if defined(Q_OS_UNIX) && QT_CONFIG(xcb)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    using GetIndicatorState = int (*)(Display*, unsigned int, unsigned int*);
    static const auto getIndicatorState
        = reinterpret_cast<GetIndicatorState>(platform::loadedSymbol("libX11.so.6", "XkbGetIndicatorState"));
    if (!getIndicatorState)
        return std::nullopt;
    constexpr unsigned int XkbUseCoreKbd = 0x0100;
    unsigned int state = 0;
    if (getIndicatorState(display, XkbUseCoreKbd, &state) != 0)
        return std::nullopt;
    // Indicators 0 and 1 are Caps Lock and Num Lock in the standard keymaps.
    return LockKeys{(state & 1u) != 0, (state & 2u) != 0};
#else
    return std::nullopt;
#endif
}

// Where the program works, for the status bar: the database file, or the server's database and
// the user it logs in as.
QString tempatDatabase()
{
    const db::ConnectionSettings& chosen = db::chosenDatabase();
    if (!chosen.isServer())
        return u"File database: "_s + QFileInfo(AppPaths::databaseFile()).absoluteFilePath();
    QString text = u"Server database: %1, database %2"_s.arg(db::server::serverName(chosen), chosen.database);
    if (!chosen.user.isEmpty())
        text += u", user "_s + chosen.user;
    return text;
}

// A status-bar panel whose text may be longer than the bar has room for (a deep folder): it asks
// for the whole text but takes less, shortened in the middle, so that it never widens the main
// window past the screen. The whole text is its tool tip.
class PanelRingkas : public QLabel
{
public:
    PanelRingkas(const QString& text, QWidget* parent)
        : QLabel(text, parent)
        , m_text(text)
    {
        setToolTip(text);
    }

    QSize sizeHint() const override
    {
        const QMargins margins = contentsMargins();
        return {fontMetrics().horizontalAdvance(m_text) + 2 * frameWidth() + margins.left() + margins.right(),
            QLabel::sizeHint().height()};
    }
    QSize minimumSizeHint() const override
    {
        return {fontMetrics().averageCharWidth() * 12, QLabel::minimumSizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        setText(fontMetrics().elidedText(m_text, Qt::ElideMiddle, contentsRect().width()));
    }

private:
    QString m_text;
};

} // namespace

FrmUtama::FrmUtama(QWidget* parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::FrmUtama>())
{
    app::initResources();
    ui->setupUi(this);
    setWindowTitle(app::Perusahaan);
    setAttribute(Qt::WA_DeleteOnClose);
    ui->mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ui->mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    buatPanel();
    hubungkanMenu();

    // The newest main window is the one the screens talk to; the one it replaces is closing.
    s_current = this;
    frame::MainFrame::install(this);

    setPanel(1, u"Sistem Informasi Penggajian Pegawai - "_s + app::Perusahaan);
    perbaruiPanel();
    m_jam.setInterval(1000);
    connect(&m_jam, &QTimer::timeout, this, &FrmUtama::perbaruiPanel);
    m_jam.start();

    // A lost link to the server is said once per loss, after the statement that met it has
    // unwound and the screen has said what it could not do.
    db::engine::watchLinkLost([this] {
        if (m_koneksiPutus)
            return;
        m_koneksiPutus = true;
        QTimer::singleShot(0, this, &FrmUtama::katakanKoneksiPutus);
    });
}

void FrmUtama::katakanKoneksiPutus()
{
    m_koneksiPutus = false;
    const db::ConnectionSettings& server = db::chosenDatabase();
    dialogs().message(this,
        u"Hubungan ke server database %1 terputus (server dijalankan ulang, atau jaringan atau VPN putus).\n\n"
        u"Pekerjaan yang sedang berjalan dibatalkan seluruhnya; tidak ada yang tersimpan setengah. "
        u"Ulangi pekerjaan itu: program menghubungkan kembali ke server dengan sendirinya."_s.arg(
            server.isServer() ? db::server::serverName(server) : QString()),
        Icon::Warning, Buttons::Ok, u"Koneksi Terputus"_s);
}

FrmUtama::~FrmUtama()
{
    if (s_current == this) {
        s_current = nullptr;
        db::engine::watchLinkLost({});
    }
    if (frame::MainFrame::current() == this)
        frame::MainFrame::install(nullptr);
}

FrmUtama* FrmUtama::current()
{
    return s_current.data();
}

QMdiArea* FrmUtama::mdiArea() const
{
    return ui->mdiArea;
}

void FrmUtama::buatPanel()
{
    // Beside the numbered panels, which the screens write: the database this session works on.
    // Permanent panels stay right of panel 1 in the order they are added.
    auto* database = new PanelRingkas(tempatDatabase(), ui->StatusBar1);
    database->setObjectName(u"PanelDatabase"_s);
    database->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    database->setContentsMargins(4, 0, 4, 0);
    ui->StatusBar1->addPermanentWidget(database);

    // Minimum widths hold the longest text each panel shows; panel 1 takes what is left.
    const std::array<int, 7> widths{0, 170, 44, 44, 90, 70, 100};
    for (int i = 0; i < 7; ++i) {
        auto* label = new QLabel(ui->StatusBar1);
        label->setObjectName(u"Panel"_s + QString::number(i + 1));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setContentsMargins(4, 0, 4, 0);
        if (i == 0) {
            ui->StatusBar1->addWidget(label, 1);
        } else {
            label->setMinimumWidth(widths[i]);
            if (i == 2 || i == 3)
                label->setAlignment(Qt::AlignCenter);
            ui->StatusBar1->addPermanentWidget(label);
        }
        m_panels[i] = label;
    }
    m_panels[2]->setText(u"CAPS"_s);
    m_panels[3]->setText(u"NUM"_s);
}

void FrmUtama::perbaruiPanel()
{
    const QDateTime now = Clock::now();
    m_panels[4]->setText(Format::tanggal(now.date()));
    m_panels[5]->setText(now.time().toString(u"HH:mm"_s));
    if (const auto keys = bacaLockKeys()) {
        m_panels[2]->setEnabled(keys->caps);
        m_panels[3]->setEnabled(keys->num);
    }
}

void FrmUtama::setPanel(int panel, const QString& text)
{
    if (panel >= 1 && panel <= 7)
        m_panels[panel - 1]->setText(text);
}

QString FrmUtama::panel(int panel) const
{
    return panel >= 1 && panel <= 7 ? m_panels[panel - 1]->text() : QString();
}

void FrmUtama::hubungkanMenu()
{
    const auto layar = [this](QAction* action, const QString& formName, bool hourglass) {
        connect(action, &QAction::triggered, this, [this, formName, hourglass] { buka(formName, hourglass); });
    };
    layar(ui->mnuPinjaman, u"FrmPinjaman"_s, false);
    layar(ui->mnuKendaraan, u"FrmKendaraan"_s, false);
    layar(ui->mnuImportGaji, u"FrmImportGaji"_s, false);
    layar(ui->mnuImportRekening, u"FrmImportRekening"_s, false);
    layar(ui->mnuPrintSlip, u"FrmPrint"_s, false);
    layar(ui->mnuPrintTHR, u"FrmPrintTHR"_s, false);
    layar(ui->mnuSlipPassword, u"FrmSlipPassword"_s, false);
    layar(ui->mnuBackup, u"FrmBackup"_s, false);
    layar(ui->mnuRestore, u"FrmRestore"_s, false);
    layar(ui->mnuKantor, u"FrmKantor"_s, false);
    layar(ui->mnuPegawaiSetup, u"FrmSetup"_s, true);
    layar(ui->mnuUser, u"FrmUser"_s, true);
    layar(ui->mnuPassword, u"FrmPassword"_s, true);
    layar(ui->mnuTutupPeriode, u"FrmTutupPeriode"_s, true);
    layar(ui->mnuLapPegawai, u"TampilPegawai"_s, true);
    layar(ui->mnuLapMutPegawai, u"TampilMutPegawai"_s, true);
    layar(ui->mnuLapPinjaman, u"TampilPinjaman"_s, false);
    layar(ui->mnuLapKendaraan, u"TampilKendaraan"_s, false);
    layar(ui->mnuSlipGajiPeg, u"TampilGaji"_s, true);
    layar(ui->mnuSlipTHRPeg, u"TampilTHR"_s, true);
    layar(ui->mnuLapBpjsPph21, u"TampilBpjsPph21"_s, true);
    layar(ui->mnuLapCoretax, u"FrmCoretax"_s, true);
    layar(ui->mnuFileBank, u"FrmFileBank"_s, true);
    layar(ui->mnuLogPerubahan, u"FrmLogPerubahan"_s, true);

    connect(ui->mnuPegawai, &QAction::triggered, this, &FrmUtama::bukaPegawai);
    connect(ui->mnuSlip, &QAction::triggered, this, [this] {
        bukaDenganPertanyaan(u"Apakah anda akan memproses gaji masal ?"_s, u"FrmGaji"_s, u"FrmGajiMasal"_s,
            u"Entry Slip Gaji Pegawai.."_s);
    });
    connect(ui->mnuTHR, &QAction::triggered, this, [this] {
        bukaDenganPertanyaan(
            u"Apakah anda akan memproses THR masal ?"_s, u"FrmTHR"_s, u"FrmImportTHR"_s, u"Entry Slip THR Pegawai.."_s);
    });
    connect(ui->mnuKasbon, &QAction::triggered, this, [this] {
        bukaDenganPertanyaan(u"Apakah anda akan memproses Kasbon masal ?"_s, u"FrmKasbon"_s, u"FrmImportKasbon"_s,
            u"Entry Kasbon Pegawai.."_s);
    });
    connect(ui->mnuLembur, &QAction::triggered, this, [this] {
        bukaDenganPertanyaan(u"Apakah anda akan mengimport Lembur dari file excel ?"_s, u"FrmLembur"_s,
            u"FrmImportLembur"_s, u"Entry Lembur Pegawai.."_s);
    });
    connect(ui->mnuexit, &QAction::triggered, this, &FrmUtama::mnuexit_Click);
    connect(ui->mnuLog, &QAction::triggered, this, &FrmUtama::mnuLog_Click);
    connect(ui->mnuTentang, &QAction::triggered, this, &FrmUtama::mnuTentang_Click);
    // The company settings (the THR rule) are changed here; the regional ones share the window.
    connect(ui->mnuRegional, &QAction::triggered, this, [this] {
        FrmRegional regional(this);
        dialogs().exec(&regional);
    });
    // A modal window of its own, as it also opens before any main window (KoneksiAwal).
    connect(ui->mnuSettingDatabase, &QAction::triggered, this, [this] {
        const std::unique_ptr<QWidget> screen(frame::createScreen(u"FrmSettingDatabase"_s));
        if (auto* dialog = qobject_cast<QDialog*>(screen.get())) {
            dialog->setParent(this, dialog->windowFlags());
            dialogs().exec(dialog);
        }
    });
}

QWidget* FrmUtama::buka(const QString& formName, bool hourglass)
{
    if (!frame::hasScreen(formName))
        return nullptr;
    std::optional<Hourglass> jam;
    if (hourglass)
        jam.emplace();
    return frame::openScreen(formName);
}

void FrmUtama::bukaPegawai()
{
    const QString formName = u"frmPegawai"_s;
    if (!frame::hasScreen(formName))
        return;
    setPanel(1, u"Load.."_s);
    if (buka(formName, true))
        frame::setStatus(u"Ready.."_s, u"Entry Pegawai"_s);
}

void FrmUtama::bukaDenganPertanyaan(
    const QString& pertanyaan, const QString& layarTidak, const QString& layarYa, const QString& panel2)
{
    // Nothing to choose between until at least one of the two screens exists.
    if (!frame::hasScreen(layarTidak) && !frame::hasScreen(layarYa))
        return;
    const QString sebelumnya = panel(1);
    setPanel(1, u"Load.."_s);
    const Answer jawaban = dialogs().message(this, pertanyaan, Icon::Question, Buttons::YesNo, InformasiSystem);
    if (buka(jawaban == Answer::Yes ? layarYa : layarTidak, true))
        frame::setStatus(u"Ready.."_s, panel2);
    else
        setPanel(1, sebelumnya);
}

void FrmUtama::setLoggedIn(const db::User& user)
{
    const bool menejer = user.level == db::LevelManager;
    // The accounts decide where the pay goes, as the employee data does.
    for (QAction* entry : {ui->mnuPegawai, ui->mnuImportRekening, ui->mnuKantor, ui->mnuPegawaiSetup, ui->mnuUser,
             ui->mnuTutupPeriode, ui->mnuRegional, ui->mnuSettingDatabase, ui->mnuRestore, ui->mnuLogPerubahan})
        entry->setEnabled(menejer);
    ui->mnuLog->setText(u"Logout"_s);
    m_userName = user.userName;
    // Every change from now on is recorded in the trail under this user, on this machine.
    db::audit::setActor({user.userName, {}, {}});
    setPanel(7, user.userName);
}

void FrmUtama::setLoggedOut()
{
    // mnuKendaraan too: its screen records employees' loans and must not open without a login.
    for (QAction* entry : {ui->mnuPegawai, ui->mnuPinjaman, ui->mnuKasbon, ui->mnuKendaraan, ui->mnuLembur,
             ui->mnuImportGaji, ui->mnuImportRekening, ui->mnuSlip, ui->mnuTHR, ui->mnuPrintSlip, ui->mnuPrintTHR,
             ui->mnuSlipPassword, ui->mnuBackup, ui->mnuRestore, ui->mnuLogPerubahan})
        entry->setEnabled(false);
    ui->mnuSetup->setEnabled(false);
    ui->mnuReport->setEnabled(false);
    ui->mnuLog->setText(u"Login"_s);
    m_userName.clear();
    db::audit::setActor({});
    setPanel(7, QString());
}

void FrmUtama::mnuLog_Click()
{
    if (ui->mnuLog->text() != u"Logout"_s) {
        emit loginDiminta();
        return;
    }
    if (dialogs().message(this, u"Apakah anda yakin akan Logout ?"_s, Icon::Critical, Buttons::YesNo, InformasiSystem)
        != Answer::Yes)
        return;
    if (tutupSendiri())
        emit logout();
}

void FrmUtama::mnuexit_Click()
{
    if (dialogs().message(this, u"Apakah anda yakin akan Keluar ?"_s, Icon::Critical, Buttons::YesNo, InformasiSystem)
        != Answer::Yes)
        return;
    if (tutupSendiri())
        emit keluar();
}

void FrmUtama::endSession()
{
    if (m_userName.isEmpty())
        return;
    QTimer::singleShot(0, this, [this] {
        if (tutupSendiri())
            emit logout();
    });
}

bool FrmUtama::tutupSendiri()
{
    // TutupSemua closes the screens first and this window last, unless a screen refuses to
    // close (work not saved yet); then everything stays as it is.
    TutupSemua();
    return !isVisible();
}

void FrmUtama::mnuTentang_Click()
{
    FrmTentang tentang(this);
    dialogs().exec(&tentang);
}

void FrmUtama::closeEvent(QCloseEvent* event)
{
    // The frame's close button, the window manager and the session all end up here; only the
    // program's own close (Exit, logout, login), which runs TutupSemua, goes through.
    if (!isClosingAll()) {
        event->ignore();
        return;
    }
    for (const QMdiSubWindow* sub : ui->mdiArea->subWindowList()) {
        if (sub->isVisible()) {
            event->ignore();
            return;
        }
    }
    m_jam.stop();
    if (s_current == this)
        s_current = nullptr;
    if (frame::MainFrame::current() == this)
        frame::MainFrame::install(nullptr);
    event->accept();
}

} // namespace pg
