// A salary's statutory amounts decided from what the posting read; the leaving month.

#pragma once

#include "core/SalaryAmounts.h"
#include "payroll/calc/Statutory.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// A salary's statutory amounts decided from what the posting read: the employee's tax data, the
// month's amounts, the THR of the month and what the earlier salaries of the year decided. The
// posting reads, this decides, the posting writes exactly what was decided. Widget-free and
// without the database.

namespace pg::payroll::statutory {

// The employee's tax data as the employee screen keeps it.
struct DataPegawai
{
    QString statusPtkp; // "TK/0" .. "K/3"; empty while not recorded
    bool punyaNomorPajak = false; // NPWP or a valid NIK recorded
    Kepesertaan peserta;
};

// Why the employee's PPh 21 cannot be computed, naming what is missing, as the clerk is told;
// none when the data is complete enough.
std::optional<QString> dataKurang(const QString& nip, const QString& nama, const DataPegawai& data);

// What an earlier salary of the year decided, as the year-to-date needs it.
struct BulanTersimpan
{
    int bulan = 0; // 1..12
    qint64 bruto = 0;
    qint64 jhtPekerja = 0;
    qint64 jpPekerja = 0;
    qint64 pph21 = 0;
    qint64 pph21Kembali = 0;
    bool gaji = true; // false: a month with only a THR taxed on its own
};

// The year-to-date of the salaries of the months before `bulan`; later months do not count.
// A month with only a THR counts with its income and tax, not as a month worked.
YearToDate sampaiSebelum(int bulan, const QList<BulanTersimpan>& tersimpan);

// The figures the tax year starts from beside the salaries (db::PajakAwal): this company's months
// before the program, counted as earlier months of the year, and a previous employer's net income
// and PPh 21 withheld.
struct AwalTahun
{
    int bulan = 0;
    qint64 bruto = 0;
    qint64 iuranPensiun = 0;
    qint64 pph21 = 0;
    qint64 netoSebelumnya = 0;
    qint64 pph21Sebelumnya = 0;
};

struct GajiBulan
{
    int tahun = 0;
    int bulan = 0;
    SalaryAmounts amounts;
    qint64 thr = 0; // THR paid in the month
    bool bulanTerakhir = false; // the employee leaves this month
    bool tanpaGaji = false; // only the THR is paid in the month: the amounts are all 0
    int kelasRisiko = 0;
    YearToDate sebelumnya; // of the salaries of the year's earlier months
    AwalTahun awal;
};

struct GajiStatutoryDiputuskan
{
    // The month's amounts with JPK, BPJS Ketenagakerjaan, PPh 21 and its refund as computed;
    // every other amount as given.
    SalaryAmounts amounts;
    PtkpStatus ptkp = PtkpStatus::TK0;
    StatutoryResult hasil;
};

// Whether the clerk types the amount on the salary screen: not the statutory amounts of the
// catalogue (core/SalaryAmounts.h), which only the computation fills, nor JPK while the company
// has the computation run (`otomatis`), which then decides it as the employee's BPJS Kesehatan,
// nor the overtime pay, which the month's overtime entries decide.
bool diketikPetugas(qint64 SalaryAmounts::*amount, bool otomatis);

// A salary as it shows while the computation refuses it: the amounts it would decide (JPK, BPJS
// Ketenagakerjaan, PPh 21 and its refund) are 0, every other amount as given. The save refuses
// such a salary, so none of them is ever stored.
SalaryAmounts tanpaHitungan(SalaryAmounts amounts);

// The salary's statutory amounts. None with the reason in `error` (Indonesian, for the clerk)
// when the employee's data is incomplete or the computation refuses the figures.
std::optional<GajiStatutoryDiputuskan> putuskan(const QString& nip, const QString& nama, const GajiBulan& gaji,
    const DataPegawai& data, const Tables& tables, QString* error);

// The month an employee leaving on `tglKeluar` is last paid for, as year * 100 + month: that of
// the day before, since the leaving date is the first day not worked ("berhenti bekerja 1
// September" ends with August). 0 for no date.
int bulanKeluar(const QDate& tglKeluar);

// Whether a salary of that month is reconciled as the employee's last of the year, for the
// leaving dates recorded: from the leaving month on, within its year.
bool bulanTerakhir(const QList<QDate>& tanggalKeluar, int tahun, int bulan);

// Which of the employee's salaries a leaving on `tglKeluar` recorded after them makes the last of
// the year, to be computed again: the latest (the last month paid) from the leaving month on, of
// the months of the leaving year that have a salary. None when none is that late.
std::optional<int> bulanDihitungUlang(const QDate& tglKeluar, int tahun, const QList<int>& bulanGaji);

// A rate as an exact decimal fraction: 1250 (1,25 %) gives "0.0125", 0 gives "0".
QString pecahanTarif(Rate rate);

} // namespace pg::payroll::statutory
