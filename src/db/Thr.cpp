#include "db/Thr.h"

#include "db/Sql.h"

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

const QString ThrColumns = u"SELECT NIP, NamaPegawai, IDGolongan, Jabatan, Bagian, Kantor, GajiPokok, THR, Periode, "
                           u"Tahun, LamaKerja FROM THR "_s;

Thr thrOf(const QSqlQuery& q)
{
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
        q.value(4).toString(), q.value(5).toString(), q.value(6).toLongLong(), q.value(7).toLongLong(),
        q.value(8).toString(), q.value(9).toString(), q.value(10).toInt()};
}

} // namespace

namespace thr {

void insert(const Thr& row)
{
    insertInto(u"THR"_s,
        {row.nip, row.namaPegawai, row.idGolongan, row.jabatan, row.bagian, row.kantor, row.gajiPokok, row.thr,
            row.periode, row.tahun, row.lamaKerja});
}

void update(const Thr& row)
{
    exec(u"UPDATE THR SET NamaPegawai = ?, IDGolongan = ?, Jabatan = ?, Bagian = ?, Kantor = ?, GajiPokok = ?, "
         u"THR = ?, Periode = ?, LamaKerja = ? WHERE NIP = ? AND Tahun = ?"_s,
        {row.namaPegawai, row.idGolongan, row.jabatan, row.bagian, row.kantor, row.gajiPokok, row.thr, row.periode,
            row.lamaKerja, row.nip, row.tahun});
}

void remove(const QString& nip)
{
    exec(u"DELETE FROM THR WHERE NIP = ?"_s, {nip});
}

std::optional<Thr> find(const QString& nip, const QString& tahun)
{
    return readFirst(exec(ThrColumns + u"WHERE Tahun = ? AND NIP = ?"_s, {tahun, nip}), thrOf);
}

std::optional<Thr> findOfPeriod(const QString& nip, const QString& periode, const QString& tahun)
{
    return readFirst(exec(ThrColumns + u"WHERE NIP = ? AND Periode = ? AND Tahun = ?"_s, {nip, periode, tahun}), thrOf);
}

QList<Thr> listOfOffice(const QString& tahun, const QString& kantor)
{
    return readRows(exec(ThrColumns + u"WHERE Tahun = ? AND Kantor = ? ORDER BY NIP"_s, {tahun, kantor}), thrOf);
}

QList<Thr> listOfEmployee(const QString& nip, const QString& tahun, const QString& kantor)
{
    return readRows(
        exec(ThrColumns + u"WHERE NIP = ? AND Tahun = ? AND Kantor = ? ORDER BY NIP"_s, {nip, tahun, kantor}), thrOf);
}

QStringList offices()
{
    QSqlQuery query = exec(u"SELECT DISTINCT Kantor FROM THR ORDER BY Kantor"_s);
    QStringList names;
    while (query.next())
        names.append(query.value(0).toString());
    return names;
}

bool existsInPeriod(const QString& periode, const QString& tahun)
{
    return exec(u"SELECT 1 FROM THR WHERE Periode = ? AND Tahun = ? LIMIT 1"_s, {periode, tahun}).next();
}

} // namespace thr

} // namespace pg::db
