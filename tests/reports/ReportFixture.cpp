/*
 * Inserts one fixture row per call into the report tables through db::exec with positional
 * parameters. Each helper binds only the values a test varies and fills every other column with
 * fixed literals. The bound list must follow the placeholder order of its statement, not the order
 * of the helper's arguments. No helper checks its input, so a duplicate key or a bad value
 * surfaces as whatever db::exec does with a failed insert.
 */
#include "ReportFixture.h"

#include "db/Sql.h"

using namespace Qt::StringLiterals;

namespace pg::test::reports {

void office(const QString& id, const QString& name)
{
    // Alamat is always the same literal, so only the id and name distinguish offices.
    db::exec(u"INSERT INTO Kantor (IDKantor, NamaKantor, Alamat) VALUES (?, ?, ?)"_s, {id, name, u"JL. MERDEKA 1"_s});
}

void employee(const QString& nip, const QString& name, const QString& idKantor, const QString& status)
{
    // status binds to StatusPegawai, which comes before IDKantor in the column list, so it is
    // bound third and idKantor fourth. NoRekening is not set here, so an employee made this way
    // has no account until a test updates it.
    db::exec(u"INSERT INTO Pegawai (NIP, NamaPegawai, TglLahir, TempatLahir, Alamat, JK, Agama, Status, "
             "StatusPegawai, Pendidikan, TglKerja, GajiPokok, Tunjangan, Transport, IDGolongan, IDJabatan, "
             "IDBagian, IDKantor, NoTelp, NikKTP) VALUES (?, ?, '1990-05-01', 'SOLO', 'JL. MAWAR 1', 'Wanita', "
             "'Islam', 'Kawin', ?, 'S1', '2020-02-03', 3200000, 0, 0, '2A', 'JAB001', 'BAG001', ?, '0812', '3174')"_s,
        {nip, name, status, idKantor});
}

void salary(const QString& nip, const QString& periode, const QString& tahun, const QString& kantor,
    const QList<qint64>& incomes, const QList<qint64>& deductions)
{
    // Builds 19 parameters for the 19 placeholders: five identifying values, six incomes and eight
    // deductions. Lembur is the literal 0 at the end. TglGaji is fixed in day-month-year form.
    QVariantList values{nip, u"25-01-2024"_s, periode, tahun, kantor};
    // Short lists are padded with 0 and entries past the sixth or eighth are dropped. For example,
    // incomes {3'000'000} gives GajiPokok 3000000 and the other five incomes 0, and the default
    // deductions give eight zeros.
    for (int i = 0; i < 6; ++i)
        values.append(i < incomes.size() ? incomes.at(i) : 0);
    for (int i = 0; i < 8; ++i)
        values.append(i < deductions.size() ? deductions.at(i) : 0);
    db::exec(u"INSERT INTO Gaji (NIP, TglGaji, Periode, Tahun, Kantor, GajiPokok, Tunjangan, Transport, Insentif, "
             "Bonus, MasukLain, IuranKoperasi, PotonganKoperasi, JPK, Pinjaman, Kasbon, PotonganKendaraan, Absensi, "
             "KeluarLain, Lembur) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"_s,
        values);
}

void allowance(const QString& nip, const QString& name, const QString& kantor, qint64 gajiPokok, qint64 thr,
    const QString& periode, const QString& tahun, int months)
{
    // IDGolongan, Jabatan and Bagian are fixed literals. Only LamaKerja and the amounts vary per
    // row.
    db::exec(u"INSERT INTO THR (NIP, NamaPegawai, IDGolongan, Jabatan, Bagian, Kantor, GajiPokok, THR, Periode, "
             "Tahun, LamaKerja) VALUES (?, ?, '2A', 'KASIR', 'KEUANGAN', ?, ?, ?, ?, ?, ?)"_s,
        {nip, name, kantor, gajiPokok, thr, periode, tahun, months});
}

void loan(const QString& kode, const QString& nip, const QString& periode, const QString& tahun, qint64 amount,
    int tenor, qint64 balance)
{
    // Jml_Angsuran is amount divided by tenor as a double, for example 1000000 over 3 gives about
    // 333333.33. A tenor of 0 or less stores 0.0 instead of dividing.
    db::exec(u"INSERT INTO Pinjaman (Kode, NIP, Tgl_Pinjam, Periode, Tahun, Jml_Pinjaman, Tenor, Jml_Angsuran, "
             "Sisa_Pinjaman, Alasan_Pinjam) VALUES (?, ?, '2024-01-10', ?, ?, ?, ?, ?, ?, 'BIAYA SEKOLAH')"_s,
        {kode, nip, periode, tahun, amount, tenor, tenor > 0 ? double(amount) / tenor : 0.0, balance});
}

void vehicleLoan(const QString& kode, const QString& nip, const QString& periode, const QString& tahun, qint64 amount,
    int tenor, qint64 balance)
{
    // Same shape as loan() on the Kendaraan table and its own column names, including the
    // instalment computed from amount and tenor.
    db::exec(u"INSERT INTO Kendaraan (Kode, NIP, Tgl_Kendaraan, Periode, Tahun, Jml_Kendaraan, Tenor, Jml_Angsuran, "
             "Sisa_Kendaraan, Alasan_Kendaraan) VALUES (?, ?, '2024-01-10', ?, ?, ?, ?, ?, ?, 'SEPEDA MOTOR')"_s,
        {kode, nip, periode, tahun, amount, tenor, tenor > 0 ? double(amount) / tenor : 0.0, balance});
}

void advance(const QString& nip, const QString& periode, const QString& tahun, qint64 amount)
{
    // The date is fixed, so the advances of a test differ only by NIP, period and amount.
    db::exec(u"INSERT INTO Kasbon (NIP, Tgl_Kasbon, Periode, Tahun, Jml_Kasbon) VALUES (?, '2024-01-15', ?, ?, ?)"_s,
        {nip, periode, tahun, amount});
}

void instalment(const QString& table, const QString& kode, const QString& nip, const QString& periode,
    const QString& tahun, double amount, qint64 balance)
{
    // The table is one of the two instalment tables, named by the test itself.
    const QString balanceColumn = table == u"Pot_Kendaraan"_s ? u"Sisa_Kendaraan"_s : u"Sisa_Pinjaman"_s;
    // A placeholder cannot name a table or column, so both are spliced in with arg(). Any table
    // name other than Pot_Kendaraan gets the Sisa_Pinjaman column.
    db::exec(u"INSERT INTO %1 (Kode, NIP, Tgl_Bayar, Periode, Tahun, Jml_Angsuran, %2) "
             "VALUES (?, ?, '25-01-2024', ?, ?, ?, ?)"_s.arg(table, balanceColumn),
        {kode, nip, periode, tahun, amount, balance});
}

void transfer(const QString& nip, const QString& firstDate, const QString& firstOffice)
{
    // Only the first of the five date and office pairs is filled. The other four are empty strings
    // rather than NULL.
    db::exec(u"INSERT INTO Mutasi_Peg (NIP, Tgl_Mut_1, Cab_Mut_1, Tgl_Mut_2, Cab_Mut_2, Tgl_Mut_3, Cab_Mut_3, "
             "Tgl_Mut_4, Cab_Mut_4, Tgl_Mut_5, Cab_Mut_5) VALUES (?, ?, ?, '', '', '', '', '', '', '', '')"_s,
        {nip, firstDate, firstOffice});
}

} // namespace pg::test::reports
