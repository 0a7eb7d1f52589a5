// The THR screen (FrmTHR): one employee's holiday allowance of the year, computed and saved.

#pragma once

#include "db/Thr.h"
#include "payroll/calc/Thr.h"
#include "screens/RecordScreen.h"

#include <memory>
#include <optional>

namespace Ui {
class FrmTHR;
}

namespace pg::db {
struct PegawaiLengkap;
}

namespace pg::screens {
class PeriodPicker;
}

namespace pg::thr {

// The holiday allowance (THR) of one employee for the year of the processing date: chosen by
// NIP, computed from the base salary and the length of service under the company's THR rule,
// saved once per employee and year, found again by NIP in that year, edited and deleted.
//
// Work starts from the NIP rather than from "&Baru", so the screen has no cmdTambah and its
// cmdTutup reads "&Batal" while working. The period picker keeps the month and year in step
// with DTNow until a saved allowance is shown.
class FrmTHR : public screens::RecordScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmTHR)

public:
    explicit FrmTHR(QWidget* parent = nullptr);
    ~FrmTHR() override;

protected:
    void startNew() override;
    void startEdit() override;
    QString deleteQuestion() const override;
    void loadLists() override;

private:
    // What the screen adds to a mode: the NIP list, and in Idle its labels and DTNow's period.
    void modeChanged(Mode mode);
    // The steps of the screen's events.
    void cmbNIP_Change(const QString& text);
    // Runs the choice once the key is handled, when the NIP is whole and no proposal waits.
    void pilihNanti();
    void pilihNip();
    void nominalManual();

    // Back to idle after the chosen NIP was changed: what it showed goes, the text stays.
    void lupakanPilihan();
    void tampilkanPegawai(const db::PegawaiLengkap& pegawai);
    void DaftarPegawai(const db::Thr& row);
    void tampilkanBersih();
    // The allowance typed; none when the box holds no amount.
    std::optional<qint64> nominal() const;
    // The chosen employee's allowance being made, or the saved one shown.
    const std::optional<db::Thr>& tampil() const;
    // The row the posting is asked about: the chosen employee's or the found row with the month and
    // year on screen; its amounts are the posting's to decide. Throws db::DbError when the boxes
    // hold none.
    db::Thr barisThr() const;
    // What the screen says about a refusal of the THR rules, and the field to mend; none for an
    // allowance that went, which the write reports as failed.
    std::optional<screens::Refusal> refusalOf(const payroll::ThrDecision& decision) const;
    QString namaPegawai() const;
    screens::Box sudahDiproses(const QString& nip, const QString& tahun) const;

    std::unique_ptr<Ui::FrmTHR> m_ui;
    screens::PeriodPicker* m_period = nullptr;
    // The allowance being made (the chosen employee) and the saved one shown.
    std::optional<db::Thr> m_pilihan;
    std::optional<db::Thr> m_found;
    // The employee has no base salary: the allowance is typed before it is saved.
    bool m_basisNol = false;
    // Changes of the NIP text, counted, and the last one that already ran the choice, so that a
    // change runs it once and a type-ahead proposal not at all.
    quint64 m_ubah = 0;
    quint64 m_ditangani = 0;
    // The program, not the user, is writing cmbNIP.
    bool m_mengisi = false;
    // Idle entered because the NIP typed changed: its text and the focus stay.
    bool m_lupakan = false;
};

} // namespace pg::thr
