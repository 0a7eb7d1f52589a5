#include "db/Employees.h"

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

template <typename Row> QList<typename Table<Row>::Field> pegawaiFields()
{
    return {{u"NIP"_s, ColumnType::Key, &Row::nip}, {u"NamaPegawai"_s, ColumnType::Text, &Row::namaPegawai},
        {u"TglLahir"_s, ColumnType::Date, &Row::tglLahir}, {u"TempatLahir"_s, ColumnType::Text, &Row::tempatLahir},
        {u"Alamat"_s, ColumnType::Text, &Row::alamat}, {u"JK"_s, ColumnType::Text, &Row::jk},
        {u"Agama"_s, ColumnType::Text, &Row::agama}, {u"Status"_s, ColumnType::Text, &Row::status},
        {u"StatusPegawai"_s, ColumnType::Text, &Row::statusPegawai},
        {u"Pendidikan"_s, ColumnType::Text, &Row::pendidikan}, {u"TglKerja"_s, ColumnType::Date, &Row::tglKerja},
        {u"GajiPokok"_s, ColumnType::Amount, &Row::gajiPokok}, {u"Tunjangan"_s, ColumnType::Amount, &Row::tunjangan},
        {u"Transport"_s, ColumnType::Amount, &Row::transport}, {u"IDGolongan"_s, ColumnType::Text, &Row::idGolongan},
        {u"IDJabatan"_s, ColumnType::Text, &Row::idJabatan}, {u"IDBagian"_s, ColumnType::Text, &Row::idBagian},
        {u"IDKantor"_s, ColumnType::Text, &Row::idKantor}, {u"NoTelp"_s, ColumnType::Text, &Row::noTelp},
        {u"NikKTP"_s, ColumnType::Text, &Row::nikKtp}};
}

} // namespace

QDate Mutasi::tanggal(int slot) const
{
    const std::array<const QDate*, Slots> dates{&tglMut1, &tglMut2, &tglMut3, &tglMut4, &tglMut5};
    return *dates.at(slot - 1);
}

QString Mutasi::cabang(int slot) const
{
    const std::array<const QString*, Slots> offices{&cabMut1, &cabMut2, &cabMut3, &cabMut4, &cabMut5};
    return *offices.at(slot - 1);
}

void Mutasi::setSlot(int slot, const QDate& tanggal, const QString& cabang)
{
    const std::array<QDate*, Slots> dates{&tglMut1, &tglMut2, &tglMut3, &tglMut4, &tglMut5};
    const std::array<QString*, Slots> offices{&cabMut1, &cabMut2, &cabMut3, &cabMut4, &cabMut5};
    *dates.at(slot - 1) = tanggal;
    *offices.at(slot - 1) = cabang;
}

namespace pegawai {

const Table<Pegawai>& table()
{
    static const Table<Pegawai> table(u"Pegawai"_s, pegawaiFields<Pegawai>());
    return table;
}

} // namespace pegawai

namespace qpegawai {

const Table<PegawaiLengkap>& view()
{
    static const Table<PegawaiLengkap> view = [] {
        QList<Table<PegawaiLengkap>::Field> fields = pegawaiFields<PegawaiLengkap>();
        fields.append({u"NamaKantor"_s, ColumnType::Text, &PegawaiLengkap::namaKantor});
        fields.append({u"Bagian"_s, ColumnType::Text, &PegawaiLengkap::bagian});
        fields.append({u"Jabatan"_s, ColumnType::Text, &PegawaiLengkap::jabatan});
        return Table<PegawaiLengkap>(u"QPegawai"_s, fields);
    }();
    return view;
}

QStringList nips()
{
    // Only the one column, and from the table: the view holds every employee of it, and the list
    // is read each time an entry screen opens.
    return readRows(
        exec(u"SELECT NIP FROM Pegawai ORDER BY NIP"_s), [](const QSqlQuery& q) { return q.value(0).toString(); });
}

std::optional<PegawaiLengkap> forSalary(const QString& nip)
{
    std::optional<PegawaiLengkap> found;
    select(u"SELECT NIP, NamaPegawai, StatusPegawai, GajiPokok, Tunjangan, Transport, IDGolongan, IDJabatan, "
           "Jabatan, Bagian, NamaKantor FROM QPegawai WHERE NIP = ?"_s,
        {nip}, [&found](const QSqlQuery& q) {
            PegawaiLengkap e;
            e.nip = q.value(0).toString();
            e.namaPegawai = q.value(1).toString();
            e.statusPegawai = q.value(2).toString();
            e.gajiPokok = q.value(3).toLongLong();
            e.tunjangan = q.value(4).toLongLong();
            e.transport = q.value(5).toLongLong();
            e.idGolongan = q.value(6).toString();
            e.idJabatan = q.value(7).toString();
            e.jabatan = q.value(8).toString();
            e.bagian = q.value(9).toString();
            e.namaKantor = q.value(10).toString();
            found = e;
        });
    return found;
}

} // namespace qpegawai

namespace mutasi {

const Table<Mutasi>& table()
{
    static const Table<Mutasi> table(u"Mutasi_Peg"_s,
        {{u"NIP"_s, ColumnType::Key, &Mutasi::nip}, {u"Tgl_Mut_1"_s, ColumnType::TextDate, &Mutasi::tglMut1},
            {u"Cab_Mut_1"_s, ColumnType::Text, &Mutasi::cabMut1},
            {u"Tgl_Mut_2"_s, ColumnType::TextDate, &Mutasi::tglMut2},
            {u"Cab_Mut_2"_s, ColumnType::Text, &Mutasi::cabMut2},
            {u"Tgl_Mut_3"_s, ColumnType::TextDate, &Mutasi::tglMut3},
            {u"Cab_Mut_3"_s, ColumnType::Text, &Mutasi::cabMut3},
            {u"Tgl_Mut_4"_s, ColumnType::TextDate, &Mutasi::tglMut4},
            {u"Cab_Mut_4"_s, ColumnType::Text, &Mutasi::cabMut4},
            {u"Tgl_Mut_5"_s, ColumnType::TextDate, &Mutasi::tglMut5},
            {u"Cab_Mut_5"_s, ColumnType::Text, &Mutasi::cabMut5}});
    return table;
}

} // namespace mutasi

namespace resign {

const Table<Resign>& table()
{
    // Every resignation adds a row, so NIP is no key of the table; rows are never changed.
    static const Table<Resign> table(u"Resign"_s,
        {{u"NIP"_s, ColumnType::Text, &Resign::nip}, {u"TglKeluar"_s, ColumnType::Date, &Resign::tglKeluar},
            {u"AlasanKeluar"_s, ColumnType::Text, &Resign::alasanKeluar}});
    return table;
}

} // namespace resign

} // namespace pg::db
