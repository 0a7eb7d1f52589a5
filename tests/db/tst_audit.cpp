#include "TempDataDir.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "db/Audit.h"
#include "db/AuditFold.h"
#include "db/AuditKey.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Employees.h"
#include "db/Engine.h"
#include "db/Loans.h"
#include "db/Payroll.h"
#include "db/PeriodClose.h"
#include "db/Sql.h"
#include "db/Thr.h"
#include "db/Transaction.h"
#include "db/Users.h"
#include "PgTestServer.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <limits>
#include <optional>

using namespace pg;
using namespace Qt::StringLiterals;

namespace {

QList<db::audit::Entry> entries()
{
    QList<db::audit::Entry> all = db::audit::list({});
    std::reverse(all.begin(), all.end());
    return all;
}

// A row of every kind of member a table binds, for the change read from a row's members.
struct Mixed
{
    QString nama;
    QString catatan;
    QDate tanggal;
    QDate hari;
    qint64 gaji = 0;
    qint64 lama = 0;
    int jumlah = 0;
    double bagian = 0;
};

const db::Table<Mixed>& mixedTable()
{
    static const db::Table<Mixed> table(u"Campur"_s,
        {{u"Nama"_s, db::ColumnType::Key, &Mixed::nama}, {u"Catatan"_s, db::ColumnType::Text, &Mixed::catatan},
            {u"Tanggal"_s, db::ColumnType::TextDate, &Mixed::tanggal}, {u"Hari"_s, db::ColumnType::Date, &Mixed::hari},
            {u"Gaji"_s, db::ColumnType::Amount, &Mixed::gaji}, {u"Lama"_s, db::ColumnType::Count, &Mixed::lama},
            {u"Jumlah"_s, db::ColumnType::Count, &Mixed::jumlah},
            {u"Bagian"_s, db::ColumnType::Fraction, &Mixed::bagian}},
        {u"Nama"_s});
    return table;
}

QJsonObject json(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

void insertEmployee(const QString& nip, qint64 gajiPokok)
{
    test::insertRow(u"Pegawai"_s,
        {nip, u"SITI"_s, u"1990-05-01"_s, u"SOLO"_s, u"JL. MAWAR 1"_s, u"Wanita"_s, u"Islam"_s, u"Kawin"_s, u"Tetap"_s,
            u"S1"_s, u"2020-02-03"_s, gajiPokok, 0, 0, u"2A"_s, u"JAB001"_s, u"BAG001"_s, u"KTR001"_s, u"0812"_s,
            u"3174"_s, QString(), QString(), QString()});
}

// What an SQLite tool does to the file: the program's guards are not in its way.
void editByHand(const QString& statement)
{
    for (const QString& lift : db::engine::Engine::of(db::connection()).liftAppendOnly(u"Audit"_s))
        db::exec(lift);
    db::exec(statement);
}

void recordSome(int count)
{
    db::Transaction transaction;
    for (int i = 1; i <= count; ++i) {
        db::audit::record({db::audit::Action::Edit, u"Kasbon"_s, u"1000000%1"_s.arg(i), u"1000000%1"_s.arg(i),
            db::audit::changeOf({u"Jml_Kasbon"_s}, {qlonglong(i)}, {qlonglong(i * 10)})});
    }
    transaction.commit();
}

// Rows of every money table the trail follows, each written and recorded as the program writes
// it; and an employee and a salary written without any entry, as before the trail existed.
void writeRecordedRows()
{
    db::Pegawai employee;
    employee.nip = u"10010001"_s;
    employee.namaPegawai = u"SITI"_s;
    employee.gajiPokok = 3000000;
    db::pegawai::insert(employee);
    insertEmployee(u"10010002"_s, 2000000);

    // Allowances as the THR posting writes and deletes them, with their entries.
    const auto allowance = [](const db::Thr& row) {
        db::Transaction transaction;
        db::thr::table().insert(row);
        db::audit::recordRow<db::Thr>(db::audit::Action::Save, db::thr::table(), row.nip, std::nullopt, row);
        transaction.commit();
    };
    allowance({u"10010001"_s, u"SITI"_s, u"2A"_s, u"KASIR"_s, u"KEUANGAN"_s, u"PUSAT"_s, 3000000, 3000000, u"Maret"_s,
        u"2025"_s, 14});
    const db::Thr removed{u"10010002"_s, u"SITI"_s, u"2A"_s, u"KASIR"_s, u"KEUANGAN"_s, u"PUSAT"_s, 2000000, 2000000,
        u"Maret"_s, u"2025"_s, 14};
    allowance(removed);
    {
        db::Transaction transaction;
        db::thr::table().remove({removed.nip, removed.tahun});
        db::audit::recordRow<db::Thr>(db::audit::Action::Delete, db::thr::table(), removed.nip, removed, std::nullopt);
        transaction.commit();
    }

    db::Gaji salary;
    salary.nip = u"10010001"_s;
    salary.tglGaji = QDate(2025, 3, 25);
    salary.periode = u"Maret"_s;
    salary.tahun = u"2025"_s;
    salary.kantor = u"PUSAT"_s;
    salary.gajiPokok = 3000000;
    salary.bonus = 250000;
    {
        db::Transaction transaction;
        db::kasbon::Import advances;
        advances.insert({u"10010001"_s, QDate(2025, 3, 2), u"Maret"_s, u"2025"_s, 500000});
        db::gajiTemp::Import lines;
        lines.insert(salary);
        transaction.commit();
    }
    {
        db::Transaction transaction;
        const db::Pinjaman loan{u"PJM-0001"_s, u"10010001"_s, QDate(2025, 2, 1), u"Februari"_s, u"2025"_s, 1200000, 12,
            100000.0, 1200000, u"RUMAH"_s};
        db::loans::table(db::JenisPinjaman::Pinjaman).insert(loan);
        db::audit::recordRow<db::Pinjaman>(
            db::audit::Action::Save, db::loans::table(db::JenisPinjaman::Pinjaman), loan.nip, std::nullopt, loan);
        transaction.commit();
    }
    {
        // A salary that paid an instalment: its one entry carries the loan's balance, as the mass
        // run writes it.
        db::Transaction transaction;
        db::gaji::insert(salary);
        db::loans::addToBalance(db::JenisPinjaman::Pinjaman, u"PJM-0001"_s, salary.nip, 1200000, -100000);
        db::audit::Record entry{db::audit::Action::MassRun, u"Gaji"_s, u"10010001 / Maret / 2025"_s, salary.nip,
            db::audit::changeOf<db::Gaji>(db::gaji::table(), std::nullopt, salary)};
        db::audit::addRowChange(entry.change, u"Pinjaman"_s, u"PJM-0001"_s,
            db::audit::changeOf({u"Sisa_Pinjaman"_s}, {qlonglong(1200000)}, {qlonglong(1100000)}));
        db::audit::record(entry);
        transaction.commit();
    }
    db::Gaji unrecorded = salary;
    unrecorded.nip = u"10010002"_s;
    db::gaji::insert(unrecorded);
}

QStringList differencesOf(const QList<db::audit::RowDifference>& differences)
{
    QStringList texts;
    for (const db::audit::RowDifference& d : differences) {
        static const QStringList kinds{u"nilai"_s, u"hilang"_s, u"ada"_s};
        texts << u"%1 [%2] %3 %4"_s.arg(d.table, d.key, kinds[int(d.kind)], d.column).trimmed();
    }
    return texts;
}

// Every entry's hash from `first` on computed again over what the entries now hold, as a hand
// that knows the chain does after it changed them.
void rehashFrom(qint64 first)
{
    const QList<db::audit::Entry> all
        = db::audit::table().readAll(db::exec(db::audit::table().select() + u"ORDER BY Id"_s));
    QString previous;
    for (db::audit::Entry entry : all) {
        entry.hash = db::audit::hashOf(entry, previous);
        if (entry.id >= first)
            db::exec(u"UPDATE Audit SET Hash = ? WHERE Id = ?"_s, {entry.hash, entry.id});
        previous = entry.hash;
    }
}

// The program's guards of the trail made again after a hand lifted them.
void guardAgain()
{
    for (const QString& statement : db::engine::Engine::of(db::connection()).appendOnly(u"Audit"_s)) {
        if (statement.startsWith(u"CREATE TRIGGER"_s))
            db::exec(statement);
    }
}

// An entry added by hand after the last one, chained as the program would chain it.
void appendByHand(db::audit::Entry entry)
{
    const QList<db::audit::Entry> all = entries();
    entry.id = all.isEmpty() ? 1 : all.constLast().id + 1;
    entry.hash = db::audit::hashOf(entry, all.isEmpty() ? QString() : all.constLast().hash);
    test::insertRow(u"Audit"_s, db::audit::table().values(entry));
}

// What the check of the whole trail found, by the part that found it.
QStringList foundBy(const db::audit::TrailCheck& check)
{
    QStringList parts;
    if (check.chain.fault)
        parts << u"rantai"_s;
    if (!check.anchors.isEmpty())
        parts << u"jangkar"_s;
    if (!check.rows.isEmpty())
        parts << u"tabel"_s;
    return parts;
}

enum class Tamper
{
    None,
    BonusRaised,
    LastThreeDeleted,
    AllDeleted,
    MiddleDeletedRenumberedRehashed,
    AmountForgedAndRehashed,
    EntryAppended,
};

} // namespace

Q_DECLARE_METATYPE(db::audit::Filter)
Q_DECLARE_METATYPE(Tamper)

class TestAudit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        db::audit::setActor({});
        Clock::reset();
    }

    void changeNamesOnlyWhatDiffers_data()
    {
        QTest::addColumn<QVariantList>("before");
        QTest::addColumn<QVariantList>("after");
        QTest::addColumn<QString>("expectedBefore");
        QTest::addColumn<QString>("expectedAfter");
        QTest::newRow("new row: every column with a value")
            << QVariantList() << QVariantList{u"A1"_s, qlonglong(5000000), QString()} << QString()
            << u"{\"Gaji\":5000000,\"NIP\":\"A1\"}"_s;
        QTest::newRow("deleted row") << QVariantList{u"A1"_s, qlonglong(0), u"x"_s} << QVariantList()
                                     << u"{\"Catatan\":\"x\",\"Gaji\":0,\"NIP\":\"A1\"}"_s << QString();
        QTest::newRow("one amount changed")
            << QVariantList{u"A1"_s, qlonglong(5000000), u"x"_s} << QVariantList{u"A1"_s, qlonglong(5500000), u"x"_s}
            << u"{\"Gaji\":5000000}"_s << u"{\"Gaji\":5500000}"_s;
        QTest::newRow("empty text and null are the same")
            << QVariantList{u"A1"_s, qlonglong(1), QVariant()} << QVariantList{u"A1"_s, qlonglong(1), u""_s}
            << QString() << QString();
        QTest::newRow("text with quotes, backslash and a line break")
            << QVariantList{u"A1"_s, qlonglong(1), u"x"_s}
            << QVariantList{u"A1"_s, qlonglong(1), u"JL. \"MAWAR\" 1\\2\nRT 3"_s} << u"{\"Catatan\":\"x\"}"_s
            << u"{\"Catatan\":\"JL. \\\"MAWAR\\\" 1\\\\2\\u000aRT 3\"}"_s;
        QTest::newRow("fraction of an instalment")
            << QVariantList{u"A1"_s, 333333.3333333333, QString()} << QVariantList{u"A1"_s, 250000.0, QString()}
            << u"{\"Gaji\":333333.3333333333}"_s << u"{\"Gaji\":250000}"_s;
        QTest::newRow("largest amount kept exactly") << QVariantList{u"A1"_s, qlonglong(0), QString()}
                                                     << QVariantList{u"A1"_s, qlonglong(999999999999), QString()}
                                                     << u"{\"Gaji\":0}"_s << u"{\"Gaji\":999999999999}"_s;
    }

    void changeNamesOnlyWhatDiffers()
    {
        QFETCH(QVariantList, before);
        QFETCH(QVariantList, after);
        QFETCH(QString, expectedBefore);
        QFETCH(QString, expectedAfter);
        const db::audit::Change change = db::audit::changeOf({u"NIP"_s, u"Gaji"_s, u"Catatan"_s}, before, after);
        QCOMPARE(change.before, expectedBefore);
        QCOMPARE(change.after, expectedAfter);
    }

    // A new row's change written from columns ordered once names what changeOf names, in the
    // same text: the import's entries read and verify as any other.
    void newRowChangeIsChangeOf_data()
    {
        QTest::addColumn<QVariantList>("after");
        QTest::addColumn<QString>("expected");
        QTest::newRow("every kind of value")
            << QVariantList{u"Budi \"B\"\\\n"_s, qlonglong(0), 2.5, true, qlonglong(999999999999), u"x"_s}
            << u"{\"Alamat\":2.5,\"Gaji\":0,\"Jml\":999999999999,\"Nama\":\"Budi \\\"B\\\"\\\\\\u000a\","
               u"\"aktif\":true,\"zona\":\"x\"}"_s;
        QTest::newRow("empty texts and nulls left out") << QVariantList{QString(), qlonglong(5), QVariant(),
            QVariant(false), qlonglong(-1), u""_s} << u"{\"Gaji\":5,\"Jml\":-1,\"aktif\":false}"_s;
        QTest::newRow("the widest numbers") << QVariantList{u"\u00c9"_s, std::numeric_limits<qlonglong>::min(), 0.1,
            false, std::numeric_limits<qlonglong>::max(), QVariant(1u)}
                                            << u"{\"Alamat\":0.1,\"Gaji\":-9223372036854775808,"
                                               u"\"Jml\":9223372036854775807,\"Nama\":\"\u00c9\",\"aktif\":false,"
                                               u"\"zona\":1}"_s;
        QTest::newRow("nothing but empty texts") << QVariantList{QString(), QVariant(), QVariant(),
            QVariant(QMetaType(QMetaType::QString)), QVariant(), u""_s}
                                                 << QString();
        QTest::newRow("no row") << QVariantList{} << QString();
    }
    void newRowChangeIsChangeOf()
    {
        QFETCH(QVariantList, after);
        QFETCH(QString, expected);
        // Not in the order of their names, which the change follows.
        const QStringList columns{u"Nama"_s, u"Gaji"_s, u"Alamat"_s, u"aktif"_s, u"Jml"_s, u"zona"_s};
        const db::audit::NewRowChange newRow(columns);
        const db::audit::Change change = newRow(after);
        QCOMPARE(change.after, expected);
        QVERIFY(change.before.isEmpty());
        const db::audit::Change reference = db::audit::changeOf(columns, {}, after);
        QCOMPARE(change.after, reference.after);
        QCOMPARE(change.before, reference.before);
    }

    // Read from the row's members, the change is the one its values give.
    void newRowChangeOfARowIsChangeOf_data()
    {
        QTest::addColumn<QString>("nama");
        QTest::addColumn<QString>("catatan");
        QTest::addColumn<QDate>("tanggal");
        QTest::addColumn<qint64>("gaji");
        QTest::addColumn<double>("bagian");
        QTest::newRow("every column") << u"A1"_s << u"Jl. \"\u00d1usa\"\n\\ 2"_s << QDate(2024, 3, 25)
                                      << qint64(999999999999) << 2.5;
        QTest::newRow("empty texts and dates left out") << u"A2"_s << QString() << QDate() << qint64(0) << 0.0;
        QTest::newRow("a year past four digits") << u"A3"_s << u""_s << QDate(12024, 1, 2) << qint64(5) << 0.125;
    }
    void newRowChangeOfARowIsChangeOf()
    {
        QFETCH(QString, nama);
        QFETCH(QString, catatan);
        QFETCH(QDate, tanggal);
        QFETCH(qint64, gaji);
        QFETCH(double, bagian);
        const Mixed row{nama, catatan, tanggal, QDate(2025, 1, 31), gaji, 7, -3, bagian};
        QStringList columns;
        for (const auto& field : mixedTable().fields())
            columns.append(field.name);
        const db::audit::NewRowChange newRow(columns);
        const db::audit::Change change = newRow(mixedTable(), row);
        QVERIFY(!change.after.isEmpty());
        QVERIFY(change.before.isEmpty());
        QCOMPARE(change.after, db::audit::changeOf(mixedTable(), std::optional<Mixed>(), std::optional(row)).after);
        QCOMPARE(change.after, newRow(mixedTable().values(row)).after);
    }

    // An amount no column may hold is refused, not written into the entry.
    void newRowChangeOfARowRefusesAnAmountBeyondTheMost()
    {
        QStringList columns;
        for (const auto& field : mixedTable().fields())
            columns.append(field.name);
        const db::audit::NewRowChange newRow(columns);
        Mixed row;
        row.gaji = 1'000'000'000'000;
        QVERIFY_THROWS_EXCEPTION(db::DbError, newRow(mixedTable(), row));
        // Nor one below 0.
        row.gaji = -5;
        QVERIFY_THROWS_EXCEPTION(db::DbError, newRow(mixedTable(), row));
    }

    void newRowChangeNeedsEveryColumn()
    {
        const db::audit::NewRowChange newRow({u"NIP"_s, u"Gaji"_s});
        QVERIFY_THROWS_EXCEPTION(db::DbError, newRow({u"A1"_s}));
    }

    // The hash is the SHA-256 of the entry's parts in UTF-8 joined by a unit separator, the
    // previous hash last: entries written by any version verify under it. The expected values
    // were computed apart from the program.
    void hashIsOverTheUtf8Content_data()
    {
        QTest::addColumn<QString>("sesudah");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("expected");
        QTest::newRow("after another entry") << u"{\"Jml_Kasbon\":0}"_s << u"ab12"_s
                                             << u"ee0743d521fcf3753d54894ad02dc0b26783a388887e9c00a4e048dc7a2e4d48"_s;
        QTest::newRow("the first entry") << u"{\"Jml_Kasbon\":0}"_s << QString()
                                         << u"d1f1e2e730c098780648d67de371615a2b60cba48cb24e7bce9e42457934ee10"_s;
        // As long as an imported line's entry: the content runs over several blocks of the hash.
        QString columns;
        for (int i = 0; i < 24; ++i)
            columns += u"%1\"Gaji_%2\":%3"_s.arg(i == 0 ? u"{"_s : u","_s)
                           .arg(i, 2, 10, QChar(u'0'))
                           .arg(1000000 + i * 7919);
        QTest::newRow("a long entry") << columns + u'}'
                                      << u"ee0743d521fcf3753d54894ad02dc0b26783a388887e9c00a4e048dc7a2e4d48"_s
                                      << u"89eeb1c7037196890ae08c5299280b32b6d1f1336ed2beac3903a376df381a30"_s;
    }
    void hashIsOverTheUtf8Content()
    {
        QFETCH(QString, sesudah);
        QFETCH(QString, previous);
        QFETCH(QString, expected);
        db::audit::Entry entry;
        entry.id = 7;
        entry.waktu = u"2025-03-04 09:30:15"_s;
        entry.pengguna = u"SITI"_s;
        entry.komputer = u"KASIR-PC"_s;
        entry.perintah = u"penggajian --import gaji.xls"_s;
        entry.aksi = u"Proses Masal"_s;
        entry.tabel = u"Gaji"_s;
        entry.kunci = u"07230001 / Juni / 2024"_s;
        entry.nip = u"07230001"_s;
        entry.sebelum = u"{\"Catatan\":\"Jl. \u00d1usa \u2013 2\"}"_s;
        entry.sesudah = sesudah;
        QCOMPARE(db::audit::hashOf(entry, previous), expected);
    }

    // Text beyond ASCII is stored as written and the chain over it verifies.
    void entryOfAnyTextReadsBackAndVerifies()
    {
        test::TempDataDir dir;
        db::audit::setActor({u"\u00d1ANDA"_s, u"PC-\u00c9"_s, u"penggajian --import \u201cgaji\u201d.xls"_s});
        const QString line = u"JL. \u00d1USA \u2013 2 \U0001F600"_s;
        {
            db::Transaction transaction;
            db::audit::record({db::audit::Action::Edit, u"Pegawai"_s, u"K\u00e9y"_s, u"07230001"_s,
                db::audit::changeOf({u"Alamat"_s}, {u"x"_s}, {line})});
            recordSome(1);
            transaction.commit();
        }
        const QList<db::audit::Entry> all = entries();
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].pengguna, u"\u00d1ANDA"_s);
        QCOMPARE(all[0].komputer, u"PC-\u00c9"_s);
        QCOMPARE(all[0].perintah, u"penggajian --import \u201cgaji\u201d.xls"_s);
        QCOMPARE(all[0].kunci, u"K\u00e9y"_s);
        QCOMPARE(json(all[0].sesudah).value(u"Alamat"_s).toString(), line);
        const db::audit::ChainCheck check = db::audit::verifyChain(db::connection());
        QCOMPARE(check.entries, qint64(2));
        QVERIFY(!check.fault);
    }

    // Rows a write changed besides its own join its entry, each under its table and key, and
    // both sides stay JSON objects that a reader looks columns up in.
    void rowChangesJoinTheEntry_data()
    {
        QTest::addColumn<QString>("ownBefore");
        QTest::addColumn<QString>("ownAfter");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("rowBefore");
        QTest::addColumn<QString>("rowAfter");
        QTest::addColumn<QString>("expectedBefore");
        QTest::addColumn<QString>("expectedAfter");
        QTest::newRow("new row with a balance changed")
            << QString() << u"{\"Gaji\":1}"_s << u"PJM-0001"_s << u"{\"Sisa_Pinjaman\":2000000}"_s
            << u"{\"Sisa_Pinjaman\":1600000}"_s << u"{\"Pinjaman[PJM-0001]\":{\"Sisa_Pinjaman\":2000000}}"_s
            << u"{\"Gaji\":1,\"Pinjaman[PJM-0001]\":{\"Sisa_Pinjaman\":1600000}}"_s;
        QTest::newRow("changed row") << u"{\"Gaji\":1}"_s << u"{\"Gaji\":2}"_s << u"A / \"B\""_s
                                     << u"{\"Sisa_Pinjaman\":5}"_s << u"{\"Sisa_Pinjaman\":0}"_s
                                     << u"{\"Gaji\":1,\"Pinjaman[A / \\\"B\\\"]\":{\"Sisa_Pinjaman\":5}}"_s
                                     << u"{\"Gaji\":2,\"Pinjaman[A / \\\"B\\\"]\":{\"Sisa_Pinjaman\":0}}"_s;
        QTest::newRow("nothing of the other row changed") << QString() << u"{\"Gaji\":1}"_s << u"PJM-0001"_s
                                                          << QString() << QString() << QString() << u"{\"Gaji\":1}"_s;
    }
    void rowChangesJoinTheEntry()
    {
        QFETCH(QString, ownBefore);
        QFETCH(QString, ownAfter);
        QFETCH(QString, key);
        QFETCH(QString, rowBefore);
        QFETCH(QString, rowAfter);
        QFETCH(QString, expectedBefore);
        QFETCH(QString, expectedAfter);
        db::audit::Change change{ownBefore, ownAfter};
        db::audit::addRowChange(change, u"Pinjaman"_s, key, {rowBefore, rowAfter});
        QCOMPARE(change.before, expectedBefore);
        QCOMPARE(change.after, expectedAfter);
        for (const QString& side : {change.before, change.after}) {
            if (!side.isEmpty())
                QVERIFY2(QJsonDocument::fromJson(side.toUtf8()).isObject(), qPrintable(side));
        }
    }

    void entryCarriesWhoWhenWhereAndChainsOn()
    {
        test::TempDataDir dir;
        Clock::setFixed(QDateTime(QDate(2025, 3, 4), QTime(9, 30, 15)));
        db::audit::setActor({u"BUDI"_s, u"KASIR-PC"_s, {}});
        recordSome(2);
        db::audit::setActor({u"root"_s, u"SERVER"_s, u"penggajian --restore x.Mdb"_s});
        recordSome(1);

        const QList<db::audit::Entry> all = entries();
        QCOMPARE(all.size(), 3);
        QCOMPARE(all[0].id, qint64(1));
        QCOMPARE(all[0].waktu, u"2025-03-04 09:30:15"_s);
        QCOMPARE(all[0].pengguna, u"BUDI"_s);
        QCOMPARE(all[0].komputer, u"KASIR-PC"_s);
        QCOMPARE(all[0].perintah, QString());
        QCOMPARE(all[0].aksi, u"Edit"_s);
        QCOMPARE(all[1].sebelum, u"{\"Jml_Kasbon\":2}"_s);
        QCOMPARE(all[1].sesudah, u"{\"Jml_Kasbon\":20}"_s);
        QCOMPARE(all[2].pengguna, u"root"_s);
        QCOMPARE(all[2].perintah, u"penggajian --restore x.Mdb"_s);
        // Each hash is over the entry and the one before, across transactions.
        QCOMPARE(all[0].hash, db::audit::hashOf(all[0], {}));
        QCOMPARE(all[1].hash, db::audit::hashOf(all[1], all[0].hash));
        QCOMPARE(all[2].hash, db::audit::hashOf(all[2], all[1].hash));
        QVERIFY(all[1].hash != all[2].hash);
        const db::audit::ChainCheck check = db::audit::verifyChain(db::connection());
        QCOMPARE(check.entries, qint64(3));
        QVERIFY(!check.fault);
    }

    void recordedOnlyInsideTheWritesTransaction()
    {
        test::TempDataDir dir;
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::audit::record({db::audit::Action::Save, u"Gaji"_s, {}, {}, {}}));
        QCOMPARE(entries().size(), 0);
    }

    void rolledBackSavepointTakesItsEntryOutOfTheChain()
    {
        test::TempDataDir dir;
        {
            db::Transaction all;
            recordSome(1);
            {
                db::Transaction line;
                recordSome(1);
                // Not committed: this line's entry goes back with it.
            }
            db::RowSavepoint row;
            row.begin();
            recordSome(1);
            row.rollback();
            recordSome(1);
            all.commit();
        }
        const QList<db::audit::Entry> all = entries();
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[1].id, qint64(2));
        QVERIFY(!db::audit::verifyChain(db::connection()).fault);
    }

    // Entries made and chained on another thread while the writes' rows go in are the entries
    // record() adds one by one, after the entry before them; a fault on either side, or an entry
    // added meanwhile (which the chain would pass over), stores nothing.
    void entriesChainedWhileTheRowsGoIn_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("none") << QString();
        QTest::newRow("an entry refused") << u"entry"_s;
        QTest::newRow("the rows refused") << u"rows"_s;
        QTest::newRow("an entry added meanwhile") << u"record"_s;
    }
    void entriesChainedWhileTheRowsGoIn()
    {
        QFETCH(QString, fault);
        test::TempDataDir dir;
        Clock::setFixed(QDateTime(QDate(2025, 3, 4), QTime(9, 30, 15)));
        db::audit::setActor({u"BUDI"_s, u"KASIR-PC"_s, {}});
        constexpr int Count = 700; // more than one multi-row statement holds
        const auto writeOf = [&](qsizetype i) {
            if (fault == u"entry"_s && i == Count - 1)
                throw db::DbError(u"no entry"_s);
            return db::audit::Record{db::audit::Action::Import, u"Kasbon"_s, u"2000%1"_s.arg(i), u"2000%1"_s.arg(i),
                db::audit::changeOf({u"Jml_Kasbon"_s}, {}, {qlonglong(i)})};
        };
        const auto rows = [&] {
            db::exec(u"INSERT INTO Kantor (IDKantor, NamaKantor) VALUES ('KTR009', 'SOLO')"_s);
            if (fault == u"rows"_s)
                throw db::DbError(u"no rows"_s);
            if (fault == u"record"_s)
                recordSome(1);
        };
        try {
            db::Transaction transaction;
            recordSome(1);
            db::audit::recordAllWhile(Count, writeOf, rows);
            transaction.commit();
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        } catch (const db::DbError&) {
            QVERIFY(!fault.isEmpty());
        }

        const QList<db::audit::Entry> all = entries();
        const bool kept = fault.isEmpty();
        QCOMPARE(all.size(), kept ? Count + 1 : 0);
        QSqlQuery offices = db::exec(u"SELECT COUNT(*) FROM Kantor WHERE IDKantor = 'KTR009'"_s);
        QVERIFY(offices.next());
        QCOMPARE(offices.value(0).toInt(), kept ? 1 : 0);
        for (int i = 0; i < all.size() - 1; ++i) {
            const db::audit::Entry& entry = all[i + 1];
            QCOMPARE(entry.id, qint64(i + 2));
            QCOMPARE(entry.waktu, u"2025-03-04 09:30:15"_s);
            QCOMPARE(entry.pengguna, u"BUDI"_s);
            QCOMPARE(entry.komputer, u"KASIR-PC"_s);
            QCOMPARE(entry.aksi, u"Import"_s);
            QCOMPARE(entry.kunci, u"2000%1"_s.arg(i));
            QCOMPARE(entry.sesudah, u"{\"Jml_Kasbon\":%1}"_s.arg(i));
            QCOMPARE(entry.hash, db::audit::hashOf(entry, all[i].hash));
        }
        QVERIFY(!db::audit::verifyChain(db::connection()).fault);
    }

    void programRefusesToChangeOrRemoveEntries_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("update") << u"UPDATE Audit SET Sesudah = '{}' WHERE Id = 1"_s;
        QTest::newRow("delete") << u"DELETE FROM Audit WHERE Id = 1"_s;
        QTest::newRow("delete all") << u"DELETE FROM Audit"_s;
    }

    void programRefusesToChangeOrRemoveEntries()
    {
        QFETCH(QString, statement);
        test::TempDataDir dir;
        recordSome(2);
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::exec(statement));
        QCOMPARE(entries().size(), 2);
        QVERIFY(!db::audit::verifyChain(db::connection()).fault);
    }

    // A server database made with a clerks' role: the clerks write the money tables and add to the
    // trail, but what the owner of the tables could do to it (change, remove, lift the guards) the
    // server refuses them.
    void clerksRoleOnlyAddsToTheTrail()
    {
        if (!test::onServer())
            QSKIP("the roles are the server's");
        const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(10);
        const db::ServerRoles roles{.owner = u"pemilik_"_s + tag, .clerk = u"kasir_"_s + tag};
        std::optional<test::ServerDatabase> database(std::in_place, *test::testServer());
        QVERIFY2(database->error().isEmpty(), qPrintable(database->error()));
        const auto dropRoles = qScopeGuard([&] {
            db::closeConnection();
            db::chooseDatabase({});
            const test::ServerDatabase admin(*test::testServer());
            database.reset();
            admin.execAdmin(u"DROP ROLE IF EXISTS "_s + roles.clerk);
            admin.execAdmin(u"DROP ROLE IF EXISTS "_s + roles.owner);
        });
        db::createServerDatabase(database->settings(), {}, roles);

        db::ConnectionSettings clerk = database->settings();
        clerk.user = roles.clerk;
        db::closeConnection();
        db::chooseDatabase(clerk);
        db::BukaKoneksi();
        recordSome(2);
        {
            db::Transaction transaction;
            db::audit::anchor(u"tes"_s, u"kasir"_s);
            transaction.commit();
        }
        QCOMPARE(entries().size(), 2);
        const QStringList refused{
            u"UPDATE Audit SET Sesudah = '{}' WHERE Id = 1"_s,
            u"DELETE FROM Audit WHERE Id = 2"_s,
            u"TRUNCATE Audit"_s,
            u"ALTER TABLE Audit DISABLE TRIGGER ALL"_s,
            u"DROP TRIGGER Audit_tidak_diubah ON Audit"_s,
            u"UPDATE Jangkar_Audit SET Panjang = 0"_s,
            u"DELETE FROM Jangkar_Audit"_s,
            u"DROP TABLE Jangkar_Audit"_s,
        };
        for (const QString& statement : refused)
            QVERIFY_THROWS_EXCEPTION(db::DbError, db::exec(statement));
        QCOMPARE(entries().size(), 2);
        QVERIFY(!db::audit::verifyChain(db::connection()).fault);
    }

    void verifyNamesTheFirstEntryEditedOrRemovedByHand_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<qint64>("missingFrom");
        const int altered = int(db::audit::ChainFault::Kind::Altered);
        const int missing = int(db::audit::ChainFault::Kind::Missing);
        QTest::newRow("amount edited") << u"UPDATE Audit SET Sesudah = '{\"Jml_Kasbon\":1}' WHERE Id = 3"_s << altered
                                       << qint64(3) << qint64(0);
        QTest::newRow("user edited") << u"UPDATE Audit SET Pengguna = 'ANI' WHERE Id = 2"_s << altered << qint64(2)
                                     << qint64(0);
        QTest::newRow("hash recomputed without the chain")
            << u"UPDATE Audit SET Hash = '00' WHERE Id = 4"_s << altered << qint64(4) << qint64(0);
        QTest::newRow("entry in the middle deleted")
            << u"DELETE FROM Audit WHERE Id = 3"_s << missing << qint64(4) << qint64(3);
        QTest::newRow("first entry deleted")
            << u"DELETE FROM Audit WHERE Id = 1"_s << missing << qint64(2) << qint64(1);
    }

    void verifyNamesTheFirstEntryEditedOrRemovedByHand()
    {
        QFETCH(QString, statement);
        QFETCH(int, kind);
        QFETCH(qint64, id);
        QFETCH(qint64, missingFrom);
        test::TempDataDir dir;
        recordSome(5);
        editByHand(statement);
        const db::audit::ChainCheck check = db::audit::verifyChain(db::connection());
        QVERIFY(check.fault);
        QCOMPARE(int(check.fault->kind), kind);
        QCOMPARE(check.fault->id, id);
        QCOMPARE(check.fault->missingFrom, missingFrom);
    }

    void renumberedAfterADeleteIsStillFound()
    {
        test::TempDataDir dir;
        recordSome(4);
        editByHand(u"DELETE FROM Audit WHERE Id = 2"_s);
        db::exec(u"UPDATE Audit SET Id = Id - 1 WHERE Id > 2"_s);
        const db::audit::ChainCheck check = db::audit::verifyChain(db::connection());
        QVERIFY(check.fault);
        QCOMPARE(int(check.fault->kind), int(db::audit::ChainFault::Kind::Altered));
        QCOMPARE(check.fault->id, qint64(2));
    }

    void usersAndLevelsAreRecordedWithoutPasswords()
    {
        test::TempDataDir dir;
        db::login::insert(u"ani"_s, u"rahasia1"_s, db::LevelManager);
        db::login::insert(u"budi"_s, u"rahasia2"_s, db::LevelManager);
        db::login::update(u"BUDI"_s, {}, db::LevelUser);
        db::login::setPassword(u"BUDI"_s, u"baru123"_s);
        db::login::remove(u"BUDI"_s);
        // The last manager is refused: nothing written, nothing recorded.
        QVERIFY_THROWS_EXCEPTION(db::Refused, db::login::remove(u"ANI"_s));

        const QList<db::audit::Entry> all = entries();
        QStringList actions;
        for (const db::audit::Entry& entry : all) {
            actions << entry.aksi;
            QVERIFY2(!entry.sebelum.contains(u"rahasia"_s) && !entry.sesudah.contains(u"baru123"_s),
                qPrintable(entry.sesudah));
            QCOMPARE(entry.tabel, u"Login"_s);
        }
        QCOMPARE(actions,
            (QStringList{u"User Baru"_s, u"User Baru"_s, u"Ubah Level"_s, u"Ubah Password"_s, u"Hapus User"_s}));
        QCOMPARE(json(all[2].sebelum).value(u"level"_s).toString(), db::LevelManager);
        QCOMPARE(json(all[2].sesudah).value(u"level"_s).toString(), db::LevelUser);
        QCOMPARE(json(all[3].sesudah).value(u"password"_s).toString(), u"(baru)"_s);
        QCOMPARE(all[4].kunci, u"BUDI"_s);
        QCOMPARE(json(all[4].sebelum).value(u"user name"_s).toString(), u"BUDI"_s);
    }

    void employeesPayIsRecordedAndTheRestIsNot()
    {
        test::TempDataDir dir;
        db::Pegawai row;
        row.nip = u"10010001"_s;
        row.namaPegawai = u"SITI"_s;
        row.gajiPokok = 3000000;
        row.tunjangan = 250000;
        db::pegawai::insert(row);
        row.namaPegawai = u"SITI AMINAH"_s;
        db::pegawai::updateData(row);
        row.gajiPokok = 3300000;
        db::pegawai::updateData(row);

        const QList<db::audit::Entry> all = entries();
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].aksi, u"Simpan"_s);
        QCOMPARE(json(all[0].sesudah),
            (QJsonObject{{u"GajiPokok"_s, 3000000}, {u"Tunjangan"_s, 250000}, {u"Transport"_s, 0}}));
        QCOMPARE(all[1].aksi, u"Edit"_s);
        QCOMPARE(all[1].nip, u"10010001"_s);
        QCOMPARE(all[1].sebelum, u"{\"GajiPokok\":3000000}"_s);
        QCOMPARE(all[1].sesudah, u"{\"GajiPokok\":3300000}"_s);
    }

    void importedAdvancesAreRecordedPerLine()
    {
        test::TempDataDir dir;
        insertEmployee(u"10010001"_s, 3000000);
        {
            db::Transaction transaction;
            db::kasbon::Import import;
            import.insert({u"10010001"_s, QDate(2025, 3, 2), u"Maret"_s, u"2025"_s, 500000});
            transaction.commit();
        }
        db::exec(u"UPDATE Kasbon SET Jml_Kasbon = 0"_s);
        {
            db::Transaction transaction;
            db::kasbon::Import import;
            import.addToSettled({u"10010001"_s, QDate(2025, 3, 20), u"Maret"_s, u"2025"_s, 150000});
            transaction.commit();
        }
        const QList<db::audit::Entry> all = entries();
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].aksi, u"Import"_s);
        QCOMPARE(json(all[0].sesudah).value(u"Jml_Kasbon"_s).toInteger(), 500000);
        QCOMPARE(all[1].sebelum, u"{\"Jml_Kasbon\":0}"_s);
        QCOMPARE(all[1].sesudah, u"{\"Jml_Kasbon\":150000}"_s);
    }

    // A staged salary line names its row and every column it was given, as any new row does.
    void importedSalaryLinesAreRecordedPerLine()
    {
        test::TempDataDir dir;
        insertEmployee(u"10010001"_s, 3000000);
        insertEmployee(u"10010002"_s, 3000000);
        db::Gaji first;
        first.nip = u"10010001"_s;
        first.tglGaji = QDate(2025, 3, 25);
        first.periode = u"Maret"_s;
        first.tahun = u"2025"_s;
        first.kantor = u"PUSAT"_s;
        first.gajiPokok = 3000000;
        first.bonus = 250000;
        db::Gaji second = first;
        second.nip = u"10010002"_s;
        second.kantor = u"Kantor \"Timur\""_s;
        {
            db::Transaction transaction;
            db::gajiTemp::Import import;
            import.insert(first);
            import.insert(second);
            transaction.commit();
        }
        const QList<db::audit::Entry> all = entries();
        QCOMPARE(all.size(), 2);
        for (const db::Gaji& row : {first, second}) {
            const db::audit::Entry& entry = all[row.nip == first.nip ? 0 : 1];
            QCOMPARE(entry.aksi, u"Import"_s);
            QCOMPARE(entry.tabel, u"Gaji_temp"_s);
            QCOMPARE(entry.kunci, row.nip + u" / Maret / 2025"_s);
            QCOMPARE(entry.nip, row.nip);
            QVERIFY(entry.sebelum.isEmpty());
            QCOMPARE(entry.sesudah, db::audit::changeOf<db::Gaji>(db::gajiTemp::table(), std::nullopt, row).after);
            const QJsonObject after = json(entry.sesudah);
            QCOMPARE(after.value(u"Kantor"_s).toString(), row.kantor);
            QCOMPARE(after.value(u"Bonus"_s).toInteger(), 250000);
            QCOMPARE(after.value(u"KeluarLain"_s).toInteger(-1), 0);
        }
        QVERIFY(!db::audit::verifyChain(db::connection()).fault);
    }

    void listFilters_data()
    {
        QTest::addColumn<db::audit::Filter>("filter");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("none, newest first") << db::audit::Filter{} << QList<qint64>{4, 3, 2, 1};
        QTest::newRow("one day") << db::audit::Filter{QDate(2025, 3, 5), QDate(2025, 3, 5), {}, {}, {}}
                                 << QList<qint64>{3, 2};
        QTest::newRow("from a day on") << db::audit::Filter{QDate(2025, 3, 5), {}, {}, {}, {}}
                                       << QList<qint64>{4, 3, 2};
        QTest::newRow("user") << db::audit::Filter{{}, {}, u"ani"_s, {}, {}} << QList<qint64>{4, 2};
        QTest::newRow("nip") << db::audit::Filter{{}, {}, {}, u"10000003"_s, {}} << QList<qint64>{3};
        QTest::newRow("action") << db::audit::Filter{{}, {}, {}, {}, u"Hapus"_s} << QList<qint64>{4};
    }

    void listFilters()
    {
        QFETCH(db::audit::Filter, filter);
        QFETCH(QList<qint64>, ids);
        test::TempDataDir dir;
        const auto add = [](const QDateTime& when, const QString& user, const QString& nip, db::audit::Action action) {
            Clock::setFixed(when);
            db::audit::setActor({user, {}, {}});
            db::Transaction transaction;
            db::audit::record({action, u"Gaji"_s, nip, nip, {{}, u"{\"Bonus\":1}"_s}});
            transaction.commit();
        };
        add(QDateTime(QDate(2025, 3, 4), QTime(23, 59)), u"BUDI"_s, u"10000001"_s, db::audit::Action::Save);
        add(QDateTime(QDate(2025, 3, 5), QTime(0, 0)), u"ANI"_s, u"10000002"_s, db::audit::Action::Save);
        add(QDateTime(QDate(2025, 3, 5), QTime(23, 59, 59)), u"BUDI"_s, u"10000003"_s, db::audit::Action::Edit);
        add(QDateTime(QDate(2025, 3, 6), QTime(8, 0)), u"ANI"_s, u"10000002"_s, db::audit::Action::Delete);
        QList<qint64> found;
        for (const db::audit::Entry& entry : db::audit::list(filter))
            found << entry.id;
        QCOMPARE(found, ids);
    }

    // What a hand changes in the money tables around the program is found by what the trail says
    // of the rows; rows no entry names are not held against it.
    void tablesAreHeldAgainstTheTrail_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("found");
        const QString salary = u"Gaji [10010001 / Maret / 2025] "_s;
        QTest::newRow("nothing changed") << u"SELECT 1"_s << QStringList{};
        QTest::newRow("bonus raised") << u"UPDATE Gaji SET Bonus = Bonus + 5000000 WHERE NIP = '10010001'"_s
                                      << QStringList{salary + u"nilai Bonus"_s};
        QTest::newRow("salary deleted") << u"DELETE FROM Gaji WHERE NIP = '10010001'"_s
                                        << QStringList{salary + u"hilang"_s};
        QTest::newRow("salary without an entry changed")
            << u"UPDATE Gaji SET Bonus = 1 WHERE NIP = '10010002'"_s << QStringList{};
        QTest::newRow("balance the salary left lowered")
            << u"UPDATE Pinjaman SET Sisa_Pinjaman = 0"_s << QStringList{u"Pinjaman [PJM-0001] nilai Sisa_Pinjaman"_s};
        QTest::newRow("loan amount raised") << u"UPDATE Pinjaman SET Jml_Pinjaman = 9000000"_s
                                            << QStringList{u"Pinjaman [PJM-0001] nilai Jml_Pinjaman"_s};
        QTest::newRow("advance raised") << u"UPDATE Kasbon SET Jml_Kasbon = 900000"_s
                                        << QStringList{u"Kasbon [10010001 / Maret / 2025] nilai Jml_Kasbon"_s};
        QTest::newRow("allowance raised")
            << u"UPDATE THR SET THR = THR + 1"_s << QStringList{u"THR [10010001 / 2025] nilai THR"_s};
        QTest::newRow("deleted allowance put back")
            << u"INSERT INTO THR (NIP, NamaPegawai, IDGolongan, Jabatan, Bagian, Kantor, GajiPokok, THR, Periode, "
               u"Tahun, LamaKerja) VALUES ('10010002', 'SITI', '2A', 'KASIR', 'KEUANGAN', 'PUSAT', 1, 1, 'Maret', "
               u"'2025', 14)"_s
            << QStringList{u"THR [10010002 / 2025] ada"_s};
        QTest::newRow("base pay raised") << u"UPDATE Pegawai SET GajiPokok = 9000000"_s
                                         << QStringList{u"Pegawai [10010001] nilai GajiPokok"_s};
        QTest::newRow("staged line changed")
            << u"UPDATE Gaji_temp SET Bonus = 1"_s << QStringList{u"Gaji_temp [10010001 / Maret / 2025] nilai Bonus"_s};
        // A mass run takes the lines away without an entry of their own.
        QTest::newRow("staged line taken") << u"DELETE FROM Gaji_temp"_s << QStringList{};
    }

    void tablesAreHeldAgainstTheTrail()
    {
        QFETCH(QString, statement);
        QFETCH(QStringList, found);
        test::TempDataDir dir;
        writeRecordedRows();
        db::exec(statement);
        QCOMPARE(differencesOf(db::audit::compareWithTables(db::connection())), found);
    }

    void differenceSaysBothValuesAndTheEntry()
    {
        test::TempDataDir dir;
        writeRecordedRows();
        db::exec(u"UPDATE Gaji SET Bonus = Bonus + 5000000 WHERE NIP = '10010001'"_s);
        const QList<db::audit::RowDifference> differences = db::audit::compareWithTables(db::connection());
        QCOMPARE(differences.size(), 1);
        QCOMPARE(differences[0].recorded, u"250000"_s);
        QCOMPARE(differences[0].stored, u"5250000"_s);
        QCOMPARE(differences[0].entry, entries().constLast().id);
    }

    // Each way a hand with the file (or the server's table owner) rewrites the trail or the
    // money around it is found by one of the trail's checks.
    void tamperingIsFound_data()
    {
        QTest::addColumn<Tamper>("tamper");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("untouched") << Tamper::None << QStringList{};
        QTest::newRow("bonus raised in the salary") << Tamper::BonusRaised << QStringList{u"tabel"_s};
        // The salary's entry is among them: the loan's balance it lowered is no longer the trail's.
        QTest::newRow("last 3 entries deleted") << Tamper::LastThreeDeleted << QStringList{u"jangkar"_s, u"tabel"_s};
        QTest::newRow("every entry deleted") << Tamper::AllDeleted << QStringList{u"jangkar"_s};
        QTest::newRow("middle entry deleted, the rest renumbered and rehashed")
            << Tamper::MiddleDeletedRenumberedRehashed << QStringList{u"jangkar"_s};
        QTest::newRow("amount forged in trail and table, chain recomputed, guards back")
            << Tamper::AmountForgedAndRehashed << QStringList{u"jangkar"_s};
        QTest::newRow("entry appended") << Tamper::EntryAppended << QStringList{u"tabel"_s};
    }

    void tamperingIsFound()
    {
        QFETCH(Tamper, tamper);
        QFETCH(QStringList, found);
        test::TempDataDir dir;
        writeRecordedRows();
        db::login::insert(u"BOS"_s, u"rahasia"_s, db::LevelManager);
        db::tutup::close({db::tutup::BukuGaji, u"Maret"_s, u"2025"_s, u"PUSAT"_s, {}, {}}, u"BOS"_s);
        QVERIFY(db::audit::checkTrail(db::connection()).holds());

        const QString salary = u"10010001 / Maret / 2025"_s;
        qint64 salaryEntry = 0;
        for (const db::audit::Entry& entry : entries()) {
            if (entry.tabel == u"Gaji"_s && entry.kunci == salary)
                salaryEntry = entry.id;
        }
        QVERIFY(salaryEntry > 2);
        switch (tamper) {
        case Tamper::None:
            break;
        case Tamper::BonusRaised:
            db::exec(u"UPDATE Gaji SET Bonus = Bonus + 5000000 WHERE NIP = '10010001'"_s);
            break;
        case Tamper::LastThreeDeleted:
            editByHand(u"DELETE FROM Audit WHERE Id > %1"_s.arg(entries().constLast().id - 3));
            break;
        case Tamper::AllDeleted:
            editByHand(u"DELETE FROM Audit"_s);
            break;
        case Tamper::MiddleDeletedRenumberedRehashed:
            editByHand(u"DELETE FROM Audit WHERE Id = 2"_s);
            db::exec(u"UPDATE Audit SET Id = Id - 1 WHERE Id > 2"_s);
            rehashFrom(2);
            guardAgain();
            break;
        case Tamper::AmountForgedAndRehashed:
            editByHand(u"UPDATE Audit SET Sesudah = REPLACE(Sesudah, '\"Bonus\":250000', '\"Bonus\":5250000') "
                       u"WHERE Id = %1"_s.arg(salaryEntry));
            db::exec(u"UPDATE Gaji SET Bonus = 5250000 WHERE NIP = '10010001'"_s);
            rehashFrom(salaryEntry);
            guardAgain();
            break;
        case Tamper::EntryAppended: {
            db::audit::Entry entry;
            entry.waktu = u"2025-03-26 09:00:00"_s;
            entry.pengguna = u"BOS"_s;
            entry.aksi = u"Edit"_s;
            entry.tabel = u"Gaji"_s;
            entry.kunci = salary;
            entry.nip = u"10010001"_s;
            entry.sebelum = u"{\"Bonus\":250000}"_s;
            entry.sesudah = u"{\"Bonus\":5250000}"_s;
            appendByHand(entry);
            break;
        }
        }
        const db::audit::TrailCheck check = db::audit::checkTrail(db::connection());
        QCOMPARE(foundBy(check), found);
    }

    // Closes, backups and restores each leave where the chain stood; the chain must reach it.
    void anchorKeepsTheChainsLengthAndLastHash()
    {
        test::TempDataDir dir;
        recordSome(4);
        {
            db::Transaction transaction;
            db::audit::anchor(db::audit::AnchorBackup.toString(), u"BackUp_1.Mdb"_s);
            transaction.commit();
        }
        const QList<db::audit::Anchor> anchors
            = db::audit::anchorTable().readAll(db::exec(db::audit::anchorTable().select() + u"ORDER BY Id"_s));
        QCOMPARE(anchors.size(), 1);
        QCOMPARE(anchors[0].panjang, qint64(4));
        QCOMPARE(anchors[0].hash, entries().constLast().hash);
        QCOMPARE(anchors[0].jenis, u"Backup"_s);
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::audit::anchor(u"Backup"_s, u"x"_s));
        // The anchors are kept as the entries are.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::exec(u"DELETE FROM Jangkar_Audit"_s));

        editByHand(u"DELETE FROM Audit WHERE Id = 4"_s);
        const QList<db::audit::AnchorFault> faults = db::audit::verifyAnchors(db::connection());
        QCOMPARE(faults.size(), 1);
        QCOMPARE(int(faults[0].kind), int(db::audit::AnchorFault::Kind::Shorter));
        QCOMPARE(faults[0].entries, qint64(3));
    }

    // A hand that rewrites an entry, the chain after it and the anchor too leaves nothing the
    // chain and the anchors can find; the office's seal on the anchor finds it.
    void sealFindsAnAnchorRewrittenWithoutTheKey()
    {
        test::TempDataDir dir;
        const QByteArray key = "kunci-kantor-0123456789";
        recordSome(3);
        db::audit::useKey(key);
        const auto forget = qScopeGuard([] { db::audit::useKey({}); });
        {
            db::Transaction transaction;
            db::audit::anchor(db::audit::AnchorBackup.toString(), u"BackUp_1.Mdb"_s);
            transaction.commit();
        }
        db::audit::useKey({});
        std::optional<db::audit::SealCheck> seals = db::audit::checkTrail(db::connection(), key).seals;
        QVERIFY(seals);
        QCOMPARE(seals->sealed, qint64(1));
        QVERIFY(seals->broken.isEmpty());

        editByHand(u"UPDATE Audit SET Sesudah = '{\"Jml_Kasbon\":99}' WHERE Id = 2"_s);
        rehashFrom(2);
        for (const QString& lift : db::engine::Engine::of(db::connection()).liftAppendOnly(u"Jangkar_Audit"_s))
            db::exec(lift);
        db::exec(u"UPDATE Jangkar_Audit SET Hash = ?"_s, {entries().constLast().hash});

        db::audit::TrailCheck check = db::audit::checkTrail(db::connection());
        QVERIFY(!check.chain.fault);
        QVERIFY(check.anchors.isEmpty());
        QVERIFY(!check.seals);
        check = db::audit::checkTrail(db::connection(), key);
        QVERIFY(!check.chain.fault);
        QVERIFY(check.anchors.isEmpty());
        QVERIFY(check.seals);
        QCOMPARE(check.seals->broken.size(), 1);
        QVERIFY(!check.holds());
        // Under another key no seal holds either.
        QCOMPARE(db::audit::verifySeals(db::connection(), "another-key-0123456789").broken.size(), 1);
    }

    void keyShorterThanAGuessIsRefused()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"kunci"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("pendek\n");
        file.close();
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::audit::readKey(path));
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::audit::readKey(folder.filePath(u"tidak-ada"_s)));
    }

    void olderFileGetsTheTrailOnUpgrade()
    {
        SKIP_ON_SERVER("about the database file itself");
        test::TempDataDir dir;
        // A file of version 4: no trail yet.
        db::exec(u"DROP TABLE Audit"_s);
        db::exec(u"PRAGMA user_version = 4"_s);
        db::BukaKoneksi();
        recordSome(1);
        QCOMPARE(entries().size(), 1);
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::exec(u"DELETE FROM Audit"_s));
    }
};

PG_TEST(TestAudit)
#include "tst_audit.moc"
