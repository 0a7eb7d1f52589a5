// The schema's tables, indexes, views and audit guards, and the upgrade steps in version order.

#include "db/Schema.h"

#include "db/Audit.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Employees.h"
#include "db/Engine.h"
#include "db/HariLibur.h"
#include "db/Loans.h"
#include "db/Organisation.h"
#include "db/Overtime.h"
#include "db/Payroll.h"
#include "db/Pengaturan.h"
#include "db/PeriodClose.h"
#include "db/Sql.h"
#include "db/TaxOpening.h"
#include "db/Thr.h"
#include "db/Transaction.h"
#include "db/Users.h"

#include <QSqlRecord>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pg::db::schema {

QList<TableInfo> tables()
{
    return {kantor::table().info(), bagian::table().info(), golongan::table().info(), jabatan::table().info(),
        login::table().info(), pegawai::table().info(), mutasi::table().info(), resign::table().info(),
        loans::table(JenisPinjaman::Pinjaman).info(), loans::table(JenisPinjaman::Kendaraan).info(),
        kasbon::table().info(), gaji::table().info(), gajiTemp::table().info(),
        potongan::table(JenisPinjaman::Pinjaman).info(), potongan::table(JenisPinjaman::Kendaraan).info(),
        thr::table().info(), potKasbon::table().info(), riwayatMutasi::table().info(), tutup::table().info(),
        tutup::history().info(), audit::table().info(), pegawaiPajak::table().info(), tarifBpjs::table().info(),
        pengaturan::tableInfo(), gajiStatutory::table().info(), audit::anchorTable().info(), pajakAwal::table().info(),
        lembur::table().info(), hariLibur::table().info()};
}

namespace {

QString createTable(const QSqlDatabase& db, const TableInfo& table)
{
    QStringList parts;
    for (const Column& column : table.columns)
        parts.append(quoted(column.name) + u' ' + columnDeclaration(db, column.type));
    parts += table.constraints;
    return u"CREATE TABLE %1 (%2)"_s.arg(quoted(table.name), parts.join(u", "_s));
}

// The lookups by employee and by period that payroll, loans and reports run.
const QStringList Indexes = {
    u"CREATE INDEX Resign_NIP ON Resign (NIP)"_s,
    u"CREATE INDEX Pegawai_IDKantor ON Pegawai (IDKantor)"_s,
    u"CREATE INDEX Pinjaman_NIP ON Pinjaman (NIP)"_s,
    u"CREATE INDEX Pinjaman_Periode ON Pinjaman (Periode, Tahun)"_s,
    u"CREATE INDEX Kendaraan_NIP ON Kendaraan (NIP)"_s,
    u"CREATE INDEX Kendaraan_Periode ON Kendaraan (Periode, Tahun)"_s,
    u"CREATE UNIQUE INDEX Kasbon_NIP ON Kasbon (NIP, Periode, Tahun)"_s,
    u"CREATE INDEX Kasbon_Periode ON Kasbon (Periode, Tahun)"_s,
    u"CREATE INDEX Gaji_Periode ON Gaji (Periode, Tahun, Kantor)"_s,
    // With the office: a mass run removes one employee's lines of one office, and without it the
    // engine would walk the office's whole month to find them.
    u"CREATE INDEX Gaji_temp_NIP ON Gaji_temp (NIP, Periode, Tahun, Kantor)"_s,
    u"CREATE INDEX Gaji_temp_Periode ON Gaji_temp (Periode, Tahun, Kantor)"_s,
    u"CREATE UNIQUE INDEX Pot_Pinjaman_NIP ON Pot_Pinjaman (NIP, Periode, Tahun)"_s,
    u"CREATE INDEX Pot_Pinjaman_Periode ON Pot_Pinjaman (Periode, Tahun)"_s,
    u"CREATE UNIQUE INDEX Pot_Kendaraan_NIP ON Pot_Kendaraan (NIP, Periode, Tahun)"_s,
    u"CREATE INDEX Pot_Kendaraan_Periode ON Pot_Kendaraan (Periode, Tahun)"_s,
    u"CREATE UNIQUE INDEX THR_NIP ON THR (NIP, Tahun)"_s,
    u"CREATE INDEX THR_Periode ON THR (Tahun, Kantor)"_s,
};

QString indexNamed(const QString& name)
{
    for (const QString& index : Indexes) {
        if (index.contains(u" INDEX "_s + name + u" ON "_s))
            return index;
    }
    throw DbError(u"No index %1"_s.arg(name));
}

// The employee with the names of office, department and position. Left joins: an employee
// whose office, department or position row is gone still shows, with an empty name.
const QString QPegawai = uR"(CREATE VIEW QPegawai AS SELECT
    p.NIP AS NIP, p.NamaPegawai AS NamaPegawai, p.TglLahir AS TglLahir, p.TempatLahir AS TempatLahir,
    p.Alamat AS Alamat, p.JK AS JK, p.Agama AS Agama, p.Status AS Status, p.StatusPegawai AS StatusPegawai,
    p.Pendidikan AS Pendidikan, p.TglKerja AS TglKerja, p.GajiPokok AS GajiPokok, p.Tunjangan AS Tunjangan,
    p.Transport AS Transport, p.IDGolongan AS IDGolongan, p.IDJabatan AS IDJabatan, p.IDBagian AS IDBagian,
    p.IDKantor AS IDKantor, p.NoTelp AS NoTelp, p.NikKTP AS NikKTP, p.Bank AS Bank, p.NoRekening AS NoRekening,
    p.NamaRekening AS NamaRekening, k.NamaKantor AS NamaKantor, b.Bagian AS Bagian, j.Jabatan AS Jabatan
FROM Pegawai p
LEFT JOIN Kantor k ON k.IDKantor = p.IDKantor
LEFT JOIN Bagian b ON b.IDBagian = p.IDBagian
LEFT JOIN Jabatan j ON j.IDJabatan = p.IDJabatan)"_s;

// A salary with the employee's current data. The inner join hides a salary whose employee is
// no longer on record, so no salary screen offers it. The salary's columns are those of its
// table, wrapped as they have always been written: the text is the one files made earlier
// hold, and a file and its copy made later read alike. Only the columns the table holds on `db`:
// an upgrade step that makes the views again runs before the steps that add later amounts, and a
// server refuses a view of a column that is not there yet.
QString salaryView(const QSqlDatabase& db, const QString& view, const QString& table)
{
    constexpr qsizetype LineWidth = 105;
    // The columns as the statement reads them: the driver's own list of a table misses the
    // server's lower-case folding of a bare name.
    const QSqlRecord have = execOn(db, u"SELECT * FROM %1 WHERE 1 = 0"_s.arg(quoted(table))).record();
    QString columns = u"    "_s;
    qsizetype lineStart = 0;
    bool first = true;
    for (const Column& column : gaji::table().info().columns) {
        if (!have.contains(column.name))
            continue;
        const QString item = u"g.%1 AS %1,"_s.arg(column.name);
        if (first) {
            columns += item;
            first = false;
        } else if (columns.size() - lineStart + 1 + item.size() > LineWidth) {
            lineStart = columns.size() + 1;
            columns += u"\n    "_s + item;
        } else {
            columns += u' ' + item;
        }
    }
    return uR"(CREATE VIEW %1 AS SELECT
%3
    p.NamaPegawai AS NamaPegawai, p.Jabatan AS Jabatan, p.IDGolongan AS IDGolongan, p.Bagian AS Bagian,
    p.IDKantor AS IDKantor, p.NamaKantor AS NamaKantor, p.StatusPegawai AS StatusPegawai,
    g.Bonus AS BonusKWS
FROM %2 g
INNER JOIN QPegawai p ON p.NIP = g.NIP)"_s.arg(view, table, columns);
}

// The transfers Mutasi_Peg holds, in slot order (the order they happened: a sixth transfer
// empties slots 2 to 5), as the first rows of each employee's history.
void copyTransferSlots(const QSqlDatabase& db)
{
    const Table<Mutasi>& transfers = mutasi::table();
    const QList<Mutasi> rows = transfers.readAll(execOn(db, transfers.select() + u"ORDER BY NIP"_s));
    const Table<RiwayatMutasi>& history = riwayatMutasi::table();
    for (const Mutasi& row : rows) {
        int urutan = 0;
        for (int slot = 1; slot <= Mutasi::Slots; ++slot) {
            if (row.cabang(slot).isEmpty())
                continue;
            RiwayatMutasi transfer;
            transfer.nip = row.nip;
            transfer.urutan = ++urutan;
            transfer.tglMutasi = row.tanggal(slot);
            transfer.namaKantorBaru = row.cabang(slot);
            QVariantList values = history.values(transfer);
            // What the slots do not know stays unknown rather than reading as a salary of 0.
            for (const QString& unknown : {u"GajiPokokLama"_s, u"GajiPokokBaru"_s})
                values[history.indexOf(unknown)] = QVariant();
            insertInto(db, history.name(), history.columnNames(), values);
        }
    }
}

// The audit trail's entries are only ever added: the engine refuses to change or remove one, on
// every path of this program.
void createAuditGuards(const QSqlDatabase& db)
{
    for (const QString& statement : engine::Engine::of(db).appendOnly(audit::table().name()))
        execOn(db, statement);
}

// The anchors of the chain are kept as its entries are.
void createAnchorGuards(const QSqlDatabase& db)
{
    for (const QString& statement : engine::Engine::of(db).appendOnly(audit::anchorTable().name()))
        execOn(db, statement);
}

// Adds `column` to `table` where the table lacks it, `fallback` being the value of the rows there
// already (none: NULL). The columns are read as a statement reads them: the driver's own list of
// a table misses the server's lower-case folding of a bare name.
void addColumnWhereMissing(
    const QSqlDatabase& db, const QString& table, const QString& column, ColumnType type, const QString& fallback = {})
{
    const QSqlRecord have = execOn(db, u"SELECT * FROM %1 WHERE 1 = 0"_s.arg(quoted(table))).record();
    if (have.contains(column))
        return;
    QString statement
        = u"ALTER TABLE %1 ADD COLUMN %2 %3"_s.arg(quoted(table), quoted(column), columnDeclaration(db, type));
    if (!fallback.isEmpty())
        statement += u" DEFAULT "_s + fallback;
    execOn(db, statement);
}

} // namespace

QStringList columnsOf(const QString& table)
{
    for (const TableInfo& info : tables()) {
        if (info.name.compare(table, Qt::CaseInsensitive) == 0) {
            QStringList names;
            for (const auto& column : info.columns)
                names << column.name;
            return names;
        }
    }
    throw DbError(u"No table %1"_s.arg(table));
}

QStringList appendOnlyTables()
{
    return {audit::table().name(), audit::anchorTable().name()};
}

void create(const QSqlDatabase& db)
{
    for (const QString& statement : engine::Engine::of(db).prepareSchema())
        execOn(db, statement);
    for (const TableInfo& table : tables())
        execOn(db, createTable(db, table));
    for (const QString& index : Indexes)
        execOn(db, index);
    createAuditGuards(db);
    createAnchorGuards(db);
    execOn(db, QPegawai);
    execOn(db, salaryView(db, u"QGaji"_s, u"Gaji"_s));
    execOn(db, salaryView(db, u"QGaji_temp"_s, u"Gaji_temp"_s));
    tarifBpjs::tambahBawaan(db);
    engine::setApplicationId(db, ApplicationId);
    engine::setSchemaVersion(db, SchemaVersion);
}

int userVersion(const QSqlDatabase& db)
{
    return engine::schemaVersion(db);
}

int applicationId(const QSqlDatabase& db)
{
    return engine::applicationId(db);
}

QList<Step> steps()
{
    // A schema change adds its step here, raises SchemaVersion and changes the tables and
    // Indexes above, which create() writes directly.
    return {
        // One advance per employee and period, one instalment of each kind per salary, one THR per
        // employee and year; and the record of the advances each salary cleared.
        {2,
            [](const QSqlDatabase& db) {
                for (const QString& index :
                    {u"Kasbon_NIP"_s, u"Pot_Pinjaman_NIP"_s, u"Pot_Kendaraan_NIP"_s, u"THR_NIP"_s}) {
                    execOn(db, u"DROP INDEX "_s + index);
                    execOn(db, indexNamed(index));
                }
                execOn(db, createTable(db, potKasbon::table().info()));
            }},
        // Every transfer for good, beside the five slots of Mutasi_Peg; the transfers the slots
        // still hold are its first rows, with what the slots know of them (date and office).
        {3,
            [](const QSqlDatabase& db) {
                execOn(db, createTable(db, riwayatMutasi::table().info()));
                copyTransferSlots(db);
            }},
        // The staged lines found by employee, month and office.
        {4,
            [](const QSqlDatabase& db) {
                execOn(db, u"DROP INDEX Gaji_temp_NIP"_s);
                execOn(db, indexNamed(u"Gaji_temp_NIP"_s));
            }},
        // Closed pay periods and the history of their closes and reopens. Made only where missing:
        // the step is safe on a file that has them already, as a file stamped with an older
        // version by hand may.
        // A server lists the tables under the lower-case names it folded them to.
        {5,
            [](const QSqlDatabase& db) {
                const QStringList existing = db.tables();
                for (const TableInfo& table : {tutup::table().info(), tutup::history().info()}) {
                    if (!existing.contains(table.name, Qt::CaseInsensitive))
                        execOn(db, createTable(db, table));
                }
            }},
        // The audit trail, added to from now on. Made only where missing, as step 5.
        {6,
            [](const QSqlDatabase& db) {
                if (!db.tables().contains(audit::table().info().name, Qt::CaseInsensitive)) {
                    execOn(db, createTable(db, audit::table().info()));
                    createAuditGuards(db);
                }
            }},
        // The tax and BPJS data of the employees (every employee starts without a row, which reads
        // as empty), the company settings every clerk shares, and the BPJS rates the program
        // ships with. Made only where missing, as steps 5 and 6.
        {7,
            [](const QSqlDatabase& db) {
                const QStringList existing = db.tables();
                for (const TableInfo& table : {pegawaiPajak::table().info(), pengaturan::tableInfo()}) {
                    if (!existing.contains(table.name, Qt::CaseInsensitive))
                        execOn(db, createTable(db, table));
                }
                if (!existing.contains(tarifBpjs::table().info().name, Qt::CaseInsensitive)) {
                    execOn(db, createTable(db, tarifBpjs::table().info()));
                    tarifBpjs::tambahBawaan(db);
                }
            }},
        // The statutory amounts of a salary (BPJS Ketenagakerjaan, PPh 21 and its refund) as
        // columns of both salary tables, 0 in the salaries saved before; the views list them; and
        // what the statutory computation decided for each salary. Made only where missing, as
        // step 5.
        {8,
            [](const QSqlDatabase& db) {
                for (const QString& table : {gaji::table().name(), gajiTemp::table().name()}) {
                    for (const SalaryAmountInfo& amount : salaryCatalogue)
                        addColumnWhereMissing(db, table, amount.column.toString(), ColumnType::Amount, u"0"_s);
                }
                execOn(db, u"DROP VIEW QGaji"_s);
                execOn(db, u"DROP VIEW QGaji_temp"_s);
                execOn(db, salaryView(db, u"QGaji"_s, u"Gaji"_s));
                execOn(db, salaryView(db, u"QGaji_temp"_s, u"Gaji_temp"_s));
                if (!db.tables().contains(gajiStatutory::table().name(), Qt::CaseInsensitive))
                    execOn(db, createTable(db, gajiStatutory::table().info()));
            }},
        // The city of each office, the place its slips and tax statements are signed; empty in
        // the offices set up before, which then print the head office's city. Added only where
        // missing, as step 8.
        {9,
            [](const QSqlDatabase& db) {
                addColumnWhereMissing(db, kantor::table().name(), u"Kota"_s, ColumnType::Text);
            }},
        // A closure and its history name the office by its code, which a rename leaves as it was:
        // filled from the office that bears the stored name (the lowest code when two do). A
        // closure whose name no office bears keeps only its name, and covers that name.
        {10,
            [](const QSqlDatabase& db) {
                for (const QString& table : {tutup::table().name(), tutup::history().name()}) {
                    addColumnWhereMissing(db, table, u"IdKantor"_s, ColumnType::Text);
                    execOn(db,
                        u"UPDATE %1 SET IdKantor = COALESCE((SELECT MIN(k.IDKantor) FROM Kantor k WHERE "
                        "UPPER(k.NamaKantor) = UPPER(%1.Kantor)), '') WHERE IdKantor IS NULL OR IdKantor = ''"_s.arg(
                            quoted(table)));
                }
            }},
        // The anchors of the audit trail: where the chain stood at each close, backup and restore.
        // Made only where missing, as step 5.
        {11,
            [](const QSqlDatabase& db) {
                if (!db.tables().contains(audit::anchorTable().name(), Qt::CaseInsensitive)) {
                    execOn(db, createTable(db, audit::anchorTable().info()));
                    createAnchorGuards(db);
                }
            }},
        // The NITKU of each office, which the Coretax withholding files name the office by; empty
        // in the offices set up before. Added only where missing, as step 9.
        {12,
            [](const QSqlDatabase& db) {
                addColumnWhereMissing(db, kantor::table().name(), u"Nitku"_s, ColumnType::Text);
            }},
        // The bank account each employee's net pay is transferred to, empty in the employees
        // recorded before; the employee view gives it. Added only where missing, as step 8. The
        // salary views read the employee view, so all three are made again.
        {13,
            [](const QSqlDatabase& db) {
                for (const QString& column : {u"Bank"_s, u"NoRekening"_s, u"NamaRekening"_s})
                    addColumnWhereMissing(db, pegawai::table().name(), column, ColumnType::Text, u"''"_s);
                execOn(db, u"DROP VIEW QGaji"_s);
                execOn(db, u"DROP VIEW QGaji_temp"_s);
                execOn(db, u"DROP VIEW QPegawai"_s);
                execOn(db, QPegawai);
                execOn(db, salaryView(db, u"QGaji"_s, u"Gaji"_s));
                execOn(db, salaryView(db, u"QGaji_temp"_s, u"Gaji_temp"_s));
            }},
        // The figures a tax year starts from that no salary holds (the months before the program,
        // a previous employer). Made only where missing, as step 5.
        {14,
            [](const QSqlDatabase& db) {
                if (!db.tables().contains(pajakAwal::table().name(), Qt::CaseInsensitive))
                    execOn(db, createTable(db, pajakAwal::table().info()));
            }},
        // The overtime pay of a salary, a column of both salary tables, 0 in the salaries saved
        // before; the views list it. Added only where missing, as step 8 (which adds every amount
        // of the catalogue a file lacks, so an upgrade from before it has the column already).
        {15,
            [](const QSqlDatabase& db) {
                for (const QString& table : {gaji::table().name(), gajiTemp::table().name()})
                    addColumnWhereMissing(db, table, u"Lembur"_s, ColumnType::Amount, u"0"_s);
                execOn(db, u"DROP VIEW QGaji"_s);
                execOn(db, u"DROP VIEW QGaji_temp"_s);
                execOn(db, salaryView(db, u"QGaji"_s, u"Gaji"_s));
                execOn(db, salaryView(db, u"QGaji_temp"_s, u"Gaji_temp"_s));
            }},
        // The overtime entries, one per employee and day. Made only where missing, as step 5.
        {16,
            [](const QSqlDatabase& db) {
                if (!db.tables().contains(lembur::table().name(), Qt::CaseInsensitive))
                    execOn(db, createTable(db, lembur::table().info()));
            }},
        // The days a part month's salary pays, 0 in the salaries saved before (paid whole), and a
        // staged line's word on whether its amounts are a part month's already; the salary views
        // list the days. The public holidays, made only where missing, as step 5. The columns are
        // added only where missing, as step 8.
        {17,
            [](const QSqlDatabase& db) {
                for (const QString& table : {gaji::table().name(), gajiTemp::table().name()}) {
                    addColumnWhereMissing(db, table, u"HariDibayar"_s, ColumnType::Count, u"0"_s);
                    addColumnWhereMissing(db, table, u"HariPeriode"_s, ColumnType::Count, u"0"_s);
                }
                addColumnWhereMissing(db, gajiTemp::table().name(), u"Prorata"_s, ColumnType::Text, u"''"_s);
                execOn(db, u"DROP VIEW QGaji"_s);
                execOn(db, u"DROP VIEW QGaji_temp"_s);
                execOn(db, salaryView(db, u"QGaji"_s, u"Gaji"_s));
                execOn(db, salaryView(db, u"QGaji_temp"_s, u"Gaji_temp"_s));
                if (!db.tables().contains(hariLibur::table().name(), Qt::CaseInsensitive))
                    execOn(db, createTable(db, hariLibur::table().info()));
            }},
        // The number of a previous employer's withholding slip among a tax year's opening
        // figures. Added only where missing: step 14 makes the table with it.
        {18,
            [](const QSqlDatabase& db) {
                addColumnWhereMissing(db, pajakAwal::table().name(), u"NoBuktiSebelumnya"_s, ColumnType::Text, u"''"_s);
            }},
    };
}

void upgrade(const QSqlDatabase& db, int from, int to, const QList<Step>& steps)
{
    Transaction transaction(db);
    // Version by version, so that the list's order does not matter and a version without its
    // step stops the upgrade instead of being recorded as done.
    for (int version = from + 1; version <= to; ++version) {
        const auto step
            = std::find_if(steps.cbegin(), steps.cend(), [version](const Step& s) { return s.version == version; });
        if (step == steps.cend())
            throw DbError(u"No upgrade step to schema version %1"_s.arg(version));
        step->apply(db);
    }
    engine::setSchemaVersion(db, to);
    transaction.commit();
}

} // namespace pg::db::schema
