// The PPh 21 withholding slips as Coretax imports them (BPMP, BPA1): decided, then written as XML.

#pragma once

#include "db/Payroll.h"
#include "printing/BuktiPotong.h"
#include "reports/StatutoryReports.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The PPh 21 withholding slips as the tax office's Coretax imports them: the monthly slip of the
// permanent employees (BPMP, root MmPayrollBulk) for every month but the employee's last of the
// year, and the annual slip (BPA1, root A1Bulk) for that last month, December or the month the
// employee leaves. Their figures are those the salaries stored (Gaji_Statutory) and those of the
// program's own 1721-A1 (buktiPotong::dari), not worked out again here.
//
// Deciding is widget-free and without the database (putuskanBpmp, putuskanBpa1): what was read
// goes in, the slips or the list of what is missing come out, and a file is written only when
// nothing is missing, so that no employee or office is left out without a word. Reading
// (bpmp, bpa1) throws db::DbError, and db::Refused naming everything missing.
namespace pg::reports::coretax {

// Who an employee is, as the tax data and the employee record hold it now.
struct Identitas
{
    QString nama;
    QString jabatan;
    QString npwp; // digits, or empty
    QString nik; // of the tax data, or else the NIK KTP when it is a valid NIK
};

// One MmPayroll of a BPMP, in the file's order.
struct Bpmp
{
    QString nip; // not in the file: for the lists and the messages
    QString nama;
    QString kantor;
    int bulan = 0; // TaxPeriodMonth
    int tahun = 0; // TaxPeriodYear
    QString tin; // CounterpartTin: the NIK, or the 16-digit NPWP where there is no NIK
    QString statusPtkp; // StatusTaxExemption
    QString jabatan; // Position
    qint64 bruto = 0; // Gross: the month's gross income for PPh 21
    QString tarifPersen; // Rate: the month's TER in percent, "1.25"
    QString nitku; // IDPlaceOfBusinessActivity
    QDate tanggal; // WithholdingDate
    qint64 pph21 = 0; // not in the file (Coretax computes it from Gross and Rate)
};

// What the BPMP of a month is decided from.
struct BahanBpmp
{
    int bulan = 0;
    int tahun = 0;
    QString npwpPemberiKerja; // Pengaturan
    QHash<QString, QString> nitku; // by office name
    QList<db::GajiStatutory> rows; // the statutory records of the month
    QHash<QString, Identitas> pegawai; // by NIP
    // The PPh 21 each salary of the month holds, by NIP; a record without a salary is a THR
    // taxed on its own.
    QHash<QString, qint64> pph21Gaji;
};

// One A1 of a BPA1, in the file's order; the figures are the 1721-A1's lines.
struct A1
{
    QString nip; // not in the file
    QString nama;
    QString kantor;
    int masaAwal = 0; // TaxPeriodMonthStart
    int masaAkhir = 0; // TaxPeriodMonthEnd
    int tahun = 0; // TaxPeriodYear
    QString tin; // CounterpartTin
    QString statusPtkp; // TaxExemptOpt
    QString statusPemotongan; // StatusOfWithholding: FullYear or PartialYear
    QString jabatan; // CounterpartPosition
    int jumlahBulan = 0; // NumberOfMonths: 0 for a full year, else the months worked
    qint64 gaji = 0; // SalaryPensionJhtTht, line 1
    qint64 tunjanganPph = 0; // IncomeTaxBenefit, line 2
    qint64 tunjanganLain = 0; // OtherBenefit, line 3
    qint64 honorarium = 0; // Honorarium, line 4
    qint64 premiAsuransi = 0; // InsurancePaidByEmployer, line 5
    qint64 natura = 0; // Natura, line 6
    qint64 bonusThr = 0; // TantiemBonusThr, line 7
    qint64 iuranPensiun = 0; // PensionContributionJhtThtFee, line 10
    qint64 zakat = 0; // Zakat
    QString buktiSebelumnya; // PrevWhTaxSlip: the previous employer's slip number, nil when none
    qint64 pph21 = 0; // Article21IncomeTax: the year's PPh 21 due, line 19
    QString nitku; // IDPlaceOfBusinessActivity
    QDate tanggal; // WithholdingDate
};

// What the BPA1 of a year is decided from.
struct BahanBpa1
{
    int tahun = 0;
    QString npwpPemberiKerja;
    QHash<QString, QString> nitku; // by office name
    QList<statutory::TahunPajak> years; // of the offices asked for
};

// The slips decided, or what keeps them from being written.
template <typename T> struct Keputusan
{
    QList<T> slips;
    QStringList kurang; // each missing thing, named for the clerk; empty when the file may be written
    // Not in this file, and not missing: employees still working, whose year has no last month yet
    // (their BPA1 comes with it); named so that none is left out without a word.
    QStringList belum;
};

// The month's BPMP: every statutory record of the month but an employee's last month, which goes
// to the BPA1. December is every employee's last month: asked for, it is refused.
Keputusan<Bpmp> putuskanBpmp(const BahanBpmp& bahan);
// The year's BPA1: one slip per employee whose year has its last month, from his 1721-A1.
Keputusan<A1> putuskanBpa1(const BahanBpa1& bahan);

// The file's text, UTF-8.
QByteArray xmlBpmp(const QString& npwpPemberiKerja, const QList<Bpmp>& slips);
QByteArray xmlBpa1(const QString& npwpPemberiKerja, const QList<A1>& slips);

// Read and decided: the month (its name as Periode holds it) of one office (by name) or all. Throws
// db::Refused with every missing thing, one a line.
QList<Bpmp> bpmp(const QString& periode, const QString& tahun, const std::optional<QString>& kantor);
// The year of one office (of the employee's last salary) or all; `belum` gets the employees whose
// year has no last month yet.
QList<A1> bpa1(const QString& tahun, const std::optional<QString>& kantor, QStringList* belum = nullptr);
QString npwpPemberiKerja(); // as Pengaturan holds it

// Writes the bytes to `path` whole or not at all (a temporary file renamed over it). False, and the
// reason in Indonesian, when it cannot.
bool tulis(const QString& path, const QByteArray& content, QString* error = nullptr);

// The TER as the statutory record keeps it ("0.0125") in percent ("1.25"); none when it is no
// decimal fraction.
std::optional<QString> persen(const QString& pecahan);

} // namespace pg::reports::coretax
