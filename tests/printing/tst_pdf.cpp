/*
 * Tests slip output through PainterTarget onto PDF writers, a printer set to PDF output and plain
 * images, and also the splitting of a multi-page PDF into one PDF per page. PDF results are
 * written to temporary files and read back with the poppler-utils command-line tools, whose output
 * is searched for expected text. When a tool is missing or fails, runTool returns an empty string,
 * so the checks on its output fail instead of passing quietly. Image targets at 96 dots per inch
 * check that a slip wider than the page is scaled down to fit. init restores default regional
 * settings before each test, so the dates come out with the default month names.
 */
#include "SlipSamples.h"
#include "TestRegistry.h"

#include "core/RegionalSettings.h"
#include "printing/FontCache.h"
#include "printing/LinePrinter.h"
#include "printing/PainterTarget.h"
#include "printing/PdfPages.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {
// Runs one of the PDF tools of poppler-utils and gives its output; what the tool complained
// about goes to `complaints`.
QString runTool(const QString& tool, const QStringList& arguments, QString* complaints = nullptr)
{
    // findExecutable searches PATH; an empty result means the tool is not installed.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        qWarning("%s is missing: scripts/install-deps installs poppler-utils", qPrintable(tool));
        return {};
    }
    QProcess process;
    process.start(program, arguments);
    // Waits at most 60 seconds. A timeout or a nonzero exit both give an empty result, with the
    // tool's error output in the warning.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(tool), process.readAllStandardError().constData());
        return {};
    }
    // Error output is read only on success; on failure the caller's string keeps whatever it held
    // before.
    if (complaints)
        *complaints = QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The slips printed into one PDF in memory.
QByteArray pdfOf(const QList<SlipGaji>& slips)
{
    // The writer, target and printer live in an inner scope, so they are all destroyed before the
    // buffer's bytes are taken.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(PainterTarget::slipPageLayout());
        // pdfinfo later expects this title in every page split from this PDF, so the split has to
        // carry the document information along.
        writer.setTitle(u"Slip Gaji"_s);
        PainterTarget target(&writer);
        LinePrinter printer(target);
        for (const SlipGaji& slip : slips)
            printSlip(printer, slip);
        target.finish();
    }
    return buffer.data();
}

// The rightmost column of the image with a dark pixel in it, -1 for none.
int rightmostInk(const QImage& image)
{
    // Scans columns from the right and stops at the first pixel darker than mid-gray (gray value
    // below 128). A blank image visits every pixel and returns -1.
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128)
                return x;
    return -1;
}
} // namespace

class TestSlipPdf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { RegionalSettings::setCurrent(RegionalSettings()); }

    // pdftotext with -layout keeps the printed columns; the last argument "-" sends the text to
    // standard output.
    void salarySlipReadsBackFromPdf()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"slip.pdf"_s);
        {
            QPdfWriter writer(path);
            writer.setPageLayout(PainterTarget::slipPageLayout());
            PainterTarget target(&writer);
            LinePrinter printer(target);
            QVERIFY(printSlip(printer, sampleGaji()));
            QVERIFY2(target.finish(), qPrintable(target.errorString()));
        }
        const QString text = runTool(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
        QVERIFY(!text.isEmpty());
        // Only the words matter here; how many blanks the text extraction keeps between
        // them depends on its guesswork.
        QStringList lines;
        // simplified collapses each run of blanks to one space, so "NIP : 03150007" matches
        // however wide the gap was.
        for (const QString& line : text.split(u'\n'))
            lines.append(line.simplified());
        const QString joined = lines.join(u'\n');
        for (const QString& key : {u"PT. QLV"_s, u"NIP : 03150007"_s, u"Nama Pegawai : DEWI LESTARI"_s,
                 u"Periode : Maret 2024"_s, u"Gaji Pokok : 3.500.000"_s, u"Pototongan Kendaraan : 750.000"_s,
                 u"Gaji Bersih (A - B) : Rp. 3.300.000"_s, u"#Tiga Juta Tiga Ratus Ribu Rupiah#"_s,
                 u"Bandung, 25 Maret 2024"_s, u"Sisa Kendaraan : Rp. 12.750.000"_s, u"Keuangan, Pegawai,"_s})
            QVERIFY2(joined.contains(key), qPrintable(key + u" missing in:\n"_s + text));
        // pdftotext ends each page with a form feed, so one form feed means exactly one page.
        QCOMPARE(text.count(u'\f'), 1);

        // The missing "Best Report" is drawn with the monospaced stand-in.
        const QString fonts = runTool(u"pdffonts"_s, {path});
        QVERIFY2(fonts.contains(u"DejaVuSansMono"_s), qPrintable(fonts));
    }

    // Three slips give three pages. Splitting the text at form feeds gives four pieces, the last
    // one empty after the final feed.
    void slipsOfARunShareOnePdf()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"slips.pdf"_s);
        {
            QPdfWriter writer(path);
            writer.setPageLayout(PainterTarget::slipPageLayout());
            PainterTarget target(&writer);
            LinePrinter printer(target);
            QVERIFY(printSlip(printer, sampleGaji()));
            QVERIFY(printSlip(printer, sampleThr()));
            QVERIFY(printSlip(printer, sampleGaji()));
            QCOMPARE(target.pageCount(), 3);
            QVERIFY(target.finish());
        }
        const QString text = runTool(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
        const QStringList pages = text.split(u'\f');
        QCOMPARE(pages.size(), 4); // each page ends with a form feed
        QVERIFY(pages[0].contains(u"DEWI LESTARI"_s));
        QVERIFY(pages[1].contains(u"INDAH PERMATASARI"_s));
        QVERIFY(pages[1].contains(u"Bogor, 01 April 2024"_s));
        QVERIFY(pages[2].contains(u"DEWI LESTARI"_s));
    }

    // What the printer dialog's "print to file" gives: a printer with PDF output.
    void printerWithPdfOutput()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"printer.pdf"_s);
        {
            // A high-resolution printer with PDF output goes through the same PainterTarget path
            // as QPdfWriter; two slips must give two pages.
            QPrinter device(QPrinter::HighResolution);
            device.setOutputFormat(QPrinter::PdfFormat);
            device.setOutputFileName(path);
            device.setPageLayout(PainterTarget::slipPageLayout());
            PainterTarget target(&device);
            LinePrinter printer(target);
            QVERIFY(printSlip(printer, sampleThr()));
            QVERIFY(printSlip(printer, sampleThr()));
            QVERIFY(target.finish());
        }
        const QString text = runTool(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
        QCOMPARE(text.count(u'\f'), 2);
        QCOMPARE(text.count(u"Jumlah THR"_s), 2);
        QVERIFY(text.contains(u"#Dua Juta Delapan Ratus Ribu Rupiah#"_s));
    }

    // Each page of a run becomes a file of its own that shows that slip and nothing of the others.
    void runSplitsIntoOneFilePerSlip()
    {
        // Three copies of the sample slip that differ only in the name, so each split part can be
        // told apart by its name.
        const QStringList names{u"DEWI LESTARI"_s, u"BUDI SANTOSO"_s, u"RINA MARLINA"_s};
        QList<SlipGaji> slips;
        for (const QString& name : names) {
            SlipGaji slip = sampleGaji();
            slip.nama = name;
            slips.append(slip);
        }
        const QByteArray whole = pdfOf(slips);
        QString error;
        // On failure splitPdfPages returns an empty list and fills the error string, as the
        // refusal cases below check.
        const QList<QByteArray> parts = splitPdfPages(whole, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(parts.size(), 3);

        QTemporaryDir dir;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            // Far smaller than the whole: no other page's content came along.
            QVERIFY(parts[i].size() < whole.size());
            const QString path = dir.filePath(u"slip%1.pdf"_s.arg(i));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(parts[i]);
            file.close();

            QString complaints;
            const QString info = runTool(u"pdfinfo"_s, {path}, &complaints);
            // pdfinfo must report a single page, and neither tool may write anything to standard
            // error when reading the part.
            QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+1\\n"_s)), qPrintable(info));
            QVERIFY2(info.contains(u"Slip Gaji"_s), qPrintable(info));
            QVERIFY2(complaints.isEmpty(), qPrintable(complaints));
            const QString text = runTool(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s}, &complaints);
            QVERIFY2(complaints.isEmpty(), qPrintable(complaints));
            QCOMPARE(text.count(u'\f'), 1);
            for (qsizetype j = 0; j < names.size(); ++j)
                QCOMPARE(text.contains(names[j]), i == j);
            QVERIFY(text.contains(u"#Tiga Juta Tiga Ratus Ribu Rupiah#"_s));
            // The bold-oblique fallback face must be embedded in every part, so the fonts a page
            // uses are copied along with it.
            QVERIFY(runTool(u"pdffonts"_s, {path}).contains(u"DejaVuSansMono-BoldOblique"_s));
        }
    }

    // Each row must be refused with an error. The rows are: no bytes; a trailer with no PDF in
    // front; a PDF cut 200 bytes short; a PDF whose cross-reference offset is changed; and a page
    // whose Parent reference is changed.
    void splitRefusesWhatItDoesNotKnow_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        const QByteArray whole = pdfOf({sampleGaji(), sampleGaji()});
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no PDF") << QByteArray("startxref\n0\n%%EOF\n");
        QTest::newRow("cut short") << whole.left(whole.size() - 200);
        QByteArray moved = whole;
        // "startxref\n" is 10 characters long, so mark points at the first digit of the offset,
        // which is replaced by "1".
        const qsizetype mark = moved.lastIndexOf("startxref\n") + 10;
        moved.replace(mark, 1, "1");
        QTest::newRow("table elsewhere") << moved;
        QByteArray nested = whole;
        nested.replace("/Type /Page\n/Parent 3 0 R", "/Type /Page\n/Parent 2 0 R");
        QTest::newRow("page outside the tree") << nested;
    }
    void splitRefusesWhatItDoesNotKnow()
    {
        QFETCH(QByteArray, pdf);
        QString error;
        QVERIFY(splitPdfPages(pdf, &error).isEmpty());
        QVERIFY(!error.isEmpty());
    }

    // The folder does not exist, so the writer cannot open its file. The slip, the target and
    // finish must all report failure, and the target must give a message.
    void unwritablePdfIsReported()
    {
        QTemporaryDir dir;
        QPdfWriter writer(dir.filePath(u"no-such-folder/slip.pdf"_s));
        PainterTarget target(&writer);
        LinePrinter printer(target);
        // Qt's own warnings about the failed open are expected; the pattern accepts one from any
        // of the three sources.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"QPdfWriter|QPainter::begin|QPdfEngine"_s));
        QVERIFY(!printSlip(printer, sampleGaji()));
        QVERIFY(!target.errorString().isEmpty());
        QVERIFY(!target.finish());
    }

    void wideSlipIsShrunkToThePage_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("shrunk");
        // 96 dots per inch: the slip's widest line is about 1120 dots long.
        QTest::newRow("narrow sheet") << 800 << true;
        QTest::newRow("wide sheet") << 1400 << false;
    }
    // At 96 dots per inch the slip's widest line is about 1120 dots. It must shrink to fit 800
    // dots and keep its full size on 1400 dots.
    void wideSlipIsShrunkToThePage()
    {
        QFETCH(int, width);
        QFETCH(bool, shrunk);
        QImage page(width, 900, QImage::Format_RGB32);
        page.setDotsPerMeterX(3780); // 96 per inch
        page.setDotsPerMeterY(3780);
        page.fill(Qt::white);
        PainterTarget target(&page);
        LinePrinter printer(target);
        QVERIFY(printSlip(printer, sampleGaji()));
        QVERIFY(target.finish());
        QCOMPARE(target.scale() < 1, shrunk);
        // The rules end close to the right edge when shrunk, and keep their length otherwise.
        const int ink = rightmostInk(page);
        // columnsWidth is in twips; multiplying by 96 / 1440 converts twips (1440 per inch) to
        // dots at 96 per inch.
        const int ruleEnd = qRound(printer.columnsWidth(127, PrintFont{u"Best Report"_s, 11}) * 96 / 1440);
        if (shrunk)
            QVERIFY2(ink < width && ink > width * 0.95, qPrintable(QString::number(ink)));
        else
            QVERIFY2(qAbs(ink - ruleEnd) < 6, qPrintable(QString::number(ink) + u" vs "_s + QString::number(ruleEnd)));
    }

    void longWordsAreNotCutOff()
    {
        // The words of 999.799.999 run past the rules; the page shrinks for them as well.
        const auto scaleOf = [](const SlipGaji& slip) {
            QImage page(800, 900, QImage::Format_RGB32);
            page.setDotsPerMeterX(3780);
            page.setDotsPerMeterY(3780);
            PainterTarget target(&page);
            LinePrinter printer(target);
            printSlip(printer, slip);
            target.finish();
            return target.scale();
        };
        const SlipGaji longWords = gajiCase(u"gaji-pokok-999999999"_s);
        // The width of the italic words line in twips, measured in columns of the italic body
        // font.
        const qreal wordsWidth = FontCache::shared().resolve(PrintFont{u"Best Report"_s, 11, false, true}).columnWidth
            * (8 + 2 + longWords.terbilang.size());
        QVERIFY(wordsWidth * 96 / 1440 > 800);
        // The scale is chosen so that this line exactly fills the 800 dots after rounding.
        QCOMPARE(qRound(scaleOf(longWords) * wordsWidth * 96 / 1440), 800);
        QVERIFY(scaleOf(longWords) < scaleOf(sampleGaji()));
    }
};

PG_TEST(TestSlipPdf)
#include "tst_pdf.moc"
