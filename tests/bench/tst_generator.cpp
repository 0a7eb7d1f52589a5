#include "TempDataDir.h"
#include "TestRegistry.h"

#include "CompanyGenerator.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Sql.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace pg;
using namespace Qt::StringLiterals;

namespace {

qint64 scalar(const QString& statement, const QVariantList& values = {})
{
    QSqlQuery query = db::exec(statement, values);
    return query.next() ? query.value(0).toLongLong() : -1;
}

// Every row of every table, in storage order, as one text.
QString dump(const QString& path)
{
    const bench::SqliteConnection db(path);
    QString text;
    for (const char* table : {"Kantor", "Bagian", "Golongan", "Jabatan", "Pegawai", "Mutasi_Peg", "Resign", "Pinjaman",
             "Kendaraan", "Kasbon", "Gaji", "Gaji_temp", "Pot_Pinjaman", "Pot_Kendaraan"}) {
        bench::SqliteStatement select(db.handle(), (std::string("SELECT * FROM ") + table + " ORDER BY rowid").c_str());
        while (select.step()) {
            for (int i = 0; i < select.columnCount(); ++i)
                text += select.text(i) + u'|';
            text += u'\n';
        }
    }
    return text;
}

const bench::CompanyOptions Small{.employees = 400, .salaryMonths = 3, .importedLines = 200};

} // namespace

class TestCompanyGenerator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesAConsistentCompany()
    {
        test::TempDataDir dir(test::TempDataDir::Empty);
        const bench::CompanyCounts counts = bench::generateCompany(dir.databaseFile(), Small);
        // The program takes the file for one of its own.
        db::BukaKoneksi();

        QCOMPARE(scalar(u"SELECT COUNT(*) FROM Kantor"_s), bench::OfficeCount);
        QCOMPARE(counts.employees, Small.employees);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM Pegawai"_s), Small.employees);
        // Every office has staff, and every employee shows with the names of office,
        // department and position, the department being the position's.
        QCOMPARE(scalar(u"SELECT COUNT(DISTINCT IDKantor) FROM Pegawai"_s), bench::OfficeCount);
        QCOMPARE(
            scalar(u"SELECT COUNT(*) FROM QPegawai WHERE NamaKantor IS NULL OR Bagian IS NULL OR Jabatan IS NULL"_s),
            0);
        QCOMPARE(
            scalar(u"SELECT COUNT(*) FROM Pegawai WHERE IDGolongan NOT IN (SELECT IDGolongan FROM Golongan)"_s), 0);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM Pegawai p JOIN Jabatan j ON j.IDJabatan = p.IDJabatan "
                        u"JOIN Bagian b ON b.IDBagian = p.IDBagian WHERE j.Bagian <> b.Bagian"_s),
            0);

        // NIPs are MMYY of the hire date and a running number that rises with it.
        const QRegularExpression nipForm(u"^\\d{8}$"_s);
        QSqlQuery employees = db::exec(u"SELECT NIP, TglKerja, NikKTP, TglLahir FROM Pegawai ORDER BY TglKerja, "
                                       u"substr(NIP, 5)"_s);
        int previousNumber = 0;
        while (employees.next()) {
            const QString nip = employees.value(0).toString();
            const QDate hired = QDate::fromString(employees.value(1).toString(), Qt::ISODate);
            QVERIFY2(nipForm.match(nip).hasMatch(), qPrintable(nip));
            QCOMPARE(nip.left(4), hired.toString(u"MMyy"_s));
            QCOMPARE(nip.mid(4).toInt(), previousNumber + 1);
            previousNumber = nip.mid(4).toInt();
            QCOMPARE(employees.value(2).toString().size(), 16);
            QVERIFY(QDate::fromString(employees.value(3).toString(), Qt::ISODate).addYears(18) < hired);
        }

        // Those who left are marked and have their resignation; nobody else has one.
        QVERIFY(counts.leavers > 0);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM Pegawai WHERE StatusPegawai = 'Keluar'"_s), counts.leavers);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM Resign r JOIN Pegawai p ON p.NIP = r.NIP "
                        u"WHERE p.StatusPegawai = 'Keluar' AND r.TglKeluar > p.TglKerja"_s),
            counts.leavers);

        // A transfer names offices by name, and the last one is where the employee is now.
        QVERIFY(counts.transferred > 0);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM Mutasi_Peg"_s), counts.transferred);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM Mutasi_Peg m JOIN QPegawai p ON p.NIP = m.NIP WHERE p.NamaKantor <> "
                        u"CASE WHEN Cab_Mut_5 <> '' THEN Cab_Mut_5 WHEN Cab_Mut_4 <> '' THEN Cab_Mut_4 WHEN Cab_Mut_3 "
                        u"<> '' THEN Cab_Mut_3 "
                        u"WHEN Cab_Mut_2 <> '' THEN Cab_Mut_2 ELSE Cab_Mut_1 END"_s),
            0);
        // The full record of transfers holds the same ones, each from the office the last left.
        QVERIFY(scalar(u"SELECT COUNT(*) FROM Riwayat_Mutasi"_s) >= counts.transferred);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM Riwayat_Mutasi r JOIN Mutasi_Peg m ON m.NIP = r.NIP WHERE "
                        u"r.NamaKantorBaru <> CASE r.Urutan WHEN 1 THEN m.Cab_Mut_1 WHEN 2 THEN m.Cab_Mut_2 "
                        u"WHEN 3 THEN m.Cab_Mut_3 ELSE m.Cab_Mut_4 END"_s),
            0);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM Riwayat_Mutasi a JOIN Riwayat_Mutasi b ON b.NIP = a.NIP "
                        u"AND b.Urutan = a.Urutan + 1 WHERE b.IDKantorLama <> a.IDKantorBaru"_s),
            0);
    }

    void loansAddUpWithTheirInstalments_data()
    {
        QTest::addColumn<QString>("loans");
        QTest::addColumn<QString>("instalments");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("salaryColumn");
        QTest::newRow("Pinjaman") << u"Pinjaman"_s << u"Pot_Pinjaman"_s << u"Jml_Pinjaman"_s << u"Sisa_Pinjaman"_s
                                  << u"Pinjaman"_s;
        QTest::newRow("Kendaraan") << u"Kendaraan"_s << u"Pot_Kendaraan"_s << u"Jml_Kendaraan"_s << u"Sisa_Kendaraan"_s
                                   << u"PotonganKendaraan"_s;
    }

    void loansAddUpWithTheirInstalments()
    {
        QFETCH(QString, loans);
        QFETCH(QString, instalments);
        QFETCH(QString, amount);
        QFETCH(QString, balance);
        QFETCH(QString, salaryColumn);
        test::TempDataDir dir(test::TempDataDir::Empty);
        bench::generateCompany(dir.databaseFile(), Small);
        db::BukaKoneksi();

        QVERIFY(scalar(u"SELECT COUNT(*) FROM %1"_s.arg(loans)) > 0);
        QVERIFY(scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 = 0"_s.arg(loans, balance)) > 0);
        QVERIFY(scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 > 0"_s.arg(loans, balance)) > 0);
        // Loans of employees on the payroll, with an exact instalment and a balance between 0
        // and the amount that, with the deducted instalments, makes the amount.
        QCOMPARE(
            scalar(u"SELECT COUNT(*) FROM %1 l JOIN Pegawai p ON p.NIP = l.NIP "
                   u"WHERE p.StatusPegawai = 'Keluar' OR l.Jml_Angsuran * l.Tenor <> l.%2 "
                   u"OR l.%3 < 0 OR l.%3 > l.%2 OR l.Kode NOT LIKE '___-____' "
                   u"OR l.%2 <> l.%3 + (SELECT COALESCE(SUM(i.Jml_Angsuran), 0) FROM %4 i WHERE i.Kode = l.Kode)"_s.arg(
                       loans, amount, balance, instalments)),
            0);
        // At most one outstanding loan of a kind per employee.
        QCOMPARE(
            scalar(u"SELECT COUNT(*) FROM (SELECT NIP FROM %1 WHERE %2 > 0 GROUP BY NIP HAVING COUNT(*) > 1)"_s.arg(
                loans, balance)),
            0);
        // The salaries deducted exactly the instalment rows of their month.
        QVERIFY(scalar(u"SELECT COUNT(*) FROM Gaji WHERE %1 > 0"_s.arg(salaryColumn)) > 0);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM Gaji g WHERE g.%1 <> (SELECT COALESCE(SUM(i.Jml_Angsuran), 0) "
                        u"FROM %2 i WHERE i.NIP = g.NIP AND i.Periode = g.Periode AND i.Tahun = g.Tahun)"_s.arg(
                            salaryColumn, instalments)),
            0);
    }

    void salariesAdvancesAndImportedLines()
    {
        test::TempDataDir dir(test::TempDataDir::Empty);
        const bench::CompanyCounts counts = bench::generateCompany(dir.databaseFile(), Small);
        db::BukaKoneksi();
        const QString periode = bench::periodeOf(Small.today);
        const QString tahun = bench::tahunOf(Small.today);

        // Advances of this month, for employees on the payroll.
        QVERIFY(counts.advances > 0);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM Kasbon k JOIN Pegawai p ON p.NIP = k.NIP WHERE k.Periode = ? "
                        u"AND k.Tahun = ? AND k.Jml_Kasbon > 0 AND p.StatusPegawai <> 'Keluar'"_s,
                     {periode, tahun}),
            counts.advances);

        // Three months of salaries, each for employees hired by then, booked to an office.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM Gaji"_s), counts.salaries);
        QCOMPARE(scalar(u"SELECT COUNT(DISTINCT Periode || Tahun) FROM Gaji"_s), Small.salaryMonths);
        QVERIFY(counts.salaries > Small.salaryMonths * Small.employees * 8 / 10);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM Gaji g JOIN Pegawai p ON p.NIP = g.NIP WHERE p.TglKerja > "
                        u"substr(g.TglGaji, 7, 4) || '-' || substr(g.TglGaji, 4, 2) || '-' || substr(g.TglGaji, 1, 2) "
                        u"OR g.Kantor NOT IN (SELECT NamaKantor FROM Kantor) OR g.GajiPokok <= 0"_s),
            0);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM QGaji"_s), counts.salaries);

        // The imported lines of this month, one per employee on the payroll.
        QCOMPARE(counts.importedLines, Small.importedLines);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM QGaji_temp WHERE Periode = ? AND Tahun = ? AND StatusPegawai <> "
                        u"'Keluar'"_s,
                     {periode, tahun}),
            Small.importedLines);
        QCOMPARE(scalar(u"SELECT COUNT(DISTINCT NIP) FROM Gaji_temp"_s), Small.importedLines);
    }

    void sameOptionsSameCompany()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath(u"first.db"_s);
        const QString second = dir.filePath(u"second.db"_s);
        const QString otherSeed = dir.filePath(u"other.db"_s);
        bench::generateCompany(first, Small);
        bench::generateCompany(second, Small);
        bench::CompanyOptions other = Small;
        other.seed = 2;
        bench::generateCompany(otherSeed, other);
        QCOMPARE(dump(second), dump(first));
        QVERIFY(dump(otherSeed) != dump(first));
    }

    void refusesAnExistingFile()
    {
        // The generator writes a file whichever engine the suite runs on: the file is made here.
        test::TempDataDir dir(test::TempDataDir::Empty);
        db::createDatabase(dir.databaseFile());
        QVERIFY_THROWS_EXCEPTION(db::DbError, bench::generateCompany(dir.databaseFile(), Small));
    }
};

PG_TEST(TestCompanyGenerator)
#include "tst_generator.moc"
