#include "db/Organisation.h"

using namespace Qt::StringLiterals;

namespace pg::db {

namespace kantor {

const Table<Kantor>& table()
{
    static const Table<Kantor> table(u"Kantor"_s,
        {{u"IDKantor"_s, ColumnType::Key, &Kantor::idKantor}, {u"NamaKantor"_s, ColumnType::Text, &Kantor::namaKantor},
            {u"Alamat"_s, ColumnType::Text, &Kantor::alamat}});
    return table;
}

RowAccess<Kantor> access()
{
    return accessOf(table());
}

QList<Kantor> list()
{
    return table().list({u"IDKantor"_s});
}

std::optional<QString> lastId()
{
    return table().greatestKey();
}

std::optional<Kantor> find(const QString& idKantor)
{
    return table().find({idKantor});
}

void insert(const Kantor& row)
{
    table().insert(row);
}

void update(const Kantor& row)
{
    table().update(row);
}

void remove(const QString& idKantor)
{
    table().remove({idKantor});
}

} // namespace kantor

namespace bagian {

const Table<Bagian>& table()
{
    static const Table<Bagian> table(u"Bagian"_s,
        {{u"IDBagian"_s, ColumnType::Key, &Bagian::idBagian}, {u"Bagian"_s, ColumnType::Text, &Bagian::bagian}});
    return table;
}

RowAccess<Bagian> access()
{
    return accessOf(table());
}

QList<Bagian> list()
{
    return table().list({u"IDBagian"_s});
}

std::optional<QString> lastId()
{
    return table().greatestKey();
}

std::optional<Bagian> find(const QString& idBagian)
{
    return table().find({idBagian});
}

std::optional<Bagian> findByName(const QString& name)
{
    const QList<Bagian> rows = table().where(u"Bagian = ?"_s, {name}, {u"IDBagian"_s});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

void insert(const Bagian& row)
{
    table().insert(row);
}

void update(const Bagian& row)
{
    table().update(row);
}

void remove(const QString& idBagian)
{
    table().remove({idBagian});
}

} // namespace bagian

namespace golongan {

namespace {

void checkId(const Golongan& row)
{
    if (row.idGolongan.size() != IdLength)
        throw DbError(u"A grade ID has %1 characters: \"%2\""_s.arg(QString::number(IdLength), row.idGolongan));
}

} // namespace

const Table<Golongan>& table()
{
    static const Table<Golongan> table(u"Golongan"_s,
        {{u"IDGolongan"_s, ColumnType::Key, &Golongan::idGolongan},
            {u"GajiPokok"_s, ColumnType::Amount, &Golongan::gajiPokok}});
    return table;
}

RowAccess<Golongan> access()
{
    RowAccess<Golongan> access = accessOf(table());
    access.insert = [](const Golongan& row) { insert(row); };
    access.lastId = nullptr; // the user names a grade
    return access;
}

QList<Golongan> list()
{
    return table().list({u"IDGolongan"_s});
}

std::optional<Golongan> find(const QString& idGolongan)
{
    return table().find({idGolongan});
}

void insert(const Golongan& row)
{
    checkId(row);
    table().insert(row);
}

void update(const Golongan& row)
{
    table().update(row);
}

void remove(const QString& idGolongan)
{
    table().remove({idGolongan});
}

} // namespace golongan

namespace jabatan {

const Table<Jabatan>& table()
{
    static const Table<Jabatan> table(u"Jabatan"_s,
        {{u"IDJabatan"_s, ColumnType::Key, &Jabatan::idJabatan}, {u"Jabatan"_s, ColumnType::Text, &Jabatan::jabatan},
            {u"Bagian"_s, ColumnType::Text, &Jabatan::bagian},
            {u"Tunjangan"_s, ColumnType::Amount, &Jabatan::tunjangan},
            {u"Transport"_s, ColumnType::Amount, &Jabatan::transport}});
    return table;
}

RowAccess<Jabatan> access()
{
    return accessOf(table());
}

QList<Jabatan> list()
{
    return table().list({u"IDJabatan"_s});
}

QList<Jabatan> listOfBagian(const QString& bagianName)
{
    return table().where(u"Bagian = ?"_s, {bagianName}, {u"IDJabatan"_s});
}

std::optional<QString> lastId()
{
    return table().greatestKey();
}

std::optional<Jabatan> find(const QString& idJabatan)
{
    return table().find({idJabatan});
}

std::optional<Jabatan> findByName(const QString& name)
{
    const QList<Jabatan> rows = table().where(u"Jabatan = ?"_s, {name}, {u"IDJabatan"_s});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

void insert(const Jabatan& row)
{
    table().insert(row);
}

void update(const Jabatan& row)
{
    table().update(row);
}

void remove(const QString& idJabatan)
{
    table().remove({idJabatan});
}

} // namespace jabatan

} // namespace pg::db
