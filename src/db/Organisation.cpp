// Table access of the organisation tables: deletes checked in their own transaction, office NITKU.

#include "db/Organisation.h"

#include "core/NomorPajak.h"
#include "db/Audit.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "db/Usage.h"

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

// The refusal of a delete: the row as the delete question names it, and the records that use it.
std::optional<QString> refusalOf(const QString& subject, const QList<Use>& uses)
{
    if (!anyUse(uses))
        return std::nullopt;
    return u"%1 tidak dapat di hapus.., masih dipakai oleh %2."_s.arg(subject, usesText(uses));
}

// The delete and its check in one write transaction (a savepoint of the caller's), so that what
// the check counted is what the delete leaves.
template <typename Row>
void removeUnused(const Table<Row>& table, const QString& key, std::optional<QString> (*refusal)(const QString&))
{
    Transaction transaction;
    if (const std::optional<QString> reason = refusal(key))
        throw Refused(*reason);
    table.remove({key});
    transaction.commit();
}

// The access of a record screen, whose delete goes through the row's own check.
template <typename Row>
RowAccess<Row> checkedAccess(RowAccess<Row> access, QString Row::*key, void (*remove)(const QString&),
    std::optional<QString> (*refusal)(const QString&))
{
    access.remove = [key, remove](const Row& row) { remove(row.*key); };
    access.removeRefusal = [key, refusal](const Row& row) { return refusal(row.*key); };
    return access;
}

} // namespace

namespace kantor {

const Table<Kantor>& table()
{
    static const Table<Kantor> table(u"Kantor"_s,
        {{u"IDKantor"_s, ColumnType::Key, &Kantor::idKantor}, {u"NamaKantor"_s, ColumnType::Text, &Kantor::namaKantor},
            {u"Alamat"_s, ColumnType::Text, &Kantor::alamat}, {u"Kota"_s, ColumnType::Text, &Kantor::kota},
            {u"Nitku"_s, ColumnType::Text, &Kantor::nitku}});
    return table;
}

RowAccess<Kantor> access()
{
    RowAccess<Kantor> access = checkedAccess(accessOf(table()), &Kantor::idKantor, &remove, &removeRefusal);
    access.update = [](const Kantor& row) { update(row); };
    return access;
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

namespace {

// The NITKU as it is stored (digits), or Refused with the reason.
Kantor checked(Kantor row)
{
    const pajak::Nomor nomor = pajak::nitku(row.nitku);
    if (!nomor.ok())
        throw Refused(nomor.error);
    row.nitku = nomor.digits;
    return row;
}

} // namespace

void insert(const Kantor& row)
{
    table().insert(checked(row));
}

void update(const Kantor& given)
{
    const Kantor row = checked(given);
    // Closures name the office by its code, so a rename leaves them as they were; who renamed it,
    // when, and the old and new name are kept in the audit trail.
    Transaction transaction;
    const std::optional<Kantor> before = find(row.idKantor);
    table().update(row);
    audit::recordRow<Kantor>(audit::Action::Edit, table(), QString(), before, row);
    transaction.commit();
}

std::optional<QString> removeRefusal(const QString& idKantor)
{
    const std::optional<Kantor> office = find(idKantor);
    if (!office)
        return std::nullopt;
    // Salaries and holiday allowances keep the office's name, not its ID: while another office has
    // the same name, they still find theirs.
    const bool nameKept
        = !table().where(u"NamaKantor = ? AND IDKantor <> ?"_s, {office->namaKantor, office->idKantor}).isEmpty();
    QList<Use> uses = countUses(
        u"SELECT (SELECT COUNT(*) FROM Pegawai WHERE IDKantor = ?), "
        "(SELECT COUNT(*) FROM Gaji WHERE Kantor = ?), (SELECT COUNT(*) FROM THR WHERE Kantor = ?)"_s,
        {office->idKantor, office->namaKantor, office->namaKantor}, {u"data pegawai"_s, u"data gaji"_s, u"data THR"_s});
    if (nameKept)
        uses.resize(1);
    return refusalOf(u"Data Kantor "_s + office->namaKantor, uses);
}

void remove(const QString& idKantor)
{
    removeUnused(table(), idKantor, &removeRefusal);
}

QString kotaUntuk(const QString& namaKantor)
{
    // Several offices may share a name (removeRefusal): the first by ID that has a city speaks
    // for them.
    for (const Kantor& office : table().where(u"NamaKantor = ?"_s, {namaKantor}, {u"IDKantor"_s})) {
        if (!office.kota.trimmed().isEmpty())
            return office.kota.trimmed();
    }
    // An office set up before offices had a city, or a salary of an office since renamed: the
    // head office's city, taken as the first office by ID that has one (the head office is set up
    // first, as KTR001). Not guessed from the address, whose last line holds a district and a
    // postcode as often as a city. Empty leaves the caller's own default.
    for (const Kantor& office : list()) {
        if (!office.kota.trimmed().isEmpty())
            return office.kota.trimmed();
    }
    return {};
}

QHash<QString, QString> nitkuPerNama()
{
    QHash<QString, QString> byName;
    // Several offices may share a name: the first by ID that has a NITKU speaks for them.
    for (const Kantor& office : list()) {
        QString& nitku = byName[office.namaKantor];
        if (nitku.isEmpty())
            nitku = office.nitku.trimmed();
    }
    return byName;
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
    return checkedAccess(accessOf(table()), &Bagian::idBagian, &remove, &removeRefusal);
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

std::optional<QString> removeRefusal(const QString& idBagian)
{
    const std::optional<Bagian> department = find(idBagian);
    if (!department)
        return std::nullopt;
    // A position keeps the department's name, not its ID: while another department has the same
    // name, the position still finds one.
    const bool nameKept
        = !table().where(u"Bagian = ? AND IDBagian <> ?"_s, {department->bagian, department->idBagian}).isEmpty();
    QList<Use> uses = countUses(u"SELECT (SELECT COUNT(*) FROM Pegawai WHERE IDBagian = ?), "
                                "(SELECT COUNT(*) FROM Jabatan WHERE Bagian = ?)"_s,
        {department->idBagian, department->bagian}, {u"data pegawai"_s, u"data jabatan"_s});
    if (nameKept)
        uses.resize(1);
    return refusalOf(u"Data Bagian "_s + department->bagian, uses);
}

void remove(const QString& idBagian)
{
    removeUnused(table(), idBagian, &removeRefusal);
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
    RowAccess<Golongan> access = checkedAccess(accessOf(table()), &Golongan::idGolongan, &remove, &removeRefusal);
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

std::optional<QString> removeRefusal(const QString& idGolongan)
{
    const std::optional<Golongan> grade = find(idGolongan);
    if (!grade)
        return std::nullopt;
    return refusalOf(u"Data golongan "_s + grade->idGolongan,
        countUses(u"SELECT COUNT(*) FROM Pegawai WHERE IDGolongan = ?"_s, {grade->idGolongan}, {u"data pegawai"_s}));
}

void remove(const QString& idGolongan)
{
    removeUnused(table(), idGolongan, &removeRefusal);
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
    return checkedAccess(accessOf(table()), &Jabatan::idJabatan, &remove, &removeRefusal);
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

std::optional<QString> removeRefusal(const QString& idJabatan)
{
    const std::optional<Jabatan> position = find(idJabatan);
    if (!position)
        return std::nullopt;
    return refusalOf(u"Data Jabatan "_s + position->jabatan,
        countUses(u"SELECT COUNT(*) FROM Pegawai WHERE IDJabatan = ?"_s, {position->idJabatan}, {u"data pegawai"_s}));
}

void remove(const QString& idJabatan)
{
    removeUnused(table(), idJabatan, &removeRefusal);
}

} // namespace jabatan

} // namespace pg::db
