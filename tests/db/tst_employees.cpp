/*
 * Tests the rules of the employee tables by calling the db::pegawai, db::mutasi,
 * db::riwayatMutasi, db::resign, db::pegawaiPajak and db::qpegawai functions, mostly against a
 * fresh data directory from test::TempDataDir. The helpers in the anonymous namespace build a full
 * employee row, seed seven offices with one employee, count a table's rows for a NIP, and lay out
 * transfer slots for the pure nextSlot check. Pure rules such as the NIP proposal and the next
 * slot are driven by data tables with no database. The other tests write through the real
 * functions, then read the tables back with SQL to see what was stored, refused or left as it was.
 */
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Employees.h"
#include "db/Organisation.h"
#include "db/Schema.h"
#include "db/Sql.h"
#include "db/Table.h"
#include "db/Transaction.h"

#include <QTest>

using namespace pg;
using namespace Qt::StringLiterals;

namespace {

// Counts the rows of any table whose NIP column equals nip, and gives -1 when the query returns no
// row, so a failed read cannot pass for a count of zero. The table name cannot be bound as a
// parameter, so it goes through db::quoted, while the NIP itself is bound.
int countOf(const QString& table, const QString& nip)
{
    QSqlQuery query = db::exec(u"SELECT COUNT(*) FROM %1 WHERE NIP = ?"_s.arg(db::quoted(table)), {nip});
    return query.next() ? query.value(0).toInt() : -1;
}

// Builds a complete employee row that the tests treat as valid, placed in office KTR001, so
// callers change only the NIP or the one field under test. The base salary of 3000000 and grade 2A
// are the "old" values that the first transfer's history entry is checked against.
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
    // Creates offices KTR001 to KTR007, named CABANG 1 to CABANG 7. There are seven so that six
    // transfers, each one office further, always land on an office that exists.
    for (int i = 1; i <= 7; ++i)
        db::kantor::insert({u"KTR00%1"_s.arg(i), u"CABANG %1"_s.arg(i), {}});
    // Employee 01150001 in KTR001 is the NIP most tests work on.
    db::pegawai::insert(employee(u"01150001"_s));
}

// Fills a Mutasi row's slots from a list: slot n gets offices[n-1] with the date 2020-01-n.
// QStringList::value returns an empty string past the end, so an empty entry or a short list
// leaves those slots with a null date and no office.
db::Mutasi slotRow(const QStringList& offices)
{
    db::Mutasi row;
    row.nip = u"01150001"_s;
    // Runs to db::Mutasi::Slots, so entries beyond that count are ignored.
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
    // The rows show the number's form: two digits of the month, two of the year, then a four-digit
    // serial one above the highest serial in use, whatever month or year that highest number
    // carries. For example, 2023-08-02 with 07230041 in use gives 08, 23 and 0041 + 1, so
    // 08230042.
    void proposeNip_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("inUse");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("empty table") << QDate(2023, 7, 14) << QStringList() << u"07230001"_s;
        QTest::newRow("next month after 07230041")
            << QDate(2023, 8, 2) << QStringList{u"07230041"_s, u"07230007"_s} << u"08230042"_s;
        QTest::newRow("next year") << QDate(2024, 1, 3) << QStringList{u"12230099"_s} << u"01240100"_s;
        // X0000100 is eight characters whose last four are digits, so its serial 0100 counts and
        // beats 0041 and 0009. A comparison as text would not pick it.
        QTest::newRow("the highest by number, not by text")
            << QDate(2023, 8, 2) << QStringList{u"07230041"_s, u"X0000100"_s, u"01230009"_s} << u"08230101"_s;
        // Both 0723ABCD and 0723999A lack four trailing digits, so only 0041 counts.
        QTest::newRow("letters at the end do not count")
            << QDate(2023, 8, 2) << QStringList{u"07230041"_s, u"0723ABCD"_s, u"0723999A"_s} << u"08230042"_s;
        QTest::newRow("a number shorter than four does not count")
            << QDate(2023, 8, 2) << QStringList{u"07230041"_s, u"12"_s} << u"08230042"_s;
        QTest::newRow("only letters") << QDate(2023, 8, 2) << QStringList{u"ANDI"_s} << u"08230001"_s;
        // Once the highest serial is 9999, the search starts again at 0001. The next row shows it
        // then passes over serials already taken: 0001 and 0002 are in use, 0003 is free, and 0004
        // being in use does not matter.
        QTest::newRow("after 9999 from 0001") << QDate(2023, 8, 2) << QStringList{u"07239999"_s} << u"08230001"_s;
        QTest::newRow("after 9999 past the numbers in use")
            << QDate(2023, 8, 2) << QStringList{u"07239999"_s, u"08230001"_s, u"08230002"_s, u"08230004"_s}
            << u"08230003"_s;
    }
    // proposeNip is given the date and the numbers in use and returns an optional. Comparing
    // against an optional makes an empty result fail the row.
    void proposeNip()
    {
        QFETCH(QDate, today);
        QFETCH(QStringList, inUse);
        QFETCH(QString, proposed);
        QCOMPARE(db::pegawai::proposeNip(today, inUse), std::optional<QString>(proposed));
    }

    // Every serial from 0001 to 9999 of August 2023 is taken, so no proposal exists. Index 4711
    // holds serial 4712, because index 0 holds 0001. Removing it frees exactly that serial, and
    // the search finds it, which shows it covers the whole range.
    void noProposalWhenTheMonthIsFull()
    {
        QStringList inUse;
        for (int n = 1; n <= 9999; ++n)
            inUse << u"0823"_s + QString::number(n).rightJustified(4, u'0');
        QCOMPARE(db::pegawai::proposeNip(QDate(2023, 8, 9), inUse), std::nullopt);
        inUse.removeAt(4711);
        QCOMPARE(db::pegawai::proposeNip(QDate(2023, 8, 9), inUse), std::optional<QString>(u"08234712"_s));
    }

    // nextNip takes the numbers in use from the Pegawai table itself. An empty table gives serial
    // 0001. After 07230041 and 0723ABCD are stored, August gives 08230042, so the rule about
    // letters at the end also holds for stored rows.
    void nextNipReadsTheTable()
    {
        test::TempDataDir dir;
        QCOMPARE(db::pegawai::nextNip(QDate(2023, 7, 1)), std::optional<QString>(u"07230001"_s));
        db::pegawai::insert(employee(u"07230041"_s));
        db::pegawai::insert(employee(u"0723ABCD"_s));
        QCOMPARE(db::pegawai::nextNip(QDate(2023, 8, 1)), std::optional<QString>(u"08230042"_s));
    }

    // Both rows expect insert to throw DbError: an empty NIP, and one of nine characters.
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
        // The count after the throw shows that nothing was written, not even partly.
        QCOMPARE(countOf(u"Pegawai"_s, nip), 0);
    }

    // An account number is digits only on every path that writes it (a new employee, an edit, a
    // sheet of accounts), refused with the reason and nothing written; a change of the account is
    // recorded in the audit trail as the pay is.
    void accountNumbers_data()
    {
        // An empty refusal means the account must be accepted. Otherwise the refusal is a part of
        // the message that the exception text must contain. The last row uses a NIP that company()
        // never inserts.
        QTest::addColumn<QString>("nip");
        QTest::addColumn<QString>("rekening");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("digits, leading zeros kept") << u"01150001"_s << u"0012345678"_s << QString();
        QTest::newRow("none") << u"01150001"_s << QString() << QString();
        QTest::newRow("letters") << u"01150001"_s << u"12345678AB"_s << u"hanya boleh berisi angka"_s;
        QTest::newRow("dash") << u"01150001"_s << u"123-456-789"_s << u"hanya boleh berisi angka"_s;
        QTest::newRow("blank inside") << u"01150001"_s << u"123 456"_s << u"hanya boleh berisi angka"_s;
        QTest::newRow("too long") << u"01150001"_s << QString(21, u'1') << u"lebih dari 20 angka"_s;
        QTest::newRow("no employee") << u"09990001"_s << u"1234567890"_s << u"NIP 09990001 tidak terdaftar"_s;
    }
    // company() provides employee 01150001, whose account starts empty.
    void accountNumbers()
    {
        QFETCH(QString, nip);
        QFETCH(QString, rekening);
        QFETCH(QString, refusal);
        test::TempDataDir dir;
        company();
        // Counts the audit entries for the Pegawai table, so each path can be checked for exactly
        // one new entry or none.
        const auto entries = [] {
            QSqlQuery query = db::exec(u"SELECT COUNT(*) FROM Audit WHERE Tabel = 'Pegawai'"_s);
            return query.next() ? query.value(0).toInt() : -1;
        };
        const int before = entries();
        const db::pegawai::Rekening account{nip, u"BANK CONTOH"_s, rekening, u"ANI"_s};
        if (refusal.isEmpty()) {
            // saveRekening takes a list, the path a sheet of accounts uses; here it gets one
            // entry.
            db::pegawai::saveRekening({account});
            // The number comes back exactly as given, leading zeros included, and an empty number
            // stays empty.
            QCOMPARE(db::pegawai::find(nip)->noRekening, rekening);
            QCOMPARE(entries(), before + 1);
            // Id DESC puts the newest entry first. Its action is Import, and its after-image is
            // JSON text that names the bank.
            QSqlQuery entry = db::exec(u"SELECT Aksi, Sesudah FROM Audit WHERE Tabel = 'Pegawai' ORDER BY Id DESC"_s);
            QVERIFY(entry.next());
            QCOMPARE(entry.value(0).toString(), u"Import"_s);
            QVERIFY2(entry.value(1).toString().contains(u"\"Bank\":\"BANK CONTOH\""_s),
                qPrintable(entry.value(1).toString()));
            return;
        }
        // Refused is caught by type, and only a part of its text is checked. QFAIL is reached only
        // if saveRekening returned normally.
        try {
            db::pegawai::saveRekening({account});
            QFAIL("the account was not refused");
        } catch (const db::Refused& e) {
            QVERIFY2(e.text().contains(refusal), qPrintable(e.text()));
        }
        // A refusal writes no audit entry. When the employee exists, the account stays empty. For
        // the missing NIP, find gives nothing and the check is skipped.
        QCOMPARE(entries(), before);
        if (const std::optional<db::Pegawai> kept = db::pegawai::find(nip))
            QCOMPARE(kept->noRekening, QString());
        // The employee's own save refuses it too.
        db::Pegawai row = employee(u"01150002"_s);
        row.noRekening = rekening;
        // The NIP refusal only arises for an employee who does not exist, so that row skips this
        // part. For every other refusal, both inserting a new employee with the bad number and
        // editing employee 01150001 must throw Refused and leave the stored account empty.
        if (!refusal.startsWith(u"NIP"_s)) {
            QVERIFY_THROWS_EXCEPTION(db::Refused, db::pegawai::insert(row));
            QCOMPARE(countOf(u"Pegawai"_s, row.nip), 0);
            // Dereferenced without a check, because company() always inserted 01150001.
            db::Pegawai edited = *db::pegawai::find(u"01150001"_s);
            edited.noRekening = rekening;
            QVERIFY_THROWS_EXCEPTION(db::Refused, db::pegawai::updateData(edited));
            QCOMPARE(db::pegawai::find(u"01150001"_s)->noRekening, QString());
        }
    }

    // updateData stores the new name and base salary but keeps tunjangan and transport as they
    // were inserted, even though the row passed in carries zeros for both. The name with an
    // apostrophe must come back unchanged.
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

    // The rows show the rule: take the first free slot after an unbroken run of used slots that
    // starts at slot 1. When slot 1 is empty, nothing is in use, or all five are used, the answer
    // is 1. With slots 1 and 2 used and 3 empty, the answer is 3 even though slot 4 is in use.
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
    // A pure check on a row built by slotRow; no database is opened.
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
        // Transfer i moves the employee from KTR00i to KTR00(i+1), raises the salary by 100000 and
        // sets grade Gi, each in its own committed transaction. Transfer 3, for example, goes from
        // KTR003 to KTR004, from 3200000 to 3300000, and from G2 to G3, dated 2020-03-10.
        test::TempDataDir dir;
        company();
        for (int i = 1; i <= 6; ++i) {
            db::Pegawai row = employee(u"01150001"_s);
            row.idKantor = u"KTR00%1"_s.arg(i + 1);
            row.gajiPokok = 3000000 + i * 100000;
            row.idGolongan = u"G%1"_s.arg(i);
            db::Transaction t;
            // The old office, grade and salary in each history entry come from the stored
            // employee, so they are the values of the transfer before. The third argument is the
            // new office's name as recorded.
            db::pegawai::transfer(row, QDate(2020, i, 10), u"CABANG %1"_s.arg(i + 1));
            t.commit();
        }
        const auto held = db::mutasi::find(u"01150001"_s);
        QVERIFY(held);
        // Five transfers fill the five slots, so the sixth starts again at slot 1 and the slots
        // after it end up empty.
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
            // The history is returned in transfer order and numbered from 1.
            QCOMPARE(h.urutan, i);
            QCOMPARE(h.tglMutasi, QDate(2020, i, 10));
            QCOMPARE(h.idKantorLama, u"KTR00%1"_s.arg(i));
            QCOMPARE(h.namaKantorLama, u"CABANG %1"_s.arg(i));
            QCOMPARE(h.idKantorBaru, u"KTR00%1"_s.arg(i + 1));
            QCOMPARE(h.namaKantorBaru, u"CABANG %1"_s.arg(i + 1));
            // Only the first entry's old values are the ones from employee(); each later entry's
            // old values are the new ones of the entry before.
            QCOMPARE(h.idGolonganLama, i == 1 ? u"2A"_s : u"G%1"_s.arg(i - 1));
            QCOMPARE(h.idGolonganBaru, u"G%1"_s.arg(i));
            QCOMPARE(h.gajiPokokLama, i == 1 ? 3000000 : 3000000 + (i - 1) * 100000);
            QCOMPARE(h.gajiPokokBaru, 3000000 + i * 100000);
        }
        // The employee row itself ends at the last office and at 3000000 + 6 × 100000.
        const auto now = db::pegawai::find(u"01150001"_s);
        QCOMPARE(now->idKantor, u"KTR007"_s);
        QCOMPARE(now->gajiPokok, 3600000);
    }

    // The record writes only the slot it fills, so a date the row holds in another form stays.
    void aSlotUpdateTouchesOnlyItsColumns()
    {
        // The row is inserted raw: the NIP, then a date and an office for each of the five slots.
        // Slot 1 holds a date in the d/M/yyyy form and CABANG 2, and the other slots are empty.
        test::TempDataDir dir;
        company();
        test::insertRow(u"Mutasi_Peg"_s,
            {u"01150001"_s, u"2/1/2019"_s, u"CABANG 2"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s});
        // Slot 1 is in use, so record fills slot 2.
        db::mutasi::record(u"01150001"_s, QDate(2021, 4, 5), u"CABANG 3"_s);
        QSqlQuery query
            = db::exec(u"SELECT Tgl_Mut_1, Tgl_Mut_2, Cab_Mut_2 FROM Mutasi_Peg WHERE NIP = ?"_s, {u"01150001"_s});
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), u"2/1/2019"_s);
        // The new date is written as dd-MM-yyyy, while slot 1's text stays in its old form.
        QCOMPARE(query.value(1).toString(), u"05-04-2021"_s);
        QCOMPARE(query.value(2).toString(), u"CABANG 3"_s);
    }

    // Everything or nothing: a transfer of an employee who is gone leaves no slot and no record.
    void aFailedTransferLeavesNoTrace()
    {
        test::TempDataDir dir;
        company();
        {
            // The transaction is left without commit(). The counts afterwards show that the
            // throwing transfer left no slot row and no history row.
            db::Transaction t;
            QVERIFY_THROWS_EXCEPTION(
                db::DbError, db::pegawai::transfer(employee(u"09990001"_s), QDate(2021, 1, 1), u"CABANG 2"_s));
        }
        QCOMPARE(countOf(u"Mutasi_Peg"_s, u"09990001"_s), 0);
        QCOMPARE(countOf(u"Riwayat_Mutasi"_s, u"09990001"_s), 0);
    }

    // Each call adds its own Resign row in call order, and an empty reason is stored empty. Only
    // the status of the employee row changes; the name and salary checks prove the rest of the row
    // was not rewritten.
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
        // Gives the NIP one row in each dependent table. The transfer writes Mutasi_Peg and
        // Riwayat_Mutasi, resign writes Resign, and a loan, a cash advance, an instalment, a
        // salary and a THR row are inserted directly.
        test::TempDataDir dir;
        company();
        const QString nip = u"01150001"_s;
        db::pegawai::transfer(employee(nip), QDate(2021, 1, 1), u"CABANG 2"_s);
        db::pegawai::resign(nip, u"Keluar"_s, QDate(2022, 3, 1), u"-"_s);
        test::insertRow(u"Pinjaman"_s,
            {u"PJM-0001"_s, nip, u"2022-01-05"_s, u"Januari"_s, u"2022"_s, 1200000, 12, 100000.0, 1100000, u"-"_s});
        test::insertRow(u"Kasbon"_s, {nip, u"2022-01-05"_s, u"Januari"_s, u"2022"_s, 500000});
        test::insertRow(
            u"Pot_Pinjaman"_s, {u"PJM-0001"_s, nip, u"25-01-2022"_s, u"Januari"_s, u"2022"_s, 100000.0, 1100000});
        db::exec(u"INSERT INTO Gaji (NIP, TglGaji, Periode, Tahun, Pinjaman) VALUES (?, ?, ?, ?, ?)"_s,
            {nip, u"25-01-2022"_s, u"Januari"_s, u"2022"_s, 100000});
        db::exec(u"INSERT INTO THR (NIP, Periode, Tahun) VALUES (?, ?, ?)"_s, {nip, u"April"_s, u"2022"_s});

        {
            db::Transaction t;
            // The transaction is committed after the refusal, so anything the refused delete had
            // already done would be kept; the counts below show there was nothing.
            QVERIFY_THROWS_EXCEPTION(db::Refused, db::pegawai::remove(nip));
            t.commit();
        }
        // Each table must still hold exactly one row for the NIP, the Pegawai row included.
        for (const QString& kept : {u"Pegawai"_s, u"Mutasi_Peg"_s, u"Gaji"_s, u"THR"_s, u"Resign"_s, u"Pinjaman"_s,
                 u"Kasbon"_s, u"Pot_Pinjaman"_s, u"Riwayat_Mutasi"_s})
            QVERIFY2(countOf(kept, nip) == 1, qPrintable(kept));
    }

    // What the employee screen may hand in, as it is stored, or the words it is refused with.
    void taxDataIsStoredAsDigits_data()
    {
        // The stored list gives the expected status, NPWP and NIK after saving; an empty list
        // means refused. A refusal's text is compared in full, including its ending.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("npwp");
        QTest::addColumn<QString>("nik");
        QTest::addColumn<QStringList>("stored"); // status, NPWP, NIK; empty: refused
        QTest::addColumn<QString>("refusal");
        // The blanks around the NPWP are trimmed and its dots and dash removed, leaving 15 digits.
        QTest::newRow("NPWP with its dots and dash")
            << u"K/1"_s << u" 01.234.567.8-901.000 "_s << QString()
            << QStringList{u"K/1"_s, u"012345678901000"_s, QString()} << QString();
        QTest::newRow("NPWP of 16 digits, NIK of a woman (day + 40)")
            << u"TK/0"_s << u"0012345678901000"_s << u"3273015505900002"_s
            << QStringList{u"TK/0"_s, u"0012345678901000"_s, u"3273015505900002"_s} << QString();
        // The status is stored in upper case.
        QTest::newRow("status typed in lower case")
            << u"k/3"_s << QString() << QString() << QStringList{u"K/3"_s, QString(), QString()} << QString();
        QTest::newRow("everything empty")
            << QString() << QString() << QString() << QStringList{QString(), QString(), QString()} << QString();
        QTest::newRow("NPWP one digit short") << u"K/0"_s << u"01.234.567.8-901.00"_s << QString() << QStringList()
                                              << u"NPWP harus 15 atau 16 angka (tertulis 14 angka).."_s;
        QTest::newRow("NPWP of zeros for none")
            << u"K/0"_s << u"00.000.000.0-000.000"_s << QString() << QStringList()
            << u"NPWP 00.000.000.0-000.000 bukan nomor pajak; kosongkan NPWP bila pegawai tidak mempunyai NPWP.."_s;
        QTest::newRow("NPWP with a letter")
            << u"K/0"_s << u"01.234.567.8-901.00O"_s << QString() << QStringList()
            << u"NPWP 01.234.567.8-901.00O hanya boleh berisi angka, titik dan tanda hubung.."_s;
        QTest::newRow("NIK of 15 digits")
            << u"K/0"_s << QString() << u"327301550590000"_s << QStringList() << u"NIK harus 16 angka.."_s;
        QTest::newRow("NIK with a day that is none")
            << u"K/0"_s << QString() << u"3273013205900002"_s << QStringList()
            << u"NIK 3273013205900002 tidak sesuai: angka ke-7 sampai ke-12 harus tanggal lahir (ddmmyy).."_s;
        QTest::newRow("NIK with month 13")
            << u"K/0"_s << QString() << u"3273011513900002"_s << QStringList()
            << u"NIK 3273011513900002 tidak sesuai: angka ke-7 sampai ke-12 harus tanggal lahir (ddmmyy).."_s;
        QTest::newRow("status that is none") << u"K/4"_s << QString() << QString() << QStringList()
                                             << u"Status PTKP K/4 tidak dikenal; pilih salah satu dari TK/0, TK/1, "
                                                "TK/2, TK/3, K/0, K/1, K/2, K/3.."_s;
    }
    // A prior row with status TK/1, an NPWP and jht 1 is saved first. A refusal must leave it as
    // it was, and a save must replace it.
    void taxDataIsStoredAsDigits()
    {
        QFETCH(QString, status);
        QFETCH(QString, npwp);
        QFETCH(QString, nik);
        QFETCH(QStringList, stored);
        QFETCH(QString, refusal);
        test::TempDataDir dir;
        company();
        db::DataPajak before;
        before.nip = u"01150001"_s;
        before.statusPtkp = u"TK/1"_s;
        before.npwp = u"998877665544332"_s;
        before.jht = 1;
        db::pegawaiPajak::save(before);

        db::DataPajak row;
        row.nip = u"01150001"_s;
        row.statusPtkp = status;
        row.npwp = npwp;
        row.nik = nik;
        // The BPJS numbers are stored with the surrounding blanks trimmed.
        row.noBpjsKesehatan = u" 0001234567890 "_s;
        row.noBpjsKetenagakerjaan = u"23012345678"_s;
        row.bpjsKesehatan = 1;
        row.jp = 1;
        if (stored.isEmpty()) {
            try {
                db::pegawaiPajak::save(row);
                QFAIL("saved");
            } catch (const db::Refused& refused) {
                QCOMPARE(refused.text(), refusal);
            }
            // The row the employee had stays as it was.
            const db::DataPajak kept = db::pegawaiPajak::of(u"01150001"_s);
            QCOMPARE(kept.statusPtkp, u"TK/1"_s);
            QCOMPARE(kept.npwp, u"998877665544332"_s);
            QCOMPARE(kept.jht, 1);
            return;
        }
        db::pegawaiPajak::save(row);
        const db::DataPajak read = db::pegawaiPajak::of(u"01150001"_s);
        QCOMPARE((QStringList{read.statusPtkp, read.npwp, read.nik}), stored);
        QCOMPARE(read.noBpjsKesehatan, u"0001234567890"_s);
        QCOMPARE(read.noBpjsKetenagakerjaan, u"23012345678"_s);
        // jht comes back 0, not the earlier 1: the new row does not set it, and a save replaces
        // the whole row instead of merging.
        QCOMPARE((QList<int>{read.bpjsKesehatan, read.jht, read.jp}), (QList<int>{1, 0, 1}));
        // Saving twice for the same NIP leaves one row, not two.
        QCOMPARE(countOf(u"Pegawai_Pajak"_s, u"01150001"_s), 1);
    }

    void taxDataOfNoEmployeeIsRefused()
    {
        test::TempDataDir dir;
        db::DataPajak row;
        row.nip = u"09990001"_s;
        row.statusPtkp = u"K/0"_s;
        // Tax data for a NIP missing from Pegawai throws DbError and writes no row.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::pegawaiPajak::save(row));
        QCOMPARE(countOf(u"Pegawai_Pajak"_s, u"09990001"_s), 0);
    }

    // A deleted employee's number given to someone new must not bring back the old tax status.
    void deleteTakesTheTaxDataAlong()
    {
        test::TempDataDir dir;
        company();
        db::DataPajak row;
        row.nip = u"01150001"_s;
        row.statusPtkp = u"K/2"_s;
        row.npwp = u"012345678901000"_s;
        db::pegawaiPajak::save(row);
        {
            db::Transaction t;
            // This employee has no history, so remove succeeds, and the committed delete also
            // takes the Pegawai_Pajak row.
            db::pegawai::remove(u"01150001"_s);
            t.commit();
        }
        QCOMPARE(countOf(u"Pegawai_Pajak"_s, u"01150001"_s), 0);
        db::pegawai::insert(employee(u"01150001"_s));
        // of() returns a row with an empty status for the new employee rather than failing,
        // because it has no stored row.
        QVERIFY(db::pegawaiPajak::of(u"01150001"_s).statusPtkp.isEmpty());
    }

    // Employees still working without a PTKP status, whether they have a row or not; those who
    // left are not asked for.
    void incompleteTaxDataIsListed()
    {
        // 01150001 has no tax row, 01150002 has a status, 01150003 has only an NPWP, and 01150004
        // resigns. Only the first and third are expected, in NIP order.
        test::TempDataDir dir;
        company();
        for (const char* nip : {"01150002", "01150003", "01150004"})
            db::pegawai::insert(employee(QString::fromLatin1(nip)));
        db::DataPajak complete;
        complete.nip = u"01150002"_s;
        complete.statusPtkp = u"TK/0"_s;
        db::pegawaiPajak::save(complete);
        db::DataPajak numbersOnly;
        numbersOnly.nip = u"01150003"_s;
        numbersOnly.npwp = u"012345678901000"_s;
        db::pegawaiPajak::save(numbersOnly);
        db::pegawai::resign(u"01150004"_s, u"KELUAR"_s, QDate(2024, 1, 31), u"PINDAH"_s);

        QStringList listed;
        // Each listed row carries the employee's name and the office name taken from Kantor. Every
        // employee here is in KTR001, so every listed row must show CABANG 1.
        for (const db::PajakBelumLengkap& row : db::pegawaiPajak::belumLengkap()) {
            listed << row.nip;
            QCOMPARE(row.namaPegawai, u"ANI"_s);
            QCOMPARE(row.namaKantor, u"CABANG 1"_s);
        }
        QCOMPARE(listed, (QStringList{u"01150001"_s, u"01150003"_s}));
    }

    // A file of the version before gets the tax table; its employees have no tax data yet and are
    // listed as incomplete.
    void upgradeGivesEmployeesEmptyTaxData()
    {
        // Only meaningful for a database file, whose upgrade is driven by user_version.
        SKIP_ON_SERVER("about the database file itself");
        test::TempDataDir dir;
        company();
        // Drops the tables of later versions and sets user_version to 6, so reopening runs the
        // upgrade from that version.
        for (const QString& table : {u"Pegawai_Pajak"_s, u"Pengaturan"_s, u"Tarif_BPJS"_s})
            db::exec(u"DROP TABLE "_s + table);
        db::exec(u"PRAGMA user_version = 6"_s);
        // Reopening upgrades the file to SchemaVersion.
        db::BukaKoneksi();
        QCOMPARE(db::schema::userVersion(db::connection()), db::SchemaVersion);
        // No tax row was ever written, yet of() returns one carrying the NIP with every other
        // field empty or zero.
        const db::DataPajak row = db::pegawaiPajak::of(u"01150001"_s);
        QCOMPARE(row.nip, u"01150001"_s);
        QVERIFY(row.statusPtkp.isEmpty() && row.npwp.isEmpty() && row.nik.isEmpty());
        QCOMPARE(row.bpjsKesehatan + row.jht + row.jp, 0);
        QCOMPARE(db::pegawaiPajak::belumLengkap().size(), 1);
    }

    // A file of the previous version gets the history table, holding the transfers the slots
    // still know, oldest first.
    void upgradeCopiesTheSlotsIntoTheHistory()
    {
        // Starts from a version 2 file: the history table and every later table are dropped, and
        // the slots are filled raw with dates as dd-MM-yyyy text.
        SKIP_ON_SERVER("about the database file itself");
        test::TempDataDir dir;
        db::exec(u"DROP TABLE Riwayat_Mutasi"_s);
        for (const QString& table : {u"Audit"_s, u"Pegawai_Pajak"_s, u"Pengaturan"_s, u"Tarif_BPJS"_s})
            db::exec(u"DROP TABLE "_s + table);
        db::exec(u"PRAGMA user_version = 2"_s);
        test::insertRow(u"Mutasi_Peg"_s,
            {u"01150001"_s, u"02-01-2019"_s, u"CABANG 2"_s, u"03-04-2020"_s, u"CABANG 3"_s, u""_s, u""_s, u""_s, u""_s,
                u""_s, u""_s});
        test::insertRow(u"Mutasi_Peg"_s,
            {u"02150002"_s, u"05-05-2021"_s, u"CABANG 4"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s});
        db::BukaKoneksi();
        QCOMPARE(db::schema::userVersion(db::connection()), db::SchemaVersion);

        // The slots become history entries numbered from 1 in slot order, with their dates read
        // from text.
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
        // listColumns returns text rows for the named columns, ordered by NIP, so 00990001 comes
        // before 01150001. NamaKantor comes from the employee's office, and a date reads as
        // yyyy-MM-dd.
        const db::TextRows rows = db::qpegawai::listColumns({u"NIP"_s, u"NamaKantor"_s, u"TglKerja"_s});
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.columnCount(), 3);
        QCOMPARE(rows.text(0, 0), u"00990001"_s);
        QCOMPARE(rows.text(1, 0), u"01150001"_s);
        QCOMPARE(rows.text(1, 1), u"CABANG 1"_s);
        QCOMPARE(rows.text(1, 2), u"2015-03-02"_s);
        // A column name that is not one of the known columns, here one carrying further SQL,
        // throws DbError instead of being run.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::qpegawai::listColumns({u"NIP; DROP TABLE Pegawai"_s}));
    }
};

// Registers the class with the shared test runner; the moc include is needed because Q_OBJECT is
// declared in this .cpp file.
PG_TEST(TestEmployeeTables)
#include "tst_employees.moc"
