#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QComboBox;
class QLabel;

namespace pg::screens {

// The month and year lists of a screen that works on one period (the salary, mass-run and slip
// screens). The period follows today until the clerk picks one: the lists show today's month
// and year, checked every tenth of a second, so a screen left open over the turn of a month
// moves on with it, and a year the list lacks is added. Opening either list already counts as
// picking. A screen that holds a period (a list built for it, a salary shown) holds the lists
// too; follow() lets them follow today again when the screen starts afresh.
//
// A screen whose other lists depend on the month (the offices with salaries of that month)
// refreshes them on both signals: picked, and movedOn when today took the period along.
class PeriodPicker : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PeriodPicker)

public:
    // Fills the lists with the twelve months and the years up to today's, on today's period,
    // and follows today. `date`, when given, shows today's date.
    PeriodPicker(QComboBox* bulan, QComboBox* tahun, QLabel* date = nullptr);
    ~PeriodPicker() override;

    QString bulan() const;
    QString tahun() const;

    // Today's period now and from now on, until the clerk picks one or the screen holds it.
    void follow();
    // The period shown stays, whatever today becomes.
    void hold();
    bool isFollowing() const { return m_timer.isActive(); }
    // Both lists taken out of (or back into) the clerk's reach; the period stays as shown.
    void setEnabled(bool enabled);

Q_SIGNALS:
    // The period followed today into another month or year.
    void movedOn();
    // The clerk chose an entry of either list, the same one again included.
    void picked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tick();
    void chosen();

    QPointer<QComboBox> m_bulan;
    QPointer<QComboBox> m_tahun;
    QPointer<QLabel> m_date;
    QTimer m_timer;
};

} // namespace pg::screens
