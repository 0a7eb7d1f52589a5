// An employee's pay of one year on one sheet (Kartu Gaji): salaries, THR, loans, advances, totals.

#pragma once

#include "db/Loans.h"

#include <QDate>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <optional>

namespace pg {
class LinePrinter;
}

// An employee's pay of one year on one sheet ("Kartu Gaji"): every salary with the statutory
// figures it kept (Gaji_Statutory), the THR, the loans and vehicle loans, the advances, and the
// year's totals. Widget-free: the screen shows it and prints it, the tests read it. Reading
// throws db::DbError; the totals are summed without the database (jumlahkan).
namespace pg::reports::kartuGaji {

// One month: its salary, or only the statutory row of a THR paid in a month without a salary.
struct Bulan
{
    int bulan = 0; // 1..12
    QString periode; // as stored
    QString kantor; // the salary's office
    QDate tanggal; // the salary's date; none for a THR alone
    bool adaGaji = false;
    // The salary's sides and what was paid out; 0 without a salary.
    qint64 pendapatan = 0;
    qint64 potongan = 0;
    qint64 bersih = 0;
    // The deductions of the debts, as the salary took them.
    qint64 potonganPinjaman = 0;
    qint64 potonganKendaraan = 0;
    qint64 potonganKasbon = 0;
    // The statutory figures the month kept; all 0 when it has none (adaStatutory false).
    bool adaStatutory = false;
    qint64 bruto = 0; // gross income for PPh 21, THR included
    qint64 kesehatanPekerja = 0;
    qint64 jhtPekerja = 0;
    qint64 jpPekerja = 0;
    qint64 kesehatanPemberi = 0;
    qint64 jhtPemberi = 0;
    qint64 jpPemberi = 0;
    qint64 jkkPemberi = 0;
    qint64 jkmPemberi = 0;
    qint64 pph21 = 0;
    qint64 pph21Kembali = 0;

    qint64 bpjsPekerja() const { return kesehatanPekerja + jhtPekerja + jpPekerja; }
    qint64 bpjsPemberi() const { return kesehatanPemberi + jhtPemberi + jpPemberi + jkkPemberi + jkmPemberi; }
};

struct Thr
{
    QString periode;
    QString kantor;
    qint64 gajiPokok = 0;
    int lamaKerja = 0; // months
    qint64 thr = 0;
};

// A loan or vehicle loan taken in the year, or taken before and still deducted in it.
struct Pinjaman
{
    db::JenisPinjaman jenis = db::JenisPinjaman::Pinjaman;
    QString kode;
    QDate tanggal;
    QString periode;
    QString tahun;
    qint64 jumlah = 0;
    int tenor = 0;
    qint64 sisa = 0; // the balance still owed now
    QString alasan;
    bool baru = false; // taken in the year
};

// An advance of a month of the year: what salaries cleared of it, and what is still owed.
struct Kasbon
{
    QDate tanggal;
    QString periode;
    qint64 dipotong = 0;
    qint64 sisa = 0;
};

// The year's sums.
struct Jumlah
{
    Bulan bulan; // every month's figures added up (its bulan, periode and kantor empty)
    int bulanGaji = 0; // months with a salary
    qint64 thr = 0;
    qint64 pinjamanBaru = 0; // loans taken in the year
    qint64 kendaraanBaru = 0;
    qint64 kasbonDipotong = 0;
    qint64 kasbonSisa = 0;
};

struct KartuGaji
{
    QString nip;
    QString nama;
    QString tahun;
    QList<Bulan> bulan; // January first
    std::optional<Thr> thr;
    QList<Pinjaman> pinjaman; // loans, then vehicle loans, each by date
    QList<Kasbon> kasbon; // by month
    Jumlah jumlah;

    bool kosong() const { return bulan.isEmpty() && !thr && pinjaman.isEmpty() && kasbon.isEmpty(); }
};

// The years with anything of the employee (salary, statutory row, THR, loan, vehicle loan,
// advance), latest first.
QStringList daftarTahun(const QString& nip);

// The employee's year, read in a few statements whatever its number of months; its totals summed.
KartuGaji baca(const QString& nip, const QString& tahun);

// The sums of the rows the card holds, into its `jumlah`.
void jumlahkan(KartuGaji& kartu);

// A4 across with 10 mm margins: the page the card is laid out for.
QPageLayout halaman();

// Prints the card on A4 across, as many pages as its rows take, each with the heading; `perusahaan`
// heads every page, `dicetak` is the date it was printed. False when a page could not be begun (the
// target's error tells why).
bool cetak(LinePrinter& printer, const KartuGaji& kartu, const QString& perusahaan, const QDate& dicetak);

} // namespace pg::reports::kartuGaji
