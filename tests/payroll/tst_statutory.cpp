/*
 * Tests the statutory computation against the tables shipped as resources. It covers five areas:
 * loading and validating the four CSV tables; the PPh 21 worked examples for the monthly TER rate,
 * the year-end reconciliation and the law's brackets; one month's BPJS shares and gross income;
 * generated years checked against an independent Model; and leaving and THR-only months. Each
 * class that needs tables loads them once in initTestCase through shippedTables and passes them to
 * every call. Data slots fill QTest rows that the paired slot reads back with QFETCH.
 */
#include "TestRegistry.h"

#include "core/Amount.h"
#include "core/Format.h"
#include "payroll/calc/Statutory.h"
#include "payroll/calc/StatutorySalary.h"
#include "payroll/calc/StatutoryTables.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <limits>

// QTest data columns and QFETCH need each of these types registered with the Qt meta-type system.
Q_DECLARE_METATYPE(pg::SalaryAmounts)
Q_DECLARE_METATYPE(pg::payroll::statutory::Kepesertaan)
Q_DECLARE_METATYPE(pg::payroll::statutory::AnnualInput)
Q_DECLARE_METATYPE(pg::payroll::statutory::AnnualTax)
Q_DECLARE_METATYPE(pg::payroll::statutory::StatutoryInput)

using namespace pg;
using namespace pg::payroll::statutory;
using namespace Qt::StringLiterals;

namespace {

// Every class here depends on the shipped tables, so a failed load ends the whole run through
// qFatal instead of failing test by test. The tables are returned by value, so each caller gets
// its own copy to change.
Tables shippedTables()
{
    QString error;
    // Called with no directory, so it reads the shipped location. loadIsAllOrNothing passes a
    // directory instead.
    const std::optional<Tables> tables = loadTables(&error);
    if (!tables)
        qFatal("The shipped statutory tables do not load: %s", qPrintable(error));
    return *tables;
}

// Reads one of the shipped CSV files from the ":/statutory/" resource prefix. The malformed-file
// tests and the all-or-nothing load test use it as the starting text.
QString shippedText(const QString& name)
{
    QFile file(u":/statutory/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("No resource %s", qPrintable(name));
    // The resource is decoded as UTF-8, the same encoding loadIsAllOrNothing writes back with
    // toUtf8.
    return QString::fromUtf8(file.readAll());
}

// A month's amounts with the contribution wage split over its three parts.
SalaryAmounts wage(qint64 gajiPokok, qint64 tunjangan = 0, qint64 transport = 0)
{
    // Only the three parts of the contribution wage are set; callers add other amounts themselves.
    SalaryAmounts a;
    a.gajiPokok = gajiPokok;
    a.tunjangan = tunjangan;
    a.transport = transport;
    return a;
}

} // namespace

// The four data files: the shipped ones load, and a file that is not what its reader expects
// is refused with the file, the line and the reason.
class TestStatutoryTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Checks the layer count of each category's TER table, one mapping from each of the three
    // categories back to its status, and the number of income tax brackets.
    void shippedTablesAreWhole()
    {
        const Tables t = shippedTables();
        // The appendix of the effective-rate regulation has 44, 40 and 41 layers.
        QCOMPARE(t.ter[0].size(), size_t(44));
        // ter is indexed by category as a number; the Model below uses size_t of the category the
        // same way.
        QCOMPARE(t.ter[1].size(), size_t(40));
        QCOMPARE(t.ter[2].size(), size_t(41));
        // The category comes from the tables, not from fixed code: the PTKP file's third column
        // assigns it.
        QCOMPARE(kategoriTer(PtkpStatus::K0, t), TerCategory::A);
        QCOMPARE(kategoriTer(PtkpStatus::TK3, t), TerCategory::B);
        QCOMPARE(kategoriTer(PtkpStatus::K3, t), TerCategory::C);
        // Five brackets, matching the edges that the brackets test works through.
        QCOMPARE(t.pasal17.size(), size_t(5));
    }

    // The JP ceiling changes with the March contribution, not in January.
    void ceilingsByContributionMonth_data()
    {
        // Each row gives a contribution month and the JP wage ceiling in force for it.
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<qint64>("jp"); // -1: the tables have none for that month
        // No JP ceiling row starts on or before February 2023, so the lookup gives nothing. The
        // slot maps that case to -1.
        QTest::newRow("February 2023, before the first ceiling held") << 2023 << 2 << qint64(-1);
        QTest::newRow("March 2023") << 2023 << 3 << qint64(9559600);
        // January 2024 still uses the ceiling that started in March 2023. A value stays in force
        // until the next row's start month.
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
        // monthKey turns year and month into the key that bpjsValue compares with each row's start
        // month. A fresh copy of the shipped tables is loaded for each row.
        const std::optional<qint64> found = shippedTables().bpjsValue(BpjsItem::JpBatasUpah, monthKey(year, month));
        QCOMPARE(found.value_or(-1), jp);
    }

    void refusesMalformed_data()
    {
        // file chooses the reader, text is the whole file content, and reason is a fragment the
        // error message must contain.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        const QString source = u"# Sumber: peraturan\n"_s;
        const QString ter = source + u"kategori,batas_atas,tarif_persen\n"_s;
        // Open layers for B and C, so a row that only breaks category A fails for that reason
        // alone and not for a missing category.
        const QString terBC = u"B,,1\nC,,1\n"_s;
        // The comment line is there but does not start with "Sumber", so the file is refused as a
        // whole, with no line number.
        QTest::newRow("no source named") << u"ter_bulanan.csv"_s
                                         << u"# Tarif\nkategori,batas_atas,tarif_persen\nA,,0\n"_s + terBC
                                         << u"ter_bulanan.csv: tidak menyebut peraturan sumbernya"_s;
        QTest::newRow("other header") << u"ter_bulanan.csv"_s << source + u"kategori;batas;tarif\nA,,0\n"_s
                                      << u"ter_bulanan.csv baris 2: baris judul"_s;
        // A file with nothing after the source line is refused for its missing header.
        QTest::newRow("no header") << u"ter_bulanan.csv"_s << source << u"baris judul \"kategori"_s;
        // Rupiah amounts must be plain digits; dot-grouped thousands are refused.
        QTest::newRow("grouped amount") << u"ter_bulanan.csv"_s << ter + u"A,5.400.000,0\nA,,1\n"_s + terBC
                                        << u"baris 3: batas atas \"5.400.000\" bukan angka rupiah"_s;
        // A rate with four decimals is refused as a percent.
        QTest::newRow("four decimals") << u"ter_bulanan.csv"_s << ter + u"A,,0.0025\n"_s + terBC
                                       << u"baris 3: tarif \"0.0025\" bukan persen"_s;
        QTest::newRow("above 100 %") << u"ter_bulanan.csv"_s << ter + u"A,,100.5\n"_s + terBC
                                     << u"tarif \"100.5\" bukan persen"_s;
        // A decimal comma splits the row into four fields, so the column count fails before the
        // rate is read.
        QTest::newRow("decimal comma") << u"ter_bulanan.csv"_s << ter + u"A,,0,25\n"_s + terBC
                                       << u"baris 3: diharapkan 3 kolom, ada 4"_s;
        QTest::newRow("unknown category")
            << u"ter_bulanan.csv"_s << ter + u"D,,1\n"_s << u"kategori \"D\" tidak dikenal"_s;
        QTest::newRow("bound not rising") << u"ter_bulanan.csv"_s << ter + u"A,6000000,0\nA,5400000,1\nA,,2\n"_s + terBC
                                          << u"baris 4: batas atas harus lebih besar"_s;
        // Rates may stay the same but may not fall from one layer to the next.
        QTest::newRow("rate falling") << u"ter_bulanan.csv"_s << ter + u"A,5400000,1\nA,,0.5\n"_s + terBC
                                      << u"baris 4: tarif lebih kecil"_s;
        // A layer with an empty upper bound must close its category. A bounded layer after it is
        // refused.
        QTest::newRow("open layer not last") << u"ter_bulanan.csv"_s << ter + u"A,,1\nA,9000000,2\n"_s + terBC
                                             << u"baris 4: lapisan tanpa batas atas harus yang terakhir"_s;
        // B's only layer has a bound, so B has no open last layer and is refused even though C is
        // whole.
        QTest::newRow("category without open layer") << u"ter_bulanan.csv"_s << ter + u"A,,1\nB,6200000,0\nC,,1\n"_s
                                                     << u"kategori B tidak punya lapisan terakhir tanpa batas atas"_s;
        // C never appears, so the file is refused for the missing category after all rows were
        // read.
        QTest::newRow("category missing")
            << u"ter_bulanan.csv"_s << ter + u"A,,1\nB,,1\n"_s << u"kategori C tidak ada"_s;

        // rest holds the seven statuses other than TK/0, so each ptkp row below breaks only TK/0.
        const QString ptkp = source + u"status,ptkp,kategori_ter\n"_s;
        const QString rest = u"TK/1,58500000,A\nTK/2,63000000,B\nTK/3,67500000,B\nK/0,58500000,A\n"
                             u"K/1,63000000,B\nK/2,67500000,B\nK/3,72000000,C\n"_s;
        QTest::newRow("status twice") << u"ptkp.csv"_s << ptkp + u"TK/0,54000000,A\nTK/0,54000000,A\n"_s + rest
                                      << u"status TK/0 muncul dua kali"_s;
        // A missing status is found only after the last row, so the error names the file but no
        // line.
        QTest::newRow("status missing") << u"ptkp.csv"_s << ptkp + rest << u"ptkp.csv: status TK/0 tidak ada"_s;
        QTest::newRow("unknown status") << u"ptkp.csv"_s << ptkp + u"K/4,76500000,C\n"_s + rest
                                        << u"status \"K/4\" tidak dikenal"_s;
        // The PTKP amount follows the same plain-digits rule as the TER bounds.
        QTest::newRow("PTKP not an amount")
            << u"ptkp.csv"_s << ptkp + u"TK/0,54 juta,A\n"_s + rest << u"PTKP \"54 juta\" bukan angka rupiah"_s;

        // The income tax brackets also need an open last layer. A single bounded bracket is
        // refused.
        QTest::newRow("brackets without open layer")
            << u"tarif_pasal17.csv"_s << source + u"batas_atas,tarif_persen\n60000000,5\n"_s
            << u"lapisan tarif tidak punya lapisan terakhir tanpa batas atas"_s;

        // The bpjs rows append one line to the shipped file, so any error comes from that line
        // alone.
        const QString bpjs = shippedText(u"bpjs.csv"_s);
        QTest::newRow("unknown component")
            << u"bpjs.csv"_s << bpjs + u"JKP,2021-02,0\n"_s << u"komponen \"JKP\" tidak dikenal"_s;
        // Start months are year-month, and month 13 is refused.
        QTest::newRow("month 13") << u"bpjs.csv"_s << bpjs + u"JP_BATAS_UPAH,2027-13,11600000\n"_s
                                  << u"mulai berlaku \"2027-13\" bukan tahun-bulan"_s;
        // Rows of one component must start later than the previous row of that component. An
        // earlier date appended after the shipped rows is refused.
        QTest::newRow("dates out of order") << u"bpjs.csv"_s << bpjs + u"JP_BATAS_UPAH,2024-03,10042300\n"_s
                                            << u"JP_BATAS_UPAH harus mulai berlaku sesudah baris sebelumnya"_s;
        // Ceilings are rupiah amounts, so a decimal that would be valid for a rate is refused
        // here.
        QTest::newRow("ceiling as a percent") << u"bpjs.csv"_s << bpjs + u"KES_BATAS_UPAH,2027-01,12.5\n"_s
                                              << u"batas upah \"12.5\" bukan angka rupiah"_s;
        // This row relies on the shipped bpjs.csv holding exactly this JKM_PEMBERI line. Otherwise
        // remove finds nothing, the file still loads and the row fails.
        QString withoutJkm = bpjs;
        withoutJkm.remove(u"JKM_PEMBERI,2015-07,0.3\n"_s);
        QTest::newRow("component missing")
            << u"bpjs.csv"_s << withoutJkm << u"bpjs.csv: komponen JKM_PEMBERI tidak ada"_s;
    }
    // Sends the text to the reader named by file. The readers write into tables, which starts as a
    // copy of the shipped tables.
    void refusesMalformed()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(QString, reason);
        // before is kept so the checks below can confirm that a refused read left every part of
        // tables as it was.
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
        // QVERIFY2 prints the actual error when the expected fragment is missing from it.
        QVERIFY2(error.contains(reason), qPrintable(error));
        // A refused file changes nothing of what was read before it.
        QCOMPARE(tables.ter[0].size(), before.ter[0].size());
        QCOMPARE(tables.ptkp, before.ptkp);
        QCOMPARE(tables.pasal17.size(), before.pasal17.size());
        // JKM_PEMBERI stands in for the BPJS part; the component-missing row removes exactly that
        // component's row.
        QCOMPARE(tables.bpjs[size_t(BpjsItem::JkmPemberi)].size(), before.bpjs[size_t(BpjsItem::JkmPemberi)].size());
    }

    // The loader reads all four files or none: one file missing or malformed refuses the load.
    void loadIsAllOrNothing()
    {
        // The directory and the files written into it are removed when the slot returns.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QStringList names = {u"ter_bulanan.csv"_s, u"ptkp.csv"_s, u"tarif_pasal17.csv"_s, u"bpjs.csv"_s};
        // Writes a whole file, truncating any earlier content, so each step below replaces one
        // file in place.
        auto write = [&](const QString& name, const QString& text) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text.toUtf8());
        };
        // Writes only the first three names. bpjs.csv is absent, so the load must fail and name it
        // as unreadable.
        for (const QString& name : names.mid(0, 3))
            write(name, shippedText(name));
        QString error;
        // A failing load returns an empty optional. Only the error is checked here, not the
        // content.
        QVERIFY(!loadTables(&error, dir.path()));
        QVERIFY2(error.contains(u"bpjs.csv"_s) && error.contains(u"tidak dapat dibaca"_s), qPrintable(error));

        // With all four shipped files present, the same directory loads.
        write(u"bpjs.csv"_s, shippedText(u"bpjs.csv"_s));
        QVERIFY2(loadTables(&error, dir.path()), qPrintable(error));

        // Blanks K/3's category in an otherwise shipped ptkp.csv. One bad file is enough to refuse
        // the whole load, and the error starts with that file and a line.
        write(u"ptkp.csv"_s, shippedText(u"ptkp.csv"_s).replace(u"K/3,72000000,C"_s, u"K/3,72000000,"_s));
        // error is cleared because the earlier calls may have left text in it, and startsWith
        // below needs a fresh message.
        error.clear();
        QVERIFY(!loadTables(&error, dir.path()));
        QVERIFY2(error.startsWith(u"ptkp.csv baris"_s) && error.contains(u"kategori \"\" tidak dikenal"_s),
            qPrintable(error));
    }
};

// The worked examples for permanent employees published with the minister's rule on PPh 21
// withholding of 2023 (its appendix, part B), and the law's brackets at their edges.
class TestPph21Examples : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // initTestCase runs before every other slot, so all rows share one copy of the tables.
    void initTestCase() { m_tables = shippedTables(); }

    void monthlyWithholding_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("bruto");
        // A rate of 13000 means 13 %. The "regular month" row then gives 13 % of 30.080.000 =
        // 3.910.400.
        QTest::addColumn<int>("rate"); // thousandths of a percent
        QTest::addColumn<qint64>("pph21");
        // The statuses travel as int because the status column is declared int, and are cast back
        // in the slot.
        const int k0 = int(PtkpStatus::K0);
        const int tk0 = int(PtkpStatus::TK0);
        // A married employee without dependants working the whole year: salary and allowance
        // 30.000.000 with the employer's JKK and JKM premiums 80.000.
        QTest::newRow("whole year, a regular month") << k0 << qint64(30080000) << 13000 << qint64(3910400);
        // Overtime lifts the month's gross to 35.080.000, which lands in a 14 % layer: 4.911.200.
        QTest::newRow("whole year, a month with overtime") << k0 << qint64(35080000) << 14000 << qint64(4911200);
        // In the bonus month 50.080.000 at 18 % gives 9.014.400.
        QTest::newRow("whole year, the bonus month") << k0 << qint64(50080000) << 18000 << qint64(9014400);
        // An unmarried employee joining in September at 15.500.000.
        QTest::newRow("joining in September") << tk0 << qint64(15500000) << 7000 << qint64(1085000);
        // An unmarried employee leaving at the end of August, at 17.500.000.
        QTest::newRow("leaving in August") << tk0 << qint64(17500000) << 8000 << qint64(1400000);
        // A layer's upper bound belongs to it; one rupiah more is the next layer.
        QTest::newRow("A, at the tax-free bound") << tk0 << qint64(5400000) << 0 << qint64(0);
        // 5.400.001 at 0,25 % is 13.500,0025, cut down to 13.500. The bound 5.400.000 itself is
        // still in the 0 % layer.
        QTest::newRow("A, one rupiah above it") << tk0 << qint64(5400001) << 250 << qint64(13500);
        // K/1 falls in category B, whose first layer ends at 6.200.000.
        QTest::newRow("B, at its bound") << int(PtkpStatus::K1) << qint64(6200000) << 0 << qint64(0);
        QTest::newRow("C, above 1.419.000.000")
            << int(PtkpStatus::K3) << qint64(1419000001) << 34000 << qint64(482460000);
        // 5.400.199 at 0,25 % is 13.500,4975. The TER tax is cut down, unlike the BPJS shares,
        // which are rounded half up.
        QTest::newRow("rounded down") << tk0 << qint64(5400199) << 250 << qint64(13500);
    }
    void monthlyWithholding()
    {
        QFETCH(int, status);
        QFETCH(qint64, bruto);
        QFETCH(int, rate);
        QFETCH(qint64, pph21);
        // The category comes from the status through the tables, and the rate is read from that
        // category's layers.
        const TerCategory category = kategoriTer(PtkpStatus(status), m_tables);
        QCOMPARE(tarifTer(category, bruto, m_tables), Rate(rate));
        // pph21Ter returns an optional, so the expected value is wrapped for the comparison.
        QCOMPARE(pph21Ter(bruto, category, true, m_tables), std::optional<qint64>(pph21));
    }

    // The AnnualInput fields in the rows are bruto, months worked, pension contributions, zakat,
    // status, the tax-number flag and what was withheld, with an optional previous employer's net
    // and PPh 21. For the whole-year row: occupational cost min(5 % of 450.960.000, 12 × 500.000)
    // = 6.000.000. Net is 441.360.000, taxable income is 382.860.000 after PTKP, and the tax is
    // 3.000.000 + 28.500.000 + 33.215.000 = 64.715.000. Less 50.120.000 withheld, 14.595.000 is
    // still owed.
    void lastMonth_data()
    {
        QTest::addColumn<AnnualInput>("input");
        QTest::addColumn<AnnualTax>("expected");
        // The whole-year employee above, in December: THR 60.000.000 in the month; pension
        // contributions 100.000 and zakat 200.000 a month through the employer.
        QTest::newRow("whole year") << AnnualInput{450960000, 12, 1200000, 2400000, PtkpStatus::K0, true, 50120000}
                                    << AnnualTax{450960000, 6000000, 1200000, 2400000, 441360000, 58500000, 382860000,
                                           64715000, 50120000, 14595000};
        // Joining in September: the occupational cost is capped at four months, and more was
        // withheld than the year owes.
        QTest::newRow("joined in September") << AnnualInput{62000000, 4, 400000, 0, PtkpStatus::TK0, true,
            3255000} << AnnualTax{62000000, 2000000, 400000, 0, 59600000, 54000000, 5600000, 280000, 3255000, -2975000};
        // Leaving at the end of August: August is the last month, eight months worked.
        QTest::newRow("left in August") << AnnualInput{140000000, 8, 800000, 0, PtkpStatus::TK0, true, 9800000}
                                        << AnnualTax{140000000, 4000000, 800000, 0, 135200000, 54000000, 81200000,
                                               6180000, 9800000, -3620000};
        // The taxable income is rounded down to whole thousands before the brackets.
        QTest::newRow("taxable income rounded down")
            << AnnualInput{60000999 + 54000000 + 500000 * 12, 12, 0, 0, PtkpStatus::TK0, true, 0}
            << AnnualTax{120000999, 6000000, 0, 0, 114000999, 54000000, 60000000, 3000000, 0, 3000000};
        // Below PTKP nothing is owed, and what was withheld comes back whole.
        QTest::newRow("below PTKP") << AnnualInput{40000000, 12, 0, 0, PtkpStatus::TK0, true, 120000}
                                    << AnnualTax{40000000, 2000000, 0, 0, 38000000, 54000000, 0, 0, 120000, -120000};
        // The September joiner with a previous employer's net of 40.000.000 and its 1.500.000 of
        // PPh 21: the net counts for the bracket, both withholdings are credited.
        QTest::newRow("joined in September, previous employer")
            << AnnualInput{62000000, 4, 400000, 0, PtkpStatus::TK0, true, 3255000, 40000000, 1500000}
            << AnnualTax{62000000, 2000000, 400000, 0, 59600000, 54000000, 45600000, 2280000, 3255000, -2475000,
                   40000000, 1500000};
        // Without a tax number the year's tax is 120 %.
        QTest::newRow("without a tax number") << AnnualInput{140000000, 8, 800000, 0, PtkpStatus::TK0, false,
            0} << AnnualTax{140000000, 4000000, 800000, 0, 135200000, 54000000, 81200000, 7416000, 0, 7416000};
    }
    void lastMonth()
    {
        QFETCH(AnnualInput, input);
        QFETCH(AnnualTax, expected);
        // pph21Setahun returns an empty optional when it cannot compute. Fields are compared one
        // by one so that a failure names the field that differs.
        const std::optional<AnnualTax> tax = pph21Setahun(input, m_tables);
        QVERIFY(tax);
        QCOMPARE(tax->bruto, expected.bruto);
        QCOMPARE(tax->biayaJabatan, expected.biayaJabatan);
        QCOMPARE(tax->iuranPensiun, expected.iuranPensiun);
        QCOMPARE(tax->zakat, expected.zakat);
        QCOMPARE(tax->neto, expected.neto);
        QCOMPARE(tax->ptkp, expected.ptkp);
        QCOMPARE(tax->pkp, expected.pkp);
        QCOMPARE(tax->pajakSetahun, expected.pajakSetahun);
        QCOMPARE(tax->dipotongSebelumnya, expected.dipotongSebelumnya);
        // selisih is the year's tax less everything already withheld, a previous employer's PPh 21
        // included. A negative value is owed back to the employee.
        QCOMPARE(tax->selisih, expected.selisih);
        QCOMPARE(tax->netoSebelumnya, expected.netoSebelumnya);
        QCOMPARE(tax->pph21Sebelumnya, expected.pph21Sebelumnya);
    }

    // The brackets of the income tax law at each edge, worked by hand.
    void brackets_data()
    {
        // Taxable income on the left, the tax from the brackets alone on the right.
        QTest::addColumn<qint64>("pkp");
        QTest::addColumn<qint64>("tax");
        QTest::newRow("0") << qint64(0) << qint64(0);
        QTest::newRow("60.000.000") << qint64(60000000) << qint64(3000000);
        // The first 60.000.000 at 5 % is 3.000.000. The next 1.000 at 15 % adds 150.
        QTest::newRow("60.001.000") << qint64(60001000) << qint64(3000150);
        QTest::newRow("250.000.000") << qint64(250000000) << qint64(31500000);
        // 3.000.000 + 190.000.000 × 15 % + 250.000.000 × 25 % = 94.000.000.
        QTest::newRow("500.000.000") << qint64(500000000) << qint64(94000000);
        QTest::newRow("5.000.000.000") << qint64(5000000000) << qint64(1444000000);
        QTest::newRow("6.000.000.000") << qint64(6000000000) << qint64(1794000000);
    }
    void brackets()
    {
        QFETCH(qint64, pkp);
        QFETCH(qint64, tax);
        // pajakPasal17 returns an optional, so the expected value is wrapped for the comparison.
        QCOMPARE(pajakPasal17(pkp, m_tables), std::optional<qint64>(tax));
    }

private:
    Tables m_tables;
};

// One month through hitungStatutory: the BPJS shares from the contribution wage and its
// ceilings, and what the month's gross income is made of.
class TestStatutoryMonth : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // initTestCase runs before every other slot, so all rows share one copy of the tables.
    void initTestCase() { m_tables = shippedTables(); }

    void bpjsShares_data()
    {
        // The amounts carry the contribution wage; the other columns fix the month, the JKK risk
        // class and the programs the employee takes part in.
        QTest::addColumn<SalaryAmounts>("amounts");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("riskClass");
        QTest::addColumn<Kepesertaan>("peserta");
        // kesehatan, JHT, JP of the employee; kesehatan, JHT, JP, JKK, JKM of the employer
        QTest::addColumn<QList<qint64>>("shares");
        const Kepesertaan all;
        // 10.000.000 of wage, below both ceilings: 1 % Kesehatan, 2 % JHT and 1 % JP for the
        // employee; 4 %, 3,7 % and 2 % for the employer; 0,24 % JKK for risk class 1 and 0,3 %
        // JKM.
        QTest::newRow("below both ceilings")
            << wage(8000000, 1500000, 500000) << 2025 << 6 << 1 << all
            << QList<qint64>{100000, 200000, 100000, 400000, 370000, 200000, 24000, 30000};
        // Only JP is capped: 1 % of the 10.547.400 ceiling is 105.474. JHT and JKK still use the
        // whole 11.000.000.
        QTest::newRow("above the JP ceiling of March 2025")
            << wage(11000000) << 2025 << 6 << 3 << all
            << QList<qint64>{110000, 220000, 105474, 440000, 407000, 210948, 97900, 33000};
        // February is still before the March start, so the 10.042.300 ceiling gives 100.423.
        QTest::newRow("February 2025 still has the 2024 ceiling")
            << wage(11000000) << 2025 << 2 << 3 << all
            << QList<qint64>{110000, 220000, 100423, 440000, 407000, 200846, 97900, 33000};
        // 15.000.000 of wage: Kesehatan capped at 12.000.000 gives 120.000, JP capped at
        // 11.086.300 gives 110.863, and JHT on the full wage gives 300.000.
        QTest::newRow("above the Kesehatan ceiling, March 2026")
            << wage(12000000, 2000000, 1000000) << 2026 << 3 << 5 << all
            << QList<qint64>{120000, 300000, 110863, 480000, 555000, 221726, 261000, 45000};
        // 1 % of 4.567.850 is 45.678,5, which rounds up to 45.679. The employer's 3,7 % is
        // 169.010,45, which rounds down to 169.010.
        QTest::newRow("halves rounded up") << wage(4000000, 567850) << 2025 << 6 << 2 << all
                                           << QList<qint64>{45679, 91357, 45679, 182714, 169010, 91357, 24666, 13704};
        // A program the employee is not enrolled in leaves both its employee and employer shares
        // at 0.
        QTest::newRow("not in JP nor Kesehatan")
            << wage(8000000, 1500000, 500000) << 2025 << 6 << 1 << Kepesertaan{false, true, true, false}
            << QList<qint64>{0, 200000, 0, 0, 370000, 0, 24000, 30000};
        QTest::newRow("only Kesehatan") << wage(8000000, 1500000, 500000) << 2025 << 6 << 1
                                        << Kepesertaan{true, false, false, false}
                                        << QList<qint64>{100000, 0, 0, 400000, 0, 0, 0, 0};
    }
    void bpjsShares()
    {
        QFETCH(SalaryAmounts, amounts);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, riskClass);
        QFETCH(Kepesertaan, peserta);
        QFETCH(QList<qint64>, shares);
        // The fields not set here keep their defaults: a status, a tax number and an empty
        // year-to-date.
        StatutoryInput input;
        input.tahun = year;
        input.bulan = month;
        input.amounts = amounts;
        input.kelasRisiko = riskClass;
        input.peserta = peserta;
        // Income outside the contribution wage changes no share.
        input.amounts.insentif = 3000000;
        input.amounts.bonus = 5000000;
        input.thr = 7000000;
        QString error;
        const std::optional<StatutoryResult> r = hitungStatutory(input, m_tables, &error);
        QVERIFY2(r, qPrintable(error));
        QCOMPARE((QList<qint64>{r->kesehatanPekerja, r->jhtPekerja, r->jpPekerja, r->kesehatanPemberi, r->jhtPemberi,
                     r->jpPemberi, r->jkkPemberi, r->jkmPemberi}),
            shares);
        // The JPK deduction is the employee's Kesehatan share, and the BPJS Ketenagakerjaan
        // deduction is the employee's JHT and JP shares.
        QCOMPARE(r->jpk(), shares[0]);
        QCOMPARE(r->bpjsKetenagakerjaan(), shares[1] + shares[2]);
    }

    // Gross income: the six income amounts, THR and the employer's JKK, JKM and Kesehatan, less
    // Absensi; no other deduction lowers it, and the employer's JHT and JP are no income.
    void grossIncome()
    {
        // Every deduction gets a distinct nonzero amount, so one that wrongly lowered the gross
        // would show in the total.
        StatutoryInput input;
        input.tahun = 2025;
        input.bulan = 4;
        input.amounts = wage(5000000, 1000000, 500000);
        input.amounts.insentif = 300000;
        input.amounts.bonus = 200000;
        input.amounts.masukLain = 100000;
        input.amounts.iuranKoperasi = 111000;
        input.amounts.potonganKoperasi = 222000;
        // A typed JPK is set too, to show that it does not enter the gross either.
        input.amounts.jpk = 999999;
        input.amounts.pinjaman = 333000;
        input.amounts.kasbon = 444000;
        input.amounts.potonganKendaraan = 555000;
        input.amounts.keluarLain = 666000;
        input.amounts.absensi = 150000;
        input.thr = 2000000;
        input.ptkp = PtkpStatus::TK0;
        QString error;
        std::optional<StatutoryResult> r = hitungStatutory(input, m_tables, &error);
        QVERIFY2(r, qPrintable(error));
        // 9.100.000 of income and THR, 15.600 JKK, 19.500 JKM and 260.000 Kesehatan of the
        // employer, less 150.000 Absensi.
        QCOMPARE(r->bruto, qint64(9245100));
        QCOMPARE(r->kategori, TerCategory::A);
        // 1750 is 1,75 %; 9.245.100 × 1,75 % = 161.789,25, cut to 161.789.
        QCOMPARE(r->tarifTer, Rate(1750));
        QCOMPARE(r->pph21, qint64(161789));
        // A month that is not the last one refunds nothing and has no year result.
        QCOMPARE(r->pph21Kembali, qint64(0));
        QVERIFY(!r->tahunan);
        // With no earlier months carried in, the year-to-date holds this month alone, counted as
        // one month worked.
        QCOMPARE(r->sampaiBulanIni.bruto, qint64(9245100));
        QCOMPARE(r->sampaiBulanIni.iuranPensiun, r->jhtPekerja + r->jpPekerja);
        QCOMPARE(r->sampaiBulanIni.pph21, qint64(161789));
        QCOMPARE(r->sampaiBulanIni.bulanBekerja, 1);

        // Without NPWP or a valid NIK: 120 % of the exact 161.789,25, rounded once.
        input.punyaNomorPajak = false;
        // Same input with only the tax-number flag changed. 161.789,25 × 1,2 = 194.147,1 gives
        // 194.147, one rupiah more than rounding first and multiplying after.
        r = hitungStatutory(input, m_tables, &error);
        QVERIFY2(r, qPrintable(error));
        QCOMPARE(r->pph21, qint64(194147));
    }

    // December reconciles the year even when the caller does not mark it as the last month.
    void decemberIsAlwaysTheLastMonth()
    {
        // bulanTerakhir is left unset, so only the month makes this the year's last.
        StatutoryInput input;
        input.tahun = 2025;
        input.bulan = 12;
        input.amounts = wage(5000000);
        // Eleven months of 5.227.000 gross (5.000.000 with the employer's Kesehatan 200.000, JKK
        // 12.000 and JKM 15.000), each below the TER's tax-free bound, and 150.000 of JHT and JP.
        input.sebelumnya = {11, 11 * 5227000, 11 * 150000, 0};
        QString error;
        const std::optional<StatutoryResult> r = hitungStatutory(input, m_tables, &error);
        QVERIFY2(r, qPrintable(error));
        // The month carries a year result because December forces the reconciliation.
        QVERIFY(r->tahunan);
        // 62.724.000 - 3.136.200 occupational cost - 1.800.000 - 54.000.000 PTKP = 3.787.800,
        // taxed 5 % on 3.787.000; the month's TER alone would have been 0.
        QCOMPARE(r->tahunan->pkp, qint64(3787000));
        // Nothing was withheld in the eleven months before, so December withholds the whole
        // 189.350.
        QCOMPARE(r->pph21, qint64(189350));
    }

    void refusals_data()
    {
        QTest::addColumn<StatutoryInput>("input");
        QTest::addColumn<QString>("reason");
        // A valid June 2025 salary; each row changes one field to reach one refusal.
        StatutoryInput base;
        base.tahun = 2025;
        base.bulan = 6;
        base.amounts = wage(5000000);

        // Absensi larger than everything else in the gross would make the gross negative, so it is
        // refused.
        StatutoryInput absensi = base;
        absensi.amounts.absensi = 6000000;
        QTest::newRow("Absensi above the gross")
            << absensi << u"Absensi "_s + Format::amount(qint64(6000000)) + u" melebihi penghasilan bruto"_s;
        // 2022 is before the first JP ceiling, so the month has no JP ceiling to use.
        StatutoryInput early = base;
        early.tahun = 2022;
        QTest::newRow("no JP ceiling yet")
            << early
            << u"Tabel BPJS tidak punya batas upah JP untuk iuran bulan "_s + Format::namaBulan(6) + u" 2022."_s;
        // The generated rows use classes 1 to RiskClassCount; class 6 has no JKK rate.
        StatutoryInput riskClass = base;
        riskClass.kelasRisiko = 6;
        QTest::newRow("risk class 6") << riskClass << u"Kelas risiko JKK 6 tidak ada"_s;
        StatutoryInput month = base;
        month.bulan = 13;
        QTest::newRow("month 13") << month << u"Bulan 13 tidak ada"_s;
        // Any amount above amount::Max is refused before it is summed.
        StatutoryInput huge = base;
        huge.amounts.bonus = amount::Max + 1;
        QTest::newRow("amount above the bound") << huge << u"terlalu besar"_s;
        // Eleven months of nearly the largest qint64 plus December's gross cannot be added without
        // overflow. The sum is refused and does not wrap.
        StatutoryInput hugeYear = base;
        hugeYear.bulan = 12;
        hugeYear.bulanTerakhir = true;
        hugeYear.sebelumnya = {11, std::numeric_limits<qint64>::max() - 1, 0, 0};
        QTest::newRow("year's gross overflowing") << hugeYear << u"terlalu besar"_s;
    }
    void refusals()
    {
        QFETCH(StatutoryInput, input);
        QFETCH(QString, reason);
        QString error;
        // A refused input gives an empty optional, and error says why.
        QVERIFY(!hitungStatutory(input, m_tables, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

private:
    Tables m_tables;
};

namespace {

// An independent model of the rules, written plainly from the regulations for the properties
// below; it shares only the tables' data with the code under test.
struct Model
{
    // Holds a reference, so a Model must not outlive the tables it was built from; here it is a
    // local of the test slot.
    const Tables& t;

    // Percentage rounded half up. product / RateScale is the whole part, and one is added when the
    // remainder is at least half of RateScale. Example: 4.567.850 at 1 % leaves a remainder of
    // exactly half and gives 45.679.
    static qint64 halfUp(qint64 base, Rate rate)
    {
        const qint64 product = base * rate;
        return product / RateScale + (product % RateScale * 2 >= RateScale ? 1 : 0);
    }
    qint64 value(BpjsItem item, const StatutoryInput& in) const
    {
        // The optional is dereferenced directly, so the Model is only used for months the tables
        // cover. The generated years 2024 to 2026 are after every first row in the shipped data.
        return *t.bpjsValue(item, monthKey(in.tahun, in.bulan));
    }

    struct Month
    {
        // Shares of a program the employee is not enrolled in keep these zeros.
        qint64 kesPekerja = 0, jhtPekerja = 0, jpPekerja = 0, kesPemberi = 0, jkk = 0, jkm = 0, bruto = 0;
    };
    Month month(const StatutoryInput& in) const
    {
        const SalaryAmounts& a = in.amounts;
        // The contribution wage is the three fixed parts only. Overtime, bonus, THR and the other
        // income never enter it.
        const qint64 upah = a.gajiPokok + a.tunjangan + a.transport;
        // Kesehatan and JP are capped by the ceiling in force for the month; JHT, JKK and JKM
        // below use the full wage.
        const qint64 kesUpah = std::min(upah, value(BpjsItem::KesBatasUpah, in));
        const qint64 jpUpah = std::min(upah, value(BpjsItem::JpBatasUpah, in));
        Month m;
        if (in.peserta.kesehatan) {
            m.kesPekerja = halfUp(kesUpah, value(BpjsItem::KesPekerja, in));
            m.kesPemberi = halfUp(kesUpah, value(BpjsItem::KesPemberi, in));
        }
        if (in.peserta.jht)
            m.jhtPekerja = halfUp(upah, value(BpjsItem::JhtPekerja, in));
        if (in.peserta.jp)
            m.jpPekerja = halfUp(jpUpah, value(BpjsItem::JpPekerja, in));
        if (in.peserta.jkkJkm) {
            // The JKK rates are consecutive items from Jkk1, so class 1 reads Jkk1 and class n
            // reads the item n - 1 after it.
            m.jkk = halfUp(upah, value(BpjsItem(int(BpjsItem::Jkk1) + in.kelasRisiko - 1), in));
            m.jkm = halfUp(upah, value(BpjsItem::JkmPemberi, in));
        }
        // The gross adds the employer's JKK, JKM and Kesehatan but not its JHT or JP, and
        // subtracts only Absensi.
        m.bruto = a.gajiPokok + a.tunjangan + a.transport + a.insentif + a.bonus + a.masukLain + a.lembur + in.thr
            + m.jkk + m.jkm + m.kesPemberi - a.absensi;
        return m;
    }

    qint64 ter(qint64 bruto, PtkpStatus status, bool taxNumber) const
    {
        // The status chooses the category through the tables, and the category chooses its layer
        // list.
        const std::vector<Bracket>& layers = t.ter[size_t(t.category[size_t(status)])];
        size_t i = 0;
        // The first layer whose bound is not below the gross wins, so a gross equal to a bound
        // stays in that layer. The open last layer stops the loop, because every category must end
        // with one.
        while (layers[i].upTo && bruto > *layers[i].upTo)
            ++i;
        const qint64 exact = bruto * layers[i].rate; // in thousandths of a percent
        // With a tax number the exact product is cut to whole rupiah. Without one, 120 % is
        // applied to the exact value before a single cut: 9.245.100 × 1750 × 12 / 1.000.000 =
        // 194.147.
        return taxNumber ? exact / RateScale : exact * 12 / (RateScale * 10);
    }

    // The year's tax from its gross, months worked and the employee's pension contributions.
    qint64 year(qint64 bruto, int months, qint64 iuran, PtkpStatus status, bool taxNumber) const
    {
        // 5 % of the gross, capped at 500.000 per month worked. 62.000.000 over four months gives
        // min(3.100.000, 2.000.000) = 2.000.000.
        const qint64 biayaJabatan = std::min(bruto / 20, qint64(500000) * months);
        const qint64 neto = bruto - biayaJabatan - iuran;
        qint64 pkp = neto - t.ptkp[size_t(status)];
        // A taxable income below 0 becomes 0; otherwise it is cut to whole thousands, as in the
        // 60.000.999 row of lastMonth.
        pkp = pkp < 0 ? 0 : pkp - pkp % 1000;
        qint64 tax = 0;
        qint64 lower = 0;
        for (const Bracket& layer : t.pasal17) {
            // The open bracket takes the taxable income itself as its bound, so the loop covers
            // all of it.
            const qint64 upper = layer.upTo.value_or(pkp);
            if (pkp > lower)
                tax += (std::min(pkp, upper) - lower) / 100 * (layer.rate / 1000);
            lower = upper;
        }
        // Without a tax number the year's tax is 120 %, for example 6.180.000 × 6 / 5 = 7.416.000.
        return taxNumber ? tax : tax * 6 / 5;
    }
};

} // namespace

// Generated years of salaries against the model: what a year withholds equals the year's tax,
// for a whole year, a part year (joining late, leaving early), a THR month and an employee
// without a tax number.
class TestStatutoryYear : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // initTestCase runs before every other slot, so all rounds share one copy of the tables.
    void initTestCase() { m_tables = shippedTables(); }

    void yearsAgainstModel()
    {
        const Model model{m_tables};
        // A fixed seed makes the 3000 rounds the same on every run, so a failing round can be
        // found again by its number.
        QRandomGenerator random(20250301);
        for (int round = 0; round < 3000; ++round) {
            // bounded's upper limit is exclusive, so this gives 2024 to 2026.
            const int year = int(random.bounded(2024, 2027));
            // One round in three starts in a random month from 1 to 12; the rest start in January.
            const int first = random.bounded(3) == 0 ? int(random.bounded(1, 13)) : 1;
            const bool leaves = random.bounded(3) == 0;
            // One round in three ends in a random month from the start month to 12; the rest end
            // in December.
            const int last = leaves ? int(random.bounded(first, 13)) : 12;
            // One round in four has no THR (month 0 matches no month); otherwise the THR falls in
            // a month worked.
            const int thrMonth = random.bounded(4) == 0 ? 0 : int(random.bounded(first, last + 1));
            StatutoryInput in;
            in.tahun = year;
            in.ptkp = PtkpStatus(random.bounded(PtkpStatusCount));
            // Each of the first three programs is left off in one round in eight and the last in
            // one in four, so some shares are 0.
            in.peserta
                = {random.bounded(8) != 0, random.bounded(8) != 0, random.bounded(8) != 0, random.bounded(4) != 0};
            in.punyaNomorPajak = random.bounded(4) != 0;
            in.kelasRisiko = int(random.bounded(1, RiskClassCount + 1));
            const qint64 gajiPokok = random.bounded(qint64(1500000), qint64(60000000));

            qint64 withheld = 0;
            qint64 yearBruto = 0;
            qint64 yearIuran = 0;
            // Each month's year-to-date result is fed into the next month, as a saved salary would
            // be.
            YearToDate carried;
            for (int month = first; month <= last; ++month) {
                in.bulan = month;
                // Only the round's final month is marked last, so December in a full year and the
                // leaving month in a part year both reconcile.
                in.bulanTerakhir = month == last;
                in.sebelumnya = carried;
                in.amounts = wage(gajiPokok + random.bounded(qint64(3)) * 250000, random.bounded(qint64(4000000)),
                    random.bounded(qint64(1500000)));
                in.amounts.insentif = random.bounded(2) ? random.bounded(qint64(2000000)) : 0;
                in.amounts.bonus = random.bounded(6) == 0 ? random.bounded(qint64(50000000)) : 0;
                in.amounts.masukLain = random.bounded(qint64(500000));
                // Overtime pay: regular income, outside the BPJS wage.
                in.amounts.lembur = random.bounded(2) ? random.bounded(qint64(3000000)) : 0;
                in.amounts.absensi = random.bounded(3) == 0 ? random.bounded(qint64(1000000)) : 0;
                in.amounts.pinjaman = random.bounded(qint64(2000000));
                in.amounts.kasbon = random.bounded(qint64(1000000));
                // The THR equals the base salary, in its month only.
                in.thr = month == thrMonth ? gajiPokok : 0;

                QString error;
                const std::optional<StatutoryResult> r = hitungStatutory(in, m_tables, &error);
                QVERIFY2(r, qPrintable(error));
                // Every share and the gross must match the Model exactly, not within a tolerance.
                const Model::Month m = model.month(in);
                QCOMPARE(r->kesehatanPekerja, m.kesPekerja);
                QCOMPARE(r->jhtPekerja, m.jhtPekerja);
                QCOMPARE(r->jpPekerja, m.jpPekerja);
                QCOMPARE(r->kesehatanPemberi, m.kesPemberi);
                QCOMPARE(r->jkkPemberi, m.jkk);
                QCOMPARE(r->jkmPemberi, m.jkm);
                QCOMPARE(r->bruto, m.bruto);
                QVERIFY(r->pph21 >= 0 && r->pph21Kembali >= 0);
                yearBruto += m.bruto;
                yearIuran += m.jhtPekerja + m.jpPekerja;
                if (!in.bulanTerakhir) {
                    // Months before the last withhold the TER amount alone, with no refund and no
                    // year result.
                    QCOMPARE(r->pph21, model.ter(m.bruto, in.ptkp, in.punyaNomorPajak));
                    QCOMPARE(r->pph21Kembali, qint64(0));
                    QVERIFY(!r->tahunan);
                    // The same month with a tax number never withholds more.
                    StatutoryInput withNumber = in;
                    withNumber.punyaNomorPajak = true;
                    // The result is dereferenced directly; the same input that passed above is
                    // expected to compute again with the flag changed.
                    QVERIFY(hitungStatutory(withNumber, m_tables, &error)->pph21 <= r->pph21);
                } else {
                    QVERIFY(r->tahunan);
                    // The last month either withholds what is still owed or refunds an excess,
                    // never both.
                    QVERIFY(r->pph21 == 0 || r->pph21Kembali == 0);
                }
                if (in.thr > 0) {
                    // THR raises the gross by exactly itself and is no part of the contribution wage.
                    StatutoryInput without = in;
                    without.thr = 0;
                    const std::optional<StatutoryResult> w = hitungStatutory(without, m_tables, &error);
                    QVERIFY2(w, qPrintable(error));
                    QCOMPARE(r->bruto - w->bruto, in.thr);
                    QCOMPARE(r->jhtPekerja + r->jpPekerja + r->kesehatanPekerja,
                        w->jhtPekerja + w->jpPekerja + w->kesehatanPekerja);
                    // The TER layers only rise, so the THR cannot lower a month's withholding. The
                    // last month is excluded because it reconciles the year.
                    if (!in.bulanTerakhir)
                        QVERIFY(r->pph21 >= w->pph21);
                }
                // A refund counts as a negative withholding, so withheld is the net amount for the
                // year.
                withheld += r->pph21 - r->pph21Kembali;
                carried = r->sampaiBulanIni;
                // The year-to-date the computation carries forward must agree with the running
                // total kept here.
                QCOMPARE(carried.pph21, withheld);
            }
            // The whole point of the test: the months' withholdings, the last month's
            // reconciliation included, add up exactly to the Model's tax for the year worked.
            const qint64 owed = model.year(yearBruto, last - first + 1, yearIuran, in.ptkp, in.punyaNomorPajak);
            QVERIFY2(withheld == owed,
                qPrintable(u"round %1: %2 to %3 of %4, withheld %5, the year owes %6"_s.arg(round)
                               .arg(first)
                               .arg(last)
                               .arg(year)
                               .arg(withheld)
                               .arg(owed)));
            // The carried gross and months worked must also cover exactly the months in the loop.
            QCOMPARE(carried.bruto, yearBruto);
            QCOMPARE(carried.bulanBekerja, last - first + 1);
        }
    }

private:
    Tables m_tables;
};

// The leaving month and a THR paid in a month without a salary, as the computation decides them.
class TestLeavingAndThrAlone : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The clerk types every amount but the statutory ones, and JPK too while the company has the
    // computation run; a refused salary shows none of the computed amounts.
    void typedAndComputedAmounts()
    {
        // Both settings of the automatic computation, with the expected list differing only in
        // JPK.
        for (const bool otomatis : {false, true}) {
            QStringList typed;
            // The catalogue's order is the order compared below, so the typed columns must come
            // out in that sequence.
            for (const SalaryAmountInfo& info : salaryCatalogue) {
                if (diketikPetugas(info.member, otomatis))
                    typed << info.column.toString();
            }
            QStringList expected{u"GajiPokok"_s, u"Tunjangan"_s, u"Transport"_s, u"Insentif"_s, u"Bonus"_s,
                u"MasukLain"_s, u"IuranKoperasi"_s, u"PotonganKoperasi"_s, u"JPK"_s, u"Pinjaman"_s, u"Kasbon"_s,
                u"PotonganKendaraan"_s, u"Absensi"_s, u"KeluarLain"_s};
            // While the computation runs, JPK is computed, so it leaves the typed list.
            if (otomatis)
                expected.removeOne(u"JPK"_s);
            QCOMPARE(typed, expected);
        }
        // tanpaHitungan clears the computed amounts, JPK, BPJS Ketenagakerjaan, PPh 21 and the
        // refund here, and keeps what was typed.
        SalaryAmounts amounts;
        amounts.gajiPokok = 5'000'000;
        amounts.jpk = 50'000;
        amounts.bpjsKetenagakerjaan = 150'000;
        amounts.pph21 = 25'000;
        amounts.pph21Kembali = 10'000;
        amounts.absensi = 5'000;
        SalaryAmounts expected;
        expected.gajiPokok = 5'000'000;
        expected.absensi = 5'000;
        QCOMPARE(tanpaHitungan(amounts), expected);
    }

    // QTest runs initTestCase before any other slot whatever its place in the class, so
    // typedAndComputedAmounts also runs after it.
    void initTestCase() { m_tables = shippedTables(); }

    // The leaving date is the first day not worked: a salary is the year's last from the month of
    // the day before on.
    void lastMonthOfALeaver_data()
    {
        QTest::addColumn<QDate>("keluar");
        QTest::addColumn<int>("tahun");
        QTest::addColumn<int>("bulan");
        QTest::addColumn<bool>("terakhir");
        // The leaving date is the first day not worked. 1 September means the last day worked is
        // 31 August, so August is the last month.
        QTest::newRow("1 September: August") << QDate(2024, 9, 1) << 2024 << 8 << true;
        QTest::newRow("1 September: not July") << QDate(2024, 9, 1) << 2024 << 7 << false;
        // A month after the leaving month is still the last one when it is paid.
        QTest::newRow("1 September: September paid as well") << QDate(2024, 9, 1) << 2024 << 9 << true;
        QTest::newRow("20 August: August") << QDate(2024, 8, 20) << 2024 << 8 << true;
        QTest::newRow("20 August: not July") << QDate(2024, 8, 20) << 2024 << 7 << false;
        QTest::newRow("31 August: August") << QDate(2024, 8, 31) << 2024 << 8 << true;
        // Leaving on 1 January 2025 means the last day was 31 December 2024, so November 2024
        // comes before the last month.
        QTest::newRow("1 January: December before it") << QDate(2025, 1, 1) << 2024 << 11 << false;
        // The same leaving has no month in 2025 that counts as last.
        QTest::newRow("1 January: no month of its own year") << QDate(2025, 1, 1) << 2025 << 1 << false;
        QTest::newRow("an earlier year") << QDate(2023, 6, 15) << 2024 << 8 << false;
        // Without a date no month is ever the last.
        QTest::newRow("no date") << QDate() << 2024 << 12 << false;
    }
    void lastMonthOfALeaver()
    {
        QFETCH(QDate, keluar);
        QFETCH(int, tahun);
        QFETCH(int, bulan);
        QFETCH(bool, terakhir);
        // The first argument is brace-initialised from the leaving date alone.
        QCOMPARE(bulanTerakhir({keluar}, tahun, bulan), terakhir);
    }

    // A leaving recorded after the salaries: the latest of them from the leaving month on is the
    // last month paid, and the one to compute again.
    void monthComputedAgainOnLeaving_data()
    {
        QTest::addColumn<QDate>("keluar");
        QTest::addColumn<QList<int>>("bulanGaji");
        QTest::addColumn<int>("bulan"); // 0: none
        // Deliberately out of order: the answer is the latest salary month from the leaving month
        // on, not the list's last item.
        const QList<int> toAugust{3, 1, 8, 2, 4, 5, 6, 7};
        QTest::newRow("1 September after August") << QDate(2024, 9, 1) << toAugust << 8;
        QTest::newRow("20 August after August") << QDate(2024, 8, 20) << toAugust << 8;
        // The last month from the leaving month on is August, and no salary reaches it, so nothing
        // is computed again.
        QTest::newRow("20 August before August") << QDate(2024, 8, 20) << QList<int>{1, 2, 3, 4, 5, 6, 7} << 0;
        // September was paid after the leaving, so the latest salary, September, is the one
        // computed again.
        QTest::newRow("1 September, September paid") << QDate(2024, 9, 1) << QList<int>{7, 9, 8} << 9;
        QTest::newRow("1 January after December")
            << QDate(2025, 1, 1) << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12} << 12;
        QTest::newRow("no salary") << QDate(2024, 9, 1) << QList<int>{} << 0;
    }
    void monthComputedAgainOnLeaving()
    {
        QFETCH(QDate, keluar);
        QFETCH(QList<int>, bulanGaji);
        QFETCH(int, bulan);
        // The year is that of the last day worked, so leaving on 1 January 2025 looks at 2024's
        // salaries.
        const int tahun = keluar.addDays(-1).year();
        QCOMPARE(bulanDihitungUlang(keluar, tahun, bulanGaji).value_or(0), bulan);
        // Salaries of another year are no matter.
        QCOMPARE(bulanDihitungUlang(keluar, tahun + 1, bulanGaji), std::nullopt);
    }

    // A THR in a month without a salary: its TER on the THR alone, no contributions, and the year
    // counts it as income and tax but not as a month worked.
    void thrAloneIsNoMonthWorked_data()
    {
        QTest::addColumn<int>("bulan");
        QTest::addColumn<int>("sebelumnya"); // salaries before it
        QTest::newRow("March after two salaries") << 3 << 2;
        QTest::newRow("December after eleven salaries") << 12 << 11;
        QTest::newRow("December, the year's only income") << 12 << 0;
    }
    void thrAloneIsNoMonthWorked()
    {
        QFETCH(int, bulan);
        QFETCH(int, sebelumnya);
        QList<BulanTersimpan> tersimpan;
        // Each earlier salary: 6.000.000 gross, 120.000 and 60.000 of pension contributions,
        // 30.000 of PPh 21, and counted as a month worked.
        for (int b = 1; b <= sebelumnya; ++b)
            tersimpan.append({b, 6'000'000, 120'000, 60'000, 30'000, 0, true});
        GajiBulan gaji;
        gaji.tahun = 2024;
        gaji.bulan = bulan;
        gaji.thr = 20'000'000;
        // The month has a THR but no salary; thrAloneWithAmountsIsRefused shows that such a month
        // may hold no other amount.
        gaji.tanpaGaji = true;
        gaji.kelasRisiko = 1;
        // The year-to-date before the THR month is built from the saved months, as
        // yearToDateOfAThrAlone checks.
        gaji.sebelumnya = sampaiSebelum(bulan, tersimpan);
        const DataPegawai data{u"TK/0"_s, true, {}};
        QString error;
        const std::optional<GajiStatutoryDiputuskan> decided
            = putuskan(u"07230001"_s, u"SITI"_s, gaji, data, m_tables, &error);
        QVERIFY2(decided, qPrintable(error));
        const StatutoryResult& r = decided->hasil;
        // With no salary there is no contribution wage, so every BPJS share is 0.
        QCOMPARE(r.upahIuran, 0);
        QCOMPARE(r.kesehatanPekerja + r.jhtPekerja + r.jpPekerja + r.kesehatanPemberi + r.jkkPemberi + r.jkmPemberi, 0);
        QCOMPARE(r.bruto, 20'000'000);
        // The THR month adds its income to the year but not a month worked.
        QCOMPARE(r.sampaiBulanIni.bulanBekerja, sebelumnya);
        QCOMPARE(r.sampaiBulanIni.bruto, 6'000'000 * sebelumnya + 20'000'000);
        if (bulan < 12) {
            QVERIFY(!r.tahunan);
            // Before December the THR is taxed at its own TER rate, as a category A gross of
            // 20.000.000.
            QCOMPARE(r.pph21, *pph21Ter(20'000'000, TerCategory::A, true, m_tables));
            return;
        }
        // December reconciles; the occupational cost is capped by the salaries' months, one
        // at least.
        QVERIFY(r.tahunan);
        const qint64 bruto = 6'000'000 * sebelumnya + 20'000'000;
        // With no salary in the year the cap still counts one month: 20.000.000 / 20 = 1.000.000,
        // capped at 500.000.
        QCOMPARE(r.tahunan->biayaJabatan, std::min<qint64>(bruto / 20, 500'000 * std::max(sebelumnya, 1)));
        QCOMPARE(r.tahunan->iuranPensiun, 180'000 * sebelumnya);
        QCOMPARE(r.tahunan->dipotongSebelumnya, 30'000 * sebelumnya);
    }

    // The year-to-date counts a THR alone with its income and tax, not as a month worked.
    void yearToDateOfAThrAlone()
    {
        const QList<BulanTersimpan> tersimpan{{1, 6'000'000, 120'000, 60'000, 30'000, 0, true},
            {2, 9'000'000, 0, 0, 157'500, 0, false}, {3, 6'000'000, 120'000, 60'000, 30'000, 0, true}};
        // Sums the months before April. The February THR month, marked as not worked, adds its
        // 9.000.000 and 157.500 but no month and no pension: 21.000.000, 360.000 and 217.500 over
        // two months worked.
        const YearToDate ytd = sampaiSebelum(4, tersimpan);
        QCOMPARE(ytd.bulanBekerja, 2);
        QCOMPARE(ytd.bruto, 21'000'000);
        QCOMPARE(ytd.iuranPensiun, 360'000);
        QCOMPARE(ytd.pph21, 217'500);
    }

    // A month without a salary holds no salary amount.
    void thrAloneWithAmountsIsRefused()
    {
        StatutoryInput input;
        input.tahun = 2024;
        input.bulan = 4;
        input.thr = 3'000'000;
        input.tanpaGaji = true;
        input.amounts.bonus = 1;
        QString error;
        // A month without a salary that still holds a one-rupiah bonus is refused with a message.
        QVERIFY(!hitungStatutory(input, m_tables, &error));
        QVERIFY(!error.isEmpty());
    }

private:
    Tables m_tables;
};

// The moc include below is needed because these Q_OBJECT classes are declared in this .cpp file.
PG_TEST(TestStatutoryTables)
PG_TEST(TestPph21Examples)
PG_TEST(TestStatutoryMonth)
PG_TEST(TestStatutoryYear)
PG_TEST(TestLeavingAndThrAlone)
#include "tst_statutory.moc"
