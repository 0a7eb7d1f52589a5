// The overtime entries screen (FrmLembur): an employee's days of a month with their pay.

#pragma once

#include "db/Overtime.h"
#include "payroll/OvertimePosting.h"
#include "screens/RecordScreen.h"

#include <QDate>
#include <QHash>

#include <memory>
#include <optional>

namespace Ui {
class FrmLembur;
}

namespace pg::payroll {

// The overtime entries of the employees (table Lembur): one entry per employee and day, its whole
// hours and the kind of day. The list shows the chosen employee's entries of the month of the
// date with each day's pay, and the month's hours and pay, as the month's salary will take them.
// An entry of a month whose salary is saved changes only with the salary's edit, which the screen
// asks about first.
class FrmLembur : public screens::RecordScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmLembur)

public:
    explicit FrmLembur(QWidget* parent = nullptr);
    ~FrmLembur() override;

protected:
    void startNew() override;
    void startEdit() override;
    QString deleteQuestion() const override;
    void loadLists() override;
    std::optional<screens::Refusal> refusal() const override;
    std::optional<screens::Box> deleteRefusal() const override;
    void SimpanClicked() override;
    void insertRow() override;
    void updateRow() override;
    void removeRow() override;

private:
    void modeChanged(Mode mode);
    // The employee of a chosen NIP: his name, position and office, and his month in the list.
    void CekPegawai();
    void DaftarLembur(const db::Lembur& row);
    // The entry the boxes hold.
    db::Lembur entryOnScreen() const;
    // The employee's entries of the month of the date, with each day's pay and the month's
    // totals shown beside them.
    QList<db::Lembur> entriesOfMonth();
    // Asks, for an entry of a month whose salary is saved, whether the salary is to be edited
    // with it; false when the clerk declines (the work stays).
    bool askPaidMonth(const QString& nip, const QDate& tanggal) const;

    std::unique_ptr<Ui::FrmLembur> m_ui;
    // The entry a search showed, which an edit or a delete changes.
    std::optional<db::Lembur> m_found;
    // The employee and month the list shows; they stay after a save, so that the next day of the
    // same month is entered beside the days before.
    QString m_listNip;
    QDate m_listMonth;
    QHash<QDate, qint64> m_upah;
    QString m_acceptedNip;
    bool m_checking = false;
    // What the clerk answered about a paid month, for the write that follows the question.
    mutable PaidMonth m_paid = PaidMonth::Refuse;
};

} // namespace pg::payroll
