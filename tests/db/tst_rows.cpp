#include "TempDataDir.h"
#include "TestRegistry.h"

#include "db/Batch.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/RowReader.h"
#include "db/Sql.h"
#include "db/Table.h"
#include "db/TextRows.h"
#include "db/Transaction.h"

#include <QTest>

#include <algorithm>

using namespace pg;
using namespace Qt::StringLiterals;

// The fast read of long lists: every value as the statement gives it, the values bound as exec()
// binds them, failures as DbError; and the compact text rows the lists keep.
class TestRowReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEveryKindOfValue()
    {
        test::TempDataDir dir;
        db::exec(u"CREATE TABLE t (a TEXT, b INTEGER, c REAL, d TEXT)"_s);
        db::exec(u"INSERT INTO t (a, b, c, d) VALUES (?, ?, ?, ?)"_s,
            {u"JL. KH. O'NEIL № 5\nBLOK Ä"_s, 1500000, 2.5, QVariant()});
        db::exec(u"INSERT INTO t (a, b, c, d) VALUES (?, ?, ?, ?)"_s, {QString(), -7, 0.0, u""_s});

        QList<QStringList> texts;
        QList<qint64> integers;
        QList<bool> nulls;
        const qint64 count
            = db::forEachRow(u"SELECT a, b, c, d FROM t ORDER BY b DESC"_s, {}, [&](const db::RowView& row) {
                  QCOMPARE(row.columnCount(), 4);
                  texts.append({row.text(0), row.text(1), row.text(2), row.text(3)});
                  integers.append(row.integer(1));
                  nulls.append(row.isNull(3));
              });
        QCOMPARE(count, 2);
        QCOMPARE(texts.at(0), (QStringList{u"JL. KH. O'NEIL № 5\nBLOK Ä"_s, u"1500000"_s, u"2.5"_s, QString()}));
        // A null QString is stored as the empty text, as exec() stores it.
        QCOMPARE(texts.at(1), (QStringList{QString(), u"-7"_s, u"0.0"_s, QString()}));
        QCOMPARE(integers, (QList<qint64>{1500000, -7}));
        QCOMPARE(nulls, (QList<bool>{true, false}));
        QSqlQuery stored = db::exec(u"SELECT COUNT(*) FROM t WHERE a = ''"_s);
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).toInt(), 1);
    }

    // A fraction reads as the same text from either engine: what the file engine writes for it.
    void fractionTextAsTheFileWritesIt_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << u"0.0"_s;
        QTest::newRow("whole") << 100.0 << u"100.0"_s;
        QTest::newRow("negative") << -7.25 << u"-7.25"_s;
        QTest::newRow("third") << 1.0 / 3.0 << u"0.333333333333333"_s;
        QTest::newRow("instalment") << 1000000.0 / 3.0 << u"333333.333333333"_s;
        QTest::newRow("large") << 1e20 << u"1.0e+20"_s;
        QTest::newRow("small") << 1e-5 << u"1.0e-05"_s;
    }
    void fractionTextAsTheFileWritesIt()
    {
        QFETCH(double, stored);
        QFETCH(QString, text);
        test::TempDataDir dir;
        db::exec(u"CREATE TABLE t (v DOUBLE PRECISION)"_s);
        db::exec(u"INSERT INTO t (v) VALUES (?)"_s, {stored});
        QStringList seen;
        db::forEachRow(u"SELECT v FROM t"_s, {}, [&seen](const db::RowView& row) { seen << row.text(0); });
        db::selectRows(u"SELECT v FROM t"_s, {}, [&seen](const db::RowView& row) { seen << row.text(0); });
        QCOMPARE(seen, (QStringList{text, text}));
    }

    void bindsValuesLikeExec()
    {
        test::TempDataDir dir;
        db::exec(u"CREATE TABLE t (a TEXT, b INTEGER)"_s);
        db::exec(u"INSERT INTO t (a, b) VALUES (?, ?)"_s, {u"A'B"_s, 1});
        db::exec(u"INSERT INTO t (a, b) VALUES (?, ?)"_s, {u"A'B"_s, 2});
        db::exec(u"INSERT INTO t (a, b) VALUES (?, ?)"_s, {u""_s, 3});
        QStringList seen;
        const auto collect = [&seen](const db::RowView& row) { seen << row.text(0); };
        QCOMPARE(db::forEachRow(u"SELECT b FROM t WHERE a = ? AND b > ?"_s, {u"A'B"_s, 1}, collect), 1);
        QCOMPARE(db::forEachRow(u"SELECT b FROM t WHERE a = ?"_s, {QString()}, collect), 1);
        QCOMPARE(seen, (QStringList{u"2"_s, u"3"_s}));
    }

    // A kept write (the statements a mass run sends by the thousand) stores each value exactly as
    // the driver's exec() stores it: quotes, backslashes and ? inside a text, the full fraction,
    // whole numbers beyond 32 bits, NULL and the empty text.
    void keptWriteStoresWhatExecStores_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("text with quotes and marks") << u"TEXT"_s << QVariant(u"O'NEIL \"5\" \\ ? $1 № Ä\n\tend"_s);
        QTest::newRow("empty text") << u"TEXT"_s << QVariant(u""_s);
        QTest::newRow("null QString") << u"TEXT"_s << QVariant(QString());
        QTest::newRow("NULL") << u"TEXT"_s << QVariant();
        QTest::newRow("amount beyond 32 bits") << u"BIGINT"_s << QVariant(qlonglong(-900000000000123LL));
        QTest::newRow("int") << u"BIGINT"_s << QVariant(int(1500000));
        QTest::newRow("third") << u"DOUBLE PRECISION"_s << QVariant(1000000.0 / 3.0);
        QTest::newRow("large fraction") << u"DOUBLE PRECISION"_s << QVariant(1e20);
        QTest::newRow("whole fraction") << u"DOUBLE PRECISION"_s << QVariant(1500000.0);
        QTest::newRow("date as text") << u"TEXT"_s << QVariant(QDate(2026, 12, 14));
    }
    void keptWriteStoresWhatExecStores()
    {
        QFETCH(QString, type);
        QFETCH(QVariant, value);
        test::TempDataDir dir;
        db::exec(u"CREATE TABLE t (k TEXT, v %1)"_s.arg(type));
        db::exec(u"INSERT INTO t (k, v) VALUES (?, ?)"_s, {u"exec"_s, value});
        // Twice: the second run is on the kept statement.
        QCOMPARE(db::change(u"INSERT INTO t (k, v) VALUES (?, ?)"_s, {u"kept 1"_s, value}), 1);
        QCOMPARE(db::change(u"INSERT INTO t (k, v) VALUES (?, ?)"_s, {u"kept 2"_s, value}), 1);

        QSqlQuery read = db::exec(u"SELECT k, v FROM t ORDER BY k"_s);
        QList<QVariant> stored;
        QStringList keys;
        while (read.next()) {
            keys.append(read.value(0).toString());
            stored.append(read.value(1));
        }
        QCOMPARE(keys, (QStringList{u"exec"_s, u"kept 1"_s, u"kept 2"_s}));
        for (qsizetype i = 1; i < stored.size(); ++i) {
            QCOMPARE(stored.at(i).isNull(), stored.at(0).isNull());
            QCOMPARE(stored.at(i), stored.at(0));
        }
        QCOMPARE(stored.at(0).isNull(), value.isNull() && value.typeId() != QMetaType::QString);
        if (value.typeId() == QMetaType::Double)
            QCOMPARE(stored.at(0).toDouble(), value.toDouble());
        else if (!stored.at(0).isNull())
            QCOMPARE(stored.at(0).toString(), value.toString());
    }

    void failuresThrow_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariantList>("values");
        QTest::newRow("no such table") << u"SELECT * FROM Nothing"_s << QVariantList();
        QTest::newRow("too few values") << u"SELECT ? + ?"_s << QVariantList{1};
        QTest::newRow("too many values") << u"SELECT 1"_s << QVariantList{1};
    }
    void failuresThrow()
    {
        QFETCH(QString, statement);
        QFETCH(QVariantList, values);
        test::TempDataDir dir;
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::forEachRow(statement, values, [](const db::RowView&) {}));
    }

    // The kept reads of a save give each value exactly as the driver's query gives it: the same
    // type and content for every kind a column holds, NULL as a null text, a fraction in full.
    void keptReadGivesWhatTheDriverGives_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("amount") << u"INTEGER"_s << QVariant(qlonglong(1500000));
        QTest::newRow("negative amount") << u"INTEGER"_s << QVariant(qlonglong(-7));
        QTest::newRow("beyond 32 bits") << u"BIGINT"_s << QVariant(qlonglong(900000000000000LL));
        QTest::newRow("instalment fraction") << u"DOUBLE PRECISION"_s << QVariant(1000000.0 / 3.0);
        QTest::newRow("text") << u"TEXT"_s << QVariant(u"JL. KH. O'NEIL № 5\nBLOK Ä"_s);
        QTest::newRow("empty text") << u"TEXT"_s << QVariant(u""_s);
        QTest::newRow("null text") << u"TEXT"_s << QVariant();
        QTest::newRow("null amount") << u"INTEGER"_s << QVariant();
    }
    void keptReadGivesWhatTheDriverGives()
    {
        QFETCH(QString, type);
        QFETCH(QVariant, stored);
        test::TempDataDir dir;
        db::exec(u"CREATE TABLE t (k TEXT, v %1)"_s.arg(type));
        db::exec(u"INSERT INTO t (k, v) VALUES (?, ?)"_s, {u"a"_s, stored});
        QSqlQuery driver = db::exec(u"SELECT v FROM t WHERE k = ?"_s, {u"a"_s});
        QVERIFY(driver.next());
        const QVariant expected = driver.value(0);
        driver.finish();

        QList<QVariant> kept;
        // Twice: the second run is on the kept statement.
        for (int run = 0; run < 2; ++run)
            db::selectRows(u"SELECT v FROM t WHERE k = ?"_s, {u"a"_s},
                [&kept](const db::RowView& row) { kept.append(row.value(0)); });
        QCOMPARE(kept.size(), 2);
        for (const QVariant& value : std::as_const(kept)) {
            QCOMPARE(value.metaType(), expected.metaType());
            QCOMPARE(value.isNull(), expected.isNull());
            QCOMPARE(value, expected);
        }
        if (!stored.isNull())
            QCOMPARE(kept.first().toString(), stored.toString());
    }

    // A kept read whose handler stops it with an exception lets go of its statement: the next
    // read of the same text runs from the first row with its own values.
    void keptReadFreeAfterAFailedHandler()
    {
        test::TempDataDir dir;
        db::exec(u"CREATE TABLE t (k TEXT, v INTEGER)"_s);
        for (const QVariantList& row : {QVariantList{u"a"_s, 1}, QVariantList{u"a"_s, 2}, QVariantList{u"b"_s, 3}})
            db::exec(u"INSERT INTO t (k, v) VALUES (?, ?)"_s, row);
        const QString statement = u"SELECT v FROM t WHERE k = ? ORDER BY v"_s;
        QVERIFY_THROWS_EXCEPTION(
            db::DbError, db::selectRows(statement, {u"a"_s}, [](const db::RowView&) { throw db::DbError(u"stop"_s); }));
        QList<qint64> seen;
        const auto collect = [&seen](const db::RowView& row) { seen.append(row.value(0).toLongLong()); };
        db::selectRows(statement, {u"a"_s}, collect);
        db::selectRows(statement, {u"b"_s}, collect);
        QCOMPARE(seen, (QList<qint64>{1, 2, 3}));
    }

    // The same connection: a list read while a save is in progress sees the save's rows.
    void readsInsideTheOpenTransaction()
    {
        test::TempDataDir dir;
        db::exec(u"CREATE TABLE t (a TEXT)"_s);
        db::Transaction t;
        db::exec(u"INSERT INTO t (a) VALUES ('x')"_s);
        QCOMPARE(db::readTextRows(u"SELECT a FROM t"_s).rowCount(), 1);
    }

    void textRowsKeepEveryCell()
    {
        db::TextRows rows(3);
        rows.append(QStringList{u"a"_s, QString(), u"ÇÑ"_s});
        rows.append(QStringList{u"only one"_s});
        rows.append(QStringList{u"1"_s, u"2"_s, u"3"_s, u"dropped"_s});
        QCOMPARE(rows.rowCount(), 3);
        QCOMPARE(rows.text(0, 0), u"a"_s);
        QCOMPARE(rows.text(0, 1), QString());
        QCOMPARE(rows.text(0, 2), u"ÇÑ"_s);
        QCOMPARE(rows.text(1, 0), u"only one"_s);
        QCOMPARE(rows.text(1, 2), QString());
        QCOMPARE(rows.text(2, 2), u"3"_s);
        // Outside the rows: nothing, rather than a neighbour's text.
        QCOMPARE(rows.text(3, 0), QString());
        QCOMPARE(rows.text(0, 3), QString());
        QCOMPARE(rows.text(-1, 0), QString());
    }

    void readTextRowsTakesEveryColumn()
    {
        test::TempDataDir dir;
        const db::TextRows none = db::readTextRows(u"SELECT 1, 2 WHERE 1 = 0"_s);
        QCOMPARE(none.rowCount(), 0);
        const db::TextRows rows = db::readTextRows(u"SELECT ?, 'x' UNION ALL SELECT 'y', ?"_s, {u"a"_s, 5});
        QCOMPARE(rows.columnCount(), 2);
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.text(0, 0), u"a"_s);
        QCOMPARE(rows.text(1, 1), u"5"_s);
    }
};

PG_TEST(TestRowReader)

// Statements over many keys at once: lists longer than one statement takes are cut into pieces,
// each padded to a power of two with its last key, and every key is read, written and changed
// exactly once however the list is cut.
class TestBatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyKeyOnce_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("one") << 1;
        QTest::newRow("not a power of two") << 45;
        QTest::newRow("one statement's most") << int(db::batch::MostPerStatement);
        QTest::newRow("one more") << int(db::batch::MostPerStatement) + 1;
        QTest::newRow("several pieces") << 600;
    }
    void everyKeyOnce()
    {
        QFETCH(int, count);
        test::TempDataDir dir;
        db::exec(u"CREATE TABLE k (Kunci TEXT, n INTEGER)"_s);
        QList<QVariantList> rows;
        QStringList keys;
        for (int i = 0; i < count + 10; ++i) {
            const QString key = u"K%1"_s.arg(i, 4, 10, QLatin1Char('0'));
            rows.append({key, qlonglong(i)});
            if (i < count)
                keys.append(key);
        }
        db::batch::insertRows(u"k"_s, {u"Kunci"_s, u"n"_s}, rows);
        QSqlQuery all = db::exec(u"SELECT COUNT(*), SUM(n) FROM k"_s);
        QVERIFY(all.next());
        QCOMPARE(all.value(0).toInt(), count + 10);

        // Asked for twice and out of order, each row is read once.
        QStringList asked = keys;
        std::reverse(asked.begin(), asked.end());
        asked += keys.mid(0, count / 2);
        QStringList read;
        db::batch::selectIn(u"SELECT Kunci FROM k WHERE Kunci"_s, {}, {}, asked, {},
            [&read](const db::RowView& row) { read.append(row.value(0).toString()); });
        read.sort();
        QCOMPARE(read, keys);
    }

    // Rows set from a list of values by their key, which matches as the table's text column
    // compares (without regard to letter case) on either engine, over several pieces.
    void keyedUpdateMatchesAsTheTable()
    {
        test::TempDataDir dir;
        const QSqlDatabase db = db::connection();
        db::exec(u"CREATE TABLE e (NIP %1, a %2, b %2)"_s.arg(
            db::columnDeclaration(db, db::ColumnType::Text), db::columnDeclaration(db, db::ColumnType::Amount)));
        QList<QVariantList> rows;
        for (int i = 0; i < 300; ++i)
            rows.append({u"A%1"_s.arg(i, 4, 10, QLatin1Char('0')), qlonglong(0), qlonglong(0)});
        db::batch::insertRows(u"e"_s, {u"NIP"_s, u"a"_s, u"b"_s}, rows);

        QList<db::batch::KeyedValues> values;
        for (int i = 0; i < 290; ++i)
            values.append({u"a%1"_s.arg(i, 4, 10, QLatin1Char('0')), {qlonglong(i), qlonglong(999'999'999'999 - i)}});
        values.append({u"a9999"_s, {qlonglong(1), qlonglong(1)}}); // no such row
        QCOMPARE(db::batch::updateByKey(u"e"_s, u"NIP"_s, {u"a"_s, u"b"_s}, values), 290);
        QSqlQuery read = db::exec(u"SELECT NIP, a, b FROM e ORDER BY NIP"_s);
        int at = 0;
        while (read.next()) {
            QCOMPARE(read.value(0).toString(), u"A%1"_s.arg(at, 4, 10, QLatin1Char('0')));
            QCOMPARE(read.value(1).toLongLong(), at < 290 ? at : 0);
            QCOMPARE(read.value(2).toLongLong(), at < 290 ? 999'999'999'999 - at : 0);
            ++at;
        }
        QCOMPARE(at, 300);

        QVERIFY_THROWS_EXCEPTION(
            db::DbError, db::batch::updateByKey(u"e"_s, u"NIP"_s, {u"a"_s, u"b"_s}, {{u"A0001"_s, {qlonglong(5)}}}));
    }

    // Amounts added to the rows of a two-column key, in pieces: each row by its own amount, matched
    // without regard to letter case as the table compares, and only where it still holds what the
    // amount was decided from; a row of another key, or holding something else, stays as it was.
    void addedByKeyOnlyWhereTheRowStillHolds()
    {
        test::TempDataDir dir;
        const QSqlDatabase db = db::connection();
        db::exec(u"CREATE TABLE s (Kode %1, NIP %1, Sisa %2)"_s.arg(
            db::columnDeclaration(db, db::ColumnType::Text), db::columnDeclaration(db, db::ColumnType::Amount)));
        const auto kode = [](int i) { return u"PJM-%1"_s.arg(i, 4, 10, QLatin1Char('0')); };
        QList<QVariantList> rows;
        for (int i = 0; i < 300; ++i)
            rows.append({kode(i), u"N%1"_s.arg(i % 7), qlonglong(1'000'000'000'000 + i)});
        db::batch::insertRows(u"s"_s, {u"Kode"_s, u"NIP"_s, u"Sisa"_s}, rows);

        QList<db::batch::AddedValue> added;
        for (int i = 0; i < 290; ++i) {
            const qint64 before = i == 5 ? 999 : 1'000'000'000'000 + i; // row 5 holds another balance
            const QString nip = i == 6 ? u"N0"_s : u"n%1"_s.arg(i % 7); // row 6 is of another NIP
            added.append({{kode(i).toLower(), nip}, -(i + 1), before});
        }
        QCOMPARE(db::batch::addByKey(u"s"_s, {u"Kode"_s, u"NIP"_s}, u"Sisa"_s, added), 288);
        QSqlQuery read = db::exec(u"SELECT Kode, Sisa FROM s ORDER BY Kode"_s);
        int at = 0;
        while (read.next()) {
            QCOMPARE(read.value(0).toString(), kode(at));
            const bool changed = at < 290 && at != 5 && at != 6;
            QCOMPARE(read.value(1).toLongLong(), 1'000'000'000'000 + at - (changed ? at + 1 : 0));
            ++at;
        }
        QCOMPARE(at, 300);
    }
};

PG_TEST(TestBatch)
#include "tst_rows.moc"
