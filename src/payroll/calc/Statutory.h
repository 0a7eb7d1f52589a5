// The statutory deductions of a month's salary: BPJS contributions and PPh 21, by TER or by year.

#pragma once

#include "core/SalaryAmounts.h"
#include "payroll/calc/StatutoryTables.h"

#include <QString>

#include <optional>

// The statutory deductions of one month's salary: the BPJS contributions of employee and
// employer, and the PPh 21 withheld. Widget-free and without the database: the caller hands in
// the month's amounts, the employee's tax facts and what the earlier months of the year came to,
// and gets back every figure the salary, the slip and the reports need.
//
// The rules, in one place:
//  - The contribution wage is Gaji Pokok + Tunjangan + Transport. Kesehatan is 1 % (employee)
//    and 4 % (employer) of that wage up to its ceiling; JHT 2 % and 3,7 % of the whole wage; JP
//    1 % and 2 % up to its ceiling, which changes with the March contribution each year; JKK by
//    the company's risk class and JKM 0,3 % are the employer's. Each share is rounded to the
//    nearest rupiah, halves up.
//  - The month's gross income for PPh 21 is the salary's income amounts (each amount's tax kind
//    in salaryCatalogue says: every income but the PPh 21 paid back), plus THR in the month it
//    is paid, plus the employer's JKK, JKM and Kesehatan premiums, less the cuts of pay
//    (Absensi). The employer's JHT and JP are not income; the other deductions do not lower it.
//  - January to November (and every month that is not the employee's last of the year), the tax
//    is the monthly effective rate (TER) of the employee's category on that gross, rounded down.
//  - In December, or in the month the employee leaves, the tax of the whole year is computed
//    under the income tax law's brackets: the year's gross, less the occupational cost (5 %,
//    at most 500.000 for each month worked), less the employee's JHT and JP, less PTKP, rounded
//    down to whole thousands. What was withheld in the earlier months is subtracted; a negative
//    result is paid back with this salary as a refund of its own.
//  - An employee with neither NPWP nor a valid NIK recorded pays 120 % of the TER withholding
//    and of the year's tax.

namespace pg::payroll::statutory {

// Which programmes the employee is registered in. JKK and JKM go together with JHT in BPJS
// Ketenagakerjaan, but a company may enrol an employee without JP (past pension age).
struct Kepesertaan
{
    bool kesehatan = true;
    bool jkkJkm = true;
    bool jht = true;
    bool jp = true;
};

// The gross income for PPh 21 in a month's salary amounts, in the lines of the annual statement
// (1721-A1) that report it, each amount where its tax kind in salaryCatalogue puts it. The THR
// and the employer's premiums are no salary amounts: the callers add them. The amounts are within
// 0..amount::Max, so the sums cannot overflow.
struct SalaryGross
{
    qint64 gaji = 0; // line 1: the base pay less the cuts of pay
    qint64 tunjanganLain = 0; // line 3: allowances and overtime pay
    qint64 tidakTeratur = 0; // line 7 without the THR: bonuses
    qint64 income = 0; // every amount that adds to the gross income
    qint64 cuts = 0; // the cuts of pay, which the gross income of the month must cover

    qint64 total() const { return income - cuts; } // gaji + tunjanganLain + tidakTeratur
};

SalaryGross salaryGross(const SalaryAmounts& amounts);

// What the earlier salaries of the same tax year at this company came to.
struct YearToDate
{
    int bulanBekerja = 0; // salaries before this one (months with only THR are none)
    qint64 bruto = 0; // gross income for PPh 21
    qint64 iuranPensiun = 0; // the employee's JHT and JP paid
    qint64 pph21 = 0; // PPh 21 withheld
};

struct StatutoryInput
{
    int tahun = 0;
    int bulan = 0; // 1..12: the salary's period, which is also the contribution month
    SalaryAmounts amounts; // JPK among them is ignored: it is what this computes
    qint64 thr = 0; // THR paid in this month
    PtkpStatus ptkp = PtkpStatus::TK0; // at the start of the tax year
    Kepesertaan peserta;
    bool punyaNomorPajak = true; // NPWP or a valid NIK recorded
    int kelasRisiko = 1; // JKK risk class of the company, 1 (very low) .. 5 (very high)
    bool bulanTerakhir = false; // the month the employee leaves; December always is the last
    // Only THR is paid in the month, no salary: the amounts are all 0, and the month is not one
    // worked (the occupational cost's cap and the months of the year count only salaries).
    bool tanpaGaji = false;
    YearToDate sebelumnya;
    // A previous employer of the same tax year (a new hire): its net income and the PPh 21 it
    // withheld, which the last month's reconciliation adds and credits.
    qint64 netoSebelumnya = 0;
    qint64 pph21Sebelumnya = 0;
};

// The year's tax as it is worked out in the last month.
struct AnnualTax
{
    qint64 bruto = 0;
    qint64 biayaJabatan = 0;
    qint64 iuranPensiun = 0;
    qint64 zakat = 0;
    qint64 neto = 0;
    qint64 ptkp = 0;
    qint64 pkp = 0; // taxable income, whole thousands
    qint64 pajakSetahun = 0; // including the 120 % where it applies
    qint64 dipotongSebelumnya = 0;
    // pajakSetahun - dipotongSebelumnya - pph21Sebelumnya: below 0 is paid back
    qint64 selisih = 0;
    qint64 netoSebelumnya = 0; // a previous employer's net income, added to neto for the PKP
    qint64 pph21Sebelumnya = 0; // the PPh 21 the previous employer withheld
};

struct StatutoryResult
{
    qint64 upahIuran = 0; // the contribution wage

    // The employee's shares, deducted from the salary.
    qint64 kesehatanPekerja = 0; // goes into JPK
    qint64 jhtPekerja = 0;
    qint64 jpPekerja = 0;
    qint64 jpk() const { return kesehatanPekerja; }
    qint64 bpjsKetenagakerjaan() const { return jhtPekerja + jpPekerja; }

    // The employer's shares, paid on top of the salary and kept for the reports.
    qint64 kesehatanPemberi = 0;
    qint64 jhtPemberi = 0;
    qint64 jpPemberi = 0;
    qint64 jkkPemberi = 0;
    qint64 jkmPemberi = 0;

    qint64 bruto = 0; // this month's gross income for PPh 21
    TerCategory kategori = TerCategory::A;
    Rate tarifTer = 0; // the month's TER, also shown in the last month for reference
    qint64 pph21 = 0; // withheld with this salary, 0 or more
    qint64 pph21Kembali = 0; // paid back with this salary in the last month, 0 or more
    std::optional<AnnualTax> tahunan; // the last month's reconciliation

    // The figures to carry into the next month's YearToDate.
    YearToDate sampaiBulanIni;
};

// The TER category of a PTKP status.
TerCategory kategoriTer(PtkpStatus status, const Tables& tables);

// The monthly effective rate of a category for a month's gross income.
Rate tarifTer(TerCategory category, qint64 bruto, const Tables& tables);

// The month's TER withholding, rounded down, at 120 % without a tax number. None when the
// amount is not within the amount bounds.
std::optional<qint64> pph21Ter(qint64 bruto, TerCategory category, bool punyaNomorPajak, const Tables& tables);

// The tax on a taxable income under the income tax law's brackets (exact for whole thousands).
std::optional<qint64> pajakPasal17(qint64 pkp, const Tables& tables);

// What the last month's reconciliation starts from.
struct AnnualInput
{
    qint64 bruto = 0; // the year's gross income, this month included
    int bulanBekerja = 12; // months worked in the year, this month included
    qint64 iuranPensiun = 0; // the employee's pension contributions (JHT, JP) of the year
    qint64 zakat = 0; // compulsory religious contributions paid through the employer
    PtkpStatus ptkp = PtkpStatus::TK0;
    bool punyaNomorPajak = true;
    qint64 dipotongSebelumnya = 0; // PPh 21 withheld in the earlier months
    qint64 netoSebelumnya = 0; // a previous employer's net income of the year
    qint64 pph21Sebelumnya = 0; // and the PPh 21 it withheld
};

std::optional<AnnualTax> pph21Setahun(const AnnualInput& input, const Tables& tables);

// The month's contributions and tax. None with the reason in `error` when a figure is out of
// the amount bounds, Absensi exceeds the gross income, or the tables hold no value for the
// month (a ceiling that starts later).
std::optional<StatutoryResult> hitungStatutory(const StatutoryInput& input, const Tables& tables, QString* error);

} // namespace pg::payroll::statutory
