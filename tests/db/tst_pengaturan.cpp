#include "TempDataDir.h"
#include "TestRegistry.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Pengaturan.h"
#include "db/Schema.h"
#include "db/Sql.h"
#include "db/Users.h"

#include <QTest>

using namespace pg;
using namespace Qt::StringLiterals;

namespace {

QStringList lines(const QList<db::TarifBpjs>& rows)
{
    QStringList texts;
    for (const db::TarifBpjs& row : rows)
        texts << row.komponen + u' ' + row.mulaiBerlaku + u' ' + row.nilai;
    return texts;
}

// A few lines standing for the program's rate file.
const QList<db::TarifBpjs> Shipped{{u"JP_BATAS_UPAH"_s, u"2024-03"_s, u"10042300"_s},
    {u"JP_BATAS_UPAH"_s, u"2025-03"_s, u"10547400"_s}, {u"JKK_1"_s, u"2015-07"_s, u"0.24"_s}};

} // namespace

// The company settings kept in the database, and the BPJS rates with the month each starts.
class TestPengaturan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { db::tarifBpjs::setBawaan(Shipped); }
    void cleanup() { db::tarifBpjs::setBawaan({}); }

    void settingIsOffWithoutARiskClassInANewDatabase()
    {
        test::TempDataDir dir;
        const db::PengaturanPajak setting = db::pengaturan::pajak();
        QVERIFY(!setting.otomatis);
        QCOMPARE(setting.kelasRisikoJkk, 0);
    }

    void managerSavesTheSetting()
    {
        test::TempDataDir dir;
        db::login::insert(u"RINA"_s, u"rahasia"_s, db::LevelManager);
        db::pengaturan::savePajak({true, 3}, u"rina"_s);
        db::BukaKoneksi();
        QVERIFY(db::pengaturan::pajak().otomatis);
        QCOMPARE(db::pengaturan::pajak().kelasRisikoJkk, 3);
        db::pengaturan::savePajak({false, 3}, u"RINA"_s);
        QVERIFY(!db::pengaturan::pajak().otomatis);
        QCOMPARE(db::pengaturan::pajak().kelasRisikoJkk, 3);
    }

    // The company's NPWP is stored as its 16 digits, an older 15-digit one with its leading 0; one
    // that is none is refused, and the stored one stays.
    void companyNpwp_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("16 digits") << u"0013245768091000"_s << u"0013245768091000"_s;
        QTest::newRow("15 digits, printed form") << u"01.324.576.8-091.000"_s << u"0013245768091000"_s;
        QTest::newRow("none") << QString() << QString();
        QTest::newRow("too short") << u"001324576809100"_s.left(12) << QString();
        QTest::newRow("letters") << u"00132457680910AB"_s << QString();
        QTest::newRow("zeros") << u"0000000000000000"_s << QString();
    }
    void companyNpwp()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        test::TempDataDir dir;
        db::login::insert(u"RINA"_s, u"rahasia"_s, db::LevelManager);
        db::pengaturan::savePajak({false, 1, u"0999999999999999"_s}, u"RINA"_s);
        if (stored.isEmpty() && !typed.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(db::Refused, db::pengaturan::savePajak({true, 1, typed}, u"RINA"_s));
            QCOMPARE(db::pengaturan::pajak().npwp, u"0999999999999999"_s);
            QVERIFY(!db::pengaturan::pajak().otomatis);
            return;
        }
        db::pengaturan::savePajak({true, 1, typed}, u"RINA"_s);
        QCOMPARE(db::pengaturan::pajak().npwp, stored);
    }

    // Refused with the reason, and the setting stays as it was.
    void refusals_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("otomatis");
        QTest::addColumn<int>("kelas");
        QTest::addColumn<QString>("reason");
        const QString managersOnly = u"Setting ini hanya dapat diubah oleh user dengan level Menejer.."_s;
        QTest::newRow("a user of level User") << u"BUDI"_s << true << 2 << managersOnly;
        // A manager demoted by another clerk after the screen opened.
        QTest::newRow("a user no longer on record") << u"DEDI"_s << true << 2 << managersOnly;
        QTest::newRow("on without a risk class")
            << u"RINA"_s << true << 0
            << u"Pilih kelas risiko JKK perusahaan sebelum potongan BPJS dan PPh 21 dihitung otomatis.."_s;
        QTest::newRow("a risk class that is none")
            << u"RINA"_s << false << 6 << u"Kelas risiko JKK harus 1 sampai 5.."_s;
    }
    void refusals()
    {
        QFETCH(QString, user);
        QFETCH(bool, otomatis);
        QFETCH(int, kelas);
        QFETCH(QString, reason);
        test::TempDataDir dir;
        db::login::insert(u"RINA"_s, u"rahasia"_s, db::LevelManager);
        db::login::insert(u"BUDI"_s, u"rahasia"_s, db::LevelUser);
        db::pengaturan::savePajak({false, 1}, u"RINA"_s);
        try {
            db::pengaturan::savePajak({otomatis, kelas}, user);
            QFAIL("saved");
        } catch (const db::Refused& refused) {
            QCOMPARE(refused.text(), reason);
        }
        QVERIFY(!db::pengaturan::pajak().otomatis);
        QCOMPARE(db::pengaturan::pajak().kelasRisikoJkk, 1);
    }

    // The working week, overtime rounding and proration read back as saved; a week of other than 5
    // or 6 days and a clerk below manager are refused, leaving what was saved.
    void workSettingsReadBackAsSaved()
    {
        test::TempDataDir dir;
        db::login::insert(u"RINA"_s, u"rahasia"_s, db::LevelManager);
        db::login::insert(u"BUDI"_s, u"rahasia"_s, db::LevelUser);
        QCOMPARE(db::pengaturan::kerja().hariKerjaSeminggu, 6);
        QCOMPARE(db::pengaturan::kerja().prorata, db::Prorata::Tidak);
        const db::PengaturanKerja saved{5, db::PembulatanLembur::SekaliDiAkhir, db::Prorata::HariKerja};
        db::pengaturan::saveKerja(saved, u"RINA"_s);
        for (const auto& [setting, user] :
            {std::pair{db::PengaturanKerja{7}, u"RINA"_s}, std::pair{db::PengaturanKerja{6}, u"BUDI"_s}})
            QVERIFY_THROWS_EXCEPTION(db::Refused, db::pengaturan::saveKerja(setting, user));
        const db::PengaturanKerja back = db::pengaturan::kerja();
        QCOMPARE(back.hariKerjaSeminggu, 5);
        QCOMPARE(back.pembulatanLembur, db::PembulatanLembur::SekaliDiAkhir);
        QCOMPARE(back.prorata, db::Prorata::HariKerja);
    }

    void newDatabaseStartsWithTheShippedRates()
    {
        test::TempDataDir dir;
        QCOMPARE(lines(db::tarifBpjs::list()),
            (QStringList{
                u"JKK_1 2015-07 0.24"_s, u"JP_BATAS_UPAH 2024-03 10042300"_s, u"JP_BATAS_UPAH 2025-03 10547400"_s}));
    }

    // A file of the version before gets the tables; its employees' data is untouched.
    void upgradeAddsTheTablesWithTheShippedRates()
    {
        SKIP_ON_SERVER("about the database file itself");
        test::TempDataDir dir;
        for (const char* table : {"Pegawai_Pajak", "Pengaturan", "Tarif_BPJS"})
            db::exec(u"DROP TABLE "_s + QString::fromLatin1(table));
        db::exec(u"PRAGMA user_version = 6"_s);
        db::BukaKoneksi();
        QCOMPARE(db::schema::userVersion(db::connection()), db::SchemaVersion);
        QCOMPARE(db::tarifBpjs::list().size(), Shipped.size());
        QVERIFY(!db::pengaturan::pajak().otomatis);
    }

    // The office adds next year's ceiling itself; the shipped lines of the same component stay.
    void officeAddsALine()
    {
        test::TempDataDir dir;
        db::tarifBpjs::add({u"JP_BATAS_UPAH"_s, u"2027-03"_s, u"11600000"_s});
        db::BukaKoneksi();
        QCOMPARE(lines(db::tarifBpjs::list()).last(), u"JP_BATAS_UPAH 2027-03 11600000"_s);
        QCOMPARE(db::tarifBpjs::list().size(), Shipped.size() + 1);
    }

    void linesRefused_data()
    {
        QTest::addColumn<QString>("komponen");
        QTest::addColumn<QString>("bulan");
        QTest::addColumn<QString>("nilai");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a month of the year 2025 only")
            << u"JP_BATAS_UPAH"_s << u"2025"_s << u"10547400"_s
            << u"Mulai berlaku \"2025\" harus tahun-bulan seperti 2025-03.."_s;
        QTest::newRow("month 13") << u"JP_BATAS_UPAH"_s << u"2025-13"_s << u"10547400"_s
                                  << u"Mulai berlaku \"2025-13\" harus tahun-bulan seperti 2025-03.."_s;
        QTest::newRow("a grouped ceiling")
            << u"JP_BATAS_UPAH"_s << u"2027-03"_s << u"11.600.000"_s
            << u"Nilai \"11.600.000\" harus angka tanpa pemisah ribuan, paling banyak tiga angka desimal sesudah "
               "titik.."_s;
        QTest::newRow("a rate with a comma")
            << u"JKK_1"_s << u"2027-01"_s << u"0,24"_s
            << u"Nilai \"0,24\" harus angka tanpa pemisah ribuan, paling banyak tiga angka desimal sesudah titik.."_s;
        QTest::newRow("a component in lower case")
            << u"jkk_1"_s << u"2027-01"_s << u"0.24"_s << u"Komponen BPJS \"jkk_1\" tidak dikenal.."_s;
        QTest::newRow("a line the database has")
            << u"JP_BATAS_UPAH"_s << u"2025-03"_s << u"10600000"_s << u"JP_BATAS_UPAH mulai 2025-03 sudah ada.."_s;
    }
    void linesRefused()
    {
        QFETCH(QString, komponen);
        QFETCH(QString, bulan);
        QFETCH(QString, nilai);
        QFETCH(QString, reason);
        test::TempDataDir dir;
        try {
            db::tarifBpjs::add({komponen, bulan, nilai});
            QFAIL("added");
        } catch (const db::Refused& refused) {
            QCOMPARE(refused.text(), reason);
        }
        QCOMPARE(lines(db::tarifBpjs::list()),
            (QStringList{
                u"JKK_1 2015-07 0.24"_s, u"JP_BATAS_UPAH 2024-03 10042300"_s, u"JP_BATAS_UPAH 2025-03 10547400"_s}));
    }

    // Adding the shipped lines again keeps what the office changed and adds only what is missing.
    void shippedLinesNeverReplaceTheOffices()
    {
        test::TempDataDir dir;
        db::exec(u"UPDATE Tarif_BPJS SET Nilai = '0.12' WHERE Komponen = 'JKK_1'"_s);
        db::exec(u"DELETE FROM Tarif_BPJS WHERE MulaiBerlaku = '2025-03'"_s);
        QCOMPARE(db::tarifBpjs::tambahBawaan(db::connection()), 1);
        QCOMPARE(lines(db::tarifBpjs::list()),
            (QStringList{
                u"JKK_1 2015-07 0.12"_s, u"JP_BATAS_UPAH 2024-03 10042300"_s, u"JP_BATAS_UPAH 2025-03 10547400"_s}));
    }
};

PG_TEST(TestPengaturan)
#include "tst_pengaturan.moc"
