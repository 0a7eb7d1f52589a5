// The period close screen (FrmTutupPeriode): salary months and THR years closed and reopened.

#pragma once

#include "db/PeriodClose.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <optional>

namespace Ui {
class FrmTutupPeriode;
}

namespace pg::setup {

// "Tutup Periode": a manager closes the salaries of a month, or the THR of a year, for one office
// or every office, and reopens a closed one for a reason. The list shows what is closed, by whom
// and when. The close and the reopen are the data layer's (db/PeriodClose.h), which checks the
// user's level and the period again in its own transaction; the screen shows its answer.
class FrmTutupPeriode : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmTutupPeriode)

public:
    explicit FrmTutupPeriode(QWidget* parent = nullptr);
    ~FrmTutupPeriode() override;

private:
    void bukuChanged();
    void TutupPeriode();
    void BukaPeriode();
    void Tutup();
    void isiDaftar();
    // The period the lists name.
    db::Penutupan chosen() const;
    // The closure of the row picked in the list, if any.
    std::optional<db::Penutupan> picked() const;

    std::unique_ptr<Ui::FrmTutupPeriode> m_ui;
    QList<db::Penutupan> m_closures;
};

} // namespace pg::setup
