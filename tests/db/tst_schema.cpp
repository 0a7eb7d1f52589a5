#include "TempDataDir.h"
#include "TestRegistry.h"

#include "core/AppPaths.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Employees.h"
#include "db/Engine.h"
#include "db/Organisation.h"
#include "db/Payroll.h"
#include "db/PeriodClose.h"
#include "db/Schema.h"
#include "db/Sql.h"
#include "db/Table.h"
#include "db/Transaction.h"
#include "db/Users.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QTest>

using namespace pg;
using namespace Qt::StringLiterals;

namespace {

QStringList columnsOf(const QString& table)
{
    QSqlQuery query = db::exec(u"SELECT name FROM pragma_table_info(?) ORDER BY cid"_s, {table});
    QStringList names;
    while (query.next())
        names.append(query.value(0).toString());
    return names;
}

// Takes a view's result columns from the record of a LIMIT 0 query: no row is read, yet the driver
// still reports every column the view gives, duplicates included. The name goes through db::quoted
// because a table name cannot be bound as a value.
QStringList fieldsOf(const QString& view)
{
    const QSqlRecord record = db::exec(u"SELECT * FROM %1 LIMIT 0"_s.arg(db::quoted(view))).record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names.append(record.fieldName(i));
    return names;
}

// Splits on a single blank, so the names passed in must be separated by exactly one blank; names
// that hold a blank themselves, as Login's do, have to be listed one by one instead.
QStringList split(const char* names)
{
    return QString::fromLatin1(names).split(u' ');
}

// A failed open is recorded as a failure of the calling test, and only this helper returns early.
// The bytes reach the disk when file is destroyed at the end of the helper.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

// Most tests make a fresh TempDataDir of their own; those built with TempDataDir::Empty start from
// a folder that has no database file, which the create and open tests rely on.
class TestSchema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Skipped function by function: a class skipped whole in initTestCase leaves every class the
    // executable runs after it without a single test.
    void init() { SKIP_ON_SERVER("about the database file: its log, its mark, its copies"); }

    // Each row gives a table's full column list in order; Gaji and Gaji_temp share the salary
    // list, and only Gaji_temp ends with Prorata after HariDibayar and HariPeriode.
    void tableColumns_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("Kantor") << u"Kantor"_s << split("IDKantor NamaKantor Alamat Kota Nitku");
        QTest::newRow("Bagian") << u"Bagian"_s << split("IDBagian Bagian");
        QTest::newRow("Golongan") << u"Golongan"_s << split("IDGolongan GajiPokok");
        QTest::newRow("Jabatan") << u"Jabatan"_s << split("IDJabatan Jabatan Bagian Tunjangan Transport");
        // Login's column names hold blanks, so they cannot go through split.
        QTest::newRow("Login") << u"Login"_s << QStringList{u"user name"_s, u"password"_s, u"level"_s};
        QTest::newRow("Pegawai") << u"Pegawai"_s
                                 << split("NIP NamaPegawai TglLahir TempatLahir Alamat JK Agama Status StatusPegawai "
                                          "Pendidikan TglKerja GajiPokok Tunjangan Transport IDGolongan IDJabatan "
                                          "IDBagian IDKantor NoTelp NikKTP Bank NoRekening NamaRekening");
        QTest::newRow("Mutasi_Peg") << u"Mutasi_Peg"_s
                                    << split("NIP Tgl_Mut_1 Cab_Mut_1 Tgl_Mut_2 Cab_Mut_2 Tgl_Mut_3 Cab_Mut_3 "
                                             "Tgl_Mut_4 Cab_Mut_4 Tgl_Mut_5 Cab_Mut_5");
        QTest::newRow("Resign") << u"Resign"_s << split("NIP TglKeluar AlasanKeluar");
        QTest::newRow("Pinjaman") << u"Pinjaman"_s
                                  << split("Kode NIP Tgl_Pinjam Periode Tahun Jml_Pinjaman Tenor Jml_Angsuran "
                                           "Sisa_Pinjaman Alasan_Pinjam");
        QTest::newRow("Kendaraan") << u"Kendaraan"_s
                                   << split("Kode NIP Tgl_Kendaraan Periode Tahun Jml_Kendaraan Tenor Jml_Angsuran "
                                            "Sisa_Kendaraan Alasan_Kendaraan");
        QTest::newRow("Kasbon") << u"Kasbon"_s << split("NIP Tgl_Kasbon Periode Tahun Jml_Kasbon");
        const QStringList salary = split("NIP TglGaji Periode Tahun Kantor GajiPokok Tunjangan Transport Insentif "
                                         "Bonus MasukLain IuranKoperasi PotonganKoperasi JPK Pinjaman Kasbon "
                                         "PotonganKendaraan Absensi KeluarLain BPJSTK PPh21 PPh21Kembali Lembur");
        QTest::newRow("Gaji") << u"Gaji"_s << salary + split("HariDibayar HariPeriode");
        QTest::newRow("Gaji_temp") << u"Gaji_temp"_s << salary + split("HariDibayar HariPeriode Prorata");
        QTest::newRow("Pot_Pinjaman") << u"Pot_Pinjaman"_s
                                      << split("Kode NIP Tgl_Bayar Periode Tahun Jml_Angsuran Sisa_Pinjaman");
        QTest::newRow("Pot_Kendaraan") << u"Pot_Kendaraan"_s
                                       << split("Kode NIP Tgl_Bayar Periode Tahun Jml_Angsuran Sisa_Kendaraan");
        QTest::newRow("Riwayat_Mutasi")
            << u"Riwayat_Mutasi"_s
            << split(
                   "NIP Urutan TglMutasi IDKantorLama NamaKantorLama IDKantorBaru NamaKantorBaru IDGolonganLama "
                   "IDGolonganBaru IDJabatanLama IDJabatanBaru IDBagianLama IDBagianBaru GajiPokokLama GajiPokokBaru");
        QTest::newRow("Pegawai_Pajak")
            << u"Pegawai_Pajak"_s
            << split("NIP StatusPTKP NPWP NIK NoBPJSKesehatan NoBPJSKetenagakerjaan BPJSKesehatan JHT JP");
        QTest::newRow("Pengaturan") << u"Pengaturan"_s << split("Kunci Nilai");
        QTest::newRow("Tarif_BPJS") << u"Tarif_BPJS"_s << split("Komponen MulaiBerlaku Nilai");
        QTest::newRow("Gaji_Statutory")
            << u"Gaji_Statutory"_s
            << split("NIP Periode Tahun Kantor StatusPTKP KategoriTER TarifTER UpahIuran Bruto THR KesehatanPekerja "
                     "JHTPekerja JPPekerja KesehatanPemberi JHTPemberi JPPemberi JKKPemberi JKMPemberi PPh21 "
                     "PPh21Kembali BulanTerakhir BrutoSetahun BiayaJabatan IuranPensiun Neto PTKP PKP PajakSetahun "
                     "DipotongSebelumnya");
        QTest::newRow("Lembur") << u"Lembur"_s << split("NIP Tanggal Jam JenisHari");
        QTest::newRow("THR") << u"THR"_s
                             << split("NIP NamaPegawai IDGolongan Jabatan Bagian Kantor GajiPokok THR Periode Tahun "
                                      "LamaKerja");
    }
    // The comparison keeps the order, so a column added in the wrong position fails here even when
    // every name is present.
    void tableColumns()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        test::TempDataDir dir;
        QCOMPARE(columnsOf(table), columns);
    }

    // Views are checked only for the names they must give, not for their full list, so a view may
    // carry more columns than the required ones.
    void viewColumns_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QStringList>("required");
        QTest::newRow("QPegawai") << u"QPegawai"_s
                                  << split("NIP NamaPegawai TglLahir TempatLahir Alamat JK Agama Status StatusPegawai "
                                           "Pendidikan TglKerja GajiPokok Tunjangan Transport IDGolongan IDBagian "
                                           "IDJabatan IDKantor NoTelp NikKTP Bank NoRekening NamaRekening NamaKantor "
                                           "Bagian Jabatan");
        const QStringList salary
            = split("NIP TglGaji Periode Tahun Kantor GajiPokok Tunjangan Transport Insentif "
                    "Bonus MasukLain IuranKoperasi PotonganKoperasi JPK Pinjaman Kasbon "
                    "PotonganKendaraan Absensi KeluarLain BPJSTK PPh21 PPh21Kembali Lembur NamaPegawai "
                    "Jabatan IDGolongan Bagian");
        // Only QGaji is required to give IDKantor and BonusKWS; QGaji_temp needs just the shared
        // list.
        QTest::newRow("QGaji") << u"QGaji"_s << salary + split("IDKantor BonusKWS");
        QTest::newRow("QGaji_temp") << u"QGaji_temp"_s << salary;
    }
    void viewColumns()
    {
        QFETCH(QString, view);
        QFETCH(QStringList, required);
        test::TempDataDir dir;
        QStringList fields = fieldsOf(view);
        for (const QString& column : required)
            QVERIFY2(fields.contains(column), qPrintable(column));
        // removeDuplicates returns how many names it dropped, so 0 means no two result columns
        // share a name, as would happen if a join gave NIP from both sides.
        QCOMPARE(fields.removeDuplicates(), 0);
    }

    // The salary views are put together from the salary table's columns; a new file must hold
    // the very text the files made before hold, or the two would differ for the same schema
    // version.
    void salaryViewsReadAsInEarlierFiles_data()
    {
        // Both views are compared against one text, with the view name put in for %1 and the
        // salary table for %2.
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("table");
        QTest::newRow("QGaji") << u"QGaji"_s << u"Gaji"_s;
        QTest::newRow("QGaji_temp") << u"QGaji_temp"_s << u"Gaji_temp"_s;
    }
    void salaryViewsReadAsInEarlierFiles()
    {
        QFETCH(QString, view);
        QFETCH(QString, table);
        test::TempDataDir dir;
        // sqlite_master keeps the CREATE text as it was sent, blanks and line breaks included, so
        // the comparison below is on the exact characters.
        QSqlQuery query = db::exec(u"SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?"_s, {view});
        QVERIFY(query.next());
        // The view joins the salary rows to QPegawai with INNER JOIN, so a salary line whose NIP
        // has no employee row does not show in it; BonusKWS gives the Bonus column a second time
        // under another name.
        QCOMPARE(query.value(0).toString(), uR"(CREATE VIEW %1 AS SELECT
    g.NIP AS NIP, g.TglGaji AS TglGaji, g.Periode AS Periode, g.Tahun AS Tahun, g.Kantor AS Kantor,
    g.GajiPokok AS GajiPokok, g.Tunjangan AS Tunjangan, g.Transport AS Transport, g.Insentif AS Insentif,
    g.Bonus AS Bonus, g.MasukLain AS MasukLain, g.IuranKoperasi AS IuranKoperasi,
    g.PotonganKoperasi AS PotonganKoperasi, g.JPK AS JPK, g.Pinjaman AS Pinjaman, g.Kasbon AS Kasbon,
    g.PotonganKendaraan AS PotonganKendaraan, g.Absensi AS Absensi, g.KeluarLain AS KeluarLain,
    g.BPJSTK AS BPJSTK, g.PPh21 AS PPh21, g.PPh21Kembali AS PPh21Kembali, g.Lembur AS Lembur,
    g.HariDibayar AS HariDibayar, g.HariPeriode AS HariPeriode,
    p.NamaPegawai AS NamaPegawai, p.Jabatan AS Jabatan, p.IDGolongan AS IDGolongan, p.Bagian AS Bagian,
    p.IDKantor AS IDKantor, p.NamaKantor AS NamaKantor, p.StatusPegawai AS StatusPegawai,
    g.Bonus AS BonusKWS
FROM %2 g
INNER JOIN QPegawai p ON p.NIP = g.NIP)"_s.arg(view, table));
    }

    // An employee whose office, department and position rows are gone still shows in QPegawai,
    // and the view compares its names without regard to letter case like the tables do.
    void employeeViewKeepsEmployeesWithoutOffice()
    {
        // Only KTR001 exists: the second employee points to KTR999, and neither employee's
        // position or department row is ever made.
        test::TempDataDir dir;
        db::kantor::insert({u"KTR001"_s, u"CABANG BANDUNG"_s, {}});
        // One value for each of Pegawai's 23 columns, in the order tableColumns lists them;
        // IDKantor is the eighteenth.
        test::insertRow(u"Pegawai"_s,
            {u"01240001"_s, u"ANI"_s, u"1990-01-01"_s, u"BOGOR"_s, {}, u"Wanita"_s, u"Islam"_s, u"Kawin"_s, u"Tetap"_s,
                u"S1"_s, u"2024-01-02"_s, 3000000, 0, 0, u"1A"_s, u"JAB001"_s, u"BAG001"_s, u"KTR001"_s, {}, {}, {}, {},
                {}});
        test::insertRow(u"Pegawai"_s,
            {u"01240002"_s, u"BUDI"_s, u"1990-01-01"_s, u"BOGOR"_s, {}, u"Pria"_s, u"Islam"_s, u"Kawin"_s, u"Tetap"_s,
                u"S1"_s, u"2024-01-02"_s, 3000000, 0, 0, u"1A"_s, u"JAB001"_s, u"BAG001"_s, u"KTR999"_s, {}, {}, {}, {},
                {}});
        // Ordered by NIP, the first row is the employee of KTR001; the second must still be there
        // with a null NamaKantor, which an inner join to Kantor would drop.
        QSqlQuery query = db::exec(u"SELECT NIP, NamaKantor FROM QPegawai ORDER BY NIP"_s);
        QVERIFY(query.next());
        QCOMPARE(query.value(1).toString(), u"CABANG BANDUNG"_s);
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), u"01240002"_s);
        QVERIFY(query.value(1).isNull());
        // The name is bound in lower case and still matches, so the view keeps the letter-case
        // rule of Kantor's name column.
        QVERIFY(db::exec(u"SELECT 1 FROM QPegawai WHERE NamaKantor = ?"_s, {u"cabang bandung"_s}).next());
    }

    // The newer-schema case in openRefusesForeignFiles stamps this same application id, so the id
    // alone is not what lets a file open; journal_mode reads back in lower case.
    void newDatabaseIsVersionedAndInWalMode()
    {
        test::TempDataDir dir;
        const QSqlDatabase connection = db::connection();
        QCOMPARE(db::schema::userVersion(connection), db::SchemaVersion);
        QCOMPARE(db::schema::applicationId(connection), db::schema::ApplicationId);
        QSqlQuery mode = db::exec(u"PRAGMA journal_mode"_s);
        QVERIFY(mode.next());
        QCOMPARE(mode.value(0).toString(), u"wal"_s);
    }

    // Connections commit waiting for the disk; only while the write-ahead log is in force may a
    // connection be set to commit without waiting.
    void commitsWaitForTheDiskOnlyWithoutTheLog()
    {
        test::TempDataDir dir;
        const auto synchronous = [] {
            QSqlQuery query = db::exec(u"PRAGMA synchronous"_s);
            return query.next() ? query.value(0).toInt() : -1;
        };
        const QSqlDatabase connection = db::connection();
        QCOMPARE(synchronous(), 2); // FULL
        db::engine::setCommitDurability(connection, db::engine::Durability::Relaxed);
        QCOMPARE(synchronous(), 1); // NORMAL
        // Switching the journal to DELETE takes the file out of write-ahead logging.
        db::execOn(connection, u"PRAGMA journal_mode = DELETE"_s);
        db::engine::setCommitDurability(connection, db::engine::Durability::Relaxed);
        // The earlier NORMAL does not survive: asking for Relaxed without the log leaves
        // synchronous at 2, and commitDurability reports Durable.
        QCOMPARE(synchronous(), 2);
        QCOMPARE(db::engine::commitDurability(connection), db::engine::Durability::Durable);
    }

    // A file of version 3 gets the staged lines' index by employee, month and office.
    void upgradeToVersion4()
    {
        // Takes a new file back to what version 3 had: the staged lines' index on three columns,
        // none of the tables later steps create, and user_version 3.
        test::TempDataDir dir;
        {
            const QSqlDatabase connection = db::connection();
            // The index is made again on NIP, Periode and Tahun only, so the upgrade has an index
            // to replace.
            db::execOn(connection, u"DROP INDEX Gaji_temp_NIP"_s);
            db::execOn(connection, u"CREATE INDEX Gaji_temp_NIP ON Gaji_temp (NIP, Periode, Tahun)"_s);
            // A file of version 3 has neither the audit trail nor the tax tables.
            for (const QString& table : {u"Audit"_s, u"Pegawai_Pajak"_s, u"Pengaturan"_s, u"Tarif_BPJS"_s})
                db::execOn(connection, u"DROP TABLE "_s + table);
            // The block ends here so that this handle to the connection is gone before BukaKoneksi
            // replaces it.
            db::execOn(connection, u"PRAGMA user_version = 3"_s);
        }
        // Reopening from version 3 runs each step above it, up to db::SchemaVersion.
        db::BukaKoneksi();
        QCOMPARE(db::schema::userVersion(db::connection()), db::SchemaVersion);
        QSqlQuery index = db::exec(u"SELECT sql FROM sqlite_master WHERE name = 'Gaji_temp_NIP'"_s);
        QVERIFY(index.next());
        // The index text is compared exactly, so the upgrade must write it with Kantor as the
        // fourth column.
        QCOMPARE(index.value(0).toString(), u"CREATE INDEX Gaji_temp_NIP ON Gaji_temp (NIP, Periode, Tahun, Kantor)"_s);
    }

    // A file of version 4 gets the closed periods and their history, empty; its salaries stay
    // open and a period can be closed at once.
    void upgradeToVersion5()
    {
        // A file of version 4 lacks both tables; they are dropped and the stamp lowered to 4.
        test::TempDataDir dir;
        {
            const QSqlDatabase connection = db::connection();
            db::execOn(connection, u"DROP TABLE Tutup_Periode"_s);
            db::execOn(connection, u"DROP TABLE Riwayat_Tutup"_s);
            db::execOn(connection, u"PRAGMA user_version = 4"_s);
        }
        db::BukaKoneksi();
        QCOMPARE(db::schema::userVersion(db::connection()), db::SchemaVersion);
        // Tutup_Periode comes back with IdKantor as its last column, after the columns a version 4
        // file would have.
        QCOMPARE(columnsOf(u"Tutup_Periode"_s),
            (QStringList{u"Buku"_s, u"Periode"_s, u"Tahun"_s, u"Kantor"_s, u"Oleh"_s, u"Pada"_s, u"IdKantor"_s}));
        QVERIFY(db::tutup::list().isEmpty());
        db::login::insert(u"BOS"_s, u"rahasia"_s, db::LevelManager);
        // The closure gives the salary book, the month and the year and leaves the remaining
        // fields empty; it is made by the manager-level user inserted just before.
        db::tutup::close({db::tutup::BukuGaji, u"Agustus"_s, u"2024"_s, {}, {}, {}}, u"BOS"_s);
        // The closure names no office and still refuses office PUSAT, so a closure with no office
        // covers every office.
        QVERIFY_THROWS_EXCEPTION(db::Refused, db::tutup::ensureSalaryOpen(u"Agustus"_s, u"2024"_s, u"PUSAT"_s));
        // entries() reads the history, which holds the one record of this one close.
        QCOMPARE(db::tutup::entries().size(), 1);
    }

    // A file of version 7 gets the statutory amounts as columns of both salary tables, its saved
    // salaries and staged lines reading 0 in them and keeping every other amount; the views list
    // them, and the table of what the statutory computation decided is there, empty.
    void upgradeToVersion8()
    {
        // oldColumns is the salary table as a version 7 file has it, ending at KeluarLain.
        test::TempDataDir dir;
        const QStringList oldColumns = split("NIP TglGaji Periode Tahun Kantor GajiPokok Tunjangan Transport Insentif "
                                             "Bonus MasukLain IuranKoperasi PotonganKoperasi JPK Pinjaman Kasbon "
                                             "PotonganKendaraan Absensi KeluarLain");
        {
            const QSqlDatabase connection = db::connection();
            // The views are dropped before any column, since SQLite refuses to drop a column that
            // other parts of the schema still refer to.
            db::execOn(connection, u"DROP VIEW QGaji"_s);
            db::execOn(connection, u"DROP VIEW QGaji_temp"_s);
            db::execOn(connection, u"DROP TABLE Gaji_Statutory"_s);
            for (const QString& table : {u"Gaji"_s, u"Gaji_temp"_s}) {
                // Nor the overtime pay and the days of a part month, which later steps add.
                QStringList later{
                    u"BPJSTK"_s, u"PPh21"_s, u"PPh21Kembali"_s, u"Lembur"_s, u"HariDibayar"_s, u"HariPeriode"_s};
                if (table == u"Gaji_temp"_s)
                    later.append(u"Prorata"_s);
                for (const QString& column : std::as_const(later))
                    db::execOn(connection, u"ALTER TABLE %1 DROP COLUMN %2"_s.arg(table, column));
                // One row per table with GajiPokok 3000000 and the other amounts 2 to 14, so each
                // kept amount can be told apart after the columns are added.
                db::execOn(connection,
                    u"INSERT INTO %1 (NIP, TglGaji, Periode, Tahun, Kantor, GajiPokok, Tunjangan, Transport, "
                    "Insentif, Bonus, MasukLain, IuranKoperasi, PotonganKoperasi, JPK, Pinjaman, Kasbon, "
                    "PotonganKendaraan, Absensi, KeluarLain) VALUES ('0001', '25-01-2024', 'Januari', '2024', "
                    "'PUSAT', 3000000, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14)"_s.arg(table));
            }
            // Plain SELECT * views take the place of the real ones; the test later requires the
            // upgraded views to give NamaPegawai, which these lack.
            db::execOn(connection, u"CREATE VIEW QGaji AS SELECT * FROM Gaji"_s);
            db::execOn(connection, u"CREATE VIEW QGaji_temp AS SELECT * FROM Gaji_temp"_s);
            db::execOn(connection, u"PRAGMA user_version = 7"_s);
        }
        db::BukaKoneksi();
        QCOMPARE(db::schema::userVersion(db::connection()), db::SchemaVersion);
        for (const QString& table : {u"Gaji"_s, u"Gaji_temp"_s}) {
            // Step 8 adds every amount of the catalogue the file lacks, the overtime pay of step 15
            // with them; step 17 the days of a part month.
            QCOMPARE(columnsOf(table),
                oldColumns + split("BPJSTK PPh21 PPh21Kembali Lembur HariDibayar HariPeriode")
                    + (table == u"Gaji_temp"_s ? QStringList{u"Prorata"_s} : QStringList{}));
            QSqlQuery row = db::exec(u"SELECT GajiPokok, KeluarLain, BPJSTK, PPh21, PPh21Kembali FROM %1"_s.arg(table));
            QVERIFY(row.next());
            QCOMPARE(row.value(0).toLongLong(), 3000000);
            QCOMPARE(row.value(1).toLongLong(), 14);
            for (int i = 2; i < 5; ++i) {
                // isNull is checked first because toLongLong of a NULL also gives 0, so a column
                // added without a value would otherwise pass.
                QVERIFY(!row.value(i).isNull());
                QCOMPARE(row.value(i).toLongLong(), 0);
            }
        }
        for (const QString& view : {u"QGaji"_s, u"QGaji_temp"_s}) {
            const QStringList fields = fieldsOf(view);
            for (const QString& column : split("BPJSTK PPh21 PPh21Kembali NamaPegawai"))
                QVERIFY2(fields.contains(column), qPrintable(view + u' ' + column));
        }
        // The count query can only give its row if Gaji_Statutory exists.
        QVERIFY(db::exec(u"SELECT COUNT(*) FROM Gaji_Statutory"_s).next());
    }

    // A file of version 12 gets each employee's account, empty in the employees it holds; the
    // employee view and the salary views are made again and give it.
    void upgradeToVersion13()
    {
        // A version 12 file has no account columns in Pegawai, and its views are reduced to NIP so
        // that the step must rebuild them.
        test::TempDataDir dir;
        {
            const QSqlDatabase connection = db::connection();
            // The views go first, since they refer to Pegawai and the salary tables whose columns
            // are dropped next.
            for (const QString& view : {u"QGaji"_s, u"QGaji_temp"_s, u"QPegawai"_s})
                db::execOn(connection, u"DROP VIEW "_s + view);
            for (const QString& column : split("Bank NoRekening NamaRekening"))
                db::execOn(connection, u"ALTER TABLE Pegawai DROP COLUMN "_s + column);
            // The views as a file of that version has them, reduced to what the step replaces.
            db::execOn(connection, u"CREATE VIEW QPegawai AS SELECT NIP FROM Pegawai"_s);
            db::execOn(connection, u"CREATE VIEW QGaji AS SELECT NIP FROM Gaji"_s);
            db::execOn(connection, u"CREATE VIEW QGaji_temp AS SELECT NIP FROM Gaji_temp"_s);
            // The employee is inserted with four columns only, so the upgrade has a row whose new
            // account columns must come back empty.
            db::execOn(connection,
                u"INSERT INTO Pegawai (NIP, NamaPegawai, GajiPokok, IDKantor) VALUES ('01240001', 'ANI', 3000000, "
                "'KTR001')"_s);
            db::execOn(connection, u"PRAGMA user_version = 12"_s);
        }
        db::BukaKoneksi();
        QCOMPARE(db::schema::userVersion(db::connection()), db::SchemaVersion);
        // mid(20) takes the columns after the first twenty, so the three account columns must be
        // the last ones, in this order.
        QCOMPARE(columnsOf(u"Pegawai"_s).mid(20), split("Bank NoRekening NamaRekening"));
        std::optional<db::PegawaiLengkap> employee = db::qpegawai::find(u"01240001"_s);
        QVERIFY(employee);
        QCOMPARE(employee->namaPegawai, u"ANI"_s);
        // Read through QPegawai, an account never set gives an empty QString.
        QCOMPARE(employee->noRekening, QString());
        employee->bank = u"BANK CONTOH"_s;
        employee->noRekening = u"1234567890"_s;
        // Storing an account and reading it back through QPegawai shows that the rebuilt view
        // gives the new columns, which the single-column view made above did not.
        db::pegawai::updateData(*employee);
        QCOMPARE(db::qpegawai::find(u"01240001"_s)->noRekening, u"1234567890"_s);
        for (const QString& view : {u"QGaji"_s, u"QGaji_temp"_s})
            QVERIFY2(fieldsOf(view).contains(u"NamaPegawai"_s), qPrintable(view));
    }

    // A file of version 14 gets the overtime pay as the last column of both salary tables: its
    // saved salaries and staged lines keep every amount in its column and read 0 overtime; the
    // views give it, and the overtime entries' table is there, empty.
    void upgradeToVersion15()
    {
        // before is the salary table as a version 14 file has it, ending at PPh21Kembali.
        test::TempDataDir dir;
        const QStringList before = split("NIP TglGaji Periode Tahun Kantor GajiPokok Tunjangan Transport Insentif "
                                         "Bonus MasukLain IuranKoperasi PotonganKoperasi JPK Pinjaman Kasbon "
                                         "PotonganKendaraan Absensi KeluarLain BPJSTK PPh21 PPh21Kembali");
        {
            const QSqlDatabase connection = db::connection();
            db::execOn(connection, u"DROP VIEW QGaji"_s);
            db::execOn(connection, u"DROP VIEW QGaji_temp"_s);
            db::execOn(connection, u"DROP TABLE Lembur"_s);
            // Nor what step 17 adds after it.
            db::execOn(connection, u"DROP TABLE Hari_Libur"_s);
            // Gaji_temp loses Prorata too, so both tables can be checked to gain Lembur,
            // HariDibayar and HariPeriode in that order, with Prorata after them.
            db::execOn(connection, u"ALTER TABLE Gaji_temp DROP COLUMN Prorata"_s);
            for (const QString& table : {u"Gaji"_s, u"Gaji_temp"_s}) {
                for (const QString& column : {u"Lembur"_s, u"HariDibayar"_s, u"HariPeriode"_s})
                    db::execOn(connection, u"ALTER TABLE %1 DROP COLUMN %2"_s.arg(table, column));
                // GajiPokok is 3000000 and the sixteen amounts after it are 2 to 17, so each array
                // slot below can be checked against its column.
                db::execOn(connection,
                    u"INSERT INTO %1 (NIP, TglGaji, Periode, Tahun, Kantor, GajiPokok, Tunjangan, Transport, "
                    "Insentif, Bonus, MasukLain, IuranKoperasi, PotonganKoperasi, JPK, Pinjaman, Kasbon, "
                    "PotonganKendaraan, Absensi, KeluarLain, BPJSTK, PPh21, PPh21Kembali) VALUES ('0001', "
                    "'25-01-2024', 'Januari', '2024', 'PUSAT', 3000000, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, "
                    "15, 16, 17)"_s.arg(table));
            }
            db::execOn(connection, u"CREATE VIEW QGaji AS SELECT * FROM Gaji"_s);
            db::execOn(connection, u"CREATE VIEW QGaji_temp AS SELECT * FROM Gaji_temp"_s);
            db::execOn(connection, u"PRAGMA user_version = 14"_s);
        }
        db::BukaKoneksi();
        QCOMPARE(db::schema::userVersion(db::connection()), db::SchemaVersion);
        for (const QString& table : {u"Gaji"_s, u"Gaji_temp"_s}) {
            QCOMPARE(columnsOf(table),
                before + split("Lembur HariDibayar HariPeriode")
                    + (table == u"Gaji_temp"_s ? QStringList{u"Prorata"_s} : QStringList{}));
            // find keys the row by NIP, Periode and Tahun.
            const std::optional<db::Gaji> row = (table == u"Gaji"_s ? db::gaji::table() : db::gajiTemp::table())
                                                    .find({u"0001"_s, u"Januari"_s, u"2024"_s});
            QVERIFY(row);
            const std::array<qint64, SalaryAmounts::Count> amounts = row->values();
            // GajiPokok, then 2 to 17 in the columns' order, then the new column.
            QCOMPARE(amounts[0], qint64(3000000));
            // i + 1 < size stops before the last slot, so slot 1 must hold 2 and each later slot
            // its index plus one, up to 17 in the slot before the last.
            for (std::size_t i = 1; i + 1 < amounts.size(); ++i)
                QCOMPARE(amounts[i], qint64(i + 1));
            // The overtime of a row saved before the upgrade reads 0 through the row's lembur
            // member.
            QCOMPARE(row->lembur, qint64(0));
        }
        for (const QString& view : {u"QGaji"_s, u"QGaji_temp"_s})
            QVERIFY2(fieldsOf(view).contains(u"Lembur"_s), qPrintable(view));
        // The overtime entries' table comes back with its four columns.
        QCOMPARE(columnsOf(u"Lembur"_s), split("NIP Tanggal Jam JenisHari"));
    }

    // A file of version 8 gets the city of each office, empty in the offices it holds, which
    // keep everything else and take a city from then on.
    // A file of version 11 gets the NITKU of each office, empty in the offices it holds; a NITKU
    // stored from then on is 22 digits, and any other is refused with the reason.
    void upgradeToVersion12()
    {
        // A version 11 file has Kota but no Nitku; the office is inserted with its city, so the
        // upgrade must keep it.
        test::TempDataDir dir;
        {
            const QSqlDatabase connection = db::connection();
            db::execOn(connection, u"ALTER TABLE Kantor DROP COLUMN Nitku"_s);
            db::execOn(connection,
                u"INSERT INTO Kantor (IDKantor, NamaKantor, Alamat, Kota) VALUES ('KTR001', 'KANTOR PUSAT', "
                "'JL. SUDIRMAN 1', 'JAKARTA')"_s);
            db::execOn(connection, u"PRAGMA user_version = 11"_s);
        }
        db::BukaKoneksi();
        QCOMPARE(db::schema::userVersion(db::connection()), db::SchemaVersion);
        QCOMPARE(columnsOf(u"Kantor"_s), split("IDKantor NamaKantor Alamat Kota Nitku"));
        std::optional<db::Kantor> office = db::kantor::find(u"KTR001"_s);
        QVERIFY(office);
        QCOMPARE(office->kota, u"JAKARTA"_s);
        QCOMPARE(office->nitku, QString());
        // A NITKU written with a dash is stored as its digits alone: sixteen digits, the dash and
        // six zeros become the 22-digit text read back.
        office->nitku = u"0013245768091000-000000"_s;
        db::kantor::update(*office);
        QCOMPARE(db::kantor::find(u"KTR001"_s)->nitku, u"0013245768091000000000"_s);
        // Twenty-one digits are refused, and the stored value stays the 22 digits stored before.
        office->nitku = u"001324576809100000000"_s;
        QVERIFY_THROWS_EXCEPTION(db::Refused, db::kantor::update(*office));
        QCOMPARE(db::kantor::find(u"KTR001"_s)->nitku, u"0013245768091000000000"_s);
    }

    void upgradeToVersion9()
    {
        test::TempDataDir dir;
        {
            const QSqlDatabase connection = db::connection();
            // A version 8 file has neither column, so both go; the upgrade must add Kota and then
            // Nitku in that order.
            db::execOn(connection, u"ALTER TABLE Kantor DROP COLUMN Kota"_s);
            db::execOn(connection, u"ALTER TABLE Kantor DROP COLUMN Nitku"_s);
            db::execOn(connection,
                u"INSERT INTO Kantor (IDKantor, NamaKantor, Alamat) VALUES ('KTR001', 'KANTOR PUSAT', 'JL. SUDIRMAN 1')"_s);
            db::execOn(connection, u"PRAGMA user_version = 8"_s);
        }
        db::BukaKoneksi();
        QCOMPARE(db::schema::userVersion(db::connection()), db::SchemaVersion);
        QCOMPARE(columnsOf(u"Kantor"_s), split("IDKantor NamaKantor Alamat Kota Nitku"));
        std::optional<db::Kantor> office = db::kantor::find(u"KTR001"_s);
        QVERIFY(office);
        QCOMPARE(office->alamat, u"JL. SUDIRMAN 1"_s);
        QCOMPARE(office->kota, QString());
        office->kota = u"JAKARTA"_s;
        db::kantor::update(*office);
        QCOMPARE(db::kantor::find(u"KTR001"_s)->kota, u"JAKARTA"_s);

        // A file stamped 8 that has the column already (an upgrade run by hand) is left as it is.
        db::execOn(db::connection(), u"PRAGMA user_version = 8"_s);
        // Reopening runs step 9 again on a file that has Kota; it must not fail, and the city
        // stored stays.
        db::BukaKoneksi();
        QCOMPARE(db::schema::userVersion(db::connection()), db::SchemaVersion);
        QCOMPARE(db::kantor::find(u"KTR001"_s)->kota, u"JAKARTA"_s);
    }

    // A file of version 8 names its closures' offices by the code of the office that bears the
    // stored name, in the closures and in their history; a name no office bears any more keeps
    // its closure of that name, and a closure of every office stays one.
    void upgradeToVersion10()
    {
        // A version 8 file has closures named by office name only; IdKantor is dropped from both
        // tables to get there.
        test::TempDataDir dir;
        {
            const QSqlDatabase connection = db::connection();
            db::execOn(connection,
                u"INSERT INTO Kantor (IDKantor, NamaKantor, Alamat) VALUES ('KTR001', "
                "'KANTOR PUSAT JAKARTA', ''), ('KTR002', 'CABANG BANDUNG', '')"_s);
            for (const QString& table : {u"Tutup_Periode"_s, u"Riwayat_Tutup"_s})
                db::execOn(connection, u"ALTER TABLE %1 DROP COLUMN IdKantor"_s.arg(table));
            // Three closures of the same month: one under an office's name in other letter case,
            // one under a name no office bears, and one with no office.
            for (const QString& kantor : {u"Kantor Pusat Jakarta"_s, u"CABANG LAMA"_s, QString()}) {
                db::execOn(connection,
                    u"INSERT INTO Tutup_Periode (Buku, Periode, Tahun, Kantor, Oleh, Pada) VALUES ('Gaji', "
                    "'November', '2026', ?, 'BOS', '2026-12-01T08:00:00')"_s,
                    {kantor});
            }
            db::execOn(connection,
                u"INSERT INTO Riwayat_Tutup (Urutan, Buku, Periode, Tahun, Kantor, Aksi, Oleh, Pada, Alasan) VALUES "
                "(1, 'Gaji', 'November', '2026', 'CABANG BANDUNG', 'Tutup', 'BOS', '2026-12-01T08:00:00', '')"_s);
            db::execOn(connection, u"PRAGMA user_version = 8"_s);
        }
        db::BukaKoneksi();
        QCOMPARE(db::schema::userVersion(db::connection()), db::SchemaVersion);
        QStringList codes;
        for (const db::Penutupan& closure : db::tutup::list())
            codes.append(closure.kantor + u'=' + closure.idKantor);
        codes.sort();
        // Each entry reads name=code: the name in other letter case gets KTR001, while the unknown
        // name and the blank one get no code.
        QCOMPARE(codes, (QStringList{u"="_s, u"CABANG LAMA="_s, u"Kantor Pusat Jakarta=KTR001"_s}));
        // The history's only record, stored under CABANG BANDUNG, gets KTR002.
        QCOMPARE(db::tutup::entries().first().idKantor, u"KTR002"_s);

        // Renamed after the upgrade, the office's month stays closed under its new name.
        db::kantor::update({u"KTR001"_s, u"KANTOR PUSAT JKT"_s, QString()});
        // The check is asked under the new name and still refuses, so the closure now follows the
        // office's code rather than the name it was stored under.
        QVERIFY_THROWS_EXCEPTION(
            db::Refused, db::tutup::ensureSalaryOpen(u"November"_s, u"2026"_s, u"KANTOR PUSAT JKT"_s));
    }

    // The folder holds a file that is no database; creating must throw and leave its bytes as they
    // were rather than write over them.
    void createRefusesAnExistingFile()
    {
        test::TempDataDir dir(test::TempDataDir::Empty);
        writeFile(dir.databaseFile(), "keep me");
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::createDatabase(dir.databaseFile()));
        QFile file(dir.databaseFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep me"));
    }

    // SQLite would create a missing file when opening it; here opening must throw, leave no file
    // behind and leave no connection open.
    void openMissingFileThrowsAndCreatesNothing()
    {
        test::TempDataDir dir(test::TempDataDir::Empty);
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::BukaKoneksi());
        QVERIFY(!QFile::exists(dir.databaseFile()));
        QVERIFY(!db::isOpen());
    }

    void openRefusesForeignFiles_data()
    {
        // The four kinds: plain text, zero bytes, an SQLite file with no stamp, and a stamped file
        // of a schema version above the one this program knows.
        QTest::addColumn<QString>("kind");
        QTest::newRow("text file") << u"text"_s;
        QTest::newRow("empty file") << u"empty"_s;
        QTest::newRow("other SQLite file") << u"sqlite"_s;
        QTest::newRow("newer schema") << u"newer"_s;
    }
    void openRefusesForeignFiles()
    {
        QFETCH(QString, kind);
        test::TempDataDir dir(test::TempDataDir::Empty);
        if (kind == u"text"_s)
            writeFile(dir.databaseFile(), "Sistem Informasi Penggajian\n");
        if (kind == u"empty"_s)
            writeFile(dir.databaseFile(), {});
        if (kind == u"sqlite"_s || kind == u"newer"_s) {
            // A separate named connection writes the foreign file, so the program's own connection
            // is never opened on it before the check.
            QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
            other.setDatabaseName(dir.databaseFile());
            QVERIFY(other.open());
            db::execOn(other, u"CREATE TABLE notes (text TEXT)"_s);
            if (kind == u"newer"_s) {
                db::execOn(other, u"PRAGMA application_id = %1"_s.arg(db::schema::ApplicationId));
                db::execOn(other, u"PRAGMA user_version = %1"_s.arg(db::SchemaVersion + 1));
            }
            // The handle is emptied before removeDatabase, as Qt requires that no handle to a
            // connection remain when it is removed.
            other.close();
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase(u"other"_s);
        }
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::BukaKoneksi());
        QVERIFY(!db::isOpen());
    }

    // The file is opened by URI; blanks, "#" and "%" in the folder name must reach the same file.
    void opensAFolderWithAnOddName()
    {
        // A URI path decoded one time too many would turn %20 into a blank, and a # would end the
        // path, so a wrong encoding would reach another file.
        test::TempDataDir dir(test::TempDataDir::Empty);
        const QString folder = dir.path() + u"/data dir #1 %20"_s;
        AppPaths::setDataDir(folder);
        db::createDatabase(AppPaths::databaseFile());
        db::BukaKoneksi();
        db::kantor::insert({u"KTR001"_s, u"PUSAT"_s, {}});
        // Reopening after the insert, and then finding the office, shows the second open reaches
        // the same file.
        db::BukaKoneksi();
        QVERIFY(db::kantor::find(u"KTR001"_s));
        // Only the file and its WAL companions, nothing under a half-decoded name.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        // Every file left in the folder must start with the database file's name.
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            QVERIFY2(name.startsWith(u"QLV.Mdb"_s), qPrintable(name));
    }

    // Screens reopen the shared connection as they load; the previous one must go away
    // without taking the data or a later statement with it.
    void reopeningReplacesTheConnection()
    {
        test::TempDataDir dir;
        const QString first = db::connection().connectionName();
        db::kantor::insert({u"KTR001"_s, u"PUSAT"_s, {}});
        db::BukaKoneksi();
        // The new connection has a new name, and the old name is gone from Qt's list of
        // connections.
        QVERIFY(db::connection().connectionName() != first);
        QVERIFY(!QSqlDatabase::contains(first));
        QVERIFY(db::kantor::find(u"KTR001"_s));
    }

    // A transaction still open when the connection is replaced was rolled back with it; its
    // commit must say so instead of pretending to store.
    // A screen opened while a payroll run waits on a message box reopens the connection; the run
    // keeps its transaction and stores its work.
    void reconnectKeepsAnOpenTransaction()
    {
        test::TempDataDir dir;
        const QString before = db::connection().connectionName();
        {
            db::Transaction t;
            db::kantor::insert({u"KTR001"_s, u"PUSAT"_s, {}});
            // Reopened while the transaction is open, the connection keeps its name: it is not
            // replaced, and the commit below stores the office.
            db::BukaKoneksi();
            QCOMPARE(db::connection().connectionName(), before);
            t.commit();
        }
        QVERIFY(db::kantor::find(u"KTR001"_s));
        // With no transaction open, the next reopen does replace the connection.
        db::BukaKoneksi();
        QVERIFY(db::connection().connectionName() != before);
    }

    void closedConnectionFailsTheOpenTransaction()
    {
        test::TempDataDir dir;
        {
            db::Transaction t;
            db::kantor::insert({u"KTR001"_s, u"PUSAT"_s, {}});
            // Closing the connection in the middle of the transaction loses the insert not yet
            // committed; commit must throw rather than report success.
            db::closeConnection();
            QVERIFY_THROWS_EXCEPTION(db::DbError, t.commit());
        }
        // After reopening, the office is not found, so nothing of the transaction reached the
        // file.
        db::BukaKoneksi();
        QVERIFY(!db::kantor::find(u"KTR001"_s));
    }

    void upgradeRunsLaterStepsInOrder()
    {
        test::TempDataDir dir;
        const QSqlDatabase connection = db::connection();
        db::execOn(connection, u"PRAGMA user_version = 1"_s);
        QStringList ran;
        // Listed out of order: the versions decide the order, not the list.
        const QList<db::schema::Step> steps = {
            {3,
                [&](const QSqlDatabase& d) {
                    ran << u"3"_s;
                    db::execOn(d, u"UPDATE Kantor SET Telepon = '022'"_s);
                }},
            {1, [&](const QSqlDatabase&) { ran << u"1"_s; }},
            {2,
                [&](const QSqlDatabase& d) {
                    ran << u"2"_s;
                    db::execOn(d, u"ALTER TABLE Kantor ADD COLUMN Telepon TEXT"_s);
                }},
        };
        // From version 1 to 3, only the steps above 1 and up to 3 run, in the order of their
        // versions: step 1 is skipped though listed, and step 2 runs before step 3, which needs
        // its column.
        db::schema::upgrade(connection, 1, 3, steps);
        QCOMPARE(ran, (QStringList{u"2"_s, u"3"_s}));
        QCOMPARE(db::schema::userVersion(connection), 3);
        QVERIFY(columnsOf(u"Kantor"_s).contains(u"Telepon"_s));
    }

    // A version without its step would be stamped on a file that never got the change.
    void upgradeRefusesAMissingStep()
    {
        test::TempDataDir dir;
        const QSqlDatabase connection = db::connection();
        db::execOn(connection, u"PRAGMA user_version = 1"_s);
        const QList<db::schema::Step> steps = {
            {3, [](const QSqlDatabase& d) { db::execOn(d, u"ALTER TABLE Kantor ADD COLUMN Telepon TEXT"_s); }},
        };
        // From 1 to 3 there is no step 2, so upgrade throws; the file keeps version 1 and does not
        // get the column of step 3.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::schema::upgrade(connection, 1, 3, steps));
        QCOMPARE(db::schema::userVersion(connection), 1);
        QVERIFY(!columnsOf(u"Kantor"_s).contains(u"Telepon"_s));
    }

    void failedUpgradeLeavesTheFileAsItWas()
    {
        test::TempDataDir dir;
        const QSqlDatabase connection = db::connection();
        db::execOn(connection, u"PRAGMA user_version = 1"_s);
        const QList<db::schema::Step> steps = {
            {2, [](const QSqlDatabase& d) { db::execOn(d, u"ALTER TABLE Kantor ADD COLUMN Telepon TEXT"_s); }},
            {3, [](const QSqlDatabase& d) { db::execOn(d, u"ALTER TABLE NoSuchTable ADD COLUMN x TEXT"_s); }},
        };
        // Step 2 succeeds and step 3 fails; the version stays 1 and the column of step 2 is gone
        // too, so the work of a step is kept only when every step succeeds.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::schema::upgrade(connection, 1, 3, steps));
        QCOMPARE(db::schema::userVersion(connection), 1);
        QVERIFY(!columnsOf(u"Kantor"_s).contains(u"Telepon"_s));
    }
};

PG_TEST(TestSchema)
#include "tst_schema.moc"
