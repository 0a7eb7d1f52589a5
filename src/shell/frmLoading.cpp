// The splash window: its timers, status texts and the database opened on the way.

#include "shell/frmLoading.h"
#include "ui_frmLoading.h"

#include "core/Timing.h"
#include "db/ConnectionSettings.h"
#include "db/Database.h"
#include "screens/DialogService.h"
#include "screens/ScreenRoutines.h"
#include "shell/AppInfo.h"
#include "shell/KoneksiAwal.h"

#include <QScreen>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace pg {

frmLoading::frmLoading(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmLoading>())
{
    ui->setupUi(this);
    // No caption, no buttons and no task-bar entry.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(twips(8775), twips(1830));
    ui->lblNama->setText(app::Perusahaan);
    ui->lblVersi->setText(app::TeksVersi);

    const struct
    {
        QTimer** timer;
        const char16_t* name;
        int interval;
        void (frmLoading::*step)();
    } timers[] = {
        {&m_timer1, u"Timer1", 1500, &frmLoading::Timer1_Timer},
        {&m_timer2, u"Timer2", 1000, &frmLoading::Timer2_Timer},
        {&m_timer3, u"Timer3", 1000, &frmLoading::Timer3_Timer},
        {&m_timer4, u"Timer4", 1000, &frmLoading::Timer4_Timer},
    };
    for (const auto& t : timers) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QString::fromUtf16(t.name));
        timer->setInterval(Timing::ms(t.interval));
        connect(timer, &QTimer::timeout, this, t.step);
        *t.timer = timer;
    }
}

frmLoading::~frmLoading() = default;

void frmLoading::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

void frmLoading::mulai()
{
    m_timer1->start();
}

void frmLoading::setStatus(const QString& text)
{
    ui->lblStatus->setText(text);
    emit statusBerubah(text);
}

void frmLoading::Timer1_Timer()
{
    setStatus(u"Tunggu: Pemeriksaan File.."_s);
    m_timer1->stop();
    m_timer2->start();
}

void frmLoading::Timer2_Timer()
{
    setStatus(u"Tunggu: Periksa Database.."_s);
    m_timer2->stop();
    m_timer3->start();
}

void frmLoading::Timer3_Timer()
{
    m_timer3->stop();
    // The hourglass stays on the splash until it closes.
    setCursor(Qt::WaitCursor);
    if (const std::optional<QString> sebab = bukaKoneksiAwal(this); sebab && !koneksiGagal(*sebab))
        return;
    setStatus(u"Koneksi Database Sukses.."_s);
    m_timer4->start();
}

void frmLoading::Timer4_Timer()
{
    setStatus(u"Koneksi Database Sukses.."_s);
    m_timer4->stop();
    setStatus(u"Exit.."_s);
    close();
    emit selesai();
}

bool frmLoading::koneksiGagal(const QString& sebab)
{
    for (QString alasan = sebab;;) {
        // Whoever started the program, a script above all, learns why here. The box of a file
        // says only that the connection failed; a server's refusal is told there too, as the
        // clerk can act on it (a password, an address in the setting).
        std::fprintf(stderr, "%s\n", qPrintable(alasan));
        std::fflush(stderr);
        for (QTimer* timer : {m_timer1, m_timer2, m_timer3, m_timer4})
            timer->stop();
        setStatus(u"Koneksi Gagal; Periksa Setting Database..."_s);
        if (!pesanKoneksiGagal(this, db::chosenDatabase().isServer() ? alasan : QString())) {
            emit gagal();
            return false;
        }
        // The setting just saved is tried at once, without a restart.
        db::chooseDatabase(db::ConnectionSettings::load());
        setStatus(u"Tunggu: Periksa Database.."_s);
        const std::optional<QString> lagi = bukaKoneksiAwal(this);
        if (!lagi)
            return true;
        alasan = *lagi;
    }
}

} // namespace pg
