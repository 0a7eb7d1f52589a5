/*
 * Tests the line printer, which places text on a grid of lines and columns and hands each item to
 * a print target with its position in twips. Two targets are used. RecordingTarget keeps exact
 * coordinates, page counts and picture rectangles. TextCapture turns the same calls into rows of
 * characters plus notes on font changes, so tests can compare strings. The report face is absent,
 * so every column width comes from the monospaced fallback that the font cache resolves. Each test
 * builds its own printer and target; the only state they share is the font cache.
 */
#include "TestRegistry.h"

#include "printing/FontCache.h"
#include "printing/LinePrinter.h"
#include "printing/TextCapture.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

using namespace pg;
using namespace Qt::StringLiterals;

namespace {
// Keeps every item with the place the line printer gave it, in twips.
class RecordingTarget final : public PrintTarget
{
public:
    // One drawn item: its text and the twips position taken from the PrintedText passed to
    // drawText.
    struct Item
    {
        QString text;
        QPointF twips;
    };

    // Always accepts the page, so printing goes on; the count is later checked against endedPages.
    bool beginPage(qreal) override
    {
        ++pages;
        return true;
    }
    void endPage() override { ++endedPages; }
    void drawText(const PrintedText& text) override { items.append({text.text, text.at.twips}); }
    void drawPicture(const QImage&, const QRectF& twips, const PrintCursor&) override { pictures.append(twips); }
    bool finish() override { return true; }

    QList<Item> items;
    QList<QRectF> pictures;
    // Pages begun and ended; equal counts show that each begun page was also closed.
    int pages = 0;
    int endedPages = 0;
};

// The first test checks that this face is not installed, so every test using it goes through the
// monospaced fallback at size 11.
const PrintFont Body{u"Best Report"_s, 11};
} // namespace

class TestLinePrinter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The fallback must be fixed-pitch, or text placed at a column would drift off the grid after
    // a few characters.
    void missingFaceFallsBackToMonospace()
    {
        QVERIFY(!QFontDatabase::hasFamily(u"Best Report"_s));
        QCOMPARE(FontCache::shared().family(u"Best Report"_s), FontCache::FallbackFamily);
        const ResolvedFont& font = FontCache::shared().resolve(Body);
        const QFontInfo info(font.font);
        QCOMPARE(info.family(), FontCache::FallbackFamily);
        QVERIFY(info.fixedPitch());
        // Every character is one column wide, so text printed at a column stays in the grid.
        QVERIFY(qAbs(font.metrics.horizontalAdvance(u"Gaji Pokok"_s) - 10 * font.columnWidth) < 1);
        // Measuring by character count gives what shaping the text would.
        for (const QString& text : {u"Gaji Pokok"_s, u"Rp.   3.300.000"_s, u"Désember"_s})
            QVERIFY(qAbs(font.advance(text) - font.metrics.horizontalAdvance(text)) < 0.5);
    }

    // Relies on DejaVu Sans being installed: a known family name is returned unchanged, with no
    // fallback.
    void installedFaceIsKept() { QCOMPARE(FontCache::shared().family(u"DejaVu Sans"_s), u"DejaVu Sans"_s); }

    // Columns count from 1, so column 5 starts 4 column widths from the left edge.
    void columnsAreAverageCharacterWidths()
    {
        RecordingTarget target;
        LinePrinter printer(target);
        printer.setFont(Body);
        const qreal column = printer.columnWidth();
        printer.print(5, u"NIP"_s);
        printer.print(20, u": "_s);
        // With no column given, the text starts where ": " ended: 19 + 2 = 21 column widths.
        printer.print(u"03150007"_s);
        QCOMPARE(target.items.size(), 3);
        QCOMPARE(target.items[0].twips, QPointF(4 * column, 0));
        QCOMPARE(target.items[1].twips, QPointF(19 * column, 0));
        // Printed without a column, text follows the text before it.
        QVERIFY(qAbs(target.items[2].twips.x() - 21 * column) < 1);
        // "03150007" starts at column 22 and fills columns 22 to 29, so the cursor is left at
        // column 30.
        QCOMPARE(printer.cursor().column, 30);
    }

    // Column positions use the font current when the item is printed: column 16 is 15 bold-12
    // widths on the first line and 15 body widths on the next.
    void columnWidthFollowsTheFont()
    {
        RecordingTarget target;
        LinePrinter printer(target);
        printer.setFont(PrintFont{u"Best Report"_s, 12, true});
        printer.print(16, u"PT. QLV"_s);
        printer.newLine();
        printer.setFont(Body);
        printer.print(16, u"NIP"_s);
        const qreal wide = FontCache::shared().resolve(PrintFont{u"Best Report"_s, 12, true}).columnWidth;
        const qreal narrow = FontCache::shared().resolve(Body).columnWidth;
        QVERIFY(wide > narrow);
        QCOMPARE(target.items[0].twips.x(), 15 * wide);
        QCOMPARE(target.items[1].twips.x(), 15 * narrow);
    }

    void placement_data()
    {
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        // The first item is "Kantor" at column 10, ending before column 16.
        QTest::newRow("right of the position") << 40 << 1 << 40;
        QTest::newRow("at the position") << 16 << 1 << 16;
        QTest::newRow("inside the printed text") << 12 << 2 << 12;
        QTest::newRow("left of the text") << 5 << 2 << 5;
    }
    void placement()
    {
        QFETCH(int, second);
        QFETCH(int, line);
        QFETCH(int, column);
        TextCapture capture;
        LinePrinter printer(capture);
        printer.setFont(Body);
        printer.print(10, u"Kantor"_s);
        printer.print(second, u"X"_s);
        QCOMPARE(printer.cursor().line, line);
        const QStringList rows = capture.rows(0);
        QCOMPARE(rows.size(), line);
        // Rows are 0-based strings, so column c is at index c - 1; the X must be the last thing on
        // the row.
        QCOMPARE(rows.last().mid(column - 1), u"X"_s);
    }

    void lineEndsMoveDownByTheCurrentFontsHeight()
    {
        RecordingTarget target;
        LinePrinter printer(target);
        printer.setFont(PrintFont{u"Best Report"_s, 12, true});
        printer.newLine();
        const qreal tall = printer.lineHeight();
        printer.setFont(Body);
        printer.newLine();
        printer.print(5, u"-"_s);
        QCOMPARE(target.items[0].twips.y(), tall + printer.lineHeight());
        QCOMPARE(printer.cursor().line, 3);
    }

    // setCurrentY puts the cursor at an absolute y in twips. The next newLine counts on from
    // there, not from the line count.
    void positionSetOutright()
    {
        RecordingTarget target;
        LinePrinter printer(target);
        printer.setFont(Body);
        printer.print(9, u"#Dua Juta Rupiah#"_s);
        printer.newLine();
        printer.setCurrentY(5500);
        printer.print(5, u"-"_s);
        // items[1] is the "-": newLine draws nothing, so only the two printed texts are recorded.
        QCOMPARE(target.items[1].twips, QPointF(4 * printer.columnWidth(), 5500));
        printer.newLine();
        printer.print(9, u"Bogor, "_s);
        QCOMPARE(target.items[2].twips.y(), 5500 + printer.lineHeight());
    }

    // Pictures are placed by their own twips rectangle and are passed through unchanged, so the
    // text cursor does not move.
    void picturesDoNotMoveThePosition()
    {
        RecordingTarget target;
        LinePrinter printer(target);
        printer.setFont(Body);
        printer.newLine();
        const PrintCursor before = printer.cursor();
        printer.drawPicture(QImage(10, 10, QImage::Format_RGB32), QRectF(250, 250, 855, 915));
        QCOMPARE(printer.cursor().twips, before.twips);
        QCOMPARE(printer.cursor().line, before.line);
        QCOMPARE(target.pictures, QList<QRectF>{QRectF(250, 250, 855, 915)});
    }

    // The capture writes a "@ line:column font ..." note only when an item's font differs from the
    // previous item's, with bold and italic as part of the font.
    void fontsSwitchPerItem()
    {
        TextCapture capture;
        LinePrinter printer(capture);
        printer.setFont(Body);
        printer.setBold(true);
        printer.setItalic(true);
        printer.print(5, u"A. Pendapatan :"_s);
        printer.setBold(false);
        printer.setItalic(false);
        printer.print(22, u"Gaji Pokok"_s);
        printer.print(40, u":"_s);
        const QString text = capture.text();
        QVERIFY2(text.contains(u"@ 1:5 font \"Best Report\" 11 bold italic\n@ 1:22 font \"Best Report\" 11\n  1|"_s),
            qPrintable(text));
        // The item at column 40 keeps the font of the one before: no note for it.
        QCOMPARE(text.count(u"@ "_s), 2);
    }

    // Each startDocument/endDocument pair is one page, and endDocument puts the cursor back at the
    // origin for the next slip.
    void eachDocumentIsAPage()
    {
        TextCapture capture;
        LinePrinter printer(capture);
        printer.setFont(Body);
        for (const QString& nip : {u"03150007"_s, u"07190012"_s}) {
            QVERIFY(printer.startDocument());
            printer.newLine();
            printer.print(5, nip);
            printer.endDocument();
            QCOMPARE(printer.cursor().twips, QPointF(0, 0));
        }
        QCOMPARE(printer.documentCount(), 2);
        QCOMPARE(capture.pageCount(), 2);
        // The first row is empty because of the newLine; the NIP at column 5 follows four blanks.
        QCOMPARE(capture.rows(0), (QStringList{QString(), u"    03150007"_s}));
        QCOMPARE(capture.rows(1), (QStringList{QString(), u"    07190012"_s}));
    }

    // Printing with no document open opens one implicitly, which begins exactly one page;
    // endDocument ends it.
    void printingBeginsADocument()
    {
        RecordingTarget target;
        LinePrinter printer(target);
        QVERIFY(!printer.isDocumentOpen());
        printer.print(u"x"_s);
        QVERIFY(printer.isDocumentOpen());
        printer.endDocument();
        QCOMPARE(target.pages, 1);
        QCOMPARE(target.endedPages, 1);
    }
};

PG_TEST(TestLinePrinter)
#include "tst_lineprinter.moc"
