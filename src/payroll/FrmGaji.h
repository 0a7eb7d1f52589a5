// The single salary screen (FrmGaji): gathers a month's amounts and saves them through the posting.

#pragma once

#include "db/Employees.h"
#include "db/Payroll.h"
#include "payroll/EmployeeDebts.h"
#include "payroll/calc/Prorata.h"
#include "payroll/calc/Salary.h"
#include "screens/RecordScreen.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>
#include <utility>

class QComboBox;
class QLineEdit;

namespace Ui {
class FrmGaji;
}

namespace pg::screens {
class PeriodPicker;
}

namespace pg::payroll {

// One employee's salary for one month ("Proses - Gaji Pegawai"): the employee is picked from the
// list of employee numbers, the salary is filled from the employee's record, the loan, the
// vehicle loan and the outstanding advances, the user walks the fields with Enter and saves.
// A saved salary is found by its number, edited (also the office it is booked to) and deleted.
// What a save, edit or delete writes is the salary posting's (SalaryPosting.h); this screen only
// shows what the posting will do and says what it did.
class FrmGaji : public screens::RecordScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmGaji)

public:
    explicit FrmGaji(QWidget* parent = nullptr);
    ~FrmGaji() override;

Q_SIGNALS:
    // A salary was saved or edited; what follows a stored salary (the slip) starts here.
    void salaryStored(const QString& nip, const QString& periode, const QString& tahun);

protected:
    void startNew() override;
    void startEdit() override;
    QString deleteQuestion() const override;
    std::optional<screens::Refusal> refusal() const override;
    void removeRow() override;
    bool findRow(const QString& nip) override;
    void loadLists() override;
    // The salary posting says what it did to the loans: the screen's own save.
    void SimpanClicked() override;
    void takeTyped() override;

private:
    // What the screen adds to a mode: its key and period lists, its labels in Idle.
    void modeChanged(Mode mode);
    // The screen's procedures.
    void ProsesGaji();
    bool SimpanData();
    bool EditData();
    void DaftarPegawai(const db::PegawaiLengkap& employee);
    void DaftarGaji(const db::GajiLengkap& salary);
    void DaftarNIP();
    void DaftarKantor();
    void Hitung();
    // With the company's statutory setting on, what the save would compute for JPK, BPJS
    // Ketenagakerjaan, PPh 21 and its refund, shown in their boxes (0 while it cannot be
    // computed); the reason it cannot, for the clerk, in m_statutoryRefusal.
    void showStatutory();
    // The days the salary pays, in lblHariDibayar.
    void showHari();
    // The month's overtime hours, and with `worked` (a salary being entered or edited) the pay its
    // save will take from the month's entries; the reason it cannot in m_overtimeRefusal.
    void showOvertime(bool worked);
    // After a salary was stored: "Apakah Slip akan dicetak?", and the slip of the salary as
    // stored, on the current printer.
    void tanyaSlip(const QString& nip, const QString& periode, const QString& tahun);
    void PrintSlip(const QString& nip, const QString& periode, const QString& tahun);

    // The Enter chain: an amount field formatted, the totals computed, the next field focused
    // (past JPK while it is computed).
    void amountEntered(QLineEdit* field, QWidget* next);
    void loanEntered();
    void advanceEntered();
    void vehicleEntered();
    void lastFieldEntered();
    // What Enter on an amount field does to the screen, without the focus: the field formatted,
    // or for the loan, advance and vehicle fields the deduction their debts give for it. False
    // when the debts could not be read (reported).
    bool takeAmount(QLineEdit* field, qint64 value);
    // The value of an amount field: 0 when empty, none when the text is no amount (the user is
    // told and the field keeps the focus).
    std::optional<qint64> enteredAmount(QLineEdit* field);
    std::optional<screens::Refusal> amountRefusal(QLineEdit* field) const;

    // The employee's debts read again (the loan field's Enter), with the hourglass; false after
    // a failure, which has been reported.
    bool readDebts();
    DeductionBasis basis() const;
    void showLoan(const LoanDeduction& loan, QLineEdit* deduction, QLineEdit* sisa, QLineEdit* kode, QLineEdit* total);

    // The salary the fields hold, empty fields as 0 (for the totals; a save checks the fields).
    Salary salaryOnScreen() const;
    db::Gaji salaryRow() const;
    SalaryKey key() const;
    int year() const;

    // The closure's words when a manager closed the month of the period lists for the office;
    // none when it is open (or could not be read: the save asks again).
    std::optional<QString> closedMonth(const QString& kantor);

    // The period lists follow today until the user picks a period.
    void stopPeriodTimer();
    void setPeriodEnabled(bool enabled);
    // The window came back from another child window.
    void activated();
    void showOfficeList(bool shown);

    std::unique_ptr<Ui::FrmGaji> m_ui;
    screens::PeriodPicker* m_period = nullptr;
    // The employee and office of the salary loaded, as the tables write them.
    QString m_nip;
    QString m_nama;
    QString m_namaKantor;
    std::optional<EmployeeDebts> m_debts;
    // The company computes BPJS and PPh 21 (read when a salary is loaded): JPK and the statutory
    // boxes are computed, never typed.
    bool m_otomatis = false;
    QString m_statutoryRefusal;
    // The days a joiner's or leaver's salary pays (payroll/SalaryDays.h); none when it is paid
    // whole. The save stores them and refuses them when they no longer hold.
    std::optional<prorata::HariDibayar> m_hari;
    QString m_overtimeRefusal;
    // The amount fields with their captions, in the order of the Enter chain.
    QList<std::pair<QLineEdit*, QString>> m_amounts;
};

} // namespace pg::payroll
