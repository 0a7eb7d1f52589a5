/*
 * Exercises the table layer: transactions and their nesting, the bounds and signs that amount
 * columns accept, case-insensitive keys and lookups, statements kept per connection, logins with
 * their hashes and levels, code numbering, and the column order of the salary, deduction and THR
 * tables. The slots that touch tables open a test::TempDataDir first and then rely on the tables
 * being empty. The helpers in the anonymous namespace read raw rows through db::exec, so values
 * are checked as they are stored, not as the typed reads return them. After each refused write,
 * the slots check that db::DbError was thrown and that a count or a full dump shows nothing was
 * stored.
 */
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "core/Amount.h"
#include "core/Format.h"
#include "core/Kode.h"
#include "core/SalaryAmounts.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Loans.h"
#include "db/Organisation.h"
#include "db/Payroll.h"
#include "db/Schema.h"
#include "db/Sql.h"
#include "db/Table.h"
#include "db/Thr.h"
#include "db/Transaction.h"
#include "db/Users.h"

#include <cmath>

#include <QSqlRecord>
#include <QTest>

#include <functional>
#include <limits>

using namespace pg;
using namespace Qt::StringLiterals;

namespace {

// Returns -1 when the count query yields no row, which keeps a failed read apart from an empty
// table. The table name goes through db::quoted because it is put into the SQL text.
int countOf(const QString& table)
{
    QSqlQuery query = db::exec(u"SELECT COUNT(*) FROM %1"_s.arg(db::quoted(table)));
    return query.next() ? query.value(0).toInt() : -1;
}

// Returns only the first row, with its values in select order. When there is no row it returns an
// empty list, so a caller's .value(0) gives an invalid QVariant instead of failing.
QVariantList rowOf(const QString& statement, const QVariantList& values = {})
{
    QSqlQuery query = db::exec(statement, values);
    if (!query.next())
        return {};
    QVariantList row;
    for (int i = 0; i < query.record().count(); ++i)
        row.append(query.value(i));
    return row;
}

// Writes a full Pegawai row of 23 values. Only the NIP, the office id (index 17) and the base pay
// (index 11) vary; the last three fields are null texts.
void insertEmployee(const QString& nip, const QString& idKantor, qint64 gajiPokok)
{
    test::insertRow(u"Pegawai"_s,
        {nip, u"SITI"_s, u"1990-05-01"_s, u"SOLO"_s, u"JL. MAWAR 1"_s, u"Wanita"_s, u"Islam"_s, u"Kawin"_s, u"Tetap"_s,
            u"S1"_s, u"2020-02-03"_s, gajiPokok, 0, 0, u"2A"_s, u"JAB001"_s, u"BAG001"_s, idKantor, u"0812"_s,
            u"3174"_s, QString(), QString(), QString()});
}

// Gives each of the 14 amounts a distinct value, counting up from 1000 in the order listed. A
// stored column can then be traced back to its field: gajiPokok is 1000, and bonus, the fifth, is
// 1004.
db::Gaji salary(const QString& nip, const QString& periode)
{
    db::Gaji row;
    row.nip = nip;
    row.tglGaji = QDate(2024, 1, 25);
    row.periode = periode;
    row.tahun = u"2024"_s;
    row.kantor = u"CABANG BANDUNG"_s;
    qint64* amounts[] = {&row.gajiPokok, &row.tunjangan, &row.transport, &row.insentif, &row.bonus, &row.masukLain,
        &row.iuranKoperasi, &row.potonganKoperasi, &row.jpk, &row.pinjaman, &row.kasbon, &row.potonganKendaraan,
        &row.absensi, &row.keluarLain};
    qint64 value = 1000;
    for (qint64* amount : amounts)
        *amount = value++;
    return row;
}

// Builds a THR row with a fixed name, grade, job, section and pay, period Maret and lamaKerja 0.
// Only the NIP, the year and the office vary.
db::Thr allowance(const QString& nip, const QString& tahun, const QString& kantor)
{
    return {nip, u"SITI"_s, u"2A"_s, u"KASIR"_s, u"KEUANGAN"_s, kantor, 3200000, 3200000, u"Maret"_s, tahun, 0};
}

} // namespace

class TestTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failedStatementRollsBackTheTransaction()
    {
        test::TempDataDir dir;
        // The third insert repeats KTR001 and throws before commit. Leaving the Transaction
        // unfinished must undo the two writes already made.
        try {
            db::Transaction t;
            db::bagian::insert({u"BAG001"_s, u"KEUANGAN"_s});
            db::kantor::insert({u"KTR001"_s, u"PUSAT"_s, u"JAKARTA"_s});
            db::kantor::insert({u"KTR001"_s, u"CABANG"_s, u"BANDUNG"_s});
            t.commit();
            QFAIL("a duplicate key was accepted");
        } catch (const db::DbError&) {
            // Where a screen shows its failure message the writes are undone already; read on
            // the same connection, a transaction still open would show them.
            QCOMPARE(countOf(u"Bagian"_s), 0);
            QCOMPARE(countOf(u"Kantor"_s), 0);
        }
        // The connection still works after the failure. Reopening with db::BukaKoneksi and still
        // reading one row shows that the write was stored, not held in an open transaction.
        db::bagian::insert({u"BAG001"_s, u"KEUANGAN"_s});
        db::BukaKoneksi();
        QCOMPARE(countOf(u"Bagian"_s), 1);
    }

    void committedTransactionIsStored()
    {
        test::TempDataDir dir;
        {
            db::Transaction t;
            db::kantor::insert({u"KTR001"_s, u"PUSAT"_s, u"JAKARTA"_s});
            t.commit();
        }
        // The read comes after reopening the connection, so the row must have been committed.
        db::BukaKoneksi();
        QCOMPARE(db::kantor::list().size(), 1);
    }

    void innerTransactionRollsBackOnlyItsOwnWrites()
    {
        test::TempDataDir dir;
        {
            db::Transaction outer;
            // The first inner transaction ends without commit, so only KTR002 is undone. The
            // second inner transaction commits, so BAG001 survives under the outer commit together
            // with KTR001.
            db::kantor::insert({u"KTR001"_s, u"PUSAT"_s, {}});
            {
                db::Transaction inner;
                db::kantor::insert({u"KTR002"_s, u"CABANG"_s, {}});
            }
            {
                db::Transaction inner;
                db::bagian::insert({u"BAG001"_s, u"GUDANG"_s});
                inner.commit();
            }
            outer.commit();
        }
        QVERIFY(db::kantor::find(u"KTR001"_s));
        QVERIFY(!db::kantor::find(u"KTR002"_s));
        QVERIFY(db::bagian::find(u"BAG001"_s));
    }

    void amountText_data()
    {
        // Only digits are accepted, either plain or grouped with dots. An empty text, a decimal
        // comma or a currency prefix makes db::amountOf throw.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("value");
        QTest::newRow("grouped") << u"3.500.000"_s << true << qint64(3500000);
        QTest::newRow("as typed") << u"3500000"_s << true << qint64(3500000);
        QTest::newRow("empty") << QString() << false << qint64(0);
        QTest::newRow("decimal comma") << u"3,5"_s << false << qint64(0);
        QTest::newRow("currency") << u"Rp 100"_s << false << qint64(0);
    }
    void amountText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, value);
        test::TempDataDir dir;
        // An invalid text throws before any row is written, so nothing is checked in the table.
        if (!valid) {
            QVERIFY_THROWS_EXCEPTION(db::DbError, db::amountOf(text));
            return;
        }
        // With 3500000 the query below asks for GajiPokok < 3500001 and GajiPokok + 0 = 3500000,
        // and expects exactly one match.
        db::golongan::insert({u"2A"_s, db::amountOf(text)});
        QCOMPARE(db::golongan::find(u"2A"_s)->gajiPokok, value);
        // Stored as a number, so that sums and comparisons in reports work: it compares below the
        // next rupiah, where a text would compare above every number (on SQLite) or be refused.
        QCOMPARE(rowOf(u"SELECT COUNT(*) FROM Golongan WHERE GajiPokok < ? AND GajiPokok + 0 = ?"_s,
                     {qlonglong(value + 1), qlonglong(value)})
                     .value(0)
                     .toInt(),
            1);
    }

    // The last line of defence behind the boxes and the import check: an amount column never
    // takes more than a trillion rupiah, whichever table write carries it. A KeluarLain of
    // 9223372036854775807 once gave a net of -9,2 x 10^18.
    void amountsBeyondTheBoundAreNeverWritten()
    {
        test::TempDataDir dir;
        insertEmployee(u"01240001"_s, u"KTR001"_s, 0);
        struct Write
        {
            const char* what;
            QString table;
            std::function<void(qint64)> write;
        };
        // Each write takes ++round to build a fresh key: a month name, a year from 2001, a grade
        // G1, G2 and so on, or a loan code PJM-0001. The same kind of write can then repeat
        // without hitting a duplicate key.
        int round = 0;
        const QList<Write> writes{
            {"salary", u"Gaji"_s,
                [&](qint64 value) {
                    db::Gaji row = salary(u"01240001"_s, Format::namaBulan(++round));
                    row.keluarLain = value;
                    db::gaji::insert(row);
                }},
            {"staged salary", u"Gaji_temp"_s,
                [&](qint64 value) {
                    db::Gaji row = salary(u"01240001"_s, Format::namaBulan(++round));
                    row.gajiPokok = value;
                    db::gajiTemp::insert(row);
                }},
            {"THR", u"THR"_s,
                [&](qint64 value) {
                    db::Thr row = allowance(u"01240001"_s, QString::number(2000 + ++round), u"PUSAT"_s);
                    row.thr = value;
                    db::thr::table().insert(row);
                }},
            {"grade", u"Golongan"_s,
                [&](qint64 value) {
                    db::golongan::insert({u"G"_s + QString::number(++round), value});
                }},
            {"advance", u"Kasbon"_s,
                [&](qint64 value) {
                    db::kasbon::table().insert(
                        {u"01240001"_s, QDate(2024, 1, 5), Format::namaBulan(++round), u"2024"_s, value});
                }},
            {"loan", u"Pinjaman"_s,
                [&](qint64 value) {
                    // The loan runs over 10 months with an instalment of value / 10 and a balance
                    // equal to the amount. The amount under test therefore reaches the total, the
                    // instalment and the balance at once.
                    db::loans::table(db::JenisPinjaman::Pinjaman)
                        .insert({u"PJM-%1"_s.arg(++round, 4, 10, QChar(u'0')), u"01240001"_s, QDate(2024, 1, 5),
                            u"Januari"_s, u"2024"_s, value, 10, double(value) / 10, value, u"-"_s});
                }},
        };
        for (const Write& write : writes) {
            // The counter restarts for each kind of write, because every kind writes to its own
            // table.
            round = 0;
            // amount::Max itself is accepted and stored once. The three values that follow are
            // each refused, and the count stays at that one row.
            write.write(amount::Max);
            QVERIFY2(countOf(write.table) == 1, write.what);
            // The values checked are one past the bound, the largest qint64 and one below the
            // negative bound.
            for (const qint64 beyond : {amount::Max + 1, std::numeric_limits<qint64>::max(), -amount::Max - 1}) {
                QVERIFY_THROWS_EXCEPTION(db::DbError, write.write(beyond));
                QVERIFY2(countOf(write.table) == 1, write.what);
            }
        }
        // The first call, with amount::Max, is accepted. The second is refused, and the row read
        // back still holds amount::Max and 0, so the refused call changed nothing.
        db::gaji::setEmployeeBase(u"01240001"_s, amount::Max, 0, 0);
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::gaji::setEmployeeBase(u"01240001"_s, 0, amount::Max + 1, 0));
        const QVariantList base = rowOf(u"SELECT GajiPokok, Tunjangan FROM Pegawai"_s);
        QCOMPARE(base.value(0).toLongLong(), amount::Max);
        QCOMPARE(base.value(1).toLongLong(), 0);
    }

    // No amount column holds less than 0: a negative amount that came past the boxes (a program
    // of another's, a sheet read wrongly) is refused by the table write as one past the bound is,
    // and nothing is stored. Only the change of a balance or an advance may be negative, for
    // what it clears, and its result is bounded by itself.
    void negativeAmountsAreNeverWritten_data()
    {
        // Each row names a write that run() dispatches on. stored false means the write must throw
        // and every table must dump as before. The two true rows are the changes that bring a
        // balance down to exactly 0. The instalment column is read only by the loan writes.
        QTest::addColumn<QString>("write");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<qint64>("instalment");
        QTest::addColumn<bool>("stored");
        QTest::newRow("salary's Bonus -5") << u"salary"_s << qint64(-5) << qint64(0) << false;
        QTest::newRow("staged salary's base -1") << u"staged salary"_s << qint64(-1) << qint64(0) << false;
        QTest::newRow("THR -1") << u"THR"_s << qint64(-1) << qint64(0) << false;
        QTest::newRow("grade -1") << u"grade"_s << qint64(-1) << qint64(0) << false;
        QTest::newRow("employee's base -1") << u"employee base"_s << qint64(-1) << qint64(0) << false;
        QTest::newRow("advance -100") << u"advance"_s << qint64(-100) << qint64(0) << false;
        QTest::newRow("advance changed to -100") << u"advance changed"_s << qint64(-100) << qint64(0) << false;
        QTest::newRow("loan -1.200, instalment -100") << u"loan"_s << qint64(-1200) << qint64(-100) << false;
        // A positive total with a negative instalment is refused all the same.
        QTest::newRow("loan 1.200, instalment -100") << u"loan"_s << qint64(1200) << qint64(-100) << false;
        QTest::newRow("loan rewritten to -1.200") << u"loan rewritten"_s << qint64(-1200) << qint64(-100) << false;
        QTest::newRow("loan rewritten, instalment -100")
            << u"loan rewritten"_s << qint64(1200) << qint64(-100) << false;
        // The loan balance of 1200 plus -1200 gives 0. In the next row, the advance of 500 plus
        // -500 gives 0.
        QTest::newRow("balance paid off by -1.200") << u"balance added"_s << qint64(-1200) << qint64(0) << true;
        QTest::newRow("advance cleared by -500") << u"advance added"_s << qint64(-500) << qint64(0) << true;
    }
    void negativeAmountsAreNeverWritten()
    {
        QFETCH(QString, write);
        QFETCH(qint64, amount);
        QFETCH(qint64, instalment);
        QFETCH(bool, stored);
        test::TempDataDir dir;
        insertEmployee(u"01240001"_s, u"KTR001"_s, 1000);
        // The fixture is one employee, loan PJM-0001 of 1200 over 12 instalments of 100 with
        // balance 1200, and an advance of 500 for Januari 2024.
        const QString loanCode = u"PJM-0001"_s;
        const db::Pinjaman loan{
            loanCode, u"01240001"_s, QDate(2024, 1, 5), u"Januari"_s, u"2024"_s, 1200, 12, 100.0, 1200, u"-"_s};
        const db::Kasbon advance{u"01240001"_s, QDate(2024, 1, 5), u"Januari"_s, u"2024"_s, 500};
        db::loans::table(db::JenisPinjaman::Pinjaman).insert(loan);
        db::kasbon::table().insert(advance);
        const QStringList tables{
            u"Gaji"_s, u"Gaji_temp"_s, u"THR"_s, u"Golongan"_s, u"Pegawai"_s, u"Kasbon"_s, u"Pinjaman"_s};
        // Dumps every row of the seven tables as text and sorts the result. Before and after can
        // then be compared by content, whatever order the engine returns rows in.
        auto everything = [&tables] {
            QStringList rows;
            for (const QString& table : tables) {
                QSqlQuery query = db::exec(u"SELECT * FROM %1"_s.arg(table));
                while (query.next()) {
                    QStringList values;
                    for (int i = 0; i < query.record().count(); ++i)
                        values << query.value(i).toString();
                    rows << table + u": "_s + values.join(u'|');
                }
            }
            rows.sort();
            return rows;
        };
        const QStringList before = everything();

        auto run = [&] {
            if (write == u"salary"_s) {
                db::Gaji row = salary(u"01240001"_s, u"Januari"_s);
                row.bonus = amount;
                db::gaji::insert(row);
            } else if (write == u"staged salary"_s) {
                db::Gaji row = salary(u"01240001"_s, u"Januari"_s);
                row.gajiPokok = amount;
                db::gajiTemp::insert(row);
            } else if (write == u"THR"_s) {
                db::Thr row = allowance(u"01240001"_s, u"2024"_s, u"PUSAT"_s);
                row.thr = amount;
                db::thr::table().insert(row);
            } else if (write == u"grade"_s) {
                db::golongan::insert({u"G1"_s, amount});
            } else if (write == u"employee base"_s) {
                db::gaji::setEmployeeBase(u"01240001"_s, 0, amount, 0);
            } else if (write == u"advance"_s) {
                db::kasbon::table().insert({u"01240001"_s, QDate(2024, 2, 5), u"Februari"_s, u"2024"_s, amount});
            } else if (write == u"advance changed"_s) {
                db::Kasbon row = advance;
                row.jmlKasbon = amount;
                db::kasbon::change(u"Januari"_s, u"2024"_s, row);
            } else if (write == u"loan"_s) {
                db::loans::table(db::JenisPinjaman::Pinjaman)
                    .insert({u"PJM-0002"_s, u"01240001"_s, QDate(2024, 2, 5), u"Februari"_s, u"2024"_s, amount, 12,
                        double(instalment), amount, u"-"_s});
            } else if (write == u"loan rewritten"_s) {
                db::Pinjaman row = loan;
                row.jumlah = amount;
                row.sisa = amount;
                row.jmlAngsuran = double(instalment);
                db::loans::rewrite(db::JenisPinjaman::Pinjaman, row, loan.sisa);
            } else if (write == u"balance added"_s) {
                db::loans::addToBalance(db::JenisPinjaman::Pinjaman, loanCode, u"01240001"_s, loan.sisa, amount);
            } else if (write == u"advance added"_s) {
                db::kasbon::addToAmount(u"01240001"_s, u"Januari"_s, u"2024"_s, advance.jmlKasbon, amount);
            } else {
                QFAIL("unknown write");
            }
        };
        // An unchanged dump after the throw shows the refused write left no partial row or change
        // behind.
        if (!stored) {
            QVERIFY_THROWS_EXCEPTION(db::DbError, run());
            QCOMPARE(everything(), before);
            return;
        }
        run();
        QVERIFY(everything() != before);
        // The changed value must land on exactly 0: 1200 - 1200 for the loan balance, or 500 - 500
        // for the advance.
        const QString added = write == u"balance added"_s ? u"SELECT Sisa_Pinjaman FROM Pinjaman"_s
                                                          : u"SELECT Jml_Kasbon FROM Kasbon"_s;
        QCOMPARE(rowOf(added).value(0).toLongLong(), 0);
        // Past 0 the change is refused all the same.
        QVERIFY_THROWS_EXCEPTION(db::Refused,
            write == u"balance added"_s
                ? db::loans::addToBalance(db::JenisPinjaman::Pinjaman, loanCode, u"01240001"_s, 0, -1)
                : db::kasbon::addToAmount(u"01240001"_s, u"Januari"_s, u"2024"_s, 0, -1));
    }

    // Keys compare without regard to letter case, so "ktr001" is the same office as "KTR001".
    void duplicateKeyThrows_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("columns");
        // The column count lets test::insertRow get a full row. Every value is "0" except the key.
        QTest::newRow("Kantor") << u"Kantor"_s << 5;
        QTest::newRow("Bagian") << u"Bagian"_s << 2;
        QTest::newRow("Golongan") << u"Golongan"_s << 2;
        QTest::newRow("Jabatan") << u"Jabatan"_s << 5;
        QTest::newRow("Login") << u"Login"_s << 3;
        QTest::newRow("Pegawai") << u"Pegawai"_s << 23;
        QTest::newRow("Mutasi_Peg") << u"Mutasi_Peg"_s << 11;
        QTest::newRow("Pinjaman") << u"Pinjaman"_s << 10;
        QTest::newRow("Kendaraan") << u"Kendaraan"_s << 10;
    }
    void duplicateKeyThrows()
    {
        QFETCH(QString, table);
        QFETCH(int, columns);
        test::TempDataDir dir;
        QVariantList values(columns, u"0"_s);
        values[0] = u"KEY001"_s;
        test::insertRow(table, values);
        // The key differs from the stored one only in case, yet it is refused and the count stays
        // at 1.
        values[0] = u"key001"_s;
        QVERIFY_THROWS_EXCEPTION(db::DbError, test::insertRow(table, values));
        QCOMPARE(countOf(table), 1);
    }

    // A kept statement runs again with new values, also after it failed, and a select of the same
    // text inside its own rows runs on a statement of its own.
    void keptStatementsRunAgain()
    {
        test::TempDataDir dir;
        const QString insert = u"INSERT INTO Bagian (IDBagian, Bagian) VALUES (?, ?)"_s;
        const QString byName = u"SELECT IDBagian FROM Bagian WHERE Bagian >= ? ORDER BY IDBagian"_s;
        // The duplicate makes the kept insert throw, and the same text then runs again with new
        // values.
        QCOMPARE(db::change(insert, {u"BAG001"_s, u"GUDANG"_s}), 1);
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::change(insert, {u"BAG001"_s, u"KEUANGAN"_s}));
        QCOMPARE(db::change(insert, {u"BAG002"_s, u"KEUANGAN"_s}), 1);
        // The update leaves the values as they are, yet it reports both rows it matched through
        // the WHERE clause.
        QCOMPARE(db::change(u"UPDATE Bagian SET Bagian = Bagian WHERE IDBagian <> ?"_s, {u"X"_s}), 2);

        QStringList seen;
        // For A, the outer select finds BAG001 (GUDANG) and BAG002 (KEUANGAN). For H, the inner
        // select finds only BAG002, since GUDANG sorts below H. The expected list shows the inner
        // select running to its end for each outer row, while the outer select keeps its own
        // place.
        db::select(byName, {u"A"_s}, [&](const QSqlQuery& outer) {
            seen << outer.value(0).toString();
            db::select(
                byName, {u"H"_s}, [&](const QSqlQuery& inner) { seen << u"inner "_s + inner.value(0).toString(); });
        });
        QCOMPARE(seen, (QStringList{u"BAG001"_s, u"inner BAG002"_s, u"BAG002"_s, u"inner BAG002"_s}));
        seen.clear();
        // After the nesting, the same text runs once more with a fresh value and returns only its
        // own row.
        db::select(byName, {u"H"_s}, [&](const QSqlQuery& query) { seen << query.value(0).toString(); });
        QCOMPARE(seen, QStringList{u"BAG002"_s});
    }

    // A kept write binds as exec() binds: a null text as the empty text, an invalid value as NULL;
    // a value too few or too many is refused and writes nothing.
    void keptWritesBindAsExecDoes()
    {
        test::TempDataDir dir;
        const QString insert = u"INSERT INTO Bagian (IDBagian, Bagian) VALUES (?, ?)"_s;
        // A null QString and an invalid QVariant are stored differently: the first as an empty
        // text, the second as NULL. The select below shows this as 0 and 1 in the IS NULL column.
        QCOMPARE(db::change(insert, {u"BAG001"_s, QString()}), 1);
        QCOMPARE(db::change(insert, {u"BAG002"_s, QVariant()}), 1);
        // One value too few and one value too many both throw. The select below then finds only
        // the two rows written earlier.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::change(insert, {u"BAG003"_s}));
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::change(insert, {u"BAG003"_s, u"X"_s, u"Y"_s}));
        QStringList seen;
        db::select(u"SELECT IDBagian, Bagian IS NULL, Bagian FROM Bagian ORDER BY IDBagian"_s, {},
            [&seen](const QSqlQuery& q) {
                // IS NULL gives a number on SQLite, a boolean on the server.
                seen << q.value(0).toString() + u' ' + QString::number(q.value(1).toInt()) + u" '"_s
                        + q.value(2).toString() + u'\'';
            });
        QCOMPARE(seen, (QStringList{u"BAG001 0 ''"_s, u"BAG002 1 ''"_s}));
    }

    // A statement kept for one connection is never run on another: after a reconnect (every
    // screen reconnects when it opens) the same lookups and writes still work.
    void keptStatementsGoWithTheirConnection()
    {
        test::TempDataDir dir;
        db::kantor::insert({u"KTR001"_s, u"PUSAT"_s, {}});
        QVERIFY(db::kantor::find(u"KTR001"_s));
        // Lookups and writes run after the reconnect, and again after closeConnection and a new
        // open. This shows the kept statements are renewed for each new connection.
        db::BukaKoneksi();
        QVERIFY(db::kantor::find(u"KTR001"_s));
        db::kantor::insert({u"KTR002"_s, u"CABANG"_s, {}});
        db::closeConnection();
        db::BukaKoneksi();
        QCOMPARE(db::kantor::list().size(), 2);
    }

    void resignationsAreNeverMerged()
    {
        test::TempDataDir dir;
        // The same NIP with two leave dates gives two rows, so Resign has no key on the NIP alone.
        test::insertRow(u"Resign"_s, {u"01240001"_s, u"2024-03-01"_s, u"PINDAH KOTA"_s});
        test::insertRow(u"Resign"_s, {u"01240001"_s, u"2024-09-01"_s, QString()});
        QCOMPARE(countOf(u"Resign"_s), 2);
        // An empty field is stored as "", never as NULL.
        QCOMPARE(rowOf(u"SELECT AlasanKeluar IS NULL, AlasanKeluar FROM Resign WHERE TglKeluar = '2024-09-01'"_s),
            (QVariantList{0, u""_s}));
    }

    void salaryIsStoredOncePerEmployeeAndMonth()
    {
        test::TempDataDir dir;
        db::gaji::insert(salary(u"01240001"_s, u"Januari"_s));
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::gaji::insert(salary(u"01240001"_s, u"Januari"_s)));
        // JANUARI is refused because the month in the key compares without case to Januari.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::gaji::insert(salary(u"01240001"_s, u"JANUARI"_s)));
        db::gaji::insert(salary(u"01240001"_s, u"Februari"_s));
        // A second month for the same employee, and the same month for another employee, are both
        // accepted, which gives three rows.
        db::gaji::insert(salary(u"01240002"_s, u"Januari"_s));
        QCOMPARE(countOf(u"Gaji"_s), 3);
    }

    void lookupsIgnoreLetterCase()
    {
        test::TempDataDir dir;
        db::kantor::insert({u"KTR001"_s, u"CABANG BANDUNG"_s, u"JL. ASIA AFRIKA"_s});
        db::bagian::insert({u"BAG001"_s, u"KEUANGAN"_s});
        db::jabatan::insert({u"JAB001"_s, u"KASIR"_s, u"KEUANGAN"_s, 400000, 300000});
        // The id, the section name and the section filter are each given in a case that differs
        // from the stored one.
        QCOMPARE(db::kantor::find(u"ktr001"_s)->namaKantor, u"CABANG BANDUNG"_s);
        QCOMPARE(db::bagian::findByName(u"Keuangan"_s)->idBagian, u"BAG001"_s);
        QCOMPARE(db::jabatan::listOfBagian(u"keuangan"_s).size(), 1);
        QVERIFY(!db::kantor::find(u"KTR002"_s));
    }

    void nextCode_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("next");
        // An empty last code gives the first number. Past all nines the counter wraps to zeros,
        // and the digit count always stays the same.
        QTest::newRow("empty table") << u"BAG"_s << QString() << 3 << u"BAG001"_s;
        QTest::newRow("plain") << u"KTR"_s << u"KTR001"_s << 3 << u"KTR002"_s;
        QTest::newRow("carry") << u"BAG"_s << u"BAG009"_s << 3 << u"BAG010"_s;
        QTest::newRow("wraps") << u"JAB"_s << u"JAB999"_s << 3 << u"JAB000"_s;
        QTest::newRow("loan first") << u"PJM-"_s << QString() << 4 << u"PJM-0001"_s;
        QTest::newRow("loan carry") << u"PJM-"_s << u"PJM-0099"_s << 4 << u"PJM-0100"_s;
        QTest::newRow("loan wraps") << u"KDR-"_s << u"KDR-9999"_s << 4 << u"KDR-0000"_s;
    }
    void nextCode()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, last);
        QFETCH(int, digits);
        QFETCH(QString, next);
        QCOMPARE(pg::nextCode(prefix, last, digits), next);
    }

    void lastIdIsTheGreatest()
    {
        test::TempDataDir dir;
        // Before any insert, lastId returns no value.
        QVERIFY(!db::bagian::lastId());
        QVERIFY(!db::kantor::lastId());
        QVERIFY(!db::jabatan::lastId());
        // The greatest id is found by comparing ids, not by insert order: BAG010 wins although
        // BAG001 was written last.
        for (const QString& id : {u"BAG002"_s, u"BAG010"_s, u"BAG001"_s})
            db::bagian::insert({id, u"X"_s});
        QCOMPARE(*db::bagian::lastId(), u"BAG010"_s);
        // Called without a digit count, nextCode turns BAG010 into BAG011, so three digits are
        // used here.
        QCOMPARE(pg::nextCode(u"BAG"_s, *db::bagian::lastId()), u"BAG011"_s);
        db::kantor::insert({u"KTR007"_s, u"X"_s, {}});
        db::kantor::insert({u"KTR003"_s, u"X"_s, {}});
        QCOMPARE(*db::kantor::lastId(), u"KTR007"_s);
        db::jabatan::insert({u"JAB004"_s, u"X"_s, u"X"_s, 0, 0});
        QCOMPARE(*db::jabatan::lastId(), u"JAB004"_s);
    }

    void organisationRowsRoundTrip()
    {
        test::TempDataDir dir;
        db::jabatan::insert({u"JAB002"_s, u"SALES"_s, u"PEMASARAN"_s, 300000, 600000});
        db::jabatan::insert({u"JAB001"_s, u"KASIR"_s, u"KEUANGAN"_s, 400000, 350000});
        db::jabatan::update({u"JAB001"_s, u"KASIR UTAMA"_s, u"GUDANG"_s, 450000, 375000});
        // The list comes back ordered by id: JAB001 comes first, although it was inserted second.
        // The update replaced every field except the key.
        const QList<db::Jabatan> rows = db::jabatan::list();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).idJabatan, u"JAB001"_s);
        QCOMPARE(rows.at(0).jabatan, u"KASIR UTAMA"_s);
        QCOMPARE(rows.at(0).bagian, u"GUDANG"_s);
        QCOMPARE(rows.at(0).tunjangan, 450000);
        QCOMPARE(rows.at(0).transport, 375000);
        QCOMPARE(rows.at(1).bagian, u"PEMASARAN"_s);

        db::kantor::insert({u"KTR001"_s, u"PUSAT"_s, u"JAKARTA"_s});
        // A newline inside the address is stored and read back unchanged.
        db::kantor::update({u"KTR001"_s, u"KANTOR PUSAT"_s, u"JL. SUDIRMAN\nJAKARTA"_s});
        QCOMPARE(db::kantor::find(u"KTR001"_s)->alamat, u"JL. SUDIRMAN\nJAKARTA"_s);
        // The remove is given the id in lower case and still deletes the row.
        db::kantor::remove(u"ktr001"_s);
        QVERIFY(db::kantor::list().isEmpty());

        db::golongan::insert({u"1A"_s, 2500000});
        db::golongan::update({u"1A"_s, 2750000});
        QCOMPARE(db::golongan::list().value(0).gajiPokok, 2750000);
        db::golongan::remove(u"1A"_s);
        QVERIFY(!db::golongan::find(u"1A"_s));
    }

    void passwordsAreHashedAndCompareWithoutCase()
    {
        test::TempDataDir dir;
        QVERIFY(db::login::isEmpty());
        db::login::insert(u"budi"_s, u"rahasia"_s, db::LevelManager);
        db::login::insert(u"ANI"_s, u"KUNCI"_s, db::LevelUser);
        QVERIFY(!db::login::isEmpty());

        const QVariantList stored
            = rowOf(u"SELECT \"user name\", \"password\" FROM Login WHERE \"level\" = ?"_s, {db::LevelManager});
        // The user name is stored in upper case. The stored password is an argon2id string that
        // does not contain the plain password.
        QCOMPARE(stored.value(0).toString(), u"BUDI"_s);
        const QString hash = stored.value(1).toString();
        QVERIFY(!hash.contains(u"rahasia"_s, Qt::CaseInsensitive));
        QVERIFY(hash.startsWith(u"$argon2id$"_s));

        QCOMPARE(db::login::find(u"Budi"_s)->userName, u"BUDI"_s);
        // check accepts the password in any letter case. A wrong password, an empty one and an
        // unknown user each give no result.
        QCOMPARE(db::login::check(u"budi"_s, u"RAHASIA"_s)->level, db::LevelManager);
        QVERIFY(db::login::check(u"BUDI"_s, u"Rahasia"_s));
        QVERIFY(db::login::check(u"ani"_s, u"kunci"_s));
        QVERIFY(!db::login::check(u"budi"_s, u"kunci"_s));
        QVERIFY(!db::login::check(u"budi"_s, QString()));
        QVERIFY(!db::login::check(u"tamu"_s, u"rahasia"_s));
    }

    void userUpdateKeepsOrReplacesThePassword()
    {
        test::TempDataDir dir;
        // Another manager, so that BUDI may lose the level and go.
        db::login::insert(u"KEPALA"_s, u"x"_s, db::LevelManager);
        db::login::insert(u"BUDI"_s, u"lama"_s, db::LevelManager);
        // An empty password keeps the old hash and changes only the level.
        db::login::update(u"budi"_s, QString(), db::LevelUser);
        QCOMPARE(db::login::check(u"BUDI"_s, u"lama"_s)->level, db::LevelUser);
        // Only the listed levels are stored; a refused change changes nothing.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::login::update(u"BUDI"_s, u"baru"_s, u"Tamu"_s));
        QVERIFY(db::login::check(u"BUDI"_s, u"lama"_s));
        // A new password replaces the old one, and so does setPassword. After each, only the
        // latest password passes check.
        db::login::update(u"BUDI"_s, u"baru"_s, db::LevelManager);
        QVERIFY(!db::login::check(u"BUDI"_s, u"lama"_s));
        QCOMPARE(db::login::check(u"BUDI"_s, u"BARU"_s)->level, db::LevelManager);
        db::login::setPassword(u"budi"_s, u"ketiga"_s);
        QVERIFY(!db::login::check(u"BUDI"_s, u"baru"_s));
        QVERIFY(db::login::check(u"BUDI"_s, u"ketiga"_s));
        db::login::remove(u"Budi"_s);
        QVERIFY(!db::login::find(u"BUDI"_s));
        // The table is not empty, because KEPALA is still in it.
        QVERIFY(!db::login::isEmpty());
    }

    void userNeedsANameAndAListedLevel_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("level");
        // Empty or blank names are refused, and so are levels that are empty, in another case or
        // not listed. insert takes only the exact listed text; levelOf, tested next, is where
        // typed text is trimmed and its case folded.
        QTest::newRow("empty name") << QString() << db::LevelManager;
        QTest::newRow("blank name") << u"  "_s << db::LevelUser;
        QTest::newRow("empty level") << u"BUDI"_s << QString();
        QTest::newRow("level in another case") << u"BUDI"_s << u"menejer"_s;
        QTest::newRow("level not listed") << u"BUDI"_s << u"Admin"_s;
    }
    void userNeedsANameAndAListedLevel()
    {
        QFETCH(QString, name);
        QFETCH(QString, level);
        test::TempDataDir dir;
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::login::insert(name, u"rahasia"_s, level));
        // After each refusal the Login table is still empty.
        QVERIFY(db::login::isEmpty());
    }

    void levelOfTypedText()
    {
        QCOMPARE(db::login::levelOf(u"menejer"_s), std::optional<QString>(db::LevelManager));
        QCOMPARE(db::login::levelOf(u" USER "_s), std::optional<QString>(db::LevelUser));
        QCOMPARE(db::login::levelOf(u"Admin"_s), std::nullopt);
        QCOMPARE(db::login::levelOf(QString()), std::nullopt);
    }

    void duplicateUserNameThrows()
    {
        test::TempDataDir dir;
        db::login::insert(u"BUDI"_s, u"a"_s, db::LevelUser);
        // A second name that differs from the first only in case is refused.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::login::insert(u"budi"_s, u"b"_s, db::LevelUser));
    }

    void insertTakesAValueForEachColumnNamed_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("columns");
        // The five leading fields, then every amount, then the days a part month's salary pays; a
        // staged line also the sheet's word on whether its amounts are a part month's.
        const int salaryColumns = 5 + int(SalaryAmounts::Count) + 2;
        QTest::newRow("Gaji") << u"Gaji"_s << salaryColumns;
        QTest::newRow("Gaji_temp") << u"Gaji_temp"_s << salaryColumns + 1;
        // The two deduction tables have 7 columns each, and THR has 11.
        QTest::newRow("Pot_Pinjaman") << u"Pot_Pinjaman"_s << 7;
        QTest::newRow("Pot_Kendaraan") << u"Pot_Kendaraan"_s << 7;
        QTest::newRow("THR") << u"THR"_s << 11;
    }
    // An insert names its columns and takes exactly a value for each.
    void insertTakesAValueForEachColumnNamed()
    {
        QFETCH(QString, table);
        QFETCH(int, columns);
        test::TempDataDir dir;
        // The columns come from the schema. An insert with one value too few or one too many
        // throws; only the exact count writes a row, with every value "1".
        const QStringList names = db::schema::columnsOf(table);
        QCOMPARE(names.size(), columns);
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::insertInto(table, names, QVariantList(columns - 1, u"1"_s)));
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::insertInto(table, names, QVariantList(columns + 1, u"1"_s)));
        db::insertInto(table, names, QVariantList(columns, u"1"_s));
        QCOMPARE(countOf(table), 1);
    }

    // The typed inserts put every value into its own column, in table order.
    void salaryColumnsKeepTheirOrder()
    {
        test::TempDataDir dir;
        const db::Gaji row = salary(u"01240001"_s, u"Januari"_s);
        db::gaji::insert(row);
        db::gajiTemp::insert(row);
        // The date is stored as text in the form dd-MM-yyyy.
        QVariantList expected{u"01240001"_s, u"25-01-2024"_s, u"Januari"_s, u"2024"_s, u"CABANG BANDUNG"_s};
        for (qint64 amount = 1000; amount < 1014; ++amount)
            expected.append(amount);
        // The statutory amounts the row leaves at 0 follow the typed ones.
        while (expected.size() < 5 + SalaryAmounts::Count)
            expected.append(0);
        // Then the days, 0 for a month paid whole.
        expected << 0 << 0;
        // Gaji_temp has one more column after those expected, and it is not compared. Comparing as
        // strings makes a number and its text form count as equal.
        for (const QString& table : {u"Gaji"_s, u"Gaji_temp"_s}) {
            const QVariantList stored = rowOf(u"SELECT * FROM "_s + table);
            QCOMPARE(stored.size(), expected.size() + (table == u"Gaji_temp"_s ? 1 : 0));
            for (qsizetype i = 0; i < expected.size(); ++i)
                QCOMPARE(stored.at(i).toString(), expected.at(i).toString());
        }

        db::Gaji changed = row;
        changed.tglGaji = QDate(2000, 1, 1);
        changed.kantor = u"CABANG MEDAN"_s;
        changed.keluarLain = 77;
        // update keeps the stored date: the row read back still has 25-01-2024, not 2000-01-01. It
        // does change the office and KeluarLain, and gajiPokok stays 1000.
        db::gaji::update(changed);
        // The month is given in lower case and the row is still found.
        const db::Gaji found = *db::gaji::find(u"01240001"_s, u"januari"_s, u"2024"_s);
        QCOMPARE(found.tglGaji, QDate(2024, 1, 25));
        QCOMPARE(found.kantor, u"CABANG MEDAN"_s);
        QCOMPARE(found.gajiPokok, 1000);
        QCOMPARE(found.keluarLain, 77);
        QCOMPARE(db::gaji::listOfOffice(u"Januari"_s, u"2024"_s, u"CABANG MEDAN"_s).size(), 1);
        db::gaji::remove(u"01240001"_s, u"Januari"_s, u"2024"_s);
        QCOMPARE(countOf(u"Gaji"_s), 0);
    }

    // A loan of one million over three months: the instalment and the balance keep their fraction.
    void instalmentsKeepTheirFraction()
    {
        test::TempDataDir dir;
        // The instalment is 1000000 / 3, so it has a fraction. It reads back equal as a double,
        // while the balance of 666667 is whole.
        const double instalment = 1000000.0 / 3;
        db::potongan::insert(db::JenisPinjaman::Pinjaman,
            {u"PJM-0001"_s, u"01240001"_s, QDate(2024, 1, 25), u"Januari"_s, u"2024"_s, instalment, 666667});
        db::potongan::insert(db::JenisPinjaman::Kendaraan,
            {u"KDR-0001"_s, u"01240001"_s, QDate(2024, 1, 25), u"Januari"_s, u"2024"_s, 750000, 0});
        const QVariantList loan = rowOf(u"SELECT * FROM Pot_Pinjaman"_s);
        QCOMPARE(loan.at(0).toString(), u"PJM-0001"_s);
        QCOMPARE(loan.at(2).toString(), u"25-01-2024"_s);
        QCOMPARE(loan.at(5).toDouble(), instalment);
        QCOMPARE(loan.at(6).toLongLong(), 666667);
        const QVariantList vehicle = rowOf(u"SELECT * FROM Pot_Kendaraan"_s);
        QCOMPARE(vehicle.at(5).toLongLong(), 750000);
        QCOMPARE(vehicle.at(6).toLongLong(), 0);

        // A balance is whole rupiah on every engine: a fraction is refused, not rounded by one
        // engine and kept by the other.
        for (const double balance : {1000000 - instalment, 1e13, std::nan("")}) {
            // Each of these balances is refused: 1000000 minus the instalment, which has a
            // fraction, then 1e13, then NaN.
            QVERIFY_THROWS_EXCEPTION(db::DbError,
                db::potongan::insert(db::JenisPinjaman::Kendaraan,
                    {u"KDR-0002"_s, u"01240001"_s, QDate(2024, 2, 25), u"Februari"_s, u"2024"_s, 750000, balance}));
        }
        // Only the first vehicle deduction remains after the refusals.
        QCOMPARE(rowOf(u"SELECT COUNT(*) FROM Pot_Kendaraan"_s).at(0).toInt(), 1);
    }

    // The reads of THR, over rows as the THR posting writes them (its own tests write them
    // through it).
    void thrRows()
    {
        test::TempDataDir dir;
        db::Thr older = allowance(u"01240002"_s, u"2023"_s, u"CABANG MEDAN"_s);
        db::thr::table().insert(older);
        db::Thr changed = allowance(u"01240002"_s, u"2024"_s, u"CABANG MEDAN"_s);
        changed.thr = 4800000;
        changed.lamaKerja = 18;
        db::thr::table().insert(changed);
        db::thr::table().insert(allowance(u"01240001"_s, u"2024"_s, u"CABANG BANDUNG"_s));
        db::thr::table().insert(allowance(u"01240003"_s, u"2024"_s, u"CABANG MEDAN"_s));

        // Each year has its own row, so the 2024 row with 4800000 and 18 months is found apart
        // from the 2023 row.
        const db::Thr found = *db::thr::find(u"01240002"_s, u"2024"_s);
        QCOMPARE(found.thr, 4800000);
        QCOMPARE(found.lamaKerja, 18);
        QCOMPARE(db::thr::find(u"01240002"_s, u"2023"_s)->thr, 3200000);
        QCOMPARE(db::thr::find(u"01240001"_s, u"2024"_s)->lamaKerja, 0);
        // findOfPeriod also matches the month, and every row from allowance uses Maret.
        QVERIFY(db::thr::findOfPeriod(u"01240001"_s, u"Maret"_s, u"2024"_s));
        QVERIFY(!db::thr::findOfPeriod(u"01240001"_s, u"April"_s, u"2024"_s));

        // The list comes back ordered by NIP. offices() gives each office once, sorted.
        const QList<db::Thr> medan = db::thr::listOfOffice(u"2024"_s, u"CABANG MEDAN"_s);
        QCOMPARE(medan.size(), 2);
        QCOMPARE(medan.at(0).nip, u"01240002"_s);
        QCOMPARE(medan.at(1).nip, u"01240003"_s);
        QCOMPARE(db::thr::listOfEmployee(u"01240003"_s, u"2024"_s, u"CABANG MEDAN"_s).size(), 1);
        QCOMPARE(db::thr::offices(), (QStringList{u"CABANG BANDUNG"_s, u"CABANG MEDAN"_s}));
        QVERIFY(db::thr::existsInPeriod(u"Maret"_s, u"2024"_s));
        QVERIFY(!db::thr::existsInPeriod(u"Maret"_s, u"2022"_s));

        // One allowance a year: the table refuses a second.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::thr::table().insert(older));

        // Every year of the employee goes, the others stay.
        db::thr::remove(u"01240002"_s);
        // The four rows drop to two: both years of 01240002 are removed.
        QCOMPARE(countOf(u"THR"_s), 2);
        QVERIFY(!db::thr::find(u"01240002"_s, u"2023"_s));
    }

    void salaryViewsShowTheSalaryOfKnownEmployees()
    {
        test::TempDataDir dir;
        db::kantor::insert({u"KTR002"_s, u"CABANG MEDAN"_s, {}});
        // The employee's own base pay of 9999999 differs from the salary row's 1000. This shows
        // where the views read each value from.
        insertEmployee(u"01240001"_s, u"KTR002"_s, 9999999);
        for (const QString& nip : {u"01240001"_s, u"09999999"_s}) {
            db::gaji::insert(salary(nip, u"Januari"_s));
            db::gajiTemp::insert(salary(nip, u"Januari"_s));
        }
        // In each view only 01240001 appears; 09999999 has no Pegawai row and is left out.
        // GajiPokok and Kantor come from the salary row, while IDKantor and NamaPegawai come from
        // the employee. BonusKWS is the bonus, 1004.
        for (const QString& view : {u"QGaji"_s, u"QGaji_temp"_s}) {
            QSqlQuery query = db::exec(u"SELECT * FROM "_s + view);
            QVERIFY(query.next());
            QCOMPARE(query.value(u"NIP"_s).toString(), u"01240001"_s);
            QCOMPARE(query.value(u"GajiPokok"_s).toLongLong(), 1000);
            QCOMPARE(query.value(u"Kantor"_s).toString(), u"CABANG BANDUNG"_s);
            QCOMPARE(query.value(u"IDKantor"_s).toString(), u"KTR002"_s);
            QCOMPARE(query.value(u"NamaPegawai"_s).toString(), u"SITI"_s);
            QCOMPARE(query.value(u"BonusKWS"_s).toLongLong(), 1004);
            QVERIFY(!query.next());
        }
    }
};

PG_TEST(TestTables)
#include "tst_tables.moc"
