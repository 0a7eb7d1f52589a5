// Deciding a salary's statutory amounts: missing tax data, year-to-date, the leaving month.

#include "payroll/calc/StatutorySalary.h"

#include "core/Amount.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pg::payroll::statutory {

// None when the trimmed PTKP status text parses to a known status; otherwise the clerk's message,
// naming the employee as "nip / nama", or by NIP alone when the name is empty, and telling an
// empty status apart from an unknown one.
std::optional<QString> dataKurang(const QString& nip, const QString& nama, const DataPegawai& data)
{
    // Trimming first means " K/1 " counts as K/1. The unknown-status message quotes the text
    // untrimmed, as it was recorded.
    if (!data.statusPtkp.trimmed().isEmpty() && ptkpStatusFromText(data.statusPtkp.trimmed()))
        return std::nullopt;
    const QString who = nama.isEmpty() ? nip : u"%1 / %2"_s.arg(nip, nama);
    if (data.statusPtkp.trimmed().isEmpty())
        return u"Status PTKP pegawai %1 belum diisi, sehingga BPJS dan PPh 21-nya tidak dapat dihitung. "
               "Lengkapi dulu data Pajak & BPJS pegawai ini di menu Master > Data Pegawai, bagian Pajak & BPJS."_s.arg(
                   who);
    return u"Status PTKP pegawai %1 (\"%2\") tidak dikenal, sehingga BPJS dan PPh 21-nya tidak dapat dihitung. "
           "Perbaiki dulu data Pajak & BPJS pegawai ini di menu Master > Data Pegawai, bagian Pajak & BPJS."_s.arg(
               who, data.statusPtkp);
}

// Only rows of months 1 up to bulan − 1 count. For bulan 4 with rows for months 1, 2, 3 and 5,
// months 1 to 3 are summed and 5 is skipped. A row with gaji false adds its income and tax but not
// a month worked.
YearToDate sampaiSebelum(int bulan, const QList<BulanTersimpan>& tersimpan)
{
    YearToDate ytd;
    for (const BulanTersimpan& row : tersimpan) {
        if (row.bulan < 1 || row.bulan >= bulan)
            continue;
        if (row.gaji)
            ++ytd.bulanBekerja;
        ytd.bruto += row.bruto;
        ytd.iuranPensiun += row.jhtPekerja + row.jpPekerja;
        // The tax counted is what stayed withheld: a month that paid back a refund lowers the
        // total.
        ytd.pph21 += row.pph21 - row.pph21Kembali;
    }
    return ytd;
}

// Catalogue amounts flagged statutory or computed are never typed. Any other amount, including one
// the catalogue does not list, is typed, except JPK while otomatis is set.
bool diketikPetugas(qint64 SalaryAmounts::*amount, bool otomatis)
{
    for (const SalaryAmountInfo& info : salaryCatalogue) {
        if (info.member == amount && (info.statutory || info.computed))
            return false;
    }
    return !(otomatis && amount == &SalaryAmounts::jpk);
}

SalaryAmounts tanpaHitungan(SalaryAmounts amounts)
{
    // The four amounts the computation decides are zeroed together. The copy is returned and the
    // caller's amounts are untouched.
    amounts.jpk = amounts.bpjsKetenagakerjaan = amounts.pph21 = amounts.pph21Kembali = 0;
    return amounts;
}

// The employee data is checked first, then the input is built, then the starting figures are
// checked and added to the year-to-date. Only after that does hitungStatutory run, and its four
// amounts are copied over the given ones.
std::optional<GajiStatutoryDiputuskan> putuskan(const QString& nip, const QString& nama, const GajiBulan& gaji,
    const DataPegawai& data, const Tables& tables, QString* error)
{
    if (const std::optional<QString> kurang = dataKurang(nip, nama, data)) {
        if (error)
            *error = *kurang;
        return std::nullopt;
    }
    StatutoryInput input;
    input.tahun = gaji.tahun;
    input.bulan = gaji.bulan;
    input.amounts = gaji.amounts;
    input.thr = gaji.thr;
    // dataKurang returned none only when this same trimmed text parses, so the optional holds a
    // value here.
    input.ptkp = *ptkpStatusFromText(data.statusPtkp.trimmed());
    input.peserta = data.peserta;
    input.punyaNomorPajak = data.punyaNomorPajak;
    input.kelasRisiko = gaji.kelasRisiko;
    input.bulanTerakhir = gaji.bulanTerakhir;
    input.tanpaGaji = gaji.tanpaGaji;
    input.sebelumnya = gaji.sebelumnya;
    const AwalTahun& awal = gaji.awal;
    // Months before the program, earlier salaries and this one must fit in a year. With awal.bulan
    // 3, nine earlier salaries and a salary this month, 3 + 9 + 1 = 13 is refused. A THR-only
    // month adds nothing, and a negative count is refused outright.
    if (awal.bulan < 0 || awal.bulan + gaji.sebelumnya.bulanBekerja + (gaji.tanpaGaji ? 0 : 1) > 12) {
        if (error)
            *error = u"Data awal tahun pajak pegawai %1 mencatat %2 bulan sebelum program dipakai, padahal gaji "
                     "bulan %3 sudah bulan ke-%4 yang dihitung program; tahun itu menjadi lebih dari 12 bulan. "
                     "Perbaiki jumlah bulannya di Data Awal Tahun Pajak."_s.arg(nip)
                         .arg(awal.bulan)
                         .arg(gaji.bulan)
                         .arg(gaji.sebelumnya.bulanBekerja + 1);
        return std::nullopt;
    }
    // Each starting figure must lie within the amount bounds before any of them is added to the
    // year-to-date below.
    for (qint64 value : {awal.bruto, awal.iuranPensiun, awal.pph21, awal.netoSebelumnya, awal.pph21Sebelumnya}) {
        if (!amount::inBounds(value)) {
            if (error)
                *error = u"Data awal tahun pajak pegawai %1 memuat jumlah di luar batas."_s.arg(nip);
            return std::nullopt;
        }
    }
    // This company's months before the program are earlier months of the same year.
    input.sebelumnya.bulanBekerja += awal.bulan;
    input.sebelumnya.bruto += awal.bruto;
    input.sebelumnya.iuranPensiun += awal.iuranPensiun;
    input.sebelumnya.pph21 += awal.pph21;
    input.netoSebelumnya = awal.netoSebelumnya;
    input.pph21Sebelumnya = awal.pph21Sebelumnya;
    QString why;
    // The reason goes into a local string so that the clerk's message can put the employee's NIP
    // in front of it.
    const std::optional<StatutoryResult> hasil = hitungStatutory(input, tables, &why);
    if (!hasil) {
        if (error)
            *error = u"BPJS dan PPh 21 pegawai %1 tidak dapat dihitung: %2"_s.arg(nip, why);
        return std::nullopt;
    }
    GajiStatutoryDiputuskan decided;
    decided.ptkp = input.ptkp;
    decided.hasil = *hasil;
    // Every amount is taken as given, and then only JPK, BPJS Ketenagakerjaan, PPh 21 and its
    // refund are overwritten.
    decided.amounts = gaji.amounts;
    decided.amounts.jpk = hasil->jpk();
    decided.amounts.bpjsKetenagakerjaan = hasil->bpjsKetenagakerjaan();
    decided.amounts.pph21 = hasil->pph21;
    decided.amounts.pph21Kembali = hasil->pph21Kembali;
    return decided;
}

// Leaving on 1 September 2025 gives 31 August, so 202508. Leaving on 1 January 2026 gives 31
// December 2025, so 202512.
int bulanKeluar(const QDate& tglKeluar)
{
    if (!tglKeluar.isValid())
        return 0;
    const QDate terakhir = tglKeluar.addDays(-1);
    return terakhir.year() * 100 + terakhir.month();
}

bool bulanTerakhir(const QList<QDate>& tanggalKeluar, int tahun, int bulan)
{
    return std::any_of(tanggalKeluar.cbegin(), tanggalKeluar.cend(), [&](const QDate& tglKeluar) {
        const int keluar = bulanKeluar(tglKeluar);
        // True from the leaving month to December of the leaving year. With a leaving key of
        // 202508 and tahun 2025, months 8 through 12 are last months.
        return keluar / 100 == tahun && keluar % 100 <= bulan;
    });
}

// A leaving in another year returns none before the loop.
std::optional<int> bulanDihitungUlang(const QDate& tglKeluar, int tahun, const QList<int>& bulanGaji)
{
    const int keluar = bulanKeluar(tglKeluar);
    if (keluar / 100 != tahun)
        return std::nullopt;
    std::optional<int> latest;
    for (int bulan : bulanGaji) {
        // Months before the leaving month and values above 12 are ignored, and the largest one
        // left wins. For a leaving key of 202508 and salary months {6, 8, 9}, the result is 9.
        if (bulan >= keluar % 100 && bulan <= 12 && (!latest || bulan > *latest))
            latest = bulan;
    }
    return latest;
}

// Rates are in thousandths of a percent, so RateScale stands for 1. For 1250, the whole part is 0
// and the remainder pads to "01250", which trims to "0125", giving "0.0125".
QString pecahanTarif(Rate rate)
{
    // RateScale is 100 %: the fraction has five decimals at most.
    const bool negative = rate < 0;
    const qint64 whole = (negative ? -rate : rate) / RateScale;
    // Padding to five digits keeps the leading zeros that place the fraction. Without it, 1250
    // would read as ".125".
    QString fraction = QString::number((negative ? -rate : rate) % RateScale).rightJustified(5, u'0');
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    // The sign is split off first, so the whole part and the remainder are both taken from the
    // absolute value.
    QString text = (negative ? u"-"_s : QString()) + QString::number(whole);
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    return text;
}

} // namespace pg::payroll::statutory
