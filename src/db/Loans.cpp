#include "db/Loans.h"

using namespace Qt::StringLiterals;

namespace pg::db {

namespace loans {

const LoanColumns& columns(JenisPinjaman jenis)
{
    static const LoanColumns pinjaman{
        u"Pinjaman"_s, u"Tgl_Pinjam"_s, u"Jml_Pinjaman"_s, u"Sisa_Pinjaman"_s, u"Alasan_Pinjam"_s, u"PJM-"_s};
    static const LoanColumns kendaraan{
        u"Kendaraan"_s, u"Tgl_Kendaraan"_s, u"Jml_Kendaraan"_s, u"Sisa_Kendaraan"_s, u"Alasan_Kendaraan"_s, u"KDR-"_s};
    return jenis == JenisPinjaman::Pinjaman ? pinjaman : kendaraan;
}

const Table<Pinjaman>& table(JenisPinjaman jenis)
{
    const auto make = [](const LoanColumns& c) {
        return Table<Pinjaman>(c.table,
            {{u"Kode"_s, ColumnType::Key, &Pinjaman::kode}, {u"NIP"_s, ColumnType::Text, &Pinjaman::nip},
                {c.tanggal, ColumnType::Date, &Pinjaman::tanggal}, {u"Periode"_s, ColumnType::Text, &Pinjaman::periode},
                {u"Tahun"_s, ColumnType::Text, &Pinjaman::tahun}, {c.jumlah, ColumnType::Amount, &Pinjaman::jumlah},
                {u"Tenor"_s, ColumnType::Count, &Pinjaman::tenor},
                {u"Jml_Angsuran"_s, ColumnType::Fraction, &Pinjaman::jmlAngsuran},
                {c.sisa, ColumnType::Amount, &Pinjaman::sisa}, {c.alasan, ColumnType::Text, &Pinjaman::alasan}});
    };
    static const Table<Pinjaman> pinjaman = make(columns(JenisPinjaman::Pinjaman));
    static const Table<Pinjaman> kendaraan = make(columns(JenisPinjaman::Kendaraan));
    return jenis == JenisPinjaman::Pinjaman ? pinjaman : kendaraan;
}

} // namespace loans

namespace kasbon {

const Table<Kasbon>& table()
{
    static const Table<Kasbon> table(u"Kasbon"_s,
        {{u"NIP"_s, ColumnType::Text, &Kasbon::nip}, {u"Tgl_Kasbon"_s, ColumnType::Date, &Kasbon::tglKasbon},
            {u"Periode"_s, ColumnType::Text, &Kasbon::periode}, {u"Tahun"_s, ColumnType::Text, &Kasbon::tahun},
            {u"Jml_Kasbon"_s, ColumnType::Amount, &Kasbon::jmlKasbon}},
        {u"NIP"_s, u"Periode"_s, u"Tahun"_s});
    return table;
}

} // namespace kasbon

} // namespace pg::db
