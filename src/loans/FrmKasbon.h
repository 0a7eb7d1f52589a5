// The cash advance screen (FrmKasbon): an employee's advance of a period, recorded and edited.

#pragma once

#include "db/Loans.h"
#include "loans/posting/LoanPosting.h"
#include "screens/RecordScreen.h"

#include <QDate>

#include <memory>
#include <optional>

namespace Ui {
class FrmKasbon;
}

namespace pg::loans {

// Cash advances (table Kasbon): an advance is recorded in the period of the day the window was
// opened, for an employee without an advance still to be deducted, and the next salary deducts
// it whole. An advance has no code: the employee and the period name it.
class FrmKasbon : public screens::RecordScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmKasbon)

public:
    explicit FrmKasbon(QWidget* parent = nullptr);
    ~FrmKasbon() override;

    QDate tanggal() const { return m_tanggal; }

protected:
    void startNew() override;
    void startEdit() override;
    QString deleteQuestion() const override;
    void loadLists() override;
    void SimpanClicked() override;

private:
    // Idle forgets the employee checked and the row found; a row found without its employee
    // says so.
    void modeChanged(Mode mode);
    // The employee check of a chosen NIP: refused while the employee has an advance still to
    // be deducted, of any period, or is not on record.
    void CekPegawai();
    void DaftarKasbon(const db::Kasbon& row);
    // What the screen says about a refusal of the rules, and the field to mend; none for those it
    // leaves to the write's failure box (an advance that went).
    std::optional<screens::Refusal> refusalOf(const AdvanceDecision& decision) const;
    // The advance the search showed, for an edit or a delete; throws db::DbError when none is.
    const db::Kasbon& found() const;
    QString nip() const;

    const QDate m_tanggal;
    std::unique_ptr<Ui::FrmKasbon> m_ui;
    // The advance the search showed, which an edit or a delete changes.
    std::optional<db::Kasbon> m_found;
    bool m_employeeMissing = false;
    // The employee the check accepted, and a check in progress: the list also reports a
    // choice when the focus leaves it, which a box of the check itself makes it do.
    QString m_acceptedNip;
    bool m_checking = false;
};

} // namespace pg::loans
