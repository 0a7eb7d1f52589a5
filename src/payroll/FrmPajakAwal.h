// The tax year opening screen (FrmPajakAwal): earlier months, a previous employer, recomputing.

#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

namespace pg::payroll {

// The opening figures of an employee's tax year (db::PajakAwal): this company's months before the
// program and a previous employer's statement, stored with the year computed again; and "Hitung
// Ulang", the employee's year computed again month by month.
class FrmPajakAwal : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmPajakAwal)

public:
    explicit FrmPajakAwal(QWidget* parent = nullptr);
    ~FrmPajakAwal() override;

private:
    void cmdTampil_Click();
    void cmdSimpan_Click();
    void cmdHapus_Click();
    void cmdHitungUlang_Click();
    void bersih();
    bool kunciBenar();

    QLineEdit* m_nip = nullptr;
    QLineEdit* m_tahun = nullptr;
    QLineEdit* m_nama = nullptr;
    QSpinBox* m_bulanAwal = nullptr;
    QLineEdit* m_bruto = nullptr;
    QLineEdit* m_iuran = nullptr;
    QLineEdit* m_pph21 = nullptr;
    QLineEdit* m_npwp = nullptr;
    QLineEdit* m_namaSebelumnya = nullptr;
    QSpinBox* m_masaAwal = nullptr;
    QSpinBox* m_masaAkhir = nullptr;
    QLineEdit* m_brutoSebelumnya = nullptr;
    QLineEdit* m_netoSebelumnya = nullptr;
    QLineEdit* m_pph21Sebelumnya = nullptr;
    QLineEdit* m_noBukti = nullptr;
    QPushButton* m_simpan = nullptr;
    QPushButton* m_hapus = nullptr;
    QPushButton* m_hitungUlang = nullptr;
};

} // namespace pg::payroll
