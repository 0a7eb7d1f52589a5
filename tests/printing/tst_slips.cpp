/*
 * Checks the character layout of salary and THR slips by printing them to a TextCapture and
 * looking at its rows and text. Cases are looked up by name in SlipSamples; a name starting with
 * "thr-" picks the THR slip. The golden test compares each whole capture with its stored file.
 * fields checks chosen fields at exact line and column positions, so a wrong golden file cannot
 * hide a layout change. The remaining tests cover the place-of-signing setting, regional month
 * names, the absolute move to 5500 twips on THR slips and one page per slip. init restores default
 * regional settings before each test.
 */
#include "SlipSamples.h"
#include "TestRegistry.h"

#include "core/RegionalSettings.h"
#include "printing/LinePrinter.h"
#include "printing/TextCapture.h"

#include <QTest>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {
// What one captured case yields: its page count, the rows of page 1 and the full capture text with
// its notes.
struct Captured
{
    int pages = 0;
    QStringList rows; // of the first page
    QString text;
};

// The slip of a golden case printed to a text capture.
Captured capture(const QString& name)
{
    TextCapture capture;
    LinePrinter printer(capture);
    const bool printed
        = name.startsWith(u"thr-"_s) ? printSlip(printer, thrCase(name)) : printSlip(printer, gajiCase(name));
    // qFatal stops the whole test run, because no later check means anything without a page.
    if (!printed)
        qFatal("the capture refused a page");
    return {capture.pageCount(), capture.rows(0), capture.text()};
}
} // namespace

class TestSlips : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { RegionalSettings::setCurrent(RegionalSettings()); }

    void golden_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"gaji-biasa", "gaji-bersih-nol", "gaji-tanpa-pinjaman", "gaji-pokok-999999999",
                 "thr-biasa", "thr-nol-bulan", "thr-pokok-999999999"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    // Every case must fit on exactly one page before its text is compared with the golden file.
    void golden()
    {
        QFETCH(QString, name);
        const Captured printed = capture(name);
        QCOMPARE(printed.pages, 1);
        compareGolden(name, printed.text);
    }

    // What each case is about, checked on the printed grid itself rather than only through
    // the golden files, which a careless rewrite could get wrong.
    void fields_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        // When endsLine is true, nothing may follow the field on its row.
        QTest::addColumn<bool>("endsLine");
        // Eleven blanks are what an amount field printed as blank looks like; fourteen underscores
        // make one signature line.
        const QString eleven(11, u' ');
        const QString underscores(14, u'_');

        // Amounts fill 11 columns after a colon and four blanks: the 9 characters of "3.500.000"
        // get 2 leading blanks, while "999.999.999" fills all 11.
        QTest::newRow("amount padded to 11") << u"gaji-biasa"_s << 9 << 40 << u":      3.500.000"_s << false;
        QTest::newRow("net") << u"gaji-biasa"_s << 20 << 34 << u":     Rp.   3.300.000"_s << true;
        // A net pay of 0 is left blank, whereas a deduction of 0 still prints "0".
        QTest::newRow("net of 0 as blanks") << u"gaji-bersih-nol"_s << 20 << 34 << u":     Rp. "_s + eleven << true;
        QTest::newRow("deduction of 0 as 0") << u"gaji-biasa"_s << 15 << 105 << u":              0"_s << true;
        QTest::newRow("loan balance") << u"gaji-biasa"_s << 23 << 81 << u"Sisa Pinjaman           : Rp.   4.500.000"_s
                                      << true;
        QTest::newRow("no loan as blanks")
            << u"gaji-tanpa-pinjaman"_s << 23 << 81 << u"Sisa Pinjaman           : Rp. "_s + eleven << true;
        QTest::newRow("no vehicle loan as blanks")
            << u"gaji-tanpa-pinjaman"_s << 24 << 81 << u"Sisa Kendaraan          : Rp. "_s + eleven << true;
        QTest::newRow("name in upper case") << u"gaji-biasa"_s << 7 << 20 << u": DEWI LESTARI"_s << false;
        QTest::newRow("words capitalised")
            << u"gaji-biasa"_s << 21 << 9 << u"#Tiga Juta Tiga Ratus Ribu Rupiah#"_s << true;
        QTest::newRow("place and date of signing")
            << u"gaji-biasa"_s << 23 << 9 << u"Bandung, 25 Maret 2024"_s << false;
        QTest::newRow("finance signs at 14") << u"gaji-biasa"_s << 26 << 14 << u"Keuangan, "_s << false;
        QTest::newRow("employee signs at 35") << u"gaji-biasa"_s << 26 << 35 << u"Pegawai, "_s << true;
        QTest::newRow("finance line at 11") << u"gaji-biasa"_s << 28 << 11 << underscores << false;
        QTest::newRow("employee line at 32") << u"gaji-biasa"_s << 28 << 32 << underscores + u' ' << true;
        QTest::newRow("base of 999.999.999 fills 11")
            << u"gaji-pokok-999999999"_s << 9 << 40 << u":    999.999.999"_s << false;

        // The months fill 3 columns: 56 becomes " 56", and 0 becomes three blanks before " Bulan".
        QTest::newRow("THR months") << u"thr-biasa"_s << 12 << 95 << u":    56 Bulan"_s << true;
        QTest::newRow("THR 0 months as three blanks") << u"thr-nol-bulan"_s << 12 << 95 << u":       Bulan"_s << true;
        QTest::newRow("THR of 0") << u"thr-nol-bulan"_s << 15 << 25 << u":    Rp.           0"_s << true;
        QTest::newRow("THR base of 999.999.999 fills 11")
            << u"thr-pokok-999999999"_s << 12 << 26 << u":  999.999.999"_s << false;
        QTest::newRow("THR place and date of signing")
            << u"thr-biasa"_s << 19 << 9 << u"Bogor, 01 April 2024"_s << true;
        QTest::newRow("THR finance signs at 14") << u"thr-biasa"_s << 20 << 14 << u"Keuangan, "_s << false;
        QTest::newRow("THR employee signs at 35") << u"thr-biasa"_s << 20 << 35 << u"Pegawai, "_s << true;
        QTest::newRow("THR finance line at 11") << u"thr-biasa"_s << 22 << 11 << underscores << false;
        QTest::newRow("THR employee line at 32") << u"thr-biasa"_s << 22 << 32 << underscores << true;
    }
    // Lines and columns count from 1, so the field starts at row index line - 1 and string index
    // column - 1.
    void fields()
    {
        QFETCH(QString, name);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(bool, endsLine);
        const QStringList rows = capture(name).rows;
        QVERIFY(line <= rows.size());
        const QString row = rows.at(line - 1);
        QCOMPARE(row.mid(column - 1, text.size()), text);
        // Nothing printed in the columns just before the field either.
        QVERIFY2(column == 1 || row.at(column - 2) == u' ', qPrintable(row));
        if (endsLine)
            QCOMPARE(row.size(), column - 1 + text.size());
    }

    void salarySlipShowsEveryDeduction()
    {
        const QStringList rows = capture(u"gaji-biasa"_s).rows;
        const QStringList labels{u"Iuran Koperasi"_s, u"Potongan Koperasi"_s, u"JPK"_s, u"Pinjaman"_s, u"Kasbon"_s,
            u"Pototongan Kendaraan"_s, u"Absensi"_s, u"Lain lain"_s};
        for (qsizetype i = 0; i < labels.size(); ++i)
            QCOMPARE(rows.at(8 + i).mid(80, labels[i].size()), labels[i]);
    }

    // The place is printed just before the date, so changing the setting moves the date along with
    // it.
    void placeOfSigningIsASetting()
    {
        SlipGaji gaji = sampleGaji();
        gaji.tempat = u"Jakarta, "_s;
        SlipThr thr = sampleThr();
        thr.tempat = u"Surabaya, "_s;
        TextCapture capture;
        LinePrinter printer(capture);
        QVERIFY(printSlip(printer, gaji));
        QVERIFY(printSlip(printer, thr));
        QCOMPARE(capture.rows(0).at(22).mid(8, 23), u"Jakarta, 25 Maret 2024 "_s);
        QCOMPARE(capture.rows(1).at(18).mid(8), u"Surabaya, 01 April 2024"_s);
    }

    void signingDateUsesTheRegionalMonthNames()
    {
        RegionalSettings settings;
        // monthNames is 0-based, so index 2 is the month of the sample's March date.
        settings.monthNames[2] = u"Mar"_s;
        RegionalSettings::setCurrent(settings);
        TextCapture capture;
        LinePrinter printer(capture);
        QVERIFY(printSlip(printer, sampleGaji()));
        QCOMPARE(capture.rows(0).at(22).mid(8, 20), u"Bandung, 25 Mar 2024"_s);
    }

    void thrSigningBlockStandsAt5500Twips()
    {
        const QString text = capture(u"thr-biasa"_s).text;
        const qsizetype words = text.indexOf(u" 17|        #Dua Juta"_s);
        const qsizetype move = text.indexOf(u"@ position set to 0,5500 twips"_s);
        const qsizetype rule = text.indexOf(u" 18|    ---"_s);
        QVERIFY2(words > 0 && words < move && move < rule, qPrintable(text));
    }

    void slipsOfARunArePagesInOrder()
    {
        TextCapture capture;
        LinePrinter printer(capture);
        const QStringList nips{u"03150007"_s, u"03150008"_s, u"03150009"_s};
        for (const QString& nip : nips) {
            SlipGaji slip = sampleGaji();
            slip.nip = nip;
            QVERIFY(printSlip(printer, slip));
        }
        QCOMPARE(capture.pageCount(), 3);
        for (int page = 0; page < 3; ++page) {
            const QStringList rows = capture.rows(page);
            QCOMPARE(rows.size(), 28);
            QCOMPARE(rows.at(5).mid(19, 10), u": "_s + nips[page]);
        }
    }
};

PG_TEST(TestSlips)
#include "tst_slips.moc"
