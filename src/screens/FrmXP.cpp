// FrmXP: its timer counting the bar to 99, closes refused until then, shown modally.

#include "screens/FrmXP.h"
#include "ui_FrmXP.h"

#include "core/Timing.h"

#include <QCloseEvent>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace pg {

FrmXP::FrmXP(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::FrmXP>())
{
    ui->setupUi(this);
    // A thin tool frame with a title bar but no buttons; a tool window stays out of the task bar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(u" "_s);
    ui->XP->setRange(0, 100);
    ui->XP->setValue(0);
    ui->Label2->setText(u"0%"_s);

    // A child, so that it can be found by its name like the window's controls.
    m_timer1.setParent(this);
    m_timer1.setObjectName(u"Timer1"_s);
    m_timer1.setInterval(Timing::ms(10));
    connect(&m_timer1, &QTimer::timeout, this, &FrmXP::Timer1_Timer);
}

FrmXP::~FrmXP() = default;

void FrmXP::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    m_timer1.start();
}

void FrmXP::Timer1_Timer()
{
    // A pause scaled to nothing (tests, benchmarks) fills the bar in one tick instead of a hundred
    // repaints of the window.
    int value = m_timer1.interval() == 0 ? 100 : ui->XP->value() + 1;
    if (value >= 100) {
        // The bar stops one short of full, as the window closes at that moment anyway.
        value = 99;
        ui->XP->setValue(value);
        ui->Label2->setText(QString::number(value) + u'%');
        m_timer1.stop();
        m_selesai = true;
        accept();
        return;
    }
    ui->XP->setValue(value);
    ui->Label2->setText(QString::number(value) + u'%');
}

void FrmXP::reject()
{
    if (m_selesai)
        QDialog::reject();
}

void FrmXP::closeEvent(QCloseEvent* event)
{
    if (!m_selesai) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void showProgressWindow(QWidget* owner)
{
    FrmXP window(owner);
    window.exec();
}

} // namespace pg
