#include "StatutoryBench.h"

#include "SqliteConnection.h"

#include "db/Payroll.h"
#include "payroll/StatutorySetup.h"

#include <QDate>
#include <QList>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace pg::bench {

namespace st = payroll::statutory;

void loadStatutoryTables()
{
    if (!payroll::tabelStatutory().bpjs.at(0).empty())
        return;
    if (const std::optional<QString> refused = payroll::siapkanTabelStatutory())
        throw std::runtime_error(refused->toStdString());
}

void turnStatutoryOn(sqlite3* db)
{
    loadStatutoryTables();
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        throwSqliteError(db, "begin");
    SqliteStatement forget(db, "DELETE FROM Pengaturan WHERE Kunci = ?");
    SqliteStatement setting(db, "INSERT INTO Pengaturan (Kunci, Nilai) VALUES (?, ?)");
    for (const auto& [key, value] : {std::pair{"PajakBpjsOtomatis", "1"}, std::pair{"KelasRisikoJKK", "1"}}) {
        forget.run(key);
        setting.run(key, value);
    }
    SqliteStatement line(db, "INSERT OR REPLACE INTO Tarif_BPJS (Komponen, MulaiBerlaku, Nilai) VALUES (?, ?, ?)");
    for (const db::TarifBpjs& row : payroll::barisTarif(payroll::tabelStatutory()))
        line.run(row.komponen, row.mulaiBerlaku, row.nilai);
    SqliteStatement employees(db, "SELECT NIP FROM Pegawai ORDER BY NIP");
    QList<QString> nips;
    while (employees.step())
        nips.append(employees.text(0));
    SqliteStatement pajak(db,
        "INSERT OR REPLACE INTO Pegawai_Pajak (NIP, StatusPTKP, NPWP, NIK, NoBPJSKesehatan, NoBPJSKetenagakerjaan, "
        "BPJSKesehatan, JHT, JP) VALUES (?, ?, ?, ?, ?, ?, 1, 1, 1)");
    const QStringList statuses{u"TK/0"_s, u"K/0"_s, u"K/1"_s, u"TK/1"_s, u"K/3"_s};
    for (qsizetype i = 0; i < nips.size(); ++i) {
        const QString number = QString::number(100000000 + i);
        pajak.run(nips.at(i), statuses.at(i % statuses.size()), u"01.234.567.8-%1"_s.arg(number.right(3)),
            u"3273010101%1"_s.arg(number.right(6)), u"0001%1"_s.arg(number), u"1100%1"_s.arg(number));
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        throwSqliteError(db, "commit");
}

BareStatutory::BareStatutory(sqlite3* db)
    : m_setting(db, "SELECT Kunci, Nilai FROM Pengaturan WHERE Kunci = ?")
    , m_lines(db, "SELECT Komponen, MulaiBerlaku, Nilai FROM Tarif_BPJS ORDER BY Komponen, MulaiBerlaku")
    , m_thr(db, "SELECT THR FROM THR WHERE NIP = ? AND Periode = ? AND Tahun = ?")
    , m_resign(db, "SELECT * FROM Resign WHERE NIP = ? ORDER BY TglKeluar")
    , m_year(db,
          "SELECT Periode, Bruto, JHTPekerja, JPPekerja, PPh21, PPh21Kembali FROM Gaji_Statutory "
          "WHERE NIP = ? AND Tahun = ?")
    , m_pajak(db, "SELECT StatusPTKP, NPWP, NIK, BPJSKesehatan, JHT, JP FROM Pegawai_Pajak WHERE NIP = ?")
    , m_pegawai(db, "SELECT NamaPegawai FROM Pegawai WHERE NIP = ?")
    , m_remove(db, "DELETE FROM Gaji_Statutory WHERE NIP = ? AND Periode = ? AND Tahun = ?")
    , m_insert(db,
          "INSERT INTO Gaji_Statutory (NIP, Periode, Tahun, Kantor, StatusPTKP, KategoriTER, TarifTER, UpahIuran, "
          "Bruto, THR, KesehatanPekerja, JHTPekerja, JPPekerja, KesehatanPemberi, JHTPemberi, JPPemberi, JKKPemberi, "
          "JKMPemberi, PPh21, PPh21Kembali, BulanTerakhir, BrutoSetahun, BiayaJabatan, IuranPensiun, Neto, PTKP, PKP, "
          "PajakSetahun, DipotongSebelumnya) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
          "?, ?, ?, ?, ?, ?, ?)")
{ }

void BareStatutory::readSetting()
{
    m_setting.bindAll("PajakBpjsOtomatis");
    if (!m_setting.step() || m_setting.text(1) != u"1"_s)
        throw std::runtime_error("the statutory setting is off");
    m_setting.reset();
    m_setting.bindAll("KelasRisikoJKK");
    m_kelas = m_setting.step() ? m_setting.text(1).toInt() : 0;
    m_setting.reset();
    QList<db::TarifBpjs> lines;
    while (m_lines.step())
        lines.append({m_lines.text(0), m_lines.text(1), m_lines.text(2)});
    m_lines.reset();
    // The tables are made once in the process, as the program makes them again only when the
    // lines change.
    static std::shared_ptr<const st::Tables> made;
    if (!made) {
        QString error;
        std::optional<st::Tables> tables = payroll::denganTarifDatabase(payroll::tabelStatutory(), lines, &error);
        if (!tables)
            throw std::runtime_error(error.toStdString());
        made = std::make_shared<const st::Tables>(std::move(*tables));
    }
    m_tables = made;
}

SalaryAmounts BareStatutory::decide(
    const QString& nip, const QString& periode, const QString& tahun, int bulan, const SalaryAmounts& amounts)
{
    st::GajiBulan gaji;
    gaji.tahun = tahun.toInt();
    gaji.bulan = bulan;
    gaji.amounts = amounts;
    gaji.kelasRisiko = m_kelas;
    m_thr.bindAll(nip, periode, tahun);
    m_thrAmount = m_thr.step() ? m_thr.integer(0) : 0;
    m_thr.reset();
    gaji.thr = m_thrAmount;
    m_resign.bindAll(nip);
    QList<QDate> keluar;
    while (m_resign.step())
        keluar.append(QDate::fromString(m_resign.text(1), Qt::ISODate));
    m_resign.reset();
    gaji.bulanTerakhir = st::bulanTerakhir(keluar, gaji.tahun, bulan);
    QList<st::BulanTersimpan> tersimpan;
    m_year.bindAll(nip, tahun);
    while (m_year.step()) {
        tersimpan.append({db::gajiStatutory::monthNumber(m_year.text(0)), m_year.integer(1), m_year.integer(2),
            m_year.integer(3), m_year.integer(4), m_year.integer(5)});
    }
    m_year.reset();
    gaji.sebelumnya = st::sampaiSebelum(bulan, tersimpan);
    st::DataPegawai data;
    m_pajak.bindAll(nip);
    if (!m_pajak.step())
        throw std::runtime_error("an employee without tax data");
    data.statusPtkp = m_pajak.text(0);
    data.punyaNomorPajak = !m_pajak.text(1).isEmpty() || !m_pajak.text(2).isEmpty();
    data.peserta.kesehatan = m_pajak.integer(3) != 0;
    data.peserta.jht = m_pajak.integer(4) != 0;
    data.peserta.jp = m_pajak.integer(5) != 0;
    m_pajak.reset();
    m_pegawai.bindAll(nip);
    const QString nama = m_pegawai.step() ? m_pegawai.text(0) : QString();
    m_pegawai.reset();
    QString error;
    const std::optional<st::GajiStatutoryDiputuskan> decided = st::putuskan(nip, nama, gaji, data, *m_tables, &error);
    if (!decided)
        throw std::runtime_error(error.toStdString());
    m_status = data.statusPtkp;
    m_result = decided->hasil;
    return decided->amounts;
}

void BareStatutory::write(const QString& nip, const QString& periode, const QString& tahun, const QString& kantor)
{
    const st::StatutoryResult& r = m_result;
    const st::AnnualTax a = r.tahunan.value_or(st::AnnualTax{});
    const char* kategori = r.kategori == st::TerCategory::A ? "A" : r.kategori == st::TerCategory::B ? "B" : "C";
    m_remove.run(nip, periode, tahun);
    m_insert.run(nip, periode, tahun, kantor, m_status, kategori, st::pecahanTarif(r.tarifTer), r.upahIuran, r.bruto,
        m_thrAmount, r.kesehatanPekerja, r.jhtPekerja, r.jpPekerja, r.kesehatanPemberi, r.jhtPemberi, r.jpPemberi,
        r.jkkPemberi, r.jkmPemberi, r.pph21, r.pph21Kembali, r.tahunan ? 1 : 0, a.bruto, a.biayaJabatan, a.iuranPensiun,
        a.neto, a.ptkp, a.pkp, a.pajakSetahun, a.dipotongSebelumnya);
}

} // namespace pg::bench
