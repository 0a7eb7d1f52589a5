// The Kartu Gaji screen: an employee's year of pay in tables, printed or saved as PDF.

#pragma once

#include "reports/KartuGaji.h"

#include <QWidget>

#include <memory>

namespace Ui {
class FrmKartuGaji;
}

namespace pg::reports {

// "Kartu Gaji Pegawai": one employee's pay of a year on one screen, opened from the employee
// screen with his NIP. The year list holds every year with anything of his, latest first; a year
// shows its salaries with their BPJS shares and PPh 21, the THR, the loans, vehicle loans and
// advances, and the year's totals. "Cetak" prints the card through the printer dialog, "Simpan
// PDF" writes it as a PDF file.
class FrmKartuGaji : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmKartuGaji)

public:
    explicit FrmKartuGaji(QWidget* parent = nullptr);
    ~FrmKartuGaji() override;

    // Shows the employee's latest year (another employee replaces the one shown).
    void tampilkanPegawai(const QString& nip);
    const kartuGaji::KartuGaji& kartu() const { return m_kartu; }

private:
    void tampilkanTahun();
    void isiGaji();
    void isiLain();
    void cetak();
    void simpanPdf();
    void showFailure(const QString& text);
    QString perusahaan() const;

    std::unique_ptr<Ui::FrmKartuGaji> m_ui;
    QString m_nip;
    QString m_nama;
    kartuGaji::KartuGaji m_kartu;
};

} // namespace pg::reports
