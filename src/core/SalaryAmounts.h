// The amounts of one month's salary and the catalogue of their names, sides and bearing on PPh 21.

#pragma once

#include <QStringView>
#include <QtGlobal>

#include <array>

namespace pg {

// The amounts of one month's salary in whole rupiah, in the order of the salary tables' columns:
// six of income, eight deductions, then the three statutory amounts (two deductions and the
// refund of PPh 21, an income) that the program computes when the company has it do so, then the
// overtime pay (an income). The salary computation, the
// salary rows and the printed slip all hold them in this one shape, so they pass from one to the other whole.
//
// What each amount is called where it shows, and how PPh 21 takes it, is listed once, in
// salaryCatalogue below; the tables, the import, the screens, the slip, the salary report, the
// export, the gross income for PPh 21 and the annual withholding statement take it from there.
struct SalaryAmounts
{
    // Income.
    qint64 gajiPokok = 0;
    qint64 tunjangan = 0;
    qint64 transport = 0;
    qint64 insentif = 0;
    qint64 bonus = 0;
    qint64 masukLain = 0;
    // Deductions.
    qint64 iuranKoperasi = 0;
    qint64 potonganKoperasi = 0;
    qint64 jpk = 0;
    qint64 pinjaman = 0;
    qint64 kasbon = 0;
    qint64 potonganKendaraan = 0;
    qint64 absensi = 0;
    qint64 keluarLain = 0;
    // Statutory: the employee's JHT and JP shares, the PPh 21 withheld, and the PPh 21 paid back
    // when the year's reconciliation comes out below what was withheld (an income).
    qint64 bpjsKetenagakerjaan = 0;
    qint64 pph21 = 0;
    qint64 pph21Kembali = 0;
    // Income: the overtime pay of the month, the sum of the employee's overtime entries of that
    // month (payroll/calc/Overtime.h); regular pay, taxed every month.
    qint64 lembur = 0;

    static constexpr int Count = 18;

    // The amounts in catalogue order, for a screen's fields.
    std::array<qint64, Count> values() const;
    static SalaryAmounts fromValues(const std::array<qint64, Count>& v);
    // Only the amounts of `other` (a salary row, a slip), whatever else it holds.
    const SalaryAmounts& amounts() const { return *this; }
    void setAmounts(const SalaryAmounts& other) { *this = other; }

    friend bool operator==(const SalaryAmounts&, const SalaryAmounts&) = default;
};

// Which total an amount adds to.
enum class SalarySide
{
    Income, // "A. Pendapatan"
    Deduction, // "B. Potongan"
};

// How an amount bears on PPh 21, and where the annual withholding statement (form 1721-A1)
// reports it. The month's gross income for PPh 21 and the statement's lines of gross income are
// summed by these kinds, so an amount is taxed and reported as its entry says, and an amount that
// is neither income nor cut of pay stays out of the tax.
enum class SalaryTax
{
    // Income paid every month, in the gross income of each month: the base salary, on line 1
    // "Gaji/Pensiun atau THT/JHT" ...
    BasePay,
    // ... and the allowances and overtime pay, on line 3 "Tunjangan Lainnya, Uang Lembur dan
    // Sebagainya".
    Allowance,
    // Income paid now and then (a bonus), in the gross income of the month it is paid, on line 7
    // "Tantiem, Bonus, Gratifikasi, Jasa Produksi dan THR" (with the THR, which is no salary
    // amount).
    IrregularIncome,
    // Pay withheld for time not worked: it lowers the gross income and line 1.
    PayCut,
    // Paid out of the net salary (cooperative, loans, advances): the tax does not see it.
    Deduction,
    // The employee's statutory shares. BPJS Kesehatan lowers no tax; JHT and JP lower the year's
    // net income, on line 10 "Iuran Pensiun atau Iuran THT/JHT" from the year's reconciliation.
    HealthContribution,
    PensionContribution,
    // The PPh 21 withheld and the PPh 21 paid back: line 20, from the statutory figures the
    // salary keeps.
    Pph21Withheld,
    Pph21Refund,
};

// The line of the 1721-A1's gross income (1 to 7) an amount of that kind is summed into, 0 for
// none; a cut of pay is taken off its line.
constexpr int a1GrossLine(SalaryTax tax)
{
    switch (tax) {
    case SalaryTax::BasePay:
    case SalaryTax::PayCut:
        return 1;
    case SalaryTax::Allowance:
        return 3;
    case SalaryTax::IrregularIncome:
        return 7;
    case SalaryTax::Deduction:
    case SalaryTax::HealthContribution:
    case SalaryTax::PensionContribution:
    case SalaryTax::Pph21Withheld:
    case SalaryTax::Pph21Refund:
        break;
    }
    return 0;
}

// How an amount of that kind enters the month's gross income for PPh 21: added (1), taken off
// (-1) or not at all (0).
constexpr int grossSign(SalaryTax tax)
{
    if (tax == SalaryTax::PayCut)
        return -1;
    return a1GrossLine(tax) != 0 ? 1 : 0;
}

// One amount of a salary and every name it goes by.
struct SalaryAmountInfo
{
    qint64 SalaryAmounts::*member;
    SalarySide side;
    // How PPh 21 and the annual withholding statement take it.
    SalaryTax tax;
    // The column in Gaji and Gaji_temp, and in the views QGaji and QGaji_temp.
    QStringView column;
    // The label of its box on the salary screens, without the colon; refusals name it so.
    QStringView caption;
    // The object name of its box on the mass and slip screens (the single salary screen names
    // the loan's box txtPotPinjaman).
    QStringView box;
    // The heading of its column in an imported salary sheet, and that column's width in the
    // import list. Empty for an amount the program computes itself: a sheet has no column for
    // it and an imported line stages it as 0 (the save computes it when the company asks).
    QStringView importHeading;
    int importWidthTwips;
    // The heading of its column in the exported workbook, and where the column stands among the
    // exported amounts of its side (the export lists the incomes, then the deductions): the first
    // ten are the export's long-standing columns, the later ones follow them on their side.
    QStringView exportHeading;
    int exportOrder;
    // The label before it on the printed slip.
    QStringView slipLabel;
    // The heading of the salary report's column that shows it; amounts next to one another with
    // the same heading share one column, which shows their sum.
    QStringView reportHeading;
    // Computed with the statutory deductions: the slip prints it only when the company computes
    // them or the salary holds it, so that a slip of a company that does not stays as it was.
    bool statutory = false;
    // Computed on save from records kept elsewhere (the overtime pay from the month's overtime
    // entries): the clerk's typed figure is replaced, as a statutory amount's is.
    bool computed = false;
    // A company may never use it: the salary report shows its column only when a salary of the
    // selection holds it, as it does for the statutory amounts.
    bool reportWhenUsed = false;
};

// The amounts in the order the slip, the screens and the import list them, each side by itself,
// and a new salary table's columns (an upgraded file may hold them in another order: every insert
// names its columns). The statutory amounts came after the fourteen long-standing columns, so the
// refund, an income, follows the deductions here; the overtime pay, an income added after them,
// comes last.
inline constexpr std::array<SalaryAmountInfo, SalaryAmounts::Count> salaryCatalogue = {{
    {.member = &SalaryAmounts::gajiPokok,
        .side = SalarySide::Income,
        .tax = SalaryTax::BasePay,
        .column = u"GajiPokok",
        .caption = u"Gaji Pokok",
        .box = u"txtGajiPokok",
        .importHeading = u"Gaji Pokok",
        .importWidthTwips = 1200,
        .exportHeading = u"GajiPokok",
        .exportOrder = 0,
        .slipLabel = u"Gaji Pokok",
        .reportHeading = u"Gaji Pokok"},
    {.member = &SalaryAmounts::tunjangan,
        .side = SalarySide::Income,
        .tax = SalaryTax::Allowance,
        .column = u"Tunjangan",
        .caption = u"Tunj. Jabatanan",
        .box = u"txtTunjangan",
        .importHeading = u"Tunj Jabatan",
        .importWidthTwips = 1200,
        .exportHeading = u"Tunjangan",
        .exportOrder = 1,
        .slipLabel = u"Tunj. Jabatan",
        .reportHeading = u"Tunjangan"},
    {.member = &SalaryAmounts::transport,
        .side = SalarySide::Income,
        .tax = SalaryTax::Allowance,
        .column = u"Transport",
        .caption = u"Tunj. Transport",
        .box = u"txtTransport",
        .importHeading = u"Transport",
        .importWidthTwips = 1100,
        .exportHeading = u"Transport",
        .exportOrder = 2,
        .slipLabel = u"Tunj. Transport",
        .reportHeading = u"Transport"},
    {.member = &SalaryAmounts::insentif,
        .side = SalarySide::Income,
        .tax = SalaryTax::Allowance,
        .column = u"Insentif",
        .caption = u"Insentif",
        .box = u"txtInsentif",
        .importHeading = u"Insentif",
        .importWidthTwips = 1100,
        .exportHeading = u"Insentif",
        .exportOrder = 3,
        .slipLabel = u"Insentif",
        .reportHeading = u"Insentif"},
    {.member = &SalaryAmounts::bonus,
        .side = SalarySide::Income,
        .tax = SalaryTax::IrregularIncome,
        .column = u"Bonus",
        .caption = u"Bonus",
        .box = u"txtBonus",
        .importHeading = u"Bonus",
        .importWidthTwips = 1100,
        .exportHeading = u"Bonus",
        .exportOrder = 4,
        .slipLabel = u"Bonus",
        .reportHeading = u"Bonus"},
    {.member = &SalaryAmounts::masukLain,
        .side = SalarySide::Income,
        .tax = SalaryTax::Allowance,
        .column = u"MasukLain",
        .caption = u"Lain-lain",
        .box = u"txtMasukLain",
        .importHeading = u"Lain-lain",
        .importWidthTwips = 1100,
        .exportHeading = u"MasukLain",
        .exportOrder = 5,
        .slipLabel = u"Lain-lain",
        .reportHeading = u"Lain-lain"},
    {.member = &SalaryAmounts::iuranKoperasi,
        .side = SalarySide::Deduction,
        .tax = SalaryTax::Deduction,
        .column = u"IuranKoperasi",
        .caption = u"Iuran Koperasi",
        .box = u"txtIuranKoperasi",
        .importHeading = u"Iuran Kop",
        .importWidthTwips = 1100,
        .exportHeading = u"IuranKoperasi",
        .exportOrder = 10,
        .slipLabel = u"Iuran Koperasi",
        .reportHeading = u"Kop./JPK"},
    {.member = &SalaryAmounts::potonganKoperasi,
        .side = SalarySide::Deduction,
        .tax = SalaryTax::Deduction,
        .column = u"PotonganKoperasi",
        .caption = u"Potongan Koperasi",
        .box = u"txtPotKoperasi",
        .importHeading = u"Pot Kop",
        .importWidthTwips = 1100,
        .exportHeading = u"PotonganKoperasi",
        .exportOrder = 11,
        .slipLabel = u"Potongan Koperasi",
        .reportHeading = u"Kop./JPK"},
    {.member = &SalaryAmounts::jpk,
        .side = SalarySide::Deduction,
        .tax = SalaryTax::HealthContribution,
        .column = u"JPK",
        .caption = u"JPK",
        .box = u"txtJPK",
        .importHeading = u"JPK",
        .importWidthTwips = 1100,
        .exportHeading = u"JPK",
        .exportOrder = 12,
        .slipLabel = u"JPK",
        .reportHeading = u"Kop./JPK"},
    {.member = &SalaryAmounts::pinjaman,
        .side = SalarySide::Deduction,
        .tax = SalaryTax::Deduction,
        .column = u"Pinjaman",
        .caption = u"Pinjaman",
        .box = u"txtPinjaman",
        .importHeading = u"Pinjaman",
        .importWidthTwips = 1100,
        .exportHeading = u"Pinjaman",
        .exportOrder = 6,
        .slipLabel = u"Pinjaman",
        .reportHeading = u"Pinjaman"},
    {.member = &SalaryAmounts::kasbon,
        .side = SalarySide::Deduction,
        .tax = SalaryTax::Deduction,
        .column = u"Kasbon",
        .caption = u"Kas Bon",
        .box = u"txtKasbon",
        .importHeading = u"Kasbon",
        .importWidthTwips = 1100,
        .exportHeading = u"Kasbon",
        .exportOrder = 7,
        .slipLabel = u"Kasbon",
        .reportHeading = u"Kasbon"},
    // The slip's label is spelt as the slips have always printed it.
    {.member = &SalaryAmounts::potonganKendaraan,
        .side = SalarySide::Deduction,
        .tax = SalaryTax::Deduction,
        .column = u"PotonganKendaraan",
        .caption = u"Potongan Kendaraan",
        .box = u"txtPotKendaraan",
        .importHeading = u"Pot Kend",
        .importWidthTwips = 1100,
        .exportHeading = u"PotonganKendaraan",
        .exportOrder = 13,
        .slipLabel = u"Pototongan Kendaraan",
        .reportHeading = u"Kendaraan"},
    {.member = &SalaryAmounts::absensi,
        .side = SalarySide::Deduction,
        .tax = SalaryTax::PayCut,
        .column = u"Absensi",
        .caption = u"Absensi",
        .box = u"txtAbsensi",
        .importHeading = u"Absensi",
        .importWidthTwips = 1100,
        .exportHeading = u"Absensi",
        .exportOrder = 8,
        .slipLabel = u"Absensi",
        .reportHeading = u"Absensi"},
    {.member = &SalaryAmounts::keluarLain,
        .side = SalarySide::Deduction,
        .tax = SalaryTax::Deduction,
        .column = u"KeluarLain",
        .caption = u"Lain-lain",
        .box = u"txtKeluarLain",
        .importHeading = u"Lain-lain",
        .importWidthTwips = 1100,
        .exportHeading = u"KeluarLain",
        .exportOrder = 9,
        .slipLabel = u"Lain lain",
        .reportHeading = u"Pot. Lain"},
    {.member = &SalaryAmounts::bpjsKetenagakerjaan,
        .side = SalarySide::Deduction,
        .tax = SalaryTax::PensionContribution,
        .column = u"BPJSTK",
        .caption = u"BPJS Ketenagakerjaan",
        .box = u"txtBPJSTK",
        .importHeading = {},
        .importWidthTwips = 0,
        .exportHeading = u"BPJSTK",
        .exportOrder = 14,
        .slipLabel = u"BPJS Ketenagakerjaan",
        .reportHeading = u"BPJS TK",
        .statutory = true},
    {.member = &SalaryAmounts::pph21,
        .side = SalarySide::Deduction,
        .tax = SalaryTax::Pph21Withheld,
        .column = u"PPh21",
        .caption = u"PPh 21",
        .box = u"txtPPh21",
        .importHeading = {},
        .importWidthTwips = 0,
        .exportHeading = u"PPh21",
        .exportOrder = 15,
        .slipLabel = u"PPh 21",
        .reportHeading = u"PPh 21",
        .statutory = true},
    {.member = &SalaryAmounts::pph21Kembali,
        .side = SalarySide::Income,
        .tax = SalaryTax::Pph21Refund,
        .column = u"PPh21Kembali",
        .caption = u"Pengembalian PPh 21",
        .box = u"txtPPh21Kembali",
        .importHeading = {},
        .importWidthTwips = 0,
        .exportHeading = u"PPh21Kembali",
        .exportOrder = 16,
        .slipLabel = u"Kembali PPh 21",
        .reportHeading = u"Kmbl. PPh21",
        .statutory = true},
    {.member = &SalaryAmounts::lembur,
        .side = SalarySide::Income,
        .tax = SalaryTax::Allowance,
        .column = u"Lembur",
        .caption = u"Lembur",
        .box = u"txtLembur",
        .importHeading = u"Lembur",
        .importWidthTwips = 1100,
        .exportHeading = u"Lembur",
        .exportOrder = 17,
        .slipLabel = u"Lembur",
        .reportHeading = u"Lembur",
        .computed = true,
        .reportWhenUsed = true},
}};

namespace salary_catalogue_check {
consteval bool sameText(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}
// Every member once, every export place once, every column once: the totals and the slip's two
// columns rely on it. The order of the entries is free: every insert names its columns, so an
// amount added later stands where it belongs here whatever column the upgraded file gives it.
// Only the statutory amounts have no import column.
consteval bool wellFormed()
{
    for (std::size_t i = 0; i < salaryCatalogue.size(); ++i) {
        for (std::size_t j = i + 1; j < salaryCatalogue.size(); ++j) {
            if (salaryCatalogue[i].member == salaryCatalogue[j].member
                || salaryCatalogue[i].exportOrder == salaryCatalogue[j].exportOrder
                || sameText(salaryCatalogue[i].column, salaryCatalogue[j].column))
                return false;
        }
        if (salaryCatalogue[i].exportOrder < 0 || salaryCatalogue[i].exportOrder >= SalaryAmounts::Count)
            return false;
        // The program computes the statutory amounts; a sheet supplies every other one.
        if (salaryCatalogue[i].importHeading.isEmpty() != salaryCatalogue[i].statutory)
            return false;
    }
    return true;
}
static_assert(wellFormed());
// An income is gross income for PPh 21 but for the PPh 21 paid back; a deduction is a cut of pay,
// a statutory share, the tax, or a deduction the tax does not see. An entry whose kind is on the
// other side is a slip of the hand that would tax a deduction or leave an income untaxed.
consteval bool taxFitsSide()
{
    for (const SalaryAmountInfo& amount : salaryCatalogue) {
        const bool income = amount.tax == SalaryTax::BasePay || amount.tax == SalaryTax::Allowance
            || amount.tax == SalaryTax::IrregularIncome || amount.tax == SalaryTax::Pph21Refund;
        if (income != (amount.side == SalarySide::Income))
            return false;
    }
    return true;
}
static_assert(taxFitsSide());
// A member added to the struct without its catalogue entry would be missed by every list.
static_assert(sizeof(SalaryAmounts) == SalaryAmounts::Count * sizeof(qint64));
} // namespace salary_catalogue_check

inline std::array<qint64, SalaryAmounts::Count> SalaryAmounts::values() const
{
    std::array<qint64, Count> v{};
    for (std::size_t i = 0; i < salaryCatalogue.size(); ++i)
        v[i] = this->*salaryCatalogue[i].member;
    return v;
}

inline SalaryAmounts SalaryAmounts::fromValues(const std::array<qint64, Count>& v)
{
    SalaryAmounts amounts;
    for (std::size_t i = 0; i < salaryCatalogue.size(); ++i)
        amounts.*salaryCatalogue[i].member = v[i];
    return amounts;
}

} // namespace pg
