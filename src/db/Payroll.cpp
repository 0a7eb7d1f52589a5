#include "db/Payroll.h"

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

const QStringList SalaryKey{u"NIP"_s, u"Periode"_s, u"Tahun"_s};

Table<Gaji> salaryTable(const QString& name, const QStringList& constraints)
{
    return Table<Gaji>(name,
        {{u"NIP"_s, ColumnType::Text, &Gaji::nip}, {u"TglGaji"_s, ColumnType::TextDate, &Gaji::tglGaji},
            {u"Periode"_s, ColumnType::Text, &Gaji::periode}, {u"Tahun"_s, ColumnType::Text, &Gaji::tahun},
            {u"Kantor"_s, ColumnType::Text, &Gaji::kantor}, {u"GajiPokok"_s, ColumnType::Amount, &Gaji::gajiPokok},
            {u"Tunjangan"_s, ColumnType::Amount, &Gaji::tunjangan},
            {u"Transport"_s, ColumnType::Amount, &Gaji::transport},
            {u"Insentif"_s, ColumnType::Amount, &Gaji::insentif}, {u"Bonus"_s, ColumnType::Amount, &Gaji::bonus},
            {u"MasukLain"_s, ColumnType::Amount, &Gaji::masukLain},
            {u"IuranKoperasi"_s, ColumnType::Amount, &Gaji::iuranKoperasi},
            {u"PotonganKoperasi"_s, ColumnType::Amount, &Gaji::potonganKoperasi},
            {u"JPK"_s, ColumnType::Amount, &Gaji::jpk}, {u"Pinjaman"_s, ColumnType::Amount, &Gaji::pinjaman},
            {u"Kasbon"_s, ColumnType::Amount, &Gaji::kasbon},
            {u"PotonganKendaraan"_s, ColumnType::Amount, &Gaji::potonganKendaraan},
            {u"Absensi"_s, ColumnType::Amount, &Gaji::absensi},
            {u"KeluarLain"_s, ColumnType::Amount, &Gaji::keluarLain}},
        SalaryKey, constraints);
}

Table<Potongan> instalmentTable(const QString& name, const QString& balance)
{
    return Table<Potongan>(name,
        {{u"Kode"_s, ColumnType::Text, &Potongan::kode}, {u"NIP"_s, ColumnType::Text, &Potongan::nip},
            {u"Tgl_Bayar"_s, ColumnType::TextDate, &Potongan::tglBayar},
            {u"Periode"_s, ColumnType::Text, &Potongan::periode}, {u"Tahun"_s, ColumnType::Text, &Potongan::tahun},
            {u"Jml_Angsuran"_s, ColumnType::Fraction, &Potongan::jmlAngsuran},
            {balance, ColumnType::Amount, &Potongan::sisa}},
        SalaryKey);
}

} // namespace

namespace gaji {

const Table<Gaji>& table()
{
    // No salary may ever be stored twice for one employee and month.
    static const Table<Gaji> table = salaryTable(u"Gaji"_s, {u"UNIQUE (NIP, Periode, Tahun)"_s});
    return table;
}

void insert(const Gaji& row)
{
    table().insert(row);
}

void update(const Gaji& row)
{
    // The date of processing stays that of the first save.
    const std::optional<Gaji> saved = find(row.nip, row.periode, row.tahun);
    if (!saved)
        throw DbError(u"No salary of %1 in %2 %3"_s.arg(row.nip, row.periode, row.tahun));
    Gaji changed = row;
    changed.tglGaji = saved->tglGaji;
    table().update(changed);
}

std::optional<Gaji> find(const QString& nip, const QString& periode, const QString& tahun)
{
    return table().find({nip, periode, tahun});
}

QList<Gaji> listOfOffice(const QString& periode, const QString& tahun, const QString& kantor)
{
    return table().where(u"Periode = ? AND Tahun = ? AND Kantor = ?"_s, {periode, tahun, kantor}, {u"NIP"_s});
}

void remove(const QString& nip, const QString& periode, const QString& tahun)
{
    table().remove({nip, periode, tahun});
}

void removeOfEmployee(const QString& nip)
{
    exec(u"DELETE FROM Gaji WHERE NIP = ?"_s, {nip});
}

} // namespace gaji

namespace gajiTemp {

const Table<Gaji>& table()
{
    static const Table<Gaji> table = salaryTable(u"Gaji_temp"_s, {});
    return table;
}

void insert(const Gaji& row)
{
    table().insert(row);
}

} // namespace gajiTemp

namespace potPinjaman {

const Table<Potongan>& table()
{
    static const Table<Potongan> table = instalmentTable(u"Pot_Pinjaman"_s, u"Sisa_Pinjaman"_s);
    return table;
}

void insert(const Potongan& row)
{
    table().insert(row);
}

} // namespace potPinjaman

namespace potKendaraan {

const Table<Potongan>& table()
{
    static const Table<Potongan> table = instalmentTable(u"Pot_Kendaraan"_s, u"Sisa_Kendaraan"_s);
    return table;
}

void insert(const Potongan& row)
{
    table().insert(row);
}

} // namespace potKendaraan

namespace potKasbon {

const Table<PotKasbon>& table()
{
    static const Table<PotKasbon> table(u"Pot_Kasbon"_s,
        {{u"NIP"_s, ColumnType::Text, &PotKasbon::nip}, {u"Periode"_s, ColumnType::Text, &PotKasbon::periode},
            {u"Tahun"_s, ColumnType::Text, &PotKasbon::tahun},
            {u"Kasbon_Periode"_s, ColumnType::Text, &PotKasbon::kasbonPeriode},
            {u"Kasbon_Tahun"_s, ColumnType::Text, &PotKasbon::kasbonTahun},
            {u"Jml_Kasbon"_s, ColumnType::Amount, &PotKasbon::jumlah}},
        {u"NIP"_s, u"Periode"_s, u"Tahun"_s, u"Kasbon_Periode"_s, u"Kasbon_Tahun"_s},
        {u"UNIQUE (NIP, Periode, Tahun, Kasbon_Periode, Kasbon_Tahun)"_s});
    return table;
}

} // namespace potKasbon

} // namespace pg::db
