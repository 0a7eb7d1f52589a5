// The work setting, holidays, start and leaving dates read for a part month; the days re-checked.

#include "payroll/SalaryDays.h"

#include "db/DbError.h"
#include "db/Employees.h"
#include "db/HariLibur.h"
#include "db/Pengaturan.h"
#include "payroll/calc/Periode.h"

using namespace Qt::StringLiterals;

namespace pg::payroll::prorata {

namespace {

// The stored setting is mapped to the computation's basis. Tidak, and any value the switch does
// not list, give Dasar::Tidak, which means no proration.
Dasar dasarOf(db::Prorata setting)
{
    switch (setting) {
    case db::Prorata::Tidak:
        break;
    case db::Prorata::HariKalender:
        return Dasar::HariKalender;
    case db::Prorata::HariKerja:
        return Dasar::HariKerja;
    }
    return Dasar::Tidak;
}

// The text used in the refusal below is the days' description, or "dibayar penuh" when the month
// is paid whole.
QString hariText(const std::optional<HariDibayar>& hari)
{
    return hari ? keterangan(*hari) : u"dibayar penuh"_s;
}

} // namespace

Aturan readAturan(int tahun)
{
    const db::PengaturanKerja kerja = db::pengaturan::kerja();
    Aturan aturan;
    aturan.dasar = dasarOf(kerja.prorata);
    aturan.hariKerjaSeminggu = kerja.hariKerjaSeminggu;
    // Calendar days count no holiday: the list is read only when it counts.
    if (aturan.dasar == Dasar::HariKerja) {
        for (const db::HariLibur& libur : db::hariLibur::ofYear(tahun))
            aturan.hariLibur.insert(libur.tanggal);
    }
    return aturan;
}

std::optional<HariDibayar> readHari(
    const Aturan& aturan, const QString& nip, const QString& periode, const QString& tahun)
{
    // Without proration nothing about the employee is read, and the month is paid whole.
    if (aturan.dasar == Dasar::Tidak)
        return std::nullopt;
    const Periode month = Periode::fromText(periode, tahun);
    const std::optional<db::Pegawai> employee = db::pegawai::find(nip);
    // An invalid month or an NIP with no employee also gives none, which means paid whole.
    if (!month.isValid() || !employee)
        return std::nullopt;
    QList<QDate> keluar;
    // Every resignation date of the NIP is passed on to hariDibayar together with the start date.
    for (const db::Resign& resign : db::resign::of(nip))
        keluar.append(resign.tglKeluar);
    return hariDibayar(aturan, month.year, month.month, employee->tglKerja, keluar);
}

std::optional<HariDibayar> readHari(const QString& nip, const QString& periode, const QString& tahun)
{
    const Periode month = Periode::fromText(periode, tahun);
    if (!month.isValid())
        return std::nullopt;
    // The rule is read for the month's own year, so the holidays it holds are that year's.
    return readHari(readAturan(month.year), nip, periode, tahun);
}

void setHari(db::Gaji& row, const std::optional<HariDibayar>& hari)
{
    // A month paid whole is stored as 0 and 0, and hariOf gives none back for a row that is not
    // prorated.
    row.hariDibayar = hari ? hari->dibayar : 0;
    row.hariPeriode = hari ? hari->periode : 0;
}

std::optional<HariDibayar> hariOf(const db::Gaji& row)
{
    if (!row.prorated())
        return std::nullopt;
    return HariDibayar{row.hariDibayar, row.hariPeriode};
}

void ensureHariAsDecided(const db::Gaji& salary)
{
    const std::optional<HariDibayar> now = readHari(salary.nip, salary.periode, salary.tahun);
    const std::optional<HariDibayar> asked = hariOf(salary);
    // The check passes when both are none or the days are equal. For example, a screen that worked
    // out 15 of 22 days is refused once a new holiday makes it 15 of 21.
    if (now == asked)
        return;
    throw db::Refused(
        u"Hari dibayar gaji %1 periode %2 %3 sudah berubah: layar menghitung %4, kini %5 (setting "
        "kerja, tanggal masuk/keluar pegawai atau hari libur diubah). Proses ulang gaji pegawai ini.."_s.arg(
            salary.nip, salary.periode, salary.tahun, hariText(asked), hariText(now)));
}

} // namespace pg::payroll::prorata
