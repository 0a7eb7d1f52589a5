#include "TestRegistry.h"

#include "payroll/calc/StatutoryTables.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pg;
using namespace pg::payroll::statutory;
using namespace Qt::StringLiterals;

namespace {

Tables shippedTables()
{
    QString error;
    const std::optional<Tables> tables = loadTables(&error);
    if (!tables)
        qFatal("The shipped statutory tables do not load: %s", qPrintable(error));
    return *tables;
}

QString shippedText(const QString& name)
{
    QFile file(u":/statutory/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("No resource %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

} // namespace

// The four data files: the shipped ones load, and a file that is not what its reader expects
// is refused with the file, the line and the reason.
class TestStatutoryTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shippedTablesAreWhole()
    {
        const Tables t = shippedTables();
        // The appendix of the effective-rate regulation has 44, 40 and 41 layers.
        QCOMPARE(t.ter[0].size(), size_t(44));
        QCOMPARE(t.ter[1].size(), size_t(40));
        QCOMPARE(t.ter[2].size(), size_t(41));
        QCOMPARE(t.category[size_t(PtkpStatus::K0)], TerCategory::A);
        QCOMPARE(t.category[size_t(PtkpStatus::TK3)], TerCategory::B);
        QCOMPARE(t.category[size_t(PtkpStatus::K3)], TerCategory::C);
        QCOMPARE(t.pasal17.size(), size_t(5));
    }

    // The JP ceiling changes with the March contribution, not in January.
    void ceilingsByContributionMonth_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<qint64>("jp"); // -1: the tables have none for that month
        QTest::newRow("February 2023, before the first ceiling held") << 2023 << 2 << qint64(-1);
        QTest::newRow("March 2023") << 2023 << 3 << qint64(9559600);
        QTest::newRow("January 2024") << 2024 << 1 << qint64(9559600);
        QTest::newRow("March 2024") << 2024 << 3 << qint64(10042300);
        QTest::newRow("February 2025") << 2025 << 2 << qint64(10042300);
        QTest::newRow("March 2025") << 2025 << 3 << qint64(10547400);
        QTest::newRow("December 2025") << 2025 << 12 << qint64(10547400);
        QTest::newRow("March 2026") << 2026 << 3 << qint64(11086300);
    }
    void ceilingsByContributionMonth()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(qint64, jp);
        const std::optional<qint64> found = shippedTables().bpjsValue(BpjsItem::JpBatasUpah, monthKey(year, month));
        QCOMPARE(found.value_or(-1), jp);
    }

    void refusesMalformed_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        const QString source = u"# Sumber: peraturan\n"_s;
        const QString ter = source + u"kategori,batas_atas,tarif_persen\n"_s;
        const QString terBC = u"B,,1\nC,,1\n"_s;
        QTest::newRow("no source named") << u"ter_bulanan.csv"_s
                                         << u"# Tarif\nkategori,batas_atas,tarif_persen\nA,,0\n"_s + terBC
                                         << u"ter_bulanan.csv: tidak menyebut peraturan sumbernya"_s;
        QTest::newRow("other header") << u"ter_bulanan.csv"_s << source + u"kategori;batas;tarif\nA,,0\n"_s
                                      << u"ter_bulanan.csv baris 2: baris judul"_s;
        QTest::newRow("no header") << u"ter_bulanan.csv"_s << source << u"baris judul \"kategori"_s;
        QTest::newRow("grouped amount") << u"ter_bulanan.csv"_s << ter + u"A,5.400.000,0\nA,,1\n"_s + terBC
                                        << u"baris 3: batas atas \"5.400.000\" bukan angka rupiah"_s;
        QTest::newRow("four decimals") << u"ter_bulanan.csv"_s << ter + u"A,,0.0025\n"_s + terBC
                                       << u"baris 3: tarif \"0.0025\" bukan persen"_s;
        QTest::newRow("above 100 %") << u"ter_bulanan.csv"_s << ter + u"A,,100.5\n"_s + terBC
                                     << u"tarif \"100.5\" bukan persen"_s;
        QTest::newRow("decimal comma") << u"ter_bulanan.csv"_s << ter + u"A,,0,25\n"_s + terBC
                                       << u"baris 3: diharapkan 3 kolom, ada 4"_s;
        QTest::newRow("unknown category")
            << u"ter_bulanan.csv"_s << ter + u"D,,1\n"_s << u"kategori \"D\" tidak dikenal"_s;
        QTest::newRow("bound not rising") << u"ter_bulanan.csv"_s << ter + u"A,6000000,0\nA,5400000,1\nA,,2\n"_s + terBC
                                          << u"baris 4: batas atas harus lebih besar"_s;
        QTest::newRow("rate falling") << u"ter_bulanan.csv"_s << ter + u"A,5400000,1\nA,,0.5\n"_s + terBC
                                      << u"baris 4: tarif lebih kecil"_s;
        QTest::newRow("open layer not last") << u"ter_bulanan.csv"_s << ter + u"A,,1\nA,9000000,2\n"_s + terBC
                                             << u"baris 4: lapisan tanpa batas atas harus yang terakhir"_s;
        QTest::newRow("category without open layer") << u"ter_bulanan.csv"_s << ter + u"A,,1\nB,6200000,0\nC,,1\n"_s
                                                     << u"kategori B tidak punya lapisan terakhir tanpa batas atas"_s;
        QTest::newRow("category missing")
            << u"ter_bulanan.csv"_s << ter + u"A,,1\nB,,1\n"_s << u"kategori C tidak ada"_s;

        const QString ptkp = source + u"status,ptkp,kategori_ter\n"_s;
        const QString rest = u"TK/1,58500000,A\nTK/2,63000000,B\nTK/3,67500000,B\nK/0,58500000,A\n"
                             u"K/1,63000000,B\nK/2,67500000,B\nK/3,72000000,C\n"_s;
        QTest::newRow("status twice") << u"ptkp.csv"_s << ptkp + u"TK/0,54000000,A\nTK/0,54000000,A\n"_s + rest
                                      << u"status TK/0 muncul dua kali"_s;
        QTest::newRow("status missing") << u"ptkp.csv"_s << ptkp + rest << u"ptkp.csv: status TK/0 tidak ada"_s;
        QTest::newRow("unknown status") << u"ptkp.csv"_s << ptkp + u"K/4,76500000,C\n"_s + rest
                                        << u"status \"K/4\" tidak dikenal"_s;
        QTest::newRow("PTKP not an amount")
            << u"ptkp.csv"_s << ptkp + u"TK/0,54 juta,A\n"_s + rest << u"PTKP \"54 juta\" bukan angka rupiah"_s;

        QTest::newRow("brackets without open layer")
            << u"tarif_pasal17.csv"_s << source + u"batas_atas,tarif_persen\n60000000,5\n"_s
            << u"lapisan tarif tidak punya lapisan terakhir tanpa batas atas"_s;

        const QString bpjs = shippedText(u"bpjs.csv"_s);
        QTest::newRow("unknown component")
            << u"bpjs.csv"_s << bpjs + u"JKP,2021-02,0\n"_s << u"komponen \"JKP\" tidak dikenal"_s;
        QTest::newRow("month 13") << u"bpjs.csv"_s << bpjs + u"JP_BATAS_UPAH,2027-13,11600000\n"_s
                                  << u"mulai berlaku \"2027-13\" bukan tahun-bulan"_s;
        QTest::newRow("dates out of order") << u"bpjs.csv"_s << bpjs + u"JP_BATAS_UPAH,2024-03,10042300\n"_s
                                            << u"JP_BATAS_UPAH harus mulai berlaku sesudah baris sebelumnya"_s;
        QTest::newRow("ceiling as a percent") << u"bpjs.csv"_s << bpjs + u"KES_BATAS_UPAH,2027-01,12.5\n"_s
                                              << u"batas upah \"12.5\" bukan angka rupiah"_s;
        QString withoutJkm = bpjs;
        withoutJkm.remove(u"JKM_PEMBERI,2015-07,0.3\n"_s);
        QTest::newRow("component missing")
            << u"bpjs.csv"_s << withoutJkm << u"bpjs.csv: komponen JKM_PEMBERI tidak ada"_s;
    }
    void refusesMalformed()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(QString, reason);
        const Tables before = shippedTables();
        Tables tables = before;
        QString error;
        bool read = false;
        if (file == u"ter_bulanan.csv")
            read = readTer(text, file, tables, &error);
        else if (file == u"ptkp.csv")
            read = readPtkp(text, file, tables, &error);
        else if (file == u"tarif_pasal17.csv")
            read = readPasal17(text, file, tables, &error);
        else
            read = readBpjs(text, file, tables, &error);
        QVERIFY(!read);
        QVERIFY2(error.contains(reason), qPrintable(error));
        // A refused file changes nothing of what was read before it.
        QCOMPARE(tables.ter[0].size(), before.ter[0].size());
        QCOMPARE(tables.ptkp, before.ptkp);
        QCOMPARE(tables.pasal17.size(), before.pasal17.size());
        QCOMPARE(tables.bpjs[size_t(BpjsItem::JkmPemberi)].size(), before.bpjs[size_t(BpjsItem::JkmPemberi)].size());
    }

    // The loader reads all four files or none: one file missing or malformed refuses the load.
    void loadIsAllOrNothing()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QStringList names = {u"ter_bulanan.csv"_s, u"ptkp.csv"_s, u"tarif_pasal17.csv"_s, u"bpjs.csv"_s};
        auto write = [&](const QString& name, const QString& text) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text.toUtf8());
        };
        for (const QString& name : names.mid(0, 3))
            write(name, shippedText(name));
        QString error;
        QVERIFY(!loadTables(&error, dir.path()));
        QVERIFY2(error.contains(u"bpjs.csv"_s) && error.contains(u"tidak dapat dibaca"_s), qPrintable(error));

        write(u"bpjs.csv"_s, shippedText(u"bpjs.csv"_s));
        QVERIFY2(loadTables(&error, dir.path()), qPrintable(error));

        write(u"ptkp.csv"_s, shippedText(u"ptkp.csv"_s).replace(u"K/3,72000000,C"_s, u"K/3,72000000,"_s));
        error.clear();
        QVERIFY(!loadTables(&error, dir.path()));
        QVERIFY2(error.startsWith(u"ptkp.csv baris"_s) && error.contains(u"kategori \"\" tidak dikenal"_s),
            qPrintable(error));
    }
};

PG_TEST(TestStatutoryTables)
#include "tst_statutory.moc"
