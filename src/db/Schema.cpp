#include "db/Schema.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Sql.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pg::db::schema {

namespace {

// Column types. Text compares without regard to letter case, as every lookup by a typed ID or
// name expects. Amounts are whole rupiah; an instalment keeps the fraction of its division.
const QString Text = u"TEXT COLLATE NOCASE"_s;
const QString Key = u"TEXT COLLATE NOCASE NOT NULL PRIMARY KEY"_s;
const QString Amount = u"INTEGER"_s;
const QString Fraction = u"REAL"_s;
const QString Count = u"INTEGER"_s;
// Dates kept as ISO text (yyyy-mm-dd) so that they sort and compare as dates.
const QString Date = u"TEXT COLLATE NOCASE"_s;
// Dates kept as the "dd-mm-yyyy" text the screens show.
const QString TextDate = u"TEXT COLLATE NOCASE"_s;

struct Column
{
    QString name;
    QString type;
};

struct Table
{
    QString name;
    QList<Column> columns; // in table order: positional inserts rely on it
    QString constraints = {};
};

QList<Column> salaryColumns()
{
    return {{u"NIP"_s, Text}, {u"TglGaji"_s, TextDate}, {u"Periode"_s, Text}, {u"Tahun"_s, Text}, {u"Kantor"_s, Text},
        {u"GajiPokok"_s, Amount}, {u"Tunjangan"_s, Amount}, {u"Transport"_s, Amount}, {u"Insentif"_s, Amount},
        {u"Bonus"_s, Amount}, {u"MasukLain"_s, Amount}, {u"IuranKoperasi"_s, Amount}, {u"PotonganKoperasi"_s, Amount},
        {u"JPK"_s, Amount}, {u"Pinjaman"_s, Amount}, {u"Kasbon"_s, Amount}, {u"PotonganKendaraan"_s, Amount},
        {u"Absensi"_s, Amount}, {u"KeluarLain"_s, Amount}};
}

QList<Column> loanColumns(const QString& date, const QString& amount, const QString& balance, const QString& reason)
{
    return {{u"Kode"_s, Key}, {u"NIP"_s, Text}, {date, Date}, {u"Periode"_s, Text}, {u"Tahun"_s, Text},
        {amount, Amount}, {u"Tenor"_s, Count}, {u"Jml_Angsuran"_s, Fraction}, {balance, Amount}, {reason, Text}};
}

QList<Column> instalmentColumns(const QString& balance)
{
    return {{u"Kode"_s, Text}, {u"NIP"_s, Text}, {u"Tgl_Bayar"_s, TextDate}, {u"Periode"_s, Text}, {u"Tahun"_s, Text},
        {u"Jml_Angsuran"_s, Fraction}, {balance, Amount}};
}

QList<Column> transferColumns()
{
    QList<Column> columns{{u"NIP"_s, Key}};
    for (int slot = 1; slot <= 5; ++slot) {
        columns.append({u"Tgl_Mut_%1"_s.arg(slot), TextDate});
        columns.append({u"Cab_Mut_%1"_s.arg(slot), Text});
    }
    return columns;
}

QList<Table> tables()
{
    return {
        {u"Kantor"_s, {{u"IDKantor"_s, Key}, {u"NamaKantor"_s, Text}, {u"Alamat"_s, Text}}},
        {u"Bagian"_s, {{u"IDBagian"_s, Key}, {u"Bagian"_s, Text}}},
        {u"Golongan"_s, {{u"IDGolongan"_s, Key}, {u"GajiPokok"_s, Amount}}},
        {u"Jabatan"_s,
            {{u"IDJabatan"_s, Key}, {u"Jabatan"_s, Text}, {u"Bagian"_s, Text}, {u"Tunjangan"_s, Amount},
                {u"Transport"_s, Amount}}},
        // The password column holds a hash, which compares exactly.
        {u"Login"_s, {{u"user name"_s, Key}, {u"password"_s, u"TEXT"_s}, {u"level"_s, Text}}},
        {u"Pegawai"_s,
            {{u"NIP"_s, Key}, {u"NamaPegawai"_s, Text}, {u"TglLahir"_s, Date}, {u"TempatLahir"_s, Text},
                {u"Alamat"_s, Text}, {u"JK"_s, Text}, {u"Agama"_s, Text}, {u"Status"_s, Text},
                {u"StatusPegawai"_s, Text}, {u"Pendidikan"_s, Text}, {u"TglKerja"_s, Date}, {u"GajiPokok"_s, Amount},
                {u"Tunjangan"_s, Amount}, {u"Transport"_s, Amount}, {u"IDGolongan"_s, Text}, {u"IDJabatan"_s, Text},
                {u"IDBagian"_s, Text}, {u"IDKantor"_s, Text}, {u"NoTelp"_s, Text}, {u"NikKTP"_s, Text}}},
        {u"Mutasi_Peg"_s, transferColumns()},
        // Every resignation adds a row, so NIP is no key here.
        {u"Resign"_s, {{u"NIP"_s, Text}, {u"TglKeluar"_s, Date}, {u"AlasanKeluar"_s, Text}}},
        {u"Pinjaman"_s, loanColumns(u"Tgl_Pinjam"_s, u"Jml_Pinjaman"_s, u"Sisa_Pinjaman"_s, u"Alasan_Pinjam"_s)},
        {u"Kendaraan"_s,
            loanColumns(u"Tgl_Kendaraan"_s, u"Jml_Kendaraan"_s, u"Sisa_Kendaraan"_s, u"Alasan_Kendaraan"_s)},
        {u"Kasbon"_s,
            {{u"NIP"_s, Text}, {u"Tgl_Kasbon"_s, Date}, {u"Periode"_s, Text}, {u"Tahun"_s, Text},
                {u"Jml_Kasbon"_s, Amount}}},
        // No salary may ever be stored twice for one employee and month.
        {u"Gaji"_s, salaryColumns(), u"UNIQUE (NIP, Periode, Tahun)"_s},
        {u"Gaji_temp"_s, salaryColumns()},
        {u"Pot_Pinjaman"_s, instalmentColumns(u"Sisa_Pinjaman"_s)},
        {u"Pot_Kendaraan"_s, instalmentColumns(u"Sisa_Kendaraan"_s)},
        {u"THR"_s,
            {{u"NIP"_s, Text}, {u"NamaPegawai"_s, Text}, {u"IDGolongan"_s, Text}, {u"Jabatan"_s, Text},
                {u"Bagian"_s, Text}, {u"Kantor"_s, Text}, {u"GajiPokok"_s, Amount}, {u"THR"_s, Amount},
                {u"Periode"_s, Text}, {u"Tahun"_s, Text}, {u"LamaKerja"_s, Count}}},
    };
}

QString createTable(const Table& table)
{
    QStringList parts;
    for (const Column& column : table.columns)
        parts.append(u"\"%1\" %2"_s.arg(column.name, column.type));
    if (!table.constraints.isEmpty())
        parts.append(table.constraints);
    return u"CREATE TABLE \"%1\" (%2)"_s.arg(table.name, parts.join(u", "_s));
}

// The lookups by employee and by period that payroll, loans and reports run.
const QStringList Indexes = {
    u"CREATE INDEX Resign_NIP ON Resign (NIP)"_s,
    u"CREATE INDEX Pegawai_IDKantor ON Pegawai (IDKantor)"_s,
    u"CREATE INDEX Pinjaman_NIP ON Pinjaman (NIP)"_s,
    u"CREATE INDEX Pinjaman_Periode ON Pinjaman (Periode, Tahun)"_s,
    u"CREATE INDEX Kendaraan_NIP ON Kendaraan (NIP)"_s,
    u"CREATE INDEX Kendaraan_Periode ON Kendaraan (Periode, Tahun)"_s,
    u"CREATE INDEX Kasbon_NIP ON Kasbon (NIP, Periode, Tahun)"_s,
    u"CREATE INDEX Kasbon_Periode ON Kasbon (Periode, Tahun)"_s,
    u"CREATE INDEX Gaji_Periode ON Gaji (Periode, Tahun, Kantor)"_s,
    u"CREATE INDEX Gaji_temp_NIP ON Gaji_temp (NIP, Periode, Tahun)"_s,
    u"CREATE INDEX Gaji_temp_Periode ON Gaji_temp (Periode, Tahun, Kantor)"_s,
    u"CREATE INDEX Pot_Pinjaman_NIP ON Pot_Pinjaman (NIP, Periode, Tahun)"_s,
    u"CREATE INDEX Pot_Pinjaman_Periode ON Pot_Pinjaman (Periode, Tahun)"_s,
    u"CREATE INDEX Pot_Kendaraan_NIP ON Pot_Kendaraan (NIP, Periode, Tahun)"_s,
    u"CREATE INDEX Pot_Kendaraan_Periode ON Pot_Kendaraan (Periode, Tahun)"_s,
    u"CREATE INDEX THR_NIP ON THR (NIP, Tahun)"_s,
    u"CREATE INDEX THR_Periode ON THR (Tahun, Kantor)"_s,
};

// The employee with the names of office, department and position. Left joins: an employee
// whose office, department or position row is gone still shows, with an empty name.
const QString QPegawai = uR"(CREATE VIEW QPegawai AS SELECT
    p.NIP AS NIP, p.NamaPegawai AS NamaPegawai, p.TglLahir AS TglLahir, p.TempatLahir AS TempatLahir,
    p.Alamat AS Alamat, p.JK AS JK, p.Agama AS Agama, p.Status AS Status, p.StatusPegawai AS StatusPegawai,
    p.Pendidikan AS Pendidikan, p.TglKerja AS TglKerja, p.GajiPokok AS GajiPokok, p.Tunjangan AS Tunjangan,
    p.Transport AS Transport, p.IDGolongan AS IDGolongan, p.IDJabatan AS IDJabatan, p.IDBagian AS IDBagian,
    p.IDKantor AS IDKantor, p.NoTelp AS NoTelp, p.NikKTP AS NikKTP,
    k.NamaKantor AS NamaKantor, b.Bagian AS Bagian, j.Jabatan AS Jabatan
FROM Pegawai p
LEFT JOIN Kantor k ON k.IDKantor = p.IDKantor
LEFT JOIN Bagian b ON b.IDBagian = p.IDBagian
LEFT JOIN Jabatan j ON j.IDJabatan = p.IDJabatan)"_s;

// A salary with the employee's current data. The inner join hides a salary whose employee is
// no longer on record, so no salary screen offers it.
QString salaryView(const QString& view, const QString& table)
{
    return uR"(CREATE VIEW %1 AS SELECT
    g.NIP AS NIP, g.TglGaji AS TglGaji, g.Periode AS Periode, g.Tahun AS Tahun, g.Kantor AS Kantor,
    g.GajiPokok AS GajiPokok, g.Tunjangan AS Tunjangan, g.Transport AS Transport, g.Insentif AS Insentif,
    g.Bonus AS Bonus, g.MasukLain AS MasukLain, g.IuranKoperasi AS IuranKoperasi,
    g.PotonganKoperasi AS PotonganKoperasi, g.JPK AS JPK, g.Pinjaman AS Pinjaman, g.Kasbon AS Kasbon,
    g.PotonganKendaraan AS PotonganKendaraan, g.Absensi AS Absensi, g.KeluarLain AS KeluarLain,
    p.NamaPegawai AS NamaPegawai, p.Jabatan AS Jabatan, p.IDGolongan AS IDGolongan, p.Bagian AS Bagian,
    p.IDKantor AS IDKantor, p.NamaKantor AS NamaKantor, p.StatusPegawai AS StatusPegawai,
    g.Bonus AS BonusKWS
FROM %2 g
INNER JOIN QPegawai p ON p.NIP = g.NIP)"_s.arg(view, table);
}

int pragma(const QSqlDatabase& db, const QString& name)
{
    QSqlQuery query = execOn(db, u"PRAGMA "_s + name);
    if (!query.next())
        throw DbError(u"PRAGMA %1 gave no value"_s.arg(name));
    return query.value(0).toInt();
}

} // namespace

void create(const QSqlDatabase& db)
{
    for (const Table& table : tables())
        execOn(db, createTable(table));
    for (const QString& index : Indexes)
        execOn(db, index);
    execOn(db, QPegawai);
    execOn(db, salaryView(u"QGaji"_s, u"Gaji"_s));
    execOn(db, salaryView(u"QGaji_temp"_s, u"Gaji_temp"_s));
    execOn(db, u"PRAGMA application_id = %1"_s.arg(ApplicationId));
    execOn(db, u"PRAGMA user_version = %1"_s.arg(SchemaVersion));
}

int userVersion(const QSqlDatabase& db)
{
    return pragma(db, u"user_version"_s);
}

int applicationId(const QSqlDatabase& db)
{
    return pragma(db, u"application_id"_s);
}

QList<Step> steps()
{
    // Version 1 is the first schema; nothing to upgrade yet. The next change goes here as
    //     {2, [](const QSqlDatabase& db) { execOn(db, u"ALTER TABLE ..."_s); }},
    return {};
}

void upgrade(const QSqlDatabase& db, int from, int to, const QList<Step>& steps)
{
    inTransactionOn(db, [&] {
        // Version by version, so that the list's order does not matter and a version without
        // its step stops the upgrade instead of being recorded as done.
        for (int version = from + 1; version <= to; ++version) {
            const auto step
                = std::find_if(steps.cbegin(), steps.cend(), [version](const Step& s) { return s.version == version; });
            if (step == steps.cend())
                throw DbError(u"No upgrade step to schema version %1"_s.arg(version));
            step->apply(db);
        }
        execOn(db, u"PRAGMA user_version = %1"_s.arg(to));
    });
}

} // namespace pg::db::schema
