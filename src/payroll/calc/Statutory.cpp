// BPJS shares and PPh 21 computed: rates applied, TER, Pasal 17 brackets, the year's balance.

#include "payroll/calc/Statutory.h"

#include "core/Amount.h"
#include "core/Format.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pg::payroll::statutory {

namespace {

// The occupational cost (biaya jabatan): 5 % of the year's gross, at most 500.000 for each month
// worked (Peraturan Menteri Keuangan Nomor 168 Tahun 2023 Pasal 10 ayat (2); its worked
// examples cap a part year by the months worked).
constexpr qint64 BiayaJabatanPercent = 5;
constexpr qint64 BiayaJabatanPerBulan = 500'000;

// Without NPWP or a valid NIK the withholding is 20 % higher.
constexpr qint64 TanpaNomorPajakPercent = 120;

// rate × base ÷ 100 %, rounded down or to the nearest rupiah with halves up. The amounts are
// never negative here, so rounding down is the integer division.
std::optional<qint64> applyRate(qint64 base, Rate rate, bool halfUp)
{
    const std::optional<qint64> product = amount::multiply(base, rate);
    if (!product)
        return std::nullopt;
    return (*product + (halfUp ? RateScale / 2 : 0)) / RateScale;
}

// A sum that remembers an overflow, for the few places that add more than two figures.
std::optional<qint64> sum(std::initializer_list<qint64> values)
{
    amount::Sum total;
    for (qint64 value : values)
        total += value;
    return total.value();
}

QString monthText(int key)
{
    return Format::namaBulan(key % 100) + u' ' + QString::number(key / 100);
}

// The captions of the cuts of pay, for the refusal of cuts larger than the income: "Absensi".
QString cutsCaption()
{
    QStringList captions;
    for (const SalaryAmountInfo& amount : salaryCatalogue) {
        if (grossSign(amount.tax) < 0)
            captions.append(amount.caption.toString());
    }
    return captions.join(u" + "_s);
}

} // namespace

SalaryGross salaryGross(const SalaryAmounts& amounts)
{
    SalaryGross gross;
    for (const SalaryAmountInfo& amount : salaryCatalogue) {
        const qint64 value = amounts.*amount.member;
        const int sign = grossSign(amount.tax);
        if (sign > 0)
            gross.income += value;
        else if (sign < 0)
            gross.cuts += value;
        switch (a1GrossLine(amount.tax)) {
        case 1:
            gross.gaji += sign * value;
            break;
        case 3:
            gross.tunjanganLain += sign * value;
            break;
        case 7:
            gross.tidakTeratur += sign * value;
            break;
        default:
            break;
        }
    }
    return gross;
}

// An amount on a line of gross income that has no part above would be taxed yet missing from the
// statement.
static_assert(std::ranges::all_of(salaryCatalogue, [](const SalaryAmountInfo& amount) {
    const int line = a1GrossLine(amount.tax);
    return line == 0 || line == 1 || line == 3 || line == 7;
}));

TerCategory kategoriTer(PtkpStatus status, const Tables& tables)
{
    return tables.category[size_t(status)];
}

Rate tarifTer(TerCategory category, qint64 bruto, const Tables& tables)
{
    const std::vector<Bracket>& brackets = tables.ter[size_t(category)];
    for (const Bracket& bracket : brackets) {
        if (!bracket.upTo || bruto <= *bracket.upTo)
            return bracket.rate;
    }
    // The reader guarantees a last layer without bound.
    return brackets.back().rate;
}

std::optional<qint64> pph21Ter(qint64 bruto, TerCategory category, bool punyaNomorPajak, const Tables& tables)
{
    if (bruto < 0)
        return std::nullopt;
    const Rate rate = tarifTer(category, bruto, tables);
    if (punyaNomorPajak)
        return applyRate(bruto, rate, false);
    // One rounding of the exact 120 %, not 120 % of an amount already rounded.
    const std::optional<qint64> product = amount::multiply(bruto, rate);
    const std::optional<qint64> higher = product ? amount::multiply(*product, TanpaNomorPajakPercent) : std::nullopt;
    if (!higher)
        return std::nullopt;
    return *higher / (RateScale * 100);
}

std::optional<qint64> pajakPasal17(qint64 pkp, const Tables& tables)
{
    if (pkp < 0)
        return std::nullopt;
    // The layers' exact products are added before the one division, so no layer loses a
    // fraction of a rupiah that the next would have made whole.
    amount::Sum total;
    qint64 lower = 0;
    for (const Bracket& bracket : tables.pasal17) {
        if (pkp <= lower)
            break;
        const qint64 upper = bracket.upTo ? std::min(pkp, *bracket.upTo) : pkp;
        const std::optional<qint64> layer = amount::multiply(upper - lower, bracket.rate);
        if (!layer)
            return std::nullopt;
        total += *layer;
        lower = upper;
    }
    if (!total.value())
        return std::nullopt;
    return *total.value() / RateScale;
}

std::optional<AnnualTax> pph21Setahun(const AnnualInput& input, const Tables& tables)
{
    if (input.bruto < 0 || input.iuranPensiun < 0 || input.zakat < 0 || input.dipotongSebelumnya < 0
        || input.bulanBekerja < 1 || input.bulanBekerja > 12 || !amount::inBounds(input.netoSebelumnya)
        || !amount::inBounds(input.pph21Sebelumnya))
        return std::nullopt;
    AnnualTax tax;
    tax.bruto = input.bruto;
    const std::optional<qint64> fivePercent = amount::multiply(input.bruto, BiayaJabatanPercent);
    if (!fivePercent)
        return std::nullopt;
    tax.biayaJabatan = std::min(*fivePercent / 100, BiayaJabatanPerBulan * input.bulanBekerja);
    tax.iuranPensiun = input.iuranPensiun;
    tax.zakat = input.zakat;
    tax.neto = input.bruto - tax.biayaJabatan - tax.iuranPensiun - tax.zakat;
    tax.ptkp = tables.ptkp[size_t(input.ptkp)];
    // The previous employer's net counts for the year's tax bracket; its occupational cost was
    // taken there already.
    tax.netoSebelumnya = input.netoSebelumnya;
    tax.pkp = std::max<qint64>(tax.neto + tax.netoSebelumnya - tax.ptkp, 0) / 1000 * 1000;
    std::optional<qint64> owed = pajakPasal17(tax.pkp, tables);
    if (owed && !input.punyaNomorPajak) {
        owed = amount::multiply(*owed, TanpaNomorPajakPercent);
        if (owed)
            *owed /= 100;
    }
    if (!owed)
        return std::nullopt;
    tax.pajakSetahun = *owed;
    tax.dipotongSebelumnya = input.dipotongSebelumnya;
    tax.pph21Sebelumnya = input.pph21Sebelumnya;
    tax.selisih = tax.pajakSetahun - tax.dipotongSebelumnya - tax.pph21Sebelumnya;
    return tax;
}

std::optional<StatutoryResult> hitungStatutory(const StatutoryInput& input, const Tables& tables, QString* error)
{
    auto refuse = [error](const QString& reason) -> std::optional<StatutoryResult> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    const QString tooLarge = u"Jumlah gaji terlalu besar untuk menghitung BPJS dan PPh 21."_s;

    if (input.bulan < 1 || input.bulan > 12)
        return refuse(u"Bulan %1 tidak ada."_s.arg(input.bulan));
    if (input.kelasRisiko < 1 || input.kelasRisiko > RiskClassCount)
        return refuse(u"Kelas risiko JKK %1 tidak ada (1 sampai %2)."_s.arg(input.kelasRisiko).arg(RiskClassCount));
    for (qint64 value : input.amounts.values()) {
        if (!amount::inBounds(value))
            return refuse(tooLarge);
    }
    if (input.tanpaGaji) {
        for (qint64 value : input.amounts.values()) {
            if (value != 0)
                return refuse(u"Bulan tanpa gaji tidak boleh memuat jumlah gaji."_s);
        }
    }
    const YearToDate& before = input.sebelumnya;
    if (!amount::inBounds(input.thr) || before.bruto < 0 || before.iuranPensiun < 0 || before.pph21 < 0
        || before.bulanBekerja < 0 || before.bulanBekerja > 11)
        return refuse(tooLarge);

    const int key = monthKey(input.tahun, input.bulan);
    auto value = [&](BpjsItem item, const char16_t* name) -> std::optional<qint64> {
        const std::optional<qint64> found = tables.bpjsValue(item, key);
        if (!found && error)
            *error = u"Tabel BPJS tidak punya %1 untuk iuran bulan %2."_s.arg(QStringView(name), monthText(key));
        return found;
    };
    const BpjsItem jkkItem = BpjsItem(int(BpjsItem::Jkk1) + input.kelasRisiko - 1);
    const auto kesPekerja = value(BpjsItem::KesPekerja, u"iuran Kesehatan pekerja");
    const auto kesPemberi = value(BpjsItem::KesPemberi, u"iuran Kesehatan pemberi kerja");
    const auto kesBatas = value(BpjsItem::KesBatasUpah, u"batas upah Kesehatan");
    const auto jhtPekerja = value(BpjsItem::JhtPekerja, u"iuran JHT pekerja");
    const auto jhtPemberi = value(BpjsItem::JhtPemberi, u"iuran JHT pemberi kerja");
    const auto jpPekerja = value(BpjsItem::JpPekerja, u"iuran JP pekerja");
    const auto jpPemberi = value(BpjsItem::JpPemberi, u"iuran JP pemberi kerja");
    const auto jpBatas = value(BpjsItem::JpBatasUpah, u"batas upah JP");
    const auto jkk = value(jkkItem, u"iuran JKK");
    const auto jkm = value(BpjsItem::JkmPemberi, u"iuran JKM");
    if (!kesPekerja || !kesPemberi || !kesBatas || !jhtPekerja || !jhtPemberi || !jpPekerja || !jpPemberi || !jpBatas
        || !jkk || !jkm)
        return std::nullopt;

    const SalaryAmounts& a = input.amounts;
    StatutoryResult result;
    // Three amounts within the bound cannot overflow.
    result.upahIuran = a.gajiPokok + a.tunjangan + a.transport;
    const qint64 upahKesehatan = std::min(result.upahIuran, *kesBatas);
    const qint64 upahJp = std::min(result.upahIuran, *jpBatas);

    // Each share is a product of an amount within the bound and a rate of at most 100 %, so none
    // overflows; the optionals only ever hold a value here.
    auto share = [](qint64 base, Rate rate) { return applyRate(base, rate, true).value_or(0); };
    if (input.peserta.kesehatan) {
        result.kesehatanPekerja = share(upahKesehatan, *kesPekerja);
        result.kesehatanPemberi = share(upahKesehatan, *kesPemberi);
    }
    if (input.peserta.jht) {
        result.jhtPekerja = share(result.upahIuran, *jhtPekerja);
        result.jhtPemberi = share(result.upahIuran, *jhtPemberi);
    }
    if (input.peserta.jp) {
        result.jpPekerja = share(upahJp, *jpPekerja);
        result.jpPemberi = share(upahJp, *jpPemberi);
    }
    if (input.peserta.jkkJkm) {
        result.jkkPemberi = share(result.upahIuran, *jkk);
        result.jkmPemberi = share(result.upahIuran, *jkm);
    }

    const SalaryGross gross = salaryGross(a);
    const std::optional<qint64> income
        = sum({gross.income, input.thr, result.jkkPemberi, result.jkmPemberi, result.kesehatanPemberi});
    if (!income)
        return refuse(tooLarge);
    if (gross.cuts > *income)
        return refuse(u"%1 %2 melebihi penghasilan bruto bulan ini %3; PPh 21 tidak dapat dihitung."_s.arg(
            cutsCaption(), Format::amount(gross.cuts), Format::amount(*income)));
    result.bruto = *income - gross.cuts;
    result.kategori = kategoriTer(input.ptkp, tables);
    result.tarifTer = tarifTer(result.kategori, result.bruto, tables);

    const qint64 iuranBulanIni = result.jhtPekerja + result.jpPekerja;
    const int bulanBekerja = before.bulanBekerja + (input.tanpaGaji ? 0 : 1);
    const std::optional<qint64> brutoSetahun = amount::add(before.bruto, result.bruto);
    const std::optional<qint64> iuranSetahun = amount::add(before.iuranPensiun, iuranBulanIni);
    if (!brutoSetahun || !iuranSetahun)
        return refuse(tooLarge);

    // December closes the tax year whether or not the employee stays.
    const bool bulanTerakhir = input.bulanTerakhir || input.bulan == 12;
    if (!bulanTerakhir) {
        const std::optional<qint64> tax = pph21Ter(result.bruto, result.kategori, input.punyaNomorPajak, tables);
        if (!tax)
            return refuse(tooLarge);
        result.pph21 = *tax;
    } else {
        AnnualInput annual;
        annual.bruto = *brutoSetahun;
        // A year with nothing but a THR still has the cap of one month.
        annual.bulanBekerja = std::max(bulanBekerja, 1);
        annual.iuranPensiun = *iuranSetahun;
        annual.ptkp = input.ptkp;
        annual.punyaNomorPajak = input.punyaNomorPajak;
        annual.dipotongSebelumnya = before.pph21;
        annual.netoSebelumnya = input.netoSebelumnya;
        annual.pph21Sebelumnya = input.pph21Sebelumnya;
        const std::optional<AnnualTax> tax = pph21Setahun(annual, tables);
        if (!tax)
            return refuse(tooLarge);
        result.tahunan = tax;
        // Only what this company withheld is paid back: a previous employer's excess is the
        // employee's to claim in the annual return.
        if (tax->selisih >= 0)
            result.pph21 = tax->selisih;
        else
            result.pph21Kembali = std::min(-tax->selisih, std::max<qint64>(before.pph21, 0));
    }

    result.sampaiBulanIni.bulanBekerja = bulanBekerja;
    result.sampaiBulanIni.bruto = *brutoSetahun;
    result.sampaiBulanIni.iuranPensiun = *iuranSetahun;
    result.sampaiBulanIni.pph21 = before.pph21 + result.pph21 - result.pph21Kembali;
    return result;
}

} // namespace pg::payroll::statutory
