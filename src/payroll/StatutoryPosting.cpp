// Reading what a salary's statutory figures rest on, deciding, writing, and recomputing a month.

#include "payroll/StatutoryPosting.h"

#include "core/Format.h"
#include "db/Audit.h"
#include "db/DbError.h"
#include "db/Employees.h"
#include "db/Pengaturan.h"
#include "db/PeriodClose.h"
#include "db/TaxOpening.h"
#include "db/Thr.h"
#include "db/Transaction.h"
#include "payroll/StatutorySetup.h"
#include "payroll/calc/Periode.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pg::payroll {

namespace {

QString kategoriText(statutory::TerCategory category)
{
    switch (category) {
    case statutory::TerCategory::A:
        return u"A"_s;
    case statutory::TerCategory::B:
        return u"B"_s;
    case statutory::TerCategory::C:
        break;
    }
    return u"C"_s;
}

statutory::DataPegawai dataPegawai(const QString& nip)
{
    const db::DataPajak pajak = db::pegawaiPajak::of(nip);
    statutory::DataPegawai data;
    data.statusPtkp = pajak.statusPtkp;
    // The employee screen stores only a valid NPWP or NIK.
    data.punyaNomorPajak = !pajak.npwp.trimmed().isEmpty() || !pajak.nik.trimmed().isEmpty();
    data.peserta.kesehatan = pajak.bpjsKesehatan != 0;
    data.peserta.jht = pajak.jht != 0;
    data.peserta.jp = pajak.jp != 0;
    // JKK and JKM come with the employment itself.
    data.peserta.jkkJkm = true;
    return data;
}

QList<QDate> tanggalKeluar(const QString& nip)
{
    QList<QDate> dates;
    for (const db::Resign& resign : db::resign::of(nip))
        dates.append(resign.tglKeluar);
    return dates;
}

// The months of the year in which the employee has a salary, each with its Periode as stored.
QHash<int, QString> bulanBergaji(const QString& nip, const QString& tahun)
{
    QHash<int, QString> months;
    for (const auto& [periode, year] : db::gaji::periodsOfEmployee(nip)) {
        if (year.compare(tahun, Qt::CaseInsensitive) == 0)
            months.insert(db::gajiStatutory::monthNumber(periode), periode);
    }
    return months;
}

// What the earlier months of the year decided. A row without a contribution wage may be that of
// a THR alone, which is no month worked; only then are the year's salaries read.
QList<statutory::BulanTersimpan> tersimpanOf(const QString& nip, const QString& tahun)
{
    QList<statutory::BulanTersimpan> tersimpan;
    std::optional<QHash<int, QString>> bergaji;
    for (const db::GajiStatutory& row : db::gajiStatutory::ofEmployee(nip, tahun)) {
        const int bulan = db::gajiStatutory::monthNumber(row.periode);
        bool gaji = true;
        if (row.upahIuran == 0) {
            if (!bergaji)
                bergaji = bulanBergaji(nip, tahun);
            gaji = bergaji->contains(bulan);
        }
        tersimpan.append({bulan, row.bruto, row.jhtPekerja, row.jpPekerja, row.pph21, row.pph21Kembali, gaji});
    }
    return tersimpan;
}

db::GajiStatutory rowOf(const db::Gaji& salary, const statutory::DataPegawai& data,
    const statutory::GajiStatutoryDiputuskan& decided, qint64 thr)
{
    const statutory::StatutoryResult& r = decided.hasil;
    db::GajiStatutory row;
    row.nip = salary.nip;
    row.periode = salary.periode;
    row.tahun = salary.tahun;
    row.kantor = salary.kantor;
    row.statusPtkp = data.statusPtkp.trimmed();
    row.kategoriTer = kategoriText(r.kategori);
    row.tarifTer = statutory::pecahanTarif(r.tarifTer);
    row.upahIuran = r.upahIuran;
    row.bruto = r.bruto;
    row.thr = thr;
    row.kesehatanPekerja = r.kesehatanPekerja;
    row.jhtPekerja = r.jhtPekerja;
    row.jpPekerja = r.jpPekerja;
    row.kesehatanPemberi = r.kesehatanPemberi;
    row.jhtPemberi = r.jhtPemberi;
    row.jpPemberi = r.jpPemberi;
    row.jkkPemberi = r.jkkPemberi;
    row.jkmPemberi = r.jkmPemberi;
    row.pph21 = r.pph21;
    row.pph21Kembali = r.pph21Kembali;
    if (r.tahunan) {
        const statutory::AnnualTax& a = *r.tahunan;
        row.bulanTerakhir = 1;
        row.brutoSetahun = a.bruto;
        row.biayaJabatan = a.biayaJabatan;
        row.iuranPensiun = a.iuranPensiun;
        row.neto = a.neto;
        row.ptkp = a.ptkp;
        row.pkp = a.pkp;
        row.pajakSetahun = a.pajakSetahun;
        row.dipotongSebelumnya = a.dipotongSebelumnya;
    }
    return row;
}

bool sameLines(const QList<db::TarifBpjs>& a, const QList<db::TarifBpjs>& b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const db::TarifBpjs& x, const db::TarifBpjs& y) {
        return x.komponen == y.komponen && x.mulaiBerlaku == y.mulaiBerlaku && x.nilai == y.nilai;
    });
}

// The program's tables completed with the database's BPJS lines. The lines are read in the
// caller's transaction every time; the tables made from them are made again only when the lines
// differ from those of the last call (an office added a line), not for every salary. Only the
// thread of the shared connection posts, so the last tables are kept without a lock.
std::shared_ptr<const statutory::Tables> tablesWith(const QList<db::TarifBpjs>& lines)
{
    static QList<db::TarifBpjs> lastLines;
    static int lastGeneration = -1;
    static std::shared_ptr<const statutory::Tables> last;
    if (last && lastGeneration == generasiTabelStatutory() && sameLines(lastLines, lines))
        return last;
    QString error;
    std::optional<statutory::Tables> tables = denganTarifDatabase(tabelStatutory(), lines, &error);
    if (!tables)
        throw db::Refused(u"Tarif BPJS di database tidak dapat dibaca: %1"_s.arg(error));
    last = std::make_shared<const statutory::Tables>(std::move(*tables));
    lastLines = lines;
    lastGeneration = generasiTabelStatutory();
    return last;
}

} // namespace

StatutorySetting StatutorySetting::read()
{
    StatutorySetting setting;
    const db::PengaturanPajak pajak = db::pengaturan::pajak();
    setting.otomatis = pajak.otomatis;
    setting.kelasRisiko = pajak.kelasRisikoJkk;
    if (!setting.otomatis)
        return setting;
    setting.tables = tablesWith(db::tarifBpjs::list());
    return setting;
}

namespace {

// The month's decision; `salary` holds only the month's key and office when `tanpaGaji`.
StatutoryDecision decide(const db::Gaji& salary, bool tanpaGaji, const StatutorySetting& setting)
{
    const Periode periode = Periode::fromText(salary.periode, salary.tahun);
    if (!periode.isValid())
        throw db::DbError(u"\"%1 %2\" is no month of a salary"_s.arg(salary.periode, salary.tahun));

    statutory::GajiBulan gaji;
    gaji.tahun = periode.year;
    gaji.bulan = periode.month;
    gaji.amounts = salary.amounts();
    gaji.tanpaGaji = tanpaGaji;
    if (const std::optional<db::Thr> thr = db::thr::findOfPeriod(salary.nip, salary.periode, salary.tahun))
        gaji.thr = thr->thr;
    gaji.bulanTerakhir = statutory::bulanTerakhir(tanggalKeluar(salary.nip), gaji.tahun, gaji.bulan);
    gaji.kelasRisiko = setting.kelasRisiko;
    gaji.sebelumnya = statutory::sampaiSebelum(gaji.bulan, tersimpanOf(salary.nip, salary.tahun));
    if (const std::optional<db::PajakAwal> awal = db::pajakAwal::find(salary.nip, salary.tahun)) {
        gaji.awal.bulan = awal->bulanAwal;
        gaji.awal.bruto = awal->bruto;
        gaji.awal.iuranPensiun = awal->iuranPensiun;
        gaji.awal.pph21 = awal->pph21;
        gaji.awal.netoSebelumnya = awal->netoSebelumnya;
        gaji.awal.pph21Sebelumnya = awal->pph21Sebelumnya;
    }

    const statutory::DataPegawai data = dataPegawai(salary.nip);
    const QString nama = db::pegawai::nameOf(salary.nip).value_or(QString());
    QString error;
    const std::optional<statutory::GajiStatutoryDiputuskan> decided
        = statutory::putuskan(salary.nip, nama, gaji, data, *setting.tables, &error);
    if (!decided)
        throw db::Refused(error);
    return StatutoryDecision{decided->amounts, rowOf(salary, data, *decided, gaji.thr)};
}

// The salary's month, or the THR's for a month without a salary, refused with the words of the
// write that needs it computed again when it is closed.
void ensureMonthOpen(const QString& periode, const QString& tahun, const QString& kantor,
    const std::function<QString(const QString& ditutup)>& alasan)
{
    try {
        db::tutup::ensureSalaryOpen(periode, tahun, kantor);
    } catch (const db::Refused& refused) {
        if (refused.reason() != db::Refused::Reason::PeriodClosed || !alasan)
            throw;
        throw db::Refused(alasan(refused.text()), refused.reason(), refused.key());
    }
}

} // namespace

std::optional<StatutoryDecision> decideStatutory(const db::Gaji& salary, const StatutorySetting& setting)
{
    if (!setting.otomatis)
        return std::nullopt;
    return decide(salary, false, setting);
}

std::optional<db::GajiStatutory> decideThrAlone(const db::Thr& thr, const StatutorySetting& setting)
{
    if (!setting.otomatis)
        return std::nullopt;
    db::Gaji month;
    month.nip = thr.nip;
    month.periode = thr.periode;
    month.tahun = thr.tahun;
    month.kantor = thr.kantor;
    return decide(month, true, setting).row;
}

std::optional<db::Gaji> recomputeMonth(const QString& nip, const QString& periode, const QString& tahun,
    const StatutorySetting& setting, const std::function<QString(const QString& ditutup)>& alasanDitutup)
{
    const std::optional<db::GajiStatutory> stored = db::gajiStatutory::find(nip, periode, tahun);
    // Nothing was computed, and nothing is to be.
    if (!setting.otomatis && !stored)
        return std::nullopt;
    if (const std::optional<db::Gaji> salary = db::gaji::find(nip, periode, tahun)) {
        // A salary saved with the setting off keeps the amounts that were typed: it has no row of
        // what the computation decided, and only an edit of its own computes it.
        if (!setting.otomatis || !stored)
            return std::nullopt;
        const StatutoryDecision decision = decide(*salary, false, setting);
        db::Gaji after = *salary;
        after.setAmounts(decision.amounts);
        // A change that comes to the same figures (the THR's months of service) leaves the month,
        // closed or not, as it is.
        if (after.amounts() == salary->amounts() && decision.row == *stored)
            return after;
        ensureMonthOpen(salary->periode, salary->tahun, salary->kantor, alasanDitutup);
        if (after.amounts() != salary->amounts()) {
            db::gaji::update(after);
            db::audit::record({db::audit::Action::Edit, db::gaji::table().name(),
                db::audit::keyText(nip, salary->periode, salary->tahun), nip,
                db::audit::changeOf(db::gaji::table(), salary, std::optional<db::Gaji>(after))});
        }
        writeStatutory(after, decision);
        return after;
    }
    const std::optional<db::Thr> thr = db::thr::findOfPeriod(nip, periode, tahun);
    const std::optional<db::GajiStatutory> row = thr ? decideThrAlone(*thr, setting) : std::nullopt;
    if (row == stored)
        return std::nullopt;
    ensureMonthOpen(periode, tahun, row ? row->kantor : stored->kantor, alasanDitutup);
    if (stored)
        db::gajiStatutory::remove(nip, periode, tahun);
    if (row)
        db::gajiStatutory::insert(*row);
    return std::nullopt;
}

void recordResignation(const QString& nip, const QString& statusPegawai, const QDate& tglKeluar, const QString& alasan)
{
    db::retried([&] {
        db::Transaction transaction;
        db::holdMoneyOf(nip);
        db::pegawai::resign(nip, statusPegawai, tglKeluar, alasan);
        const StatutorySetting setting = StatutorySetting::read();
        const int keluar = statutory::bulanKeluar(tglKeluar);
        const QString tahun = QString::number(keluar / 100);
        const QHash<int, QString> bergaji
            = setting.otomatis && keluar != 0 ? bulanBergaji(nip, tahun) : QHash<int, QString>();
        const std::optional<int> bulan = statutory::bulanDihitungUlang(tglKeluar, keluar / 100, bergaji.keys());
        const QString periode = bulan ? bergaji.value(*bulan) : QString();
        // A month reconciled already (December, an earlier leaving) comes to the same again: its
        // month, closed or not, is left alone.
        const std::optional<db::GajiStatutory> row
            = bulan ? db::gajiStatutory::find(nip, periode, tahun) : std::nullopt;
        if (row && row->bulanTerakhir == 0) {
            recomputeMonth(nip, periode, tahun, setting, [&](const QString& ditutup) {
                return u"Pegawai %1 keluar per %2, sehingga gaji %3 %4 menjadi bulan terakhirnya dan PPh 21-nya "
                       "harus dihitung ulang setahun. %5 Buka kembali periode %3 %4 dulu, lalu simpan lagi data "
                       "keluar pegawai ini."_s.arg(nip, Format::textDate(tglKeluar), periode, tahun, ditutup);
            });
        }
        transaction.commit();
    });
}

void writeStatutory(const db::Gaji& salary, const std::optional<StatutoryDecision>& decision)
{
    db::gajiStatutory::remove(salary.nip, salary.periode, salary.tahun);
    if (decision)
        db::gajiStatutory::insert(decision->row);
}

std::optional<StatutoryPreview> previewStatutory(const db::Gaji& salary)
{
    try {
        db::Transaction reading(db::Transaction::Access::Read);
        const std::optional<StatutoryDecision> decision = decideStatutory(salary, StatutorySetting::read());
        if (!decision)
            return std::nullopt;
        return StatutoryPreview{decision->amounts, QString()};
    } catch (const db::DbError& e) {
        return StatutoryPreview{statutory::tanpaHitungan(salary.amounts()), e.text()};
    }
}

} // namespace pg::payroll
