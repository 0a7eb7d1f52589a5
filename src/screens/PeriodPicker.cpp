#include "screens/PeriodPicker.h"

#include "core/Clock.h"
#include "core/Format.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace pg::screens {

PeriodPicker::PeriodPicker(QComboBox* bulan, QComboBox* tahun, QLabel* date)
    : QObject(bulan)
    , m_bulan(bulan)
    , m_tahun(tahun)
    , m_date(date)
{
    setObjectName(u"PeriodPicker"_s);
    const QDate today = Clock::today();
    bulan->clear();
    bulan->addItems(Format::daftarBulan());
    tahun->clear();
    tahun->addItems(Format::daftarTahun(today));
    for (QComboBox* list : {bulan, tahun}) {
        list->installEventFilter(this);
        connect(list, &QComboBox::activated, this, &PeriodPicker::chosen);
    }
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &PeriodPicker::tick);
    follow();
}

PeriodPicker::~PeriodPicker() = default;

QString PeriodPicker::bulan() const
{
    return m_bulan ? m_bulan->currentText() : QString();
}

QString PeriodPicker::tahun() const
{
    return m_tahun ? m_tahun->currentText() : QString();
}

void PeriodPicker::follow()
{
    tick();
    m_timer.start();
}

void PeriodPicker::hold()
{
    m_timer.stop();
}

void PeriodPicker::setEnabled(bool enabled)
{
    for (QComboBox* list : {m_bulan.data(), m_tahun.data()}) {
        if (list)
            list->setEnabled(enabled);
    }
}

void PeriodPicker::tick()
{
    if (!m_bulan || !m_tahun)
        return;
    const QDate today = Clock::today();
    if (m_date)
        m_date->setText(Format::textDate(today));
    const QString tahunNow = Format::tahunOf(today);
    // A screen left open into a new year finds that year missing from its list.
    if (m_tahun->findText(tahunNow) < 0)
        m_tahun->addItem(tahunNow);
    const QString bulanNow = Format::periodeOf(today);
    if (m_bulan->currentText() == bulanNow && m_tahun->currentText() == tahunNow)
        return;
    m_bulan->setCurrentText(bulanNow);
    m_tahun->setCurrentText(tahunNow);
    emit movedOn();
}

void PeriodPicker::chosen()
{
    // A period the clerk picks stays: today no longer moves it.
    hold();
    emit picked();
}

bool PeriodPicker::eventFilter(QObject* watched, QEvent* event)
{
    // Opening a period list is choosing a period, even before an entry is picked.
    if (event->type() == QEvent::MouseButtonPress && (watched == m_bulan || watched == m_tahun))
        hold();
    return QObject::eventFilter(watched, event);
}

} // namespace pg::screens
