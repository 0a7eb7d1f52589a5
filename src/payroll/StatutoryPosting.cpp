#include "payroll/StatutoryPosting.h"

#include "db/DbError.h"
#include "db/Employees.h"
#include "db/Pengaturan.h"
#include "db/Thr.h"
#include "db/Transaction.h"
#include "payroll/StatutorySetup.h"
#include "payroll/calc/Periode.h"

#include <algorithm>
#include <mutex>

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

// Whether the employee leaves in the salary's month (or left earlier in its year): the year's
// reconciliation is made with this salary.
bool bulanTerakhir(const QString& nip, int tahun, int bulan)
{
    for (const db::Resign& resign : db::resign::of(nip)) {
        if (resign.tglKeluar.isValid() && resign.tglKeluar.year() == tahun && resign.tglKeluar.month() <= bulan)
            return true;
    }
    return false;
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
// differ from those of the last call (an office added a line), not for every salary.
std::shared_ptr<const statutory::Tables> tablesWith(const QList<db::TarifBpjs>& lines)
{
    static std::mutex guard;
    static QList<db::TarifBpjs> lastLines;
    static int lastGeneration = -1;
    static std::shared_ptr<const statutory::Tables> last;
    const std::lock_guard lock(guard);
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

std::optional<StatutoryDecision> decideStatutory(const db::Gaji& salary, const StatutorySetting& setting)
{
    if (!setting.otomatis)
        return std::nullopt;
    const Periode periode = Periode::fromText(salary.periode, salary.tahun);
    if (!periode.isValid())
        throw db::DbError(u"\"%1 %2\" is no month of a salary"_s.arg(salary.periode, salary.tahun));

    statutory::GajiBulan gaji;
    gaji.tahun = periode.year;
    gaji.bulan = periode.month;
    gaji.amounts = salary.amounts();
    if (const std::optional<db::Thr> thr = db::thr::findOfPeriod(salary.nip, salary.periode, salary.tahun))
        gaji.thr = thr->thr;
    gaji.bulanTerakhir = bulanTerakhir(salary.nip, gaji.tahun, gaji.bulan);
    gaji.kelasRisiko = setting.kelasRisiko;
    QList<statutory::BulanTersimpan> tersimpan;
    for (const db::GajiStatutory& row : db::gajiStatutory::ofEmployee(salary.nip, salary.tahun)) {
        tersimpan.append({db::gajiStatutory::monthNumber(row.periode), row.bruto, row.jhtPekerja, row.jpPekerja,
            row.pph21, row.pph21Kembali});
    }
    gaji.sebelumnya = statutory::sampaiSebelum(gaji.bulan, tersimpan);

    const statutory::DataPegawai data = dataPegawai(salary.nip);
    const QString nama = db::pegawai::nameOf(salary.nip).value_or(QString());
    QString error;
    const std::optional<statutory::GajiStatutoryDiputuskan> decided
        = statutory::putuskan(salary.nip, nama, gaji, data, *setting.tables, &error);
    if (!decided)
        throw db::Refused(error);
    return StatutoryDecision{decided->amounts, rowOf(salary, data, *decided, gaji.thr)};
}

void writeStatutory(const db::Gaji& salary, const std::optional<StatutoryDecision>& decision)
{
    db::gajiStatutory::remove(salary.nip, salary.periode, salary.tahun);
    if (decision)
        db::gajiStatutory::insert(decision->row);
}

std::optional<StatutoryDecision> previewStatutory(const db::Gaji& salary)
{
    db::Transaction reading(db::Transaction::Access::Read);
    return decideStatutory(salary, StatutorySetting::read());
}

} // namespace pg::payroll
