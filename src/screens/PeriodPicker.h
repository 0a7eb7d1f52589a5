// The month and year of a screen that works on one period, following today until picked.

#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace pg::screens {

// The month and year of a screen that works on one period (the salary, mass-run, slip, THR and
// report screens). The period follows today until the clerk picks one: the boxes show today's
// month and year, checked every tenth of a second, so a screen left open over the turn of a
// month moves on with it, and a year the list lacks is added. Opening either list or typing
// into it already counts as picking. A screen that holds a period (a list built for it, a
// salary shown) holds the boxes too; follow() lets them follow today again when the screen
// starts afresh.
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
    // The lists as above with `all` ("SEMUA": every month, every year) as the first entry of
    // both, opening on it: the period is the clerk's choice from the start and today does not
    // move it. A year the list lacks is still added when the clerk opens the list.
    PeriodPicker(QComboBox* bulan, QComboBox* tahun, const QString& all);
    // Boxes that only show the period (the THR screens): today's, or that of `today` when
    // given (a processing date on the screen), until the screen holds the period of a row.
    PeriodPicker(QLineEdit* bulan, QLineEdit* tahun, QLabel* date, std::function<QDate()> today = {});
    ~PeriodPicker() override;

    QString bulan() const;
    QString tahun() const;

    // Today's period now and from now on, until the clerk picks one or the screen holds it.
    void follow();
    // The period shown stays, whatever today becomes.
    void hold();
    bool isFollowing() const { return m_timer.isActive(); }
    // Both boxes taken out of (or back into) the clerk's reach; the period stays as shown.
    void setEnabled(bool enabled);

Q_SIGNALS:
    // The period followed today into another month or year.
    void movedOn();
    // The clerk chose an entry of either list, the same one again included.
    void picked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PeriodPicker(QWidget* bulan, QWidget* tahun, QLabel* date, std::function<QDate()> today);
    void fillLists(QComboBox* bulan, QComboBox* tahun, const QString& all);
    void watch(QComboBox* list);
    void addThisYear();
    void tick();
    void chosen();

    QPointer<QWidget> m_bulan;
    QPointer<QWidget> m_tahun;
    QPointer<QLabel> m_date;
    std::function<QDate()> m_today;
    QTimer m_timer;
};

} // namespace pg::screens
