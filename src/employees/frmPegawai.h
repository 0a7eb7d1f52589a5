// The employee master screen (frmPegawai): employees with transfers, resignations and tax data.

#pragma once

#include "db/Employees.h"
#include "screens/RecordScreen.h"

#include <memory>

class QComboBox;
class QDateEdit;

namespace Ui {
class frmPegawai;
}

namespace pg::employees {

// The employee master (table Pegawai): a proposed number, the fields walked one by one with
// Enter, the grade, department, position and office checked against their tables, and the list
// of every employee. The same save records a transfer (Edit answered Yes to the transfer
// question) and a resignation (Edit with the status "Keluar"). The group "Pajak & BPJS" holds the
// employee's tax status, tax numbers and BPJS membership (table Pegawai_Pajak), written with
// every save of the employee in the same transaction.
class frmPegawai : public screens::RecordScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmPegawai)

public:
    static inline const QString Keluar = QStringLiteral("Keluar");

    explicit frmPegawai(QWidget* parent = nullptr);
    ~frmPegawai() override;

    // Set by Edit when the transfer question is answered Yes: the next save is a transfer.
    bool ModeMutasi = false;

protected:
    void startNew() override;
    void startEdit() override;
    QString deleteQuestion() const override;
    // An employee with payroll history is not deleted (db::pegawai::removeRefusal).
    std::optional<screens::Box> deleteRefusal() const override;
    void loadLists() override;
    // EditData: a transfer, a resignation or the plain edit, by mode and status.
    void updateRow() override;
    void insertRow() override;
    // An empty NIP or Gaji Pokok, an NPWP or NIK that is not of their form.
    std::optional<screens::Refusal> refusal() const override;
    void removeRow() override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Idle shows no transfer or resignation.
    void modeChanged(Mode mode);
    // The reports' "Kartu Gaji" of the employee shown.
    void bukaKartuGaji();
    // The NIP proposed for a new employee; empty when this month has none left.
    QString proposeNip();
    db::PegawaiLengkap bacaPegawai() const;
    void DaftarPegawai(const db::PegawaiLengkap& row);
    db::DataPajak bacaPajak() const;
    // The account on screen written on its own, after a transfer or resignation.
    void simpanRekening();
    void DaftarPajak(const db::DataPajak& row);
    // The tax group opens all at once for a new employee and an edit; its boxes are optional.
    void aktifkanPajak();
    // An empty NIK (Pajak) takes the NIK KTP on file.
    void nikDariKtp();

    void DaftarGolongan();
    void DaftarBagian();
    void DaftarJabatan();
    void DaftarKantor();

    // The Enter chain and the choices made with the mouse.
    bool keluar() const;
    void pegawaiChosen();
    void kerjaEntered();
    void kerjaClicked();
    void golonganClicked();
    void bagianChosen(bool byEnter);
    void jabatanChosen(bool byEnter);
    void kantorChosen(bool byEnter);
    // Looks up the box's key; when nothing is found shows "«what» = «box text» tidak
    // terdaftar.." and keeps the focus in the box.
    bool lookUpEntry(QComboBox* box, const QString& what, const std::function<bool(const QString&)>& found);

    // The caption of lblTglMasuk for the mode in force ("Tgl Mutasi:" or "Tgl Masuk Kerja:").
    void captionForMode();
    // A picker shows a date that is missing as an empty box and gives it back as none.
    static void setDate(QDateEdit* picker, const QDate& date);
    static QDate dateOf(const QDateEdit* picker);

    std::unique_ptr<Ui::frmPegawai> m_ui;
    bool m_framed = false;
    bool m_calendarWired = false;
    // The NIK KTP last copied into the NIK (Pajak) box; a box still holding it follows the NIK KTP.
    QString m_nikDisalin;
};

} // namespace pg::employees
