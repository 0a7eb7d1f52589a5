// A salary's slip with its recorded balances, and a saved salary read with its instalment rows.

#include "payroll/SalarySlip.h"

#include "core/CompanySettings.h"
#include "core/Format.h"
#include "db/Organisation.h"
#include "payroll/SalaryDays.h"
#include "payroll/calc/Deductions.h"

using namespace Qt::StringLiterals;

namespace pg::payroll {

namespace {

// Rounds the balance an instalment row recorded to a whole amount; a salary without that row gives
// none, and printedBalance decides what the slip prints for it.
std::optional<qint64> recordedBalance(const std::optional<db::Potongan>& row)
{
    if (!row)
        return std::nullopt;
    return qRound64(row->sisa);
}

} // namespace

SlipGaji salarySlip(
    const SlipPerson& person, const Salary& salary, qint64 sisaPinjaman, qint64 sisaKendaraan, const QDate& signing)
{
    SlipGaji slip;
    // The company's slip town with ", " after it; slip() puts the office's city here instead when
    // one is known.
    slip.tempat = CompanySettings::current().tempatSlipGaji() + u", "_s;
    slip.nip = person.nip;
    slip.nama = person.nama;
    slip.golongan = person.golongan;
    slip.jabatan = person.jabatan;
    slip.bagian = person.bagian;
    slip.kantor = person.kantor;
    slip.periode = person.periode;
    slip.tahun = person.tahun;

    slip.setAmounts(salary);

    // Totals, net and words all come from the Salary computation, so the slip shows the same net
    // as the screens.
    slip.jumlahPendapatan = salary.incomeTotal();
    slip.jumlahPotongan = salary.deductionTotal();
    slip.gajiBersih = salary.net();
    slip.terbilang = salary.netInWords();
    slip.sisaPinjaman = double(sisaPinjaman);
    slip.sisaKendaraan = double(sisaKendaraan);
    slip.tanggal = signing;
    return slip;
}

Salary SavedSalary::salary() const
{
    Salary result;
    result.setAmounts(gaji);
    return result;
}

SlipPerson SavedSalary::person() const
{
    return {
        gaji.nip, gaji.namaPegawai, gaji.idGolongan, gaji.jabatan, gaji.bagian, gaji.kantor, gaji.periode, gaji.tahun};
}

qint64 SavedSalary::sisaPinjaman() const
{
    return printedBalance(recordedBalance(pinjaman));
}

qint64 SavedSalary::sisaKendaraan() const
{
    return printedBalance(recordedBalance(kendaraan));
}

SlipGaji SavedSalary::slip(const QDate& signing) const
{
    SlipGaji slip = salarySlip(person(), salary(), sisaPinjaman(), sisaKendaraan(), signing);
    slip.statutory = statutory;
    // Only a salary with paid days recorded (a part month) gets the line of days paid; a whole
    // month leaves it unset.
    if (const std::optional<prorata::HariDibayar> hari = prorata::hariOf(gaji))
        slip.hariDibayar = prorata::keterangan(*hari);
    // A blank city keeps the town salarySlip set. Otherwise the city heads the slip in upper case
    // and names the place of signing in proper case, e.g. "Bandung, ".
    if (!kota.trimmed().isEmpty()) {
        slip.kota = kota.trimmed().toUpper();
        slip.tempat = Format::properCase(kota.trimmed()) + u", "_s;
    }
    return slip;
}

std::optional<SavedSalary> findSavedSalary(const QString& nip, const QString& periode, const QString& tahun)
{
    std::optional<db::GajiLengkap> gaji = db::qgaji::find(nip, periode, tahun);
    // No row in the view (no salary, or its employee no longer on record) means no saved salary;
    // the other reads are skipped.
    if (!gaji)
        return std::nullopt;
    SavedSalary saved;
    saved.gaji = std::move(*gaji);
    // Each instalment row is read on its own and may be absent.
    saved.pinjaman = db::potongan::find(db::JenisPinjaman::Pinjaman, nip, periode, tahun);
    saved.kendaraan = db::potongan::find(db::JenisPinjaman::Kendaraan, nip, periode, tahun);
    saved.statutory = db::gajiStatutory::find(nip, periode, tahun).has_value();
    saved.kota = db::kantor::kotaUntuk(saved.gaji.kantor);
    return saved;
}

} // namespace pg::payroll
