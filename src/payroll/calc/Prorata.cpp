// The days of a part month counted, and the base amounts prorated rounded half up.

#include "payroll/calc/Prorata.h"

#include <QString>

using namespace Qt::StringLiterals;

namespace pg::payroll::prorata {

namespace {

bool hariKerja(const Aturan& aturan, const QDate& day)
{
    return day.dayOfWeek() <= aturan.hariKerjaSeminggu && !aturan.hariLibur.contains(day);
}

// The days of first..last (inclusive) that count under the rule; 0 when last is before first.
int hitung(const Aturan& aturan, const QDate& first, const QDate& last)
{
    if (last < first)
        return 0;
    if (aturan.dasar == Dasar::HariKalender)
        return int(first.daysTo(last)) + 1;
    int days = 0;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        if (hariKerja(aturan, day))
            ++days;
    }
    return days;
}

} // namespace

std::optional<HariDibayar> hariDibayar(
    const Aturan& aturan, int tahun, int bulan, const QDate& tglKerja, const QList<QDate>& tanggalKeluar)
{
    if (aturan.dasar == Dasar::Tidak)
        return std::nullopt;
    const QDate first(tahun, bulan, 1);
    if (!first.isValid())
        return std::nullopt;
    const QDate last(tahun, bulan, first.daysInMonth());
    const QDate start = tglKerja.isValid() && tglKerja > first ? tglKerja : first;
    // The earliest leaving after the start: the end of this employment.
    std::optional<QDate> keluar;
    for (const QDate& date : tanggalKeluar) {
        if (date.isValid() && date >= start && (!keluar || date < *keluar))
            keluar = date;
    }
    const QDate end = keluar && keluar->addDays(-1) < last ? keluar->addDays(-1) : last;
    if (start == first && end == last)
        return std::nullopt;
    const int periode = hitung(aturan, first, last);
    const int dibayar = hitung(aturan, start, end);
    if (periode == 0 || dibayar == periode)
        return std::nullopt;
    return HariDibayar{dibayar, periode};
}

qint64 bagian(qint64 amount, const HariDibayar& hari)
{
    if (hari.periode <= 0)
        return amount;
    // Twice the quotient plus one half: amount * dibayar / periode rounded half up, in integers.
    // amount::Max times 31 days twice over stays far inside 64 bits.
    return (2 * amount * hari.dibayar + hari.periode) / (2 * qint64(hari.periode));
}

SalaryAmounts prorate(SalaryAmounts amounts, const HariDibayar& hari)
{
    amounts.gajiPokok = bagian(amounts.gajiPokok, hari);
    amounts.tunjangan = bagian(amounts.tunjangan, hari);
    amounts.transport = bagian(amounts.transport, hari);
    return amounts;
}

QString keterangan(const HariDibayar& hari)
{
    return u"Dibayar %1 dari %2 hari"_s.arg(hari.dibayar).arg(hari.periode);
}

} // namespace pg::payroll::prorata
