#include "db/Payroll.h"

#include "db/Sql.h"

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

QVariantList amountsOf(const Gaji& row)
{
    return {row.gajiPokok, row.tunjangan, row.transport, row.insentif, row.bonus, row.masukLain, row.iuranKoperasi,
        row.potonganKoperasi, row.jpk, row.pinjaman, row.kasbon, row.potonganKendaraan, row.absensi, row.keluarLain};
}

QVariantList valuesOf(const Gaji& row)
{
    return QVariantList{row.nip, row.tglGaji, row.periode, row.tahun, row.kantor} + amountsOf(row);
}

QVariantList valuesOf(const Potongan& row)
{
    return {row.kode, row.nip, row.tglBayar, row.periode, row.tahun, row.jmlAngsuran, row.sisa};
}

const QString GajiColumns = u"SELECT NIP, TglGaji, Periode, Tahun, Kantor, GajiPokok, Tunjangan, Transport, "
                            u"Insentif, Bonus, MasukLain, IuranKoperasi, PotonganKoperasi, JPK, Pinjaman, Kasbon, "
                            u"PotonganKendaraan, Absensi, KeluarLain FROM Gaji "_s;

Gaji gajiOf(const QSqlQuery& q)
{
    Gaji row;
    row.nip = q.value(0).toString();
    row.tglGaji = q.value(1).toString();
    row.periode = q.value(2).toString();
    row.tahun = q.value(3).toString();
    row.kantor = q.value(4).toString();
    qint64* amounts[] = {&row.gajiPokok, &row.tunjangan, &row.transport, &row.insentif, &row.bonus, &row.masukLain,
        &row.iuranKoperasi, &row.potonganKoperasi, &row.jpk, &row.pinjaman, &row.kasbon, &row.potonganKendaraan,
        &row.absensi, &row.keluarLain};
    int column = 5;
    for (qint64* amount : amounts)
        *amount = q.value(column++).toLongLong();
    return row;
}

} // namespace

namespace gaji {

void insert(const Gaji& row)
{
    insertInto(u"Gaji"_s, valuesOf(row));
}

void update(const Gaji& row)
{
    exec(u"UPDATE Gaji SET Kantor = ?, GajiPokok = ?, Tunjangan = ?, Transport = ?, Insentif = ?, Bonus = ?, "
         u"MasukLain = ?, IuranKoperasi = ?, PotonganKoperasi = ?, JPK = ?, Pinjaman = ?, Kasbon = ?, "
         u"PotonganKendaraan = ?, Absensi = ?, KeluarLain = ? WHERE NIP = ? AND Periode = ? AND Tahun = ?"_s,
        QVariantList{row.kantor} + amountsOf(row) + QVariantList{row.nip, row.periode, row.tahun});
}

std::optional<Gaji> find(const QString& nip, const QString& periode, const QString& tahun)
{
    return readFirst(
        exec(GajiColumns + u"WHERE NIP = ? AND Periode = ? AND Tahun = ?"_s, {nip, periode, tahun}), gajiOf);
}

QList<Gaji> listOfOffice(const QString& periode, const QString& tahun, const QString& kantor)
{
    return readRows(
        exec(GajiColumns + u"WHERE Periode = ? AND Tahun = ? AND Kantor = ? ORDER BY NIP"_s, {periode, tahun, kantor}),
        gajiOf);
}

void remove(const QString& nip, const QString& periode, const QString& tahun)
{
    exec(u"DELETE FROM Gaji WHERE NIP = ? AND Periode = ? AND Tahun = ?"_s, {nip, periode, tahun});
}

void removeOfEmployee(const QString& nip)
{
    exec(u"DELETE FROM Gaji WHERE NIP = ?"_s, {nip});
}

} // namespace gaji

namespace gajiTemp {

void insert(const Gaji& row)
{
    insertInto(u"Gaji_temp"_s, valuesOf(row));
}

} // namespace gajiTemp

namespace potPinjaman {

void insert(const Potongan& row)
{
    insertInto(u"Pot_Pinjaman"_s, valuesOf(row));
}

} // namespace potPinjaman

namespace potKendaraan {

void insert(const Potongan& row)
{
    insertInto(u"Pot_Kendaraan"_s, valuesOf(row));
}

} // namespace potKendaraan

} // namespace pg::db
