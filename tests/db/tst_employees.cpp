#include "TempDataDir.h"
#include "TestRegistry.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Employees.h"
#include "db/Organisation.h"
#include "db/Schema.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QTest>

using namespace pg;
using namespace Qt::StringLiterals;

namespace {

int countOf(const QString& table, const QString& nip)
{
    QSqlQuery query = db::exec(u"SELECT COUNT(*) FROM \"%1\" WHERE NIP = ?"_s.arg(table), {nip});
    return query.next() ? query.value(0).toInt() : -1;
}

db::Pegawai employee(const QString& nip)
{
    db::Pegawai row;
    row.nip = nip;
    row.namaPegawai = u"ANI"_s;
    row.tglLahir = QDate(1990, 5, 1);
    row.tempatLahir = u"SOLO"_s;
    row.jk = u"Wanita"_s;
    row.statusPegawai = u"Tetap"_s;
    row.tglKerja = QDate(2015, 3, 2);
    row.gajiPokok = 3000000;
    row.idGolongan = u"2A"_s;
    row.idJabatan = u"JAB001"_s;
    row.idBagian = u"BAG001"_s;
    row.idKantor = u"KTR001"_s;
    return row;
}

// Seven offices and an employee in the first.
void company()
{
    for (int i = 1; i <= 7; ++i)
        db::kantor::insert({u"KTR00%1"_s.arg(i), u"CABANG %1"_s.arg(i), {}});
    db::pegawai::insert(employee(u"01150001"_s));
}

db::Mutasi slotRow(const QStringList& offices)
{
    db::Mutasi row;
    row.nip = u"01150001"_s;
    for (int slot = 1; slot <= db::Mutasi::Slots; ++slot) {
        const QString office = offices.value(slot - 1);
        row.setSlot(slot, office.isEmpty() ? QDate() : QDate(2020, 1, slot), office);
    }
    return row;
}

} // namespace

// The employee tables' own rules: the number proposal, the five transfer slots with the full
// record beside them, resignations, and what a delete leaves.
class TestEmployeeTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void proposeNip_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("inUse");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("empty table") << QDate(2023, 7, 14) << QStringList() << u"07230001"_s;
        QTest::newRow("next month after 07230041")
            << QDate(2023, 8, 2) << QStringList{u"07230041"_s, u"07230007"_s} << u"08230042"_s;
        QTest::newRow("next year") << QDate(2024, 1, 3) << QStringList{u"12230099"_s} << u"01240100"_s;
        QTest::newRow("the highest by number, not by text")
            << QDate(2023, 8, 2) << QStringList{u"07230041"_s, u"X0000100"_s, u"01230009"_s} << u"08230101"_s;
        QTest::newRow("letters at the end do not count")
            << QDate(2023, 8, 2) << QStringList{u"07230041"_s, u"0723ABCD"_s, u"0723999A"_s} << u"08230042"_s;
        QTest::newRow("a number shorter than four does not count")
            << QDate(2023, 8, 2) << QStringList{u"07230041"_s, u"12"_s} << u"08230042"_s;
        QTest::newRow("only letters") << QDate(2023, 8, 2) << QStringList{u"ANDI"_s} << u"08230001"_s;
        QTest::newRow("after 9999 from 0001") << QDate(2023, 8, 2) << QStringList{u"07239999"_s} << u"08230001"_s;
        QTest::newRow("after 9999 past the numbers in use")
            << QDate(2023, 8, 2) << QStringList{u"07239999"_s, u"08230001"_s, u"08230002"_s, u"08230004"_s}
            << u"08230003"_s;
    }
    void proposeNip()
    {
        QFETCH(QDate, today);
        QFETCH(QStringList, inUse);
        QFETCH(QString, proposed);
        QCOMPARE(db::pegawai::proposeNip(today, inUse), std::optional<QString>(proposed));
    }

    void noProposalWhenTheMonthIsFull()
    {
        QStringList inUse;
        for (int n = 1; n <= 9999; ++n)
            inUse << u"0823"_s + QString::number(n).rightJustified(4, u'0');
        QCOMPARE(db::pegawai::proposeNip(QDate(2023, 8, 9), inUse), std::nullopt);
        inUse.removeAt(4711);
        QCOMPARE(db::pegawai::proposeNip(QDate(2023, 8, 9), inUse), std::optional<QString>(u"08234712"_s));
    }

    void nextNipReadsTheTable()
    {
        test::TempDataDir dir;
        QCOMPARE(db::pegawai::nextNip(QDate(2023, 7, 1)), std::optional<QString>(u"07230001"_s));
        db::pegawai::insert(employee(u"07230041"_s));
        db::pegawai::insert(employee(u"0723ABCD"_s));
        QCOMPARE(db::pegawai::nextNip(QDate(2023, 8, 1)), std::optional<QString>(u"08230042"_s));
    }

    void insertRefusesAnEmptyOrLongNumber_data()
    {
        QTest::addColumn<QString>("nip");
        QTest::newRow("empty") << QString();
        QTest::newRow("nine characters") << u"072300411"_s;
    }
    void insertRefusesAnEmptyOrLongNumber()
    {
        QFETCH(QString, nip);
        test::TempDataDir dir;
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::pegawai::insert(employee(nip)));
        QCOMPARE(countOf(u"Pegawai"_s, nip), 0);
    }

    void updateDataLeavesTheAllowances()
    {
        test::TempDataDir dir;
        db::Pegawai row = employee(u"01150001"_s);
        row.tunjangan = 250000;
        row.transport = 100000;
        db::pegawai::insert(row);
        row.namaPegawai = u"ANI O'NEIL"_s;
        row.tunjangan = 0;
        row.transport = 0;
        row.gajiPokok = 3500000;
        db::pegawai::updateData(row);
        const auto read = db::pegawai::find(row.nip);
        QVERIFY(read);
        QCOMPARE(read->namaPegawai, u"ANI O'NEIL"_s);
        QCOMPARE(read->gajiPokok, 3500000);
        QCOMPARE(read->tunjangan, 250000);
        QCOMPARE(read->transport, 100000);
        // An employee who is gone is no edit that changes nothing.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::pegawai::updateData(employee(u"09999999"_s)));
    }

    void nextSlot_data()
    {
        QTest::addColumn<QStringList>("offices");
        QTest::addColumn<int>("slot");
        QTest::newRow("slot 1 in use") << QStringList{u"A"_s} << 2;
        QTest::newRow("slots 1 and 2") << QStringList{u"A"_s, u"B"_s} << 3;
        QTest::newRow("slots 1 to 3") << QStringList{u"A"_s, u"B"_s, u"C"_s} << 4;
        QTest::newRow("slots 1 to 4") << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s} << 5;
        QTest::newRow("all five: again from 1") << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s} << 1;
        QTest::newRow("slot 1 empty, 2 to 5 in use: full")
            << QStringList{QString(), u"B"_s, u"C"_s, u"D"_s, u"E"_s} << 1;
        QTest::newRow("none in use") << QStringList() << 1;
        QTest::newRow("slot 1 empty, slot 2 in use, slot 3 free: full all the same")
            << QStringList{QString(), u"B"_s} << 1;
        QTest::newRow("a gap: the first test that holds") << QStringList{u"A"_s, u"B"_s, QString(), u"D"_s} << 3;
    }
    void nextSlot()
    {
        QFETCH(QStringList, offices);
        QFETCH(int, slot);
        QCOMPARE(db::mutasi::nextSlot(slotRow(offices)), slot);
    }

    // Six transfers: Mutasi_Peg holds only the sixth, in slot 1, for the transfer report;
    // Riwayat_Mutasi holds all six with what changed.
    void sixTransfersAreAllRecorded()
    {
        test::TempDataDir dir;
        company();
        for (int i = 1; i <= 6; ++i) {
            db::Pegawai row = employee(u"01150001"_s);
            row.idKantor = u"KTR00%1"_s.arg(i + 1);
            row.gajiPokok = 3000000 + i * 100000;
            row.idGolongan = u"G%1"_s.arg(i);
            db::Transaction t;
            db::pegawai::transfer(row, QDate(2020, i, 10), u"CABANG %1"_s.arg(i + 1));
            t.commit();
        }
        const auto held = db::mutasi::find(u"01150001"_s);
        QVERIFY(held);
        QCOMPARE(held->tanggal(1), QDate(2020, 6, 10));
        QCOMPARE(held->cabang(1), u"CABANG 7"_s);
        for (int slot = 2; slot <= 5; ++slot) {
            QCOMPARE(held->cabang(slot), QString());
            QCOMPARE(held->tanggal(slot), QDate());
        }

        const QList<db::RiwayatMutasi> history = db::riwayatMutasi::of(u"01150001"_s);
        QCOMPARE(history.size(), 6);
        for (int i = 1; i <= 6; ++i) {
            const db::RiwayatMutasi& h = history.at(i - 1);
            QCOMPARE(h.urutan, i);
            QCOMPARE(h.tglMutasi, QDate(2020, i, 10));
            QCOMPARE(h.idKantorLama, u"KTR00%1"_s.arg(i));
            QCOMPARE(h.namaKantorLama, u"CABANG %1"_s.arg(i));
            QCOMPARE(h.idKantorBaru, u"KTR00%1"_s.arg(i + 1));
            QCOMPARE(h.namaKantorBaru, u"CABANG %1"_s.arg(i + 1));
            QCOMPARE(h.idGolonganLama, i == 1 ? u"2A"_s : u"G%1"_s.arg(i - 1));
            QCOMPARE(h.idGolonganBaru, u"G%1"_s.arg(i));
            QCOMPARE(h.gajiPokokLama, i == 1 ? 3000000 : 3000000 + (i - 1) * 100000);
            QCOMPARE(h.gajiPokokBaru, 3000000 + i * 100000);
        }
        const auto now = db::pegawai::find(u"01150001"_s);
        QCOMPARE(now->idKantor, u"KTR007"_s);
        QCOMPARE(now->gajiPokok, 3600000);
    }

    // The record writes only the slot it fills, so a date the row holds in another form stays.
    void aSlotUpdateTouchesOnlyItsColumns()
    {
        test::TempDataDir dir;
        company();
        db::insertInto(u"Mutasi_Peg"_s,
            {u"01150001"_s, u"2/1/2019"_s, u"CABANG 2"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s});
        db::mutasi::record(u"01150001"_s, QDate(2021, 4, 5), u"CABANG 3"_s);
        QSqlQuery query
            = db::exec(u"SELECT Tgl_Mut_1, Tgl_Mut_2, Cab_Mut_2 FROM Mutasi_Peg WHERE NIP = ?"_s, {u"01150001"_s});
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), u"2/1/2019"_s);
        QCOMPARE(query.value(1).toString(), u"05-04-2021"_s);
        QCOMPARE(query.value(2).toString(), u"CABANG 3"_s);
    }

    // Everything or nothing: a transfer of an employee who is gone leaves no slot and no record.
    void aFailedTransferLeavesNoTrace()
    {
        test::TempDataDir dir;
        company();
        {
            db::Transaction t;
            QVERIFY_THROWS_EXCEPTION(
                db::DbError, db::pegawai::transfer(employee(u"09990001"_s), QDate(2021, 1, 1), u"CABANG 2"_s));
        }
        QCOMPARE(countOf(u"Mutasi_Peg"_s, u"09990001"_s), 0);
        QCOMPARE(countOf(u"Riwayat_Mutasi"_s, u"09990001"_s), 0);
    }

    void resignationsAddRowsAndSetOnlyTheStatus()
    {
        test::TempDataDir dir;
        company();
        db::pegawai::resign(u"01150001"_s, u"Keluar"_s, QDate(2022, 3, 1), u"PINDAH KOTA"_s);
        db::pegawai::resign(u"01150001"_s, u"Keluar"_s, QDate(2022, 9, 1), QString());
        const QList<db::Resign> rows = db::resign::of(u"01150001"_s);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).alasanKeluar, u"PINDAH KOTA"_s);
        QCOMPARE(rows.at(1).tglKeluar, QDate(2022, 9, 1));
        QCOMPARE(rows.at(1).alasanKeluar, QString());
        const auto row = db::pegawai::find(u"01150001"_s);
        QCOMPARE(row->statusPegawai, u"Keluar"_s);
        QCOMPARE(row->namaPegawai, u"ANI"_s);
        QCOMPARE(row->gajiPokok, 3000000);
    }

    // An employee with a loan and a salary that deducted from it: the delete is refused and every
    // row of his stays, the loan's balance and its instalment row with the salary.
    void deleteKeepsEveryRowOfAnEmployeeWithHistory()
    {
        test::TempDataDir dir;
        company();
        const QString nip = u"01150001"_s;
        db::pegawai::transfer(employee(nip), QDate(2021, 1, 1), u"CABANG 2"_s);
        db::pegawai::resign(nip, u"Keluar"_s, QDate(2022, 3, 1), u"-"_s);
        db::insertInto(u"Pinjaman"_s,
            {u"PJM-0001"_s, nip, u"2022-01-05"_s, u"Januari"_s, u"2022"_s, 1200000, 12, 100000.0, 1100000, u"-"_s});
        db::insertInto(u"Kasbon"_s, {nip, u"2022-01-05"_s, u"Januari"_s, u"2022"_s, 500000});
        db::insertInto(
            u"Pot_Pinjaman"_s, {u"PJM-0001"_s, nip, u"25-01-2022"_s, u"Januari"_s, u"2022"_s, 100000.0, 1100000});
        db::exec(u"INSERT INTO Gaji (NIP, TglGaji, Periode, Tahun, Pinjaman) VALUES (?, ?, ?, ?, ?)"_s,
            {nip, u"25-01-2022"_s, u"Januari"_s, u"2022"_s, 100000});
        db::exec(u"INSERT INTO THR (NIP, Periode, Tahun) VALUES (?, ?, ?)"_s, {nip, u"April"_s, u"2022"_s});

        {
            db::Transaction t;
            QVERIFY_THROWS_EXCEPTION(db::Refused, db::pegawai::remove(nip));
            t.commit();
        }
        for (const QString& kept : {u"Pegawai"_s, u"Mutasi_Peg"_s, u"Gaji"_s, u"THR"_s, u"Resign"_s, u"Pinjaman"_s,
                 u"Kasbon"_s, u"Pot_Pinjaman"_s, u"Riwayat_Mutasi"_s})
            QVERIFY2(countOf(kept, nip) == 1, qPrintable(kept));
    }

    // A file of the previous version gets the history table, holding the transfers the slots
    // still know, oldest first.
    void upgradeCopiesTheSlotsIntoTheHistory()
    {
        test::TempDataDir dir;
        db::exec(u"DROP TABLE Riwayat_Mutasi"_s);
        db::exec(u"DROP TABLE Audit"_s);
        db::exec(u"PRAGMA user_version = 2"_s);
        db::insertInto(u"Mutasi_Peg"_s,
            {u"01150001"_s, u"02-01-2019"_s, u"CABANG 2"_s, u"03-04-2020"_s, u"CABANG 3"_s, u""_s, u""_s, u""_s, u""_s,
                u""_s, u""_s});
        db::insertInto(u"Mutasi_Peg"_s,
            {u"02150002"_s, u"05-05-2021"_s, u"CABANG 4"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s});
        db::BukaKoneksi();
        QCOMPARE(db::schema::userVersion(db::connection()), db::SchemaVersion);

        const QList<db::RiwayatMutasi> first = db::riwayatMutasi::of(u"01150001"_s);
        QCOMPARE(first.size(), 2);
        QCOMPARE(first.at(0).urutan, 1);
        QCOMPARE(first.at(0).tglMutasi, QDate(2019, 1, 2));
        QCOMPARE(first.at(0).namaKantorBaru, u"CABANG 2"_s);
        QCOMPARE(first.at(1).urutan, 2);
        QCOMPARE(first.at(1).tglMutasi, QDate(2020, 4, 3));
        QCOMPARE(first.at(1).namaKantorBaru, u"CABANG 3"_s);
        QCOMPARE(db::riwayatMutasi::of(u"02150002"_s).size(), 1);
        // What the slots never knew is left unknown, not 0.
        QSqlQuery unknown = db::exec(u"SELECT COUNT(*) FROM Riwayat_Mutasi WHERE GajiPokokBaru IS NULL"_s);
        QVERIFY(unknown.next());
        QCOMPARE(unknown.value(0).toInt(), 3);

        // The next transfer continues the numbering.
        db::kantor::insert({u"KTR001"_s, u"CABANG 1"_s, {}});
        db::pegawai::insert(employee(u"01150001"_s));
        db::pegawai::transfer(employee(u"01150001"_s), QDate(2022, 2, 2), u"CABANG 1"_s);
        QCOMPARE(db::riwayatMutasi::of(u"01150001"_s).constLast().urutan, 3);
    }

    void listColumnsInNipOrder()
    {
        test::TempDataDir dir;
        company();
        db::pegawai::insert(employee(u"00990001"_s));
        const db::TextRows rows = db::qpegawai::listColumns({u"NIP"_s, u"NamaKantor"_s, u"TglKerja"_s});
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.columnCount(), 3);
        QCOMPARE(rows.text(0, 0), u"00990001"_s);
        QCOMPARE(rows.text(1, 0), u"01150001"_s);
        QCOMPARE(rows.text(1, 1), u"CABANG 1"_s);
        QCOMPARE(rows.text(1, 2), u"2015-03-02"_s);
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::qpegawai::listColumns({u"NIP; DROP TABLE Pegawai"_s}));
    }
};

PG_TEST(TestEmployeeTables)
#include "tst_employees.moc"
