// PeriodPicker: lists filled, today followed every tenth of a second, a pick held.

#include "screens/PeriodPicker.h"

#include "core/Clock.h"
#include "core/Format.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace pg::screens {

namespace {

QString textOf(const QWidget* box)
{
    if (const auto* list = qobject_cast<const QComboBox*>(box))
        return list->currentText();
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    return {};
}

void show(QWidget* box, const QString& text)
{
    if (auto* list = qobject_cast<QComboBox*>(box))
        list->setCurrentText(text);
    else if (auto* line = qobject_cast<QLineEdit*>(box); line && line->text() != text)
        line->setText(text);
}

// A key that changes the text of a list: a character, or one taken away.
bool edits(const QKeyEvent* key)
{
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        return true;
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

PeriodPicker::PeriodPicker(QWidget* bulan, QWidget* tahun, QLabel* date, std::function<QDate()> today)
    : QObject(bulan)
    , m_bulan(bulan)
    , m_tahun(tahun)
    , m_date(date)
    , m_today(today ? std::move(today) : std::function<QDate()>([] { return Clock::today(); }))
{
    setObjectName(u"PeriodPicker"_s);
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &PeriodPicker::tick);
}

PeriodPicker::PeriodPicker(QComboBox* bulan, QComboBox* tahun, QLabel* date)
    : PeriodPicker(static_cast<QWidget*>(bulan), tahun, date, {})
{
    fillLists(bulan, tahun, QString());
    follow();
}

PeriodPicker::PeriodPicker(QComboBox* bulan, QComboBox* tahun, const QString& all)
    : PeriodPicker(static_cast<QWidget*>(bulan), tahun, nullptr, {})
{
    fillLists(bulan, tahun, all);
    bulan->setCurrentText(all);
    tahun->setCurrentText(all);
}

PeriodPicker::PeriodPicker(QLineEdit* bulan, QLineEdit* tahun, QLabel* date, std::function<QDate()> today)
    : PeriodPicker(static_cast<QWidget*>(bulan), tahun, date, std::move(today))
{
    follow();
}

PeriodPicker::~PeriodPicker() = default;

void PeriodPicker::fillLists(QComboBox* bulan, QComboBox* tahun, const QString& all)
{
    const QStringList first = all.isEmpty() ? QStringList() : QStringList{all};
    bulan->clear();
    bulan->addItems(first + Format::daftarBulan());
    tahun->clear();
    tahun->addItems(first + Format::daftarTahun(m_today()));
    watch(bulan);
    watch(tahun);
}

void PeriodPicker::watch(QComboBox* list)
{
    list->installEventFilter(this);
    // An editable list is pressed on its text box, not on the list itself.
    if (list->lineEdit())
        list->lineEdit()->installEventFilter(this);
    connect(list, &QComboBox::activated, this, &PeriodPicker::chosen);
}

QString PeriodPicker::bulan() const
{
    return textOf(m_bulan);
}

QString PeriodPicker::tahun() const
{
    return textOf(m_tahun);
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
    for (QWidget* box : {m_bulan.data(), m_tahun.data()}) {
        if (box)
            box->setEnabled(enabled);
    }
}

void PeriodPicker::addThisYear()
{
    // A screen left open into a new year finds that year missing from its list.
    auto* list = qobject_cast<QComboBox*>(m_tahun);
    const QString tahunNow = Format::tahunOf(m_today());
    if (list && list->findText(tahunNow) < 0) {
        // Adding to a list shows the entry when it was empty: the box keeps its text.
        const QString shown = list->currentText();
        list->addItem(tahunNow);
        list->setCurrentText(shown);
    }
}

void PeriodPicker::tick()
{
    if (!m_bulan || !m_tahun)
        return;
    const QDate today = m_today();
    if (m_date) {
        const QString date = Format::textDate(today);
        if (m_date->text() != date)
            m_date->setText(date);
    }
    addThisYear();
    const QString bulanNow = Format::periodeOf(today);
    const QString tahunNow = Format::tahunOf(today);
    if (textOf(m_bulan) == bulanNow && textOf(m_tahun) == tahunNow)
        return;
    show(m_bulan, bulanNow);
    show(m_tahun, tahunNow);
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
    const bool list = watched == m_bulan || watched == m_tahun
        || (watched->parent() && (watched->parent() == m_bulan || watched->parent() == m_tahun));
    if (!list)
        return QObject::eventFilter(watched, event);
    // Opening a period list is choosing a period, even before an entry is picked; so is typing
    // a month or a year the list may not hold.
    if (event->type() == QEvent::MouseButtonPress) {
        hold();
        addThisYear();
    } else if (event->type() == QEvent::KeyPress && edits(static_cast<QKeyEvent*>(event))) {
        hold();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pg::screens
