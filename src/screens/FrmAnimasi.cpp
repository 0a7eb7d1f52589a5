// FrmAnimasi: the clip, the ticking bar, and every close refused until it has counted.

#include "screens/FrmAnimasi.h"

#include "ui_FrmAnimasi.h"

#include "core/Timing.h"

#include <QCloseEvent>
#include <QMovie>

namespace pg {

FrmAnimasi::FrmAnimasi(QWidget* owner, const QString& clipFile)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint)
    , m_ui(std::make_unique<Ui::FrmAnimasi>())
    , m_clipFile(clipFile)
{
    // Neither caption nor close button (no title hints above): the window goes away only by itself.
    m_ui->setupUi(this);
    setModal(true);

    auto* movie = new QMovie(clipFile, QByteArray(), this);
    if (movie->isValid()) {
        m_movie = movie;
        m_ui->Animation1->setMovie(m_movie);
    } else {
        delete movie;
    }

    // A child, so that it can be found by its name like the window's controls.
    m_timer.setParent(this);
    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(Timing::ms(15));
    connect(&m_timer, &QTimer::timeout, this, &FrmAnimasi::tick);
}

FrmAnimasi::~FrmAnimasi() = default;

void FrmAnimasi::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    if (QWidget* owner = parentWidget()) {
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        move(centre - QPoint(width() / 2, height() / 2));
    }
    if (m_movie)
        m_movie->start();
    m_timer.start();
}

void FrmAnimasi::tick()
{
    const int value = m_ui->Bar1->value() + 1;
    m_ui->Bar1->setValue(value);
    m_ui->Label1->setText(QString::number(value));
    if (value < m_ui->Bar1->maximum())
        return;
    if (m_movie)
        m_movie->stop();
    m_timer.stop();
    m_done = true;
    accept();
}

void FrmAnimasi::done(int result)
{
    // Escape and reject() end here too; only the full count may end the window.
    if (!m_done)
        return;
    QDialog::done(result);
}

void FrmAnimasi::closeEvent(QCloseEvent* event)
{
    if (!m_done) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace pg
