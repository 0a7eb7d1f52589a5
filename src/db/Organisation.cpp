#include "db/Organisation.h"

#include "db/Sql.h"

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

// The greatest key of a table (the first row of "... order by ID DESC"), none for an empty table.
std::optional<QString> greatest(const QString& statement)
{
    QSqlQuery query = exec(statement);
    if (!query.next())
        return std::nullopt;
    return query.value(0).toString();
}

Kantor kantorOf(const QSqlQuery& q)
{
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

Bagian bagianOf(const QSqlQuery& q)
{
    return {q.value(0).toString(), q.value(1).toString()};
}

Golongan golonganOf(const QSqlQuery& q)
{
    return {q.value(0).toString(), q.value(1).toLongLong()};
}

Jabatan jabatanOf(const QSqlQuery& q)
{
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toLongLong(),
        q.value(4).toLongLong()};
}

const QString KantorColumns = u"SELECT IDKantor, NamaKantor, Alamat FROM Kantor "_s;
const QString BagianColumns = u"SELECT IDBagian, Bagian FROM Bagian "_s;
const QString GolonganColumns = u"SELECT IDGolongan, GajiPokok FROM Golongan "_s;
const QString JabatanColumns = u"SELECT IDJabatan, Jabatan, Bagian, Tunjangan, Transport FROM Jabatan "_s;

} // namespace

namespace kantor {

QList<Kantor> list()
{
    return readRows(exec(KantorColumns + u"ORDER BY IDKantor ASC"_s), kantorOf);
}

std::optional<QString> lastId()
{
    return greatest(u"SELECT IDKantor FROM Kantor ORDER BY IDKantor DESC LIMIT 1"_s);
}

std::optional<Kantor> find(const QString& idKantor)
{
    return readFirst(exec(KantorColumns + u"WHERE IDKantor = ?"_s, {idKantor}), kantorOf);
}

void insert(const Kantor& row)
{
    insertInto(u"Kantor"_s, {row.idKantor, row.namaKantor, row.alamat});
}

void update(const Kantor& row)
{
    exec(u"UPDATE Kantor SET NamaKantor = ?, Alamat = ? WHERE IDKantor = ?"_s,
        {row.namaKantor, row.alamat, row.idKantor});
}

void remove(const QString& idKantor)
{
    exec(u"DELETE FROM Kantor WHERE IDKantor = ?"_s, {idKantor});
}

} // namespace kantor

namespace bagian {

QList<Bagian> list()
{
    return readRows(exec(BagianColumns + u"ORDER BY IDBagian ASC"_s), bagianOf);
}

std::optional<QString> lastId()
{
    return greatest(u"SELECT IDBagian FROM Bagian ORDER BY IDBagian DESC LIMIT 1"_s);
}

std::optional<Bagian> find(const QString& idBagian)
{
    return readFirst(exec(BagianColumns + u"WHERE IDBagian = ?"_s, {idBagian}), bagianOf);
}

std::optional<Bagian> findByName(const QString& name)
{
    return readFirst(exec(BagianColumns + u"WHERE Bagian = ? ORDER BY IDBagian"_s, {name}), bagianOf);
}

void insert(const Bagian& row)
{
    insertInto(u"Bagian"_s, {row.idBagian, row.bagian});
}

void update(const Bagian& row)
{
    exec(u"UPDATE Bagian SET Bagian = ? WHERE IDBagian = ?"_s, {row.bagian, row.idBagian});
}

void remove(const QString& idBagian)
{
    exec(u"DELETE FROM Bagian WHERE IDBagian = ?"_s, {idBagian});
}

} // namespace bagian

namespace golongan {

QList<Golongan> list()
{
    return readRows(exec(GolonganColumns + u"ORDER BY IDGolongan ASC"_s), golonganOf);
}

std::optional<Golongan> find(const QString& idGolongan)
{
    return readFirst(exec(GolonganColumns + u"WHERE IDGolongan = ?"_s, {idGolongan}), golonganOf);
}

void insert(const Golongan& row)
{
    insertInto(u"Golongan"_s, {row.idGolongan, row.gajiPokok});
}

void update(const Golongan& row)
{
    exec(u"UPDATE Golongan SET GajiPokok = ? WHERE IDGolongan = ?"_s, {row.gajiPokok, row.idGolongan});
}

void remove(const QString& idGolongan)
{
    exec(u"DELETE FROM Golongan WHERE IDGolongan = ?"_s, {idGolongan});
}

} // namespace golongan

namespace jabatan {

QList<Jabatan> list()
{
    return readRows(exec(JabatanColumns + u"ORDER BY IDJabatan ASC"_s), jabatanOf);
}

QList<Jabatan> listOfBagian(const QString& bagianName)
{
    return readRows(exec(JabatanColumns + u"WHERE Bagian = ? ORDER BY IDJabatan"_s, {bagianName}), jabatanOf);
}

std::optional<QString> lastId()
{
    return greatest(u"SELECT IDJabatan FROM Jabatan ORDER BY IDJabatan DESC LIMIT 1"_s);
}

std::optional<Jabatan> find(const QString& idJabatan)
{
    return readFirst(exec(JabatanColumns + u"WHERE IDJabatan = ?"_s, {idJabatan}), jabatanOf);
}

void insert(const Jabatan& row)
{
    insertInto(u"Jabatan"_s, {row.idJabatan, row.jabatan, row.bagian, row.tunjangan, row.transport});
}

void update(const Jabatan& row)
{
    exec(u"UPDATE Jabatan SET Jabatan = ?, Bagian = ?, Tunjangan = ?, Transport = ? WHERE IDJabatan = ?"_s,
        {row.jabatan, row.bagian, row.tunjangan, row.transport, row.idJabatan});
}

void remove(const QString& idJabatan)
{
    exec(u"DELETE FROM Jabatan WHERE IDJabatan = ?"_s, {idJabatan});
}

} // namespace jabatan

} // namespace pg::db
