#pragma once

#include "core/SalaryAmounts.h"
#include "payroll/calc/Statutory.h"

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
};

// The year-to-date of the salaries of the months before `bulan`; later months do not count.
YearToDate sampaiSebelum(int bulan, const QList<BulanTersimpan>& tersimpan);

struct GajiBulan
{
    int tahun = 0;
    int bulan = 0;
    SalaryAmounts amounts;
    qint64 thr = 0; // THR paid in the month
    bool bulanTerakhir = false; // the employee leaves this month
    int kelasRisiko = 0;
    YearToDate sebelumnya;
};

struct GajiStatutoryDiputuskan
{
    // The month's amounts with JPK, BPJS Ketenagakerjaan, PPh 21 and its refund as computed;
    // every other amount as given.
    SalaryAmounts amounts;
    PtkpStatus ptkp = PtkpStatus::TK0;
    StatutoryResult hasil;
};

// The salary's statutory amounts. None with the reason in `error` (Indonesian, for the clerk)
// when the employee's data is incomplete or the computation refuses the figures.
std::optional<GajiStatutoryDiputuskan> putuskan(const QString& nip, const QString& nama, const GajiBulan& gaji,
    const DataPegawai& data, const Tables& tables, QString* error);

// A rate as an exact decimal fraction: 1250 (1,25 %) gives "0.0125", 0 gives "0".
QString pecahanTarif(Rate rate);

} // namespace pg::payroll::statutory
