#include "TempDataDir.h"
#include "TestRegistry.h"

#include "core/Format.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Pengaturan.h"
#include "db/Sql.h"
#include "db/Users.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace pg;
using namespace Qt::StringLiterals;

namespace {

int scalar(const QString& statement)
{
    QSqlQuery query = db::exec(statement);
    return query.next() ? query.value(0).toInt() : -1;
}

} // namespace

class TestDemoData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fillsEveryScreenWithSomething()
    {
        SKIP_ON_SERVER("about the database file itself");
        test::TempDataDir dir(test::TempDataDir::Empty);
        db::createDatabase(dir.databaseFile());
        db::fillDemoData(dir.databaseFile());
        db::BukaKoneksi();

        const int offices = scalar(u"SELECT COUNT(*) FROM Kantor"_s);
        QVERIFY(offices >= 3 && offices <= 4);
        // Every office has its own city, the place its slips are signed: the head office in
        // Jakarta signs as Jakarta, not as the town of another office.
        QCOMPARE(scalar(u"SELECT COUNT(DISTINCT Kota) FROM Kantor WHERE Kota <> ''"_s), offices);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM Kantor WHERE IDKantor = 'KTR001' AND Kota = 'JAKARTA'"_s), 1);
        QVERIFY(scalar(u"SELECT COUNT(*) FROM Bagian"_s) >= 3);
        QVERIFY(scalar(u"SELECT COUNT(*) FROM Golongan"_s) >= 3);
        QVERIFY(scalar(u"SELECT COUNT(*) FROM Jabatan"_s) >= 3);
        const int employees = scalar(u"SELECT COUNT(*) FROM Pegawai"_s);
        QVERIFY(employees >= 25 && employees <= 35);
        // The first account is made by the program at its first start, not here.
        QVERIFY(db::login::isEmpty());

        // Every employee shows with the names of office, department and position.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM QPegawai WHERE NamaKantor IS NOT NULL AND Bagian IS NOT NULL "
                        u"AND Jabatan IS NOT NULL"_s),
            employees);
        // Every employee has an account the bank file can pay into, and the company a debit
        // account for the file's header.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM Pegawai WHERE Bank <> '' AND NamaRekening <> '' AND NoRekening <> ''"_s),
            employees);
        QCOMPARE(scalar(u"SELECT COUNT(DISTINCT NoRekening) FROM Pegawai"_s), employees);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM Pegawai WHERE length(NoRekening) <> 10"_s), 0);
        const db::RekeningDebet debet = db::pengaturan::rekeningDebet();
        QVERIFY(!debet.noRekening.isEmpty() && !debet.namaRekening.isEmpty() && !debet.kodePerusahaan.isEmpty());
        QCOMPARE(db::pengaturan::rekeningDebetRefusal(debet), std::nullopt);
        // Positions name departments that exist; grades are two characters.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM Jabatan WHERE Bagian NOT IN (SELECT Bagian FROM Bagian)"_s), 0);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM Golongan WHERE length(IDGolongan) <> 2"_s), 0);
        // Employees hold grades that exist and the department their position belongs to.
        QCOMPARE(
            scalar(u"SELECT COUNT(*) FROM Pegawai WHERE IDGolongan NOT IN (SELECT IDGolongan FROM Golongan)"_s), 0);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM Pegawai p JOIN Jabatan j ON j.IDJabatan = p.IDJabatan "
                        u"JOIN Bagian b ON b.IDBagian = p.IDBagian WHERE j.Bagian <> b.Bagian"_s),
            0);
        // Transfers, resignations, loans and advances belong to employees on record; a transfer
        // names an office by its name.
        for (const QString& table : {u"Mutasi_Peg"_s, u"Resign"_s, u"Pinjaman"_s, u"Kendaraan"_s, u"Kasbon"_s}) {
            QVERIFY(scalar(u"SELECT COUNT(*) FROM %1"_s.arg(table)) >= 1);
            QCOMPARE(scalar(u"SELECT COUNT(*) FROM %1 WHERE NIP NOT IN (SELECT NIP FROM Pegawai)"_s.arg(table)), 0);
        }
        QCOMPARE(
            scalar(u"SELECT COUNT(*) FROM Mutasi_Peg WHERE Cab_Mut_1 NOT IN (SELECT NamaKantor FROM Kantor)"_s), 0);
        // Every transfer the slots hold is in the full record of transfers as well.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM Mutasi_Peg m WHERE NOT EXISTS (SELECT 1 FROM Riwayat_Mutasi r "
                        u"WHERE r.NIP = m.NIP AND r.NamaKantorBaru = m.Cab_Mut_1)"_s),
            0);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM Resign r JOIN Pegawai p ON p.NIP = r.NIP "
                        u"WHERE p.StatusPegawai <> 'Keluar'"_s),
            0);

        const QStringList religions{
            u"Islam"_s, u"Kristen"_s, u"Budha"_s, u"Hindu"_s, u"Katholik"_s, u"Konghucu"_s, u"Lain-lain"_s};
        const QRegularExpression nipForm(u"^\\d{8}$"_s);
        const QRegularExpression identityForm(u"^\\d{16}$"_s);
        QSqlQuery query
            = db::exec(u"SELECT NIP, TglKerja, TglLahir, Agama, GajiPokok, Tunjangan, NikKTP, JK FROM Pegawai"_s);
        while (query.next()) {
            const QString nip = query.value(0).toString();
            const QDate hired = Format::fromIsoDate(query.value(1).toString());
            const QDate born = Format::fromIsoDate(query.value(2).toString());
            QVERIFY2(nipForm.match(nip).hasMatch(), qPrintable(nip));
            QVERIFY(hired.isValid());
            QVERIFY(born.isValid());
            QVERIFY(born.addYears(17) <= hired);
            // An identity card number carries the birth date as DDMMYY after six digits of region,
            // the day raised by 40 for women.
            const QString identity = query.value(6).toString();
            QVERIFY2(identityForm.match(identity).hasMatch(), qPrintable(identity));
            const int day = born.day() + (query.value(7).toString() == u"Wanita"_s ? 40 : 0);
            QCOMPARE(identity.mid(6, 6), u"%1"_s.arg(day, 2, 10, QLatin1Char('0')) + born.toString(u"MMyy"_s));
            QCOMPARE(nip.left(4), hired.toString(u"MMyy"_s));
            QVERIFY2(religions.contains(query.value(3).toString()), qPrintable(nip));
            QVERIFY(query.value(4).toLongLong() > 0);
            QCOMPARE(query.value(5).toLongLong(), 0);
        }

        // Loans start with the balance at the amount and keep the fraction of the instalment.
        QSqlQuery loans = db::exec(u"SELECT Jml_Pinjaman, Tenor, Jml_Angsuran, Sisa_Pinjaman FROM Pinjaman"_s);
        while (loans.next()) {
            QCOMPARE(loans.value(2).toDouble(), loans.value(0).toDouble() / loans.value(1).toInt());
            QCOMPARE(loans.value(3).toLongLong(), loans.value(0).toLongLong());
        }
    }

    void needsAnExistingDatabase()
    {
        SKIP_ON_SERVER("about the database file itself");
        test::TempDataDir dir(test::TempDataDir::Empty);
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::fillDemoData(dir.databaseFile()));
        QVERIFY(!QFile::exists(dir.databaseFile()));
    }
};

PG_TEST(TestDemoData)
#include "tst_demo.moc"
