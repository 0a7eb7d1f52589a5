// The loan screen (FrmPinjaman, and FrmKendaraan for vehicle loans): one class per kind of loan.

#pragma once

#include "db/Loans.h"
#include "loans/LoanScreenText.h"
#include "loans/calc/LoanRules.h"
#include "screens/RecordScreen.h"

#include <QDate>

#include <memory>
#include <optional>

class QDateEdit;
class QLineEdit;

namespace Ui {
class FrmPinjaman;
}

namespace pg::loans {

// Loans (FrmPinjaman, table Pinjaman) and vehicle loans (FrmKendaraan, table Kendaraan): one
// screen, configured by the kind of loan. A loan is recorded on the day the window was opened,
// with the next code of its kind, for an employee who owes no loan of that kind; payroll then
// deducts it in instalments of amount ÷ tenor.
class FrmPinjaman : public screens::RecordScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmPinjaman)

public:
    explicit FrmPinjaman(db::JenisPinjaman jenis, QWidget* parent = nullptr);
    ~FrmPinjaman() override;

    // The screen's date: the day the window was opened, given to every loan saved or edited in it.
    QDate tanggal() const { return m_tanggal; }

protected:
    void startNew() override;
    void startEdit() override;
    QString deleteQuestion() const override;
    void loadLists() override;
    // A code another clerk took since "&Baru" is replaced by the next one before saving.
    void SimpanClicked() override;

private:
    // Idle forgets the employee checked and the row found; a row found without its employee
    // says so.
    void modeChanged(Mode mode);
    // The next free code of this kind; throws db::DbError when none is left.
    QString proposeCode();
    // The employee check of a chosen NIP: refused while the employee owes a loan of this kind or
    // is not on record; otherwise the employee is shown and the amount comes next.
    void CekPegawai();
    void DaftarPinjaman(const db::Pinjaman& row);
    // The loan as the boxes hold it: the proposed code (or the shown loan's) and employee, the
    // screen's date, amount, tenor and reason. An amount that is no amount throws db::DbError;
    // a tenor that is none is 0, which the rules refuse.
    LoanRequest request() const;
    // What the screen says about a refusal of the rules, and the field to mend; none for those it
    // leaves to the write's failure box (a tenor that is none, a loan that went).
    std::optional<screens::Refusal> refusalOf(const LoanDecision& decision) const;
    // The loan the search showed, for an edit or a delete; throws db::DbError when none is.
    const db::Pinjaman& found() const;
    QString nip() const;

    const db::JenisPinjaman m_jenis;
    const LoanScreenText& m_text;
    const QDate m_tanggal;
    std::unique_ptr<Ui::FrmPinjaman> m_ui;
    QDateEdit* m_date = nullptr; // DTPinjaman or DTKendaraan
    QLineEdit* m_amount = nullptr; // txtPinjaman or txtKendaraan
    // The loan the search showed, which an edit or a delete changes.
    std::optional<db::Pinjaman> m_found;
    // The loan was found but its employee is not on record.
    bool m_employeeMissing = false;
    // The employee the check accepted, and a check in progress: the list also reports a
    // choice when the focus leaves it, which a box of the check itself makes it do.
    QString m_acceptedNip;
    bool m_checking = false;
};

} // namespace pg::loans
