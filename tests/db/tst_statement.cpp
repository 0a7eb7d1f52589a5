#include "SecondCopy.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "core/Amount.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/KeySet.h"
#include "db/Loans.h"
#include "db/Organisation.h"
#include "db/Payroll.h"
#include "db/Sql.h"
#include "db/Statement.h"
#include "db/Table.h"
#include "db/Thr.h"
#include "db/Transaction.h"

#include <QTest>

using namespace pg;
using namespace Qt::StringLiterals;

namespace {

int countOf(const QString& table)
{
    QSqlQuery query = db::exec(u"SELECT COUNT(*) FROM %1"_s.arg(db::quoted(table)));
    return query.next() ? query.value(0).toInt() : -1;
}

db::Kasbon advance(const QString& nip, const QString& periode, qint64 amount)
{
    return {nip, QDate(2024, 3, 4), periode, u"2024"_s, amount};
}

} // namespace

// Statements prepared once and run for many rows, and the import access built on them.
class TestStatement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsAgainWithOtherValues()
    {
        test::TempDataDir dir;
        db::Statement insert(db::kantor::table().insertText());
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(insert.write({u"KTR00%1"_s.arg(i), u"KANTOR %1"_s.arg(i), QString()}), 1);
        // A null text is stored as the empty text, as exec() binds it.
        QCOMPARE(db::kantor::find(u"KTR002"_s)->alamat, QString());
        QCOMPARE(db::exec(u"SELECT COUNT(*) FROM Kantor WHERE Alamat = ''"_s).next(), true);

        db::Statement select(u"SELECT NamaKantor FROM Kantor WHERE IDKantor = ?"_s);
        for (const QString& id : {u"KTR003"_s, u"KTR001"_s})
            QCOMPARE(select.firstValue({id}), std::optional<QVariant>(u"KANTOR "_s + id.right(1)));
        QCOMPARE(select.firstValue({u"KTR009"_s}), std::nullopt);
        QVERIFY(!select.hasRow({u"KTR009"_s}));
        QVERIFY(select.hasRow({u"ktr002"_s})); // keys compare without case

        // Values of each kind come back as they went in; an invalid value is NULL.
        db::Statement echo(u"SELECT ?"_s);
        QCOMPARE(echo.firstValue({qlonglong(3500000)}), std::optional<QVariant>(qlonglong(3500000)));
        QCOMPARE(echo.firstValue({2.5}), std::optional<QVariant>(2.5));
        QCOMPARE(echo.firstValue({u"Café"_s}), std::optional<QVariant>(u"Café"_s));
        QCOMPARE(echo.firstValue({QString()}), std::optional<QVariant>(QString(u""_s)));
        QVERIFY(echo.firstValue({QVariant()})->isNull());
    }

    void failureThrowsAndTheNextRunWorks()
    {
        test::TempDataDir dir;
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::Statement(u"SELECT * FROM NoSuchTable"_s));
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::Statement(QSqlDatabase(), u"SELECT 1"_s));
        db::Statement insert(db::kantor::table().insertText());
        insert.write({u"KTR001"_s, u"PUSAT"_s, QString()});
        QVERIFY_THROWS_EXCEPTION(db::DbError, insert.write({u"KTR001"_s, u"LAGI"_s, QString()}));
        QCOMPARE(insert.write({u"KTR002"_s, u"CABANG"_s, QString()}), 1);
        QCOMPARE(countOf(u"Kantor"_s), 2);
    }

    void rowTestAndInserter()
    {
        test::TempDataDir dir;
        db::Inserter<db::Kantor> insert(db::kantor::table());
        db::RowTest named(db::kantor::table(), {u"NamaKantor"_s});
        QVERIFY(!named.holds({u"CABANG BANDUNG"_s}));
        insert.insert({u"KTR001"_s, u"CABANG BANDUNG"_s, u"JL. ASIA AFRIKA"_s});
        QVERIFY(named.holds({u"CABANG BANDUNG"_s}));
        QVERIFY(named.holds({u"cabang bandung"_s}));
        QVERIFY(!named.holds({u"CABANG"_s}));
        QCOMPARE(db::kantor::find(u"KTR001"_s)->alamat, u"JL. ASIA AFRIKA"_s);
    }

    // Values bound one by one are stored as a list of values would store them.
    void bindsOneByOne()
    {
        test::TempDataDir dir;
        db::Statement insert(db::kantor::table().insertText());
        insert.bindText(1, u"KTR001"_s);
        insert.bindText(2, u"KANTOR PUSAT"_s);
        insert.bindText(3, QString());
        QCOMPARE(insert.run(), 1);
        // Every value bound again for the next row: none stays from the row before.
        insert.bindText(1, u"KTR002"_s);
        insert.bindText(2, u"CABANG"_s);
        insert.bindValue(3, QVariant());
        QCOMPARE(insert.run(), 1);
        QCOMPARE(db::exec(u"SELECT COUNT(*) FROM Kantor WHERE Alamat = ''"_s).next(), true);
        QSqlQuery stored = db::exec(u"SELECT IDKantor, Alamat IS NULL FROM Kantor ORDER BY IDKantor"_s);
        QVERIFY(stored.next());
        QCOMPARE(stored.value(1).toInt(), 0); // a null text as the empty text
        QVERIFY(stored.next());
        QCOMPARE(stored.value(1).toInt(), 1); // an invalid value as NULL

        // A failed run throws and leaves the statement ready for the next.
        insert.bindText(1, u"KTR001"_s);
        insert.bindText(2, u"LAGI"_s);
        insert.bindText(3, QString());
        QVERIFY_THROWS_EXCEPTION(db::DbError, insert.run());
        insert.bindText(1, u"KTR003"_s);
        QCOMPARE(insert.run(), 1);
        QCOMPARE(countOf(u"Kantor"_s), 3);
    }

    // The inserter binds every column of the row as the table defines it, amounts guarded.
    void inserterWritesEveryColumn()
    {
        test::TempDataDir dir;
        db::Inserter<db::Gaji> insert(db::gajiTemp::table());
        db::Gaji row;
        row.nip = u"07230001"_s;
        row.tglGaji = QDate(2024, 3, 25);
        row.periode = u"Maret"_s;
        row.tahun = u"2024"_s;
        row.kantor = u"KANTOR PUSAT"_s;
        row.gajiPokok = amount::Max;
        row.keluarLain = 17;
        insert.insert(row);
        const QList<db::Gaji> stored = db::gajiTemp::table().list();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(db::gajiTemp::table().values(stored.first()), db::gajiTemp::table().values(row));
        QCOMPARE(db::exec(u"SELECT TglGaji FROM Gaji_temp"_s).next(), true);
        QSqlQuery date = db::exec(u"SELECT TglGaji FROM Gaji_temp"_s);
        QVERIFY(date.next());
        QCOMPARE(date.value(0).toString(), u"25-03-2024"_s);

        row.nip = u"07230002"_s;
        row.gajiPokok = amount::Max + 1;
        QVERIFY_THROWS_EXCEPTION(db::DbError, insert.insert(row));
        QCOMPARE(countOf(u"Gaji_temp"_s), 1);
    }

    // A key set answers as a statement asking the table would, row by row.
    void keySetAnswersAsTheTable_data()
    {
        QTest::addColumn<QString>("periode");
        QTest::addColumn<QString>("nip");
        QTest::addColumn<bool>("held");
        QTest::newRow("as stored") << u"Maret"_s << u"07230001"_s << true;
        QTest::newRow("month in other case") << u"MARET"_s << u"07230001"_s << true;
        QTest::newRow("letters of the key in other case") << u"Maret"_s << u"abc-01"_s << true;
        // Keys of up to eight bytes are kept apart from longer ones, each by its length.
        QTest::newRow("a key longer than eight bytes") << u"Maret"_s << u"pusat-0001"_s << true;
        QTest::newRow("the first eight bytes of it") << u"Maret"_s << u"PUSAT-00"_s << false;
        QTest::newRow("other month") << u"April"_s << u"07230001"_s << false;
        QTest::newRow("without the leading zero") << u"Maret"_s << u"7230001"_s << false;
        QTest::newRow("blank after") << u"Maret"_s << u"07230001 "_s << false;
        // SQLite's NOCASE folds the ASCII letters only; citext on the test server (a UTF-8
        // character type) folds every letter.
        QTest::newRow("other letter beyond ASCII in other case") << u"Maret"_s << u"ÉLA"_s << test::onServer();
        QTest::newRow("letter beyond ASCII as stored") << u"Maret"_s << u"éla"_s << true;
        QTest::newRow("stored as NULL is no empty key") << u"Maret"_s << QString() << false;
        QTest::newRow("of the other year only") << u"Maret"_s << u"07230009"_s << false;
    }
    void keySetAnswersAsTheTable()
    {
        QFETCH(QString, periode);
        QFETCH(QString, nip);
        QFETCH(bool, held);
        test::TempDataDir dir;
        db::Inserter<db::Gaji> insert(db::gajiTemp::table());
        const auto stage = [&insert](const QString& nip, const QString& periode, const QString& tahun) {
            db::Gaji row;
            row.nip = nip;
            row.periode = periode;
            row.tahun = tahun;
            insert.insert(row);
        };
        stage(u"07230001"_s, u"Maret"_s, u"2024"_s);
        stage(u"ABC-01"_s, u"Maret"_s, u"2024"_s);
        stage(u"PUSAT-0001"_s, u"Maret"_s, u"2024"_s);
        stage(u"éla"_s, u"Maret"_s, u"2024"_s);
        stage(u"07230009"_s, u"Maret"_s, u"2023"_s);
        db::change(u"INSERT INTO Gaji_temp (NIP, Periode, Tahun) VALUES (NULL, 'Maret', '2024')"_s);

        db::KeySet staged(u"Gaji_temp"_s, {u"Periode"_s, u"Tahun"_s}, u"NIP"_s);
        QCOMPARE(staged.holds({periode, u"2024"_s}, nip), held);
        db::RowTest asked(db::gajiTemp::table(), {u"NIP"_s, u"Periode"_s, u"Tahun"_s});
        QCOMPARE(asked.holds({nip, periode, u"2024"_s}), held);
    }

    // Questions that go from one part to another and back are each answered from their own part,
    // a key longer than a name as well.
    void keySetAnswersEachPartFromItsOwn()
    {
        test::TempDataDir dir;
        db::Inserter<db::Gaji> insert(db::gajiTemp::table());
        const QString longKey = QString(70, u'X') + u"é"_s;
        for (const auto& [nip, tahun] :
            {std::pair{u"07230001"_s, u"2024"_s}, std::pair{u"07230009"_s, u"2023"_s}, std::pair{longKey, u"2024"_s}}) {
            db::Gaji row;
            row.nip = nip;
            row.periode = u"Maret"_s;
            row.tahun = tahun;
            insert.insert(row);
        }
        db::KeySet staged(u"Gaji_temp"_s, {u"Periode"_s, u"Tahun"_s}, u"NIP"_s);
        QVERIFY(staged.holds({u"Maret"_s, u"2024"_s}, u"07230001"_s));
        QVERIFY(!staged.holds({u"Maret"_s, u"2023"_s}, u"07230001"_s));
        QVERIFY(staged.holds({u"Maret"_s, u"2023"_s}, u"07230009"_s));
        QVERIFY(!staged.holds({u"Maret"_s, u"2024"_s}, u"07230009"_s));
        QVERIFY(staged.holds({u"Maret"_s, u"2024"_s}, QString(70, u'x') + u"é"_s));
        // Beyond ASCII the letters fold as the engine folds them (keySetAnswersAsTheTable).
        QCOMPARE(staged.holds({u"Maret"_s, u"2024"_s}, QString(70, u'x') + u"É"_s), test::onServer());
        QVERIFY(!staged.holds({u"Maret"_s, u"2023"_s}, longKey));
    }

    // The condition narrows what is read; the parts are read as they were when first asked.
    void keySetConditionAndParts()
    {
        test::TempDataDir dir;
        db::Inserter<db::Gaji> insert(db::gajiTemp::table());
        db::Gaji row;
        row.nip = u"07230001"_s;
        row.periode = u"Maret"_s;
        row.tahun = u"2024"_s;
        row.kantor = u"KANTOR PUSAT"_s;
        insert.insert(row);
        db::KeySet central(u"Gaji_temp"_s, {}, u"NIP"_s, u"Kantor = ?"_s, {u"kantor pusat"_s});
        db::KeySet branch(u"Gaji_temp"_s, {}, u"NIP"_s, u"Kantor = ?"_s, {u"CABANG"_s});
        QVERIFY(central.holds({}, u"07230001"_s));
        QVERIFY(!branch.holds({}, u"07230001"_s));

        db::KeySet staged(u"Gaji_temp"_s, {u"Periode"_s, u"Tahun"_s}, u"NIP"_s);
        QVERIFY(staged.holds({u"Maret"_s, u"2024"_s}, u"07230001"_s));
        QVERIFY(!staged.holds({u"April"_s, u"2024"_s}, u"07230002"_s));
        row.nip = u"07230002"_s;
        insert.insert(row);
        row.periode = u"April"_s;
        insert.insert(row);
        // Each month was read when first asked, before the new lines; a new set reads them anew.
        QVERIFY(!staged.holds({u"Maret"_s, u"2024"_s}, u"07230002"_s));
        QVERIFY(!staged.holds({u"April"_s, u"2024"_s}, u"07230002"_s));
        QVERIFY(db::KeySet(u"Gaji_temp"_s, {u"Periode"_s, u"Tahun"_s}, u"NIP"_s)
                    .holds({u"April"_s, u"2024"_s}, u"07230002"_s));
    }

    // A line the import wrote itself is found again as the table finds it, whichever letters
    // the engine folds (see keySetAnswersAsTheTable).
    void importFindsItsOwnLinesAsTheTable()
    {
        test::TempDataDir dir;
        db::gajiTemp::Import lines;
        // Asked before the line is written: the staged month is read empty.
        QVERIFY(!lines.exists(u"éla"_s, u"Maret"_s, u"2024"_s));
        db::Gaji row;
        row.nip = u"éla"_s;
        row.periode = u"Maret"_s;
        row.tahun = u"2024"_s;
        lines.insert(row);
        const bool foldsBeyondAscii = test::onServer();
        QCOMPARE(db::RowTest(db::gajiTemp::table(), {u"NIP"_s, u"Periode"_s, u"Tahun"_s})
                     .holds({u"ÉLA"_s, u"Maret"_s, u"2024"_s}),
            foldsBeyondAscii);
        QCOMPARE(lines.exists(u"ÉLA"_s, u"MARET"_s, u"2024"_s), foldsBeyondAscii);
        QVERIFY(lines.exists(u"éLA"_s, u"maret"_s, u"2024"_s));
    }

    // Inside a transaction a failed row under its savepoint leaves the others.
    void savepointPerRow()
    {
        test::TempDataDir dir;
        db::gajiTemp::Import lines;
        db::Gaji row;
        row.periode = u"Maret"_s;
        row.tahun = u"2024"_s;
        {
            db::Transaction all;
            for (const QString& nip : {u"07230001"_s, u"07230002"_s}) {
                db::Transaction one;
                row.nip = nip;
                row.gajiPokok = 2500000;
                lines.insert(row);
                if (nip.endsWith(u'2'))
                    continue; // not committed: rolled back
                one.commit();
            }
            all.commit();
        }
        QCOMPARE(countOf(u"Gaji_temp"_s), 1);
        QVERIFY(lines.exists(u"07230001"_s, u"maret"_s, u"2024"_s));
        QVERIFY(!lines.exists(u"07230002"_s, u"Maret"_s, u"2024"_s));
        QVERIFY(!lines.exists(u"07230001"_s, u"April"_s, u"2024"_s));
    }

    void textDates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("day and month of one digit") << QDate(2024, 3, 5) << u"05-03-2024"_s;
        QTest::newRow("end of the year") << QDate(1999, 12, 31) << u"31-12-1999"_s;
        QTest::newRow("no date") << QDate() << QString(u""_s);
    }
    void textDates()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(db::dateValue(date, db::ColumnType::TextDate).toString(), text);
        QCOMPARE(db::dateValue(date, db::ColumnType::TextDate).toString(),
            date.isValid() ? date.toString(u"dd-MM-yyyy"_s) : text);
        QCOMPARE(db::dateOf(db::dateValue(date, db::ColumnType::TextDate), db::ColumnType::TextDate), date);
    }

    // A read transaction sees the tables as its first read found them and holds up no writer.
    void readTransactionKeepsItsView()
    {
        test::TempDataDir dir;
        db::kantor::insert({u"KTR001"_s, u"PUSAT"_s, QString()});
        test::SecondCopy other(dir.databaseFile());
        {
            db::Transaction snapshot(db::Transaction::Access::Read);
            db::RowTest named(db::kantor::table(), {u"NamaKantor"_s});
            QVERIFY(!named.holds({u"CABANG"_s}));
            // Committed by the other copy while the read is open: it did not wait for the read.
            QCOMPARE(other.run(u"INSERT INTO Kantor (IDKantor, NamaKantor, Alamat) VALUES (?, ?, ?)"_s,
                         {u"KTR002"_s, u"CABANG"_s, u""_s}),
                1);
            QVERIFY(!named.holds({u"CABANG"_s}));
            snapshot.commit();
        }
        QVERIFY(db::RowTest(db::kantor::table(), {u"NamaKantor"_s}).holds({u"CABANG"_s}));
    }

    void rowSavepoints()
    {
        test::TempDataDir dir;
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::RowSavepoint());
        db::Inserter<db::Kantor> insert(db::kantor::table());
        {
            db::Transaction all;
            db::RowSavepoint row;
            for (const QString& id : {u"KTR001"_s, u"KTR002"_s, u"KTR001"_s, u"KTR003"_s}) {
                row.begin();
                try {
                    insert.insert({id, u"KANTOR "_s + id, QString()});
                    if (id == u"KTR003"_s)
                        throw db::DbError(u"refused after its write"_s);
                    row.release();
                } catch (const db::DbError&) {
                    row.rollback();
                }
            }
            all.commit();
        }
        QCOMPARE(db::kantor::table().list({u"IDKantor"_s}).size(), 2);
        QVERIFY(!db::kantor::find(u"KTR003"_s));

        // Rows rolled back with their transaction are not stored, released or not.
        {
            db::Transaction all;
            db::RowSavepoint row;
            row.begin();
            insert.insert({u"KTR004"_s, u"CABANG"_s, QString()});
            row.release();
        }
        QVERIFY(!db::kantor::find(u"KTR004"_s));
    }

    void thrImportByYear()
    {
        test::TempDataDir dir;
        db::thr::table().insert({u"07230001"_s, u"SITI"_s, u"2A"_s, u"KASIR"_s, u"KEUANGAN"_s, u"PUSAT"_s, 3000000,
            3000000, u"April"_s, u"2024"_s, 14});
        db::thr::Import allowances;
        QVERIFY(allowances.exists(u"07230001"_s, u"2024"_s));
        QVERIFY(!allowances.exists(u"07230001"_s, u"2025"_s));
        QVERIFY(!allowances.exists(u"07230002"_s, u"2024"_s));
    }

    void advanceImportAddsOnlyToASettledRow()
    {
        test::TempDataDir dir;
        db::kasbon::Import advances;
        QCOMPARE(advances.amountOf(u"07230001"_s, u"Maret"_s, u"2024"_s), std::nullopt);
        advances.insert(advance(u"07230001"_s, u"Maret"_s, 500000));
        QCOMPARE(advances.amountOf(u"07230001"_s, u"Maret"_s, u"2024"_s), std::optional<qint64>(500000));

        // Still owed: untouched, the write fails.
        QVERIFY_THROWS_EXCEPTION(db::DbError, advances.addToSettled(advance(u"07230001"_s, u"Maret"_s, 200000)));
        QCOMPARE(advances.amountOf(u"07230001"_s, u"Maret"_s, u"2024"_s), std::optional<qint64>(500000));

        // Settled by a salary: the row takes the new amount and keeps its date.
        db::exec(u"UPDATE Kasbon SET Jml_Kasbon = 0, Tgl_Kasbon = '2024-03-01'"_s);
        db::Kasbon later = advance(u"07230001"_s, u"Maret"_s, 300000);
        later.tglKasbon = QDate(2024, 3, 20);
        advances.addToSettled(later);
        const QList<db::Kasbon> rows = db::kasbon::table().list();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().jmlKasbon, 300000);
        QCOMPARE(rows.first().tglKasbon, QDate(2024, 3, 1));
    }
};

PG_TEST(TestStatement)
#include "tst_statement.moc"
