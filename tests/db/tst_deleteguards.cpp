#include "SecondCopy.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "db/DbError.h"
#include "db/Employees.h"
#include "db/Organisation.h"
#include "db/Sql.h"
#include "db/Table.h"
#include "db/Transaction.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QTest>

#include <functional>

using namespace pg;
using namespace Qt::StringLiterals;

namespace {

const QString Nip = u"01150001"_s;

int countOf(const QString& table, const QString& condition, const QVariantList& bound)
{
    QSqlQuery query = db::exec(u"SELECT COUNT(*) FROM %1 WHERE %2"_s.arg(db::quoted(table), condition), bound);
    return query.next() ? query.value(0).toInt() : -1;
}

db::Pegawai employee(const QString& nip, const QString& kantor = u"KTR001"_s)
{
    db::Pegawai row;
    row.nip = nip;
    row.namaPegawai = u"ANI"_s;
    row.statusPegawai = u"Tetap"_s;
    row.tglKerja = QDate(2015, 3, 2);
    row.gajiPokok = 3000000;
    row.idGolongan = u"2A"_s;
    row.idJabatan = u"JAB001"_s;
    row.idBagian = u"BAG001"_s;
    row.idKantor = kantor;
    return row;
}

// An office, department, grade and position, each named by the employee Nip.
void company()
{
    db::kantor::insert({u"KTR001"_s, u"PUSAT"_s, {}});
    db::kantor::insert({u"KTR002"_s, u"CABANG MEDAN"_s, {}});
    db::bagian::insert({u"BAG001"_s, u"KEUANGAN"_s});
    db::golongan::insert({u"2A"_s, 2500000});
    db::jabatan::insert({u"JAB001"_s, u"KASIR"_s, u"KEUANGAN"_s, 450000, 150000});
    db::pegawai::insert(employee(Nip));
}

// A row of a table that the employee's history holds, with only its employee and month.
void addRow(const QString& table, const QString& nip = Nip)
{
    if (table == u"Pinjaman"_s || table == u"Kendaraan"_s)
        db::exec(u"INSERT INTO %1 (Kode, NIP, Periode, Tahun) VALUES ('K-0001', ?, 'Januari', '2022')"_s.arg(
                     db::quoted(table)),
            {nip});
    else
        db::exec(u"INSERT INTO %1 (NIP, Periode, Tahun) VALUES (?, 'Januari', '2022')"_s.arg(db::quoted(table)), {nip});
}

} // namespace

// Payroll history is never deleted: an employee who has any, and an office, department, grade or
// position that records still name, stay; the refusal says why and how many records, and is
// asked again inside the delete's own transaction.
class TestDeleteGuards : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void employeeHistoryBlocksTheDelete_data()
    {
        QTest::addColumn<std::function<void()>>("history");
        QTest::addColumn<QString>("named");
        QTest::newRow("a salary") << std::function<void()>([] { addRow(u"Gaji"_s); }) << u"1 data gaji"_s;
        QTest::newRow("a holiday allowance") << std::function<void()>([] { addRow(u"THR"_s); }) << u"1 data THR"_s;
        QTest::newRow("a loan") << std::function<void()>([] { addRow(u"Pinjaman"_s); }) << u"1 data pinjaman"_s;
        QTest::newRow("a vehicle loan") << std::function<void()>([] { addRow(u"Kendaraan"_s); })
                                        << u"1 data pinjaman kendaraan"_s;
        QTest::newRow("an advance") << std::function<void()>([] { addRow(u"Kasbon"_s); }) << u"1 data kasbon"_s;
        QTest::newRow("a transfer") << std::function<void()>([] {
            db::pegawai::transfer(employee(Nip, u"KTR002"_s), QDate(2021, 1, 1), u"CABANG MEDAN"_s);
        }) << u"1 data mutasi"_s;
        QTest::newRow("a transfer only in the five slots") << std::function<void()>([] {
            db::exec(u"INSERT INTO Mutasi_Peg (NIP, Tgl_Mut_1, Cab_Mut_1) VALUES (?, '01-01-2019', 'PUSAT')"_s, {Nip});
        }) << u"1 data mutasi"_s;
    }
    void employeeHistoryBlocksTheDelete()
    {
        QFETCH(std::function<void()>, history);
        QFETCH(QString, named);
        test::TempDataDir dir;
        company();
        history();
        const QList<QVariantList> before = allRows();

        const std::optional<QString> refusal = db::pegawai::removeRefusal(Nip);
        QVERIFY(refusal);
        QCOMPARE(*refusal,
            u"Data Pegawai ANI tidak dapat di hapus.., pegawai ini sudah mempunyai %1. Riwayat penggajian tidak "
            "boleh hilang; untuk pegawai yang berhenti bekerja ubah Status Pegawai menjadi \"Keluar\"."_s.arg(named));
        try {
            db::pegawai::remove(Nip);
            QFAIL("the employee was deleted");
        } catch (const db::Refused& e) {
            QCOMPARE(e.text(), *refusal);
        }
        QCOMPARE(allRows(), before);
    }

    // Every kind the employee has is counted, in one sentence.
    void employeeRefusalCountsEveryKind()
    {
        test::TempDataDir dir;
        company();
        for (const QString& month : {u"Januari"_s, u"Februari"_s, u"Maret"_s})
            db::exec(u"INSERT INTO Gaji (NIP, Periode, Tahun) VALUES (?, ?, '2022')"_s, {Nip, month});
        addRow(u"Pinjaman"_s);
        addRow(u"Kasbon"_s);
        QCOMPARE(db::pegawai::removeRefusal(Nip).value_or(QString()).section(u". "_s, 0, 0),
            u"Data Pegawai ANI tidak dapat di hapus.., pegawai ini sudah mempunyai 3 data gaji, 1 data pinjaman "
            "dan 1 data kasbon"_s);
    }

    // Without history the employee goes as before: his row and his transfer slots; his
    // resignations stay, and the history of another employee is no concern of his.
    void employeeWithoutHistoryIsDeleted()
    {
        test::TempDataDir dir;
        company();
        db::pegawai::insert(employee(u"01150002"_s));
        addRow(u"Gaji"_s, u"01150002"_s);
        db::resign::insert({Nip, QDate(2022, 3, 1), u"-"_s});
        QVERIFY(!db::pegawai::removeRefusal(Nip));
        {
            db::Transaction t;
            db::pegawai::remove(Nip);
            t.commit();
        }
        QVERIFY(!db::pegawai::find(Nip));
        QCOMPARE(countOf(u"Resign"_s, u"NIP = ?"_s, {Nip}), 1);
        QVERIFY(db::pegawai::find(u"01150002"_s));
        // The employee has to be there.
        QVERIFY(!db::pegawai::removeRefusal(Nip));
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::pegawai::remove(Nip));
    }

    void organisationInUse_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("id");
        QTest::addColumn<std::function<void()>>("uses");
        QTest::addColumn<QString>("refusal");
        // Employees of their own, with that column naming the row.
        const auto staff = [](const QString& column, const QString& id, int count) {
            for (int i = 0; i < count; ++i) {
                const QString nip = u"0215%1"_s.arg(i, 4, 10, QChar(u'0'));
                db::pegawai::insert(employee(nip));
                db::exec(u"UPDATE Pegawai SET %1 = ? WHERE NIP = ?"_s.arg(column), {id, nip});
            }
        };
        QTest::newRow("office of six employees")
            << u"Kantor"_s << u"KTR002"_s << std::function<void()>([staff] { staff(u"IDKantor"_s, u"KTR002"_s, 6); })
            << u"Data Kantor CABANG MEDAN tidak dapat di hapus.., masih dipakai oleh 6 data pegawai."_s;
        QTest::newRow("office of salaries and allowances") << u"Kantor"_s << u"KTR002"_s << std::function<void()>([] {
            db::exec(u"UPDATE Gaji SET Kantor = 'cabang medan'"_s);
            db::exec(u"UPDATE THR SET Kantor = 'CABANG MEDAN'"_s);
        })
                                                           << u"Data Kantor CABANG MEDAN tidak dapat di hapus.., masih "
                                                              "dipakai oleh 2 data gaji dan 1 data THR."_s;
        // Salaries keep the office's name, which the other office still carries.
        QTest::newRow("office whose name another office carries")
            << u"Kantor"_s << u"KTR002"_s << std::function<void()>([] {
                   db::kantor::insert({u"KTR003"_s, u"CABANG MEDAN"_s, {}});
                   db::exec(u"UPDATE Gaji SET Kantor = 'CABANG MEDAN'"_s);
               })
            << QString();
        QTest::newRow("office of nobody") << u"Kantor"_s << u"KTR002"_s << std::function<void()>([] {}) << QString();
        QTest::newRow("office of the employee") << u"Kantor"_s << u"ktr001"_s << std::function<void()>([] {})
                                                << u"Data Kantor PUSAT tidak dapat di hapus.., masih dipakai oleh 1 "
                                                   "data pegawai, 2 data gaji dan 1 data THR."_s;
        QTest::newRow("department of an employee and a position")
            << u"Bagian"_s << u"BAG001"_s << std::function<void()>([] {})
            << u"Data Bagian KEUANGAN tidak dapat di hapus.., masih dipakai oleh 1 data pegawai dan 1 data jabatan."_s;
        QTest::newRow("department named by two positions") << u"Bagian"_s << u"BAG002"_s << std::function<void()>([] {
            db::bagian::insert({u"BAG002"_s, u"GUDANG"_s});
            db::jabatan::insert({u"JAB002"_s, u"STAF"_s, u"GUDANG"_s, 0, 0});
            db::jabatan::insert({u"JAB003"_s, u"KEPALA"_s, u"gudang"_s, 0, 0});
        }) << u"Data Bagian GUDANG tidak dapat di hapus.., masih dipakai oleh 2 data jabatan."_s;
        QTest::newRow("department whose name another carries")
            << u"Bagian"_s << u"BAG002"_s << std::function<void()>([] {
                   db::bagian::insert({u"BAG002"_s, u"GUDANG"_s});
                   db::bagian::insert({u"BAG003"_s, u"GUDANG"_s});
                   db::jabatan::insert({u"JAB002"_s, u"STAF"_s, u"GUDANG"_s, 0, 0});
               })
            << QString();
        QTest::newRow("grade of an employee")
            << u"Golongan"_s << u"2A"_s << std::function<void()>([] {})
            << u"Data golongan 2A tidak dapat di hapus.., masih dipakai oleh 1 data pegawai."_s;
        QTest::newRow("grade of nobody") << u"Golongan"_s << u"3B"_s << std::function<void()>([] {
            db::golongan::insert({u"3B"_s, 1});
        }) << QString();
        QTest::newRow("position of three employees")
            << u"Jabatan"_s << u"JAB001"_s << std::function<void()>([staff] { staff(u"IDJabatan"_s, u"JAB001"_s, 2); })
            << u"Data Jabatan KASIR tidak dapat di hapus.., masih dipakai oleh 3 data pegawai."_s;
        QTest::newRow("position of nobody") << u"Jabatan"_s << u"JAB009"_s << std::function<void()>([] {
            db::jabatan::insert({u"JAB009"_s, u"SOPIR"_s, u"KEUANGAN"_s, 0, 0});
        }) << QString();
    }
    void organisationInUse()
    {
        QFETCH(QString, table);
        QFETCH(QString, id);
        QFETCH(std::function<void()>, uses);
        QFETCH(QString, refusal);
        test::TempDataDir dir;
        company();
        // Two salaries and an allowance of the employee, under the name of his office.
        for (const QString& month : {u"Januari"_s, u"Februari"_s})
            db::exec(u"INSERT INTO Gaji (NIP, Periode, Tahun, Kantor) VALUES (?, ?, '2022', 'PUSAT')"_s, {Nip, month});
        db::exec(u"INSERT INTO THR (NIP, Periode, Tahun, Kantor) VALUES (?, 'April', '2022', 'PUSAT')"_s, {Nip});
        uses();
        const int rows = countOf(table, u"1 = 1"_s, {});

        const auto check = [&table](const QString& key) -> std::optional<QString> {
            if (table == u"Kantor"_s)
                return db::kantor::removeRefusal(key);
            if (table == u"Bagian"_s)
                return db::bagian::removeRefusal(key);
            if (table == u"Golongan"_s)
                return db::golongan::removeRefusal(key);
            return db::jabatan::removeRefusal(key);
        };
        const auto remove = [&table](const QString& key) {
            if (table == u"Kantor"_s)
                db::kantor::remove(key);
            else if (table == u"Bagian"_s)
                db::bagian::remove(key);
            else if (table == u"Golongan"_s)
                db::golongan::remove(key);
            else
                db::jabatan::remove(key);
        };
        QCOMPARE(check(id).value_or(QString()), refusal);
        if (refusal.isEmpty()) {
            remove(id);
            QCOMPARE(countOf(table, u"1 = 1"_s, {}), rows - 1);
            return;
        }
        try {
            remove(id);
            QFAIL("the row was deleted");
        } catch (const db::Refused& e) {
            QCOMPARE(e.text(), refusal);
        }
        QCOMPARE(countOf(table, u"1 = 1"_s, {}), rows);
    }

    // The screen asked with nothing in the way; meanwhile another copy of the program saved a
    // salary, or put an employee into the office. The delete counts again under its write lock
    // and refuses; nothing is deleted.
    void secondCopyWritesBetweenQuestionAndDelete_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("employee, a salary saved meanwhile") << u"employee"_s;
        QTest::newRow("office, an employee moved into it meanwhile") << u"office"_s;
    }
    void secondCopyWritesBetweenQuestionAndDelete()
    {
        QFETCH(QString, what);
        test::TempDataDir dir;
        company();
        const bool office = what == u"office"_s;
        QVERIFY(!(office ? db::kantor::removeRefusal(u"KTR002"_s) : db::pegawai::removeRefusal(Nip)));

        {
            test::SecondCopy other(dir.databaseFile());
            if (office)
                other.run(u"UPDATE Pegawai SET IDKantor = 'KTR002' WHERE NIP = ?"_s, {Nip});
            else
                other.run(u"INSERT INTO Gaji (NIP, Periode, Tahun) VALUES (?, 'Juni', '2024')"_s, {Nip});
        }

        db::Transaction t;
        QVERIFY_THROWS_EXCEPTION(db::Refused, office ? db::kantor::remove(u"KTR002"_s) : db::pegawai::remove(Nip));
        t.commit();
        QVERIFY(db::kantor::find(u"KTR002"_s));
        QVERIFY(db::pegawai::find(Nip));
        QCOMPARE(countOf(u"Gaji"_s, u"NIP = ?"_s, {Nip}), office ? 0 : 1);
    }

private:
    // Every row of the tables a delete could touch, to compare before and after.
    static QList<QVariantList> allRows()
    {
        QList<QVariantList> rows;
        for (const QString& table : {u"Pegawai"_s, u"Gaji"_s, u"THR"_s, u"Pinjaman"_s, u"Kendaraan"_s, u"Kasbon"_s,
                 u"Mutasi_Peg"_s, u"Riwayat_Mutasi"_s, u"Resign"_s}) {
            QSqlQuery query = db::exec(u"SELECT * FROM %1 ORDER BY 1"_s.arg(db::quoted(table)));
            while (query.next()) {
                QVariantList row{table};
                for (int i = 0; i < query.record().count(); ++i)
                    row << query.value(i).toString();
                rows << row;
            }
        }
        return rows;
    }
};

PG_TEST(TestDeleteGuards)
#include "tst_deleteguards.moc"
