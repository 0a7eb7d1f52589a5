#include "TestRegistry.h"

#include "reports/engine/ReportLayout.h"

#include <QTest>

using namespace pg::reports;
using namespace Qt::StringLiterals;

namespace {

using Kind = ReportLayout::Line::Kind;

// A page as letters: H heading, C continued heading, r row, S subtotal, T grand total.
QString pictureOf(const ReportLayout& layout, int page)
{
    QString text;
    for (const ReportLayout::Line& line : layout.lines(page)) {
        switch (line.kind) {
        case Kind::GroupHeading:
            text += u'H';
            break;
        case Kind::GroupContinued:
            text += u'C';
            break;
        case Kind::Row:
            text += u'r';
            break;
        case Kind::GroupTotal:
            text += u'S';
            break;
        case Kind::GrandTotal:
            text += u'T';
            break;
        }
    }
    return text;
}

QStringList picturesOf(const ReportLayout& layout)
{
    QStringList pages;
    for (int page = 0; page < layout.pageCount(); ++page)
        pages.append(pictureOf(layout, page));
    return pages;
}

} // namespace

class TestReportLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pages_data()
    {
        QTest::addColumn<QList<qint64>>("groups");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QStringList>("pages");

        QTest::newRow("no rows, grouped") << QList<qint64>{} << true << 5 << QStringList{u"T"_s};
        QTest::newRow("no rows, ungrouped") << QList<qint64>{} << false << 5 << QStringList{u"T"_s};
        QTest::newRow("one page") << QList<qint64>{2, 1} << true << 10 << QStringList{u"HrrSHrST"_s};
        QTest::newRow("exactly full") << QList<qint64>{2, 1} << true << 8 << QStringList{u"HrrSHrST"_s};
        QTest::newRow("grand total alone") << QList<qint64>{2, 1} << true << 7 << QStringList{u"HrrSHrS"_s, u"T"_s};
        QTest::newRow("rows run over") << QList<qint64>{7} << true << 5 << QStringList{u"Hrrrr"_s, u"CrrrS"_s, u"T"_s};
        // The second group's heading would be the page's last line: it moves to the next page.
        QTest::newRow("no lonely heading")
            << QList<qint64>{2, 3} << true << 5 << QStringList{u"HrrS"_s, u"HrrrS"_s, u"T"_s};
        QTest::newRow("subtotal on the next page")
            << QList<qint64>{4, 1} << true << 5 << QStringList{u"Hrrrr"_s, u"CSHrS"_s, u"T"_s};
        QTest::newRow("ungrouped") << QList<qint64>{3, 4} << false << 3 << QStringList{u"rrr"_s, u"rrr"_s, u"rT"_s};
        QTest::newRow("smallest page") << QList<qint64>{3} << true << 1 << QStringList{u"Hrr"_s, u"CrS"_s, u"T"_s};
    }
    void pages()
    {
        QFETCH(QList<qint64>, groups);
        QFETCH(bool, grouped);
        QFETCH(int, capacity);
        QFETCH(QStringList, pages);
        const ReportLayout layout(groups, grouped, capacity);
        QCOMPARE(picturesOf(layout), pages);
    }

    // Totals of two lines each (a report with several total columns staggers them): a subtotal
    // or grand total that does not fit whole goes to the next page.
    void pagesWithTwoLineTotals_data()
    {
        QTest::addColumn<QList<qint64>>("groups");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("one page") << QList<qint64>{2, 1} << true << 11 << QStringList{u"HrrSHrST"_s};
        QTest::newRow("grand total needs two lines")
            << QList<qint64>{2, 1} << true << 10 << QStringList{u"HrrSHrS"_s, u"T"_s};
        QTest::newRow("subtotal needs two lines")
            << QList<qint64>{4, 1} << true << 6 << QStringList{u"Hrrrr"_s, u"CSHr"_s, u"CST"_s};
        QTest::newRow("smallest page") << QList<qint64>{3} << true << 3
                                       << QStringList{u"Hrr"_s, u"Cr"_s, u"CS"_s, u"T"_s};
        QTest::newRow("ungrouped") << QList<qint64>{3, 4} << false << 3 << QStringList{u"rrr"_s, u"rrr"_s, u"rT"_s};
    }
    void pagesWithTwoLineTotals()
    {
        QFETCH(QList<qint64>, groups);
        QFETCH(bool, grouped);
        QFETCH(int, capacity);
        QFETCH(QStringList, pages);
        const ReportLayout layout(groups, grouped, capacity, 2);
        QCOMPARE(picturesOf(layout), pages);
    }

    // Rows of three lines (texts that go on over the row's lines): a row is never split over
    // two pages, and a page holds as many whole rows as its lines allow.
    void pagesWithRowsOfThreeLines_data()
    {
        QTest::addColumn<QList<qint64>>("groups");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("heading with its first row")
            << QList<qint64>{2, 1} << true << 9 << QStringList{u"HrrS"_s, u"HrST"_s};
        QTest::newRow("row not split") << QList<qint64>{3} << true << 7 << QStringList{u"Hrr"_s, u"CrST"_s};
        QTest::newRow("ungrouped") << QList<qint64>{4} << false << 7 << QStringList{u"rr"_s, u"rrT"_s};
        // A page has room for a continued heading and a row at the least.
        QTest::newRow("smallest page") << QList<qint64>{2} << true << 3 << QStringList{u"Hr"_s, u"CrS"_s, u"T"_s};
    }
    void pagesWithRowsOfThreeLines()
    {
        QFETCH(QList<qint64>, groups);
        QFETCH(bool, grouped);
        QFETCH(int, capacity);
        QFETCH(QStringList, pages);
        const ReportLayout layout(groups, grouped, capacity, 1, 3);
        QCOMPARE(picturesOf(layout), pages);
    }

    // Rows of their own heights (1 to 3 lines, as their texts need): short rows fill a page as
    // rows of one line do, a taller row goes to the next page whole.
    void pagesWithRowsOfTheirOwnHeights_data()
    {
        QTest::addColumn<QList<qint64>>("groups");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QList<quint16>>("heights");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("short rows as one-line rows")
            << QList<qint64>{5} << true << 5 << QList<quint16>{1, 1, 1, 1, 1} << QStringList{u"Hrrrr"_s, u"CrST"_s};
        QTest::newRow("tall row to the next page")
            << QList<qint64>{3} << false << 5 << QList<quint16>{1, 2, 3} << QStringList{u"rr"_s, u"rT"_s};
        QTest::newRow("heading goes with a tall first row")
            << QList<qint64>{1, 2} << true << 6 << QList<quint16>{1, 3, 1} << QStringList{u"HrS"_s, u"HrrS"_s, u"T"_s};
        QTest::newRow("three-line rows") << QList<qint64>{3} << true << 7 << QList<quint16>{3, 3, 3}
                                         << QStringList{u"Hrr"_s, u"CrST"_s};
    }
    void pagesWithRowsOfTheirOwnHeights()
    {
        QFETCH(QList<qint64>, groups);
        QFETCH(bool, grouped);
        QFETCH(int, capacity);
        QFETCH(QList<quint16>, heights);
        QFETCH(QStringList, pages);
        const ReportLayout layout(groups, grouped, capacity, 1, 3, heights);
        QCOMPARE(picturesOf(layout), pages);
        // Each row carries its own height, and the rows of all pages are every row once.
        QList<quint16> seen;
        for (int page = 0; page < layout.pageCount(); ++page)
            for (const ReportLayout::Line& line : layout.lines(page))
                if (line.kind == Kind::Row) {
                    QCOMPARE(line.row, qint64(seen.size()));
                    seen.append(quint16(line.height));
                }
        QCOMPARE(seen, heights);
    }

    // A row taller than a page (an audit entry of many changed columns) fills the rest of its
    // page, when a few of its lines find room there, and goes on over the next pages: each page
    // shows its lines from where the page before stopped, and every line is shown once.
    void rowsTallerThanAPageGoOn_data()
    {
        QTest::addColumn<QList<qint64>>("groups");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QList<quint16>>("heights");
        QTest::addColumn<QStringList>("pages");
        // Each row of a page as "row:first line+lines".
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("over three pages")
            << QList<qint64>{3} << false << 5 << QList<quint16>{1, 12, 1} << QStringList{u"rr"_s, u"r"_s, u"rrT"_s}
            << QStringList{u"0:0+1 1:0+4"_s, u"1:4+5"_s, u"1:9+3 2:0+1"_s};
        QTest::newRow("under its heading")
            << QList<qint64>{2} << true << 6 << QList<quint16>{10, 1} << QStringList{u"Hr"_s, u"Cr"_s, u"CrST"_s}
            << QStringList{u"0:0+5"_s, u"0:5+5"_s, u"1:0+1"_s};
        // Two lines left on the page are too few to begin it.
        QTest::newRow("begins on the next page")
            << QList<qint64>{4} << false << 5 << QList<quint16>{1, 1, 1, 7} << QStringList{u"rrr"_s, u"r"_s, u"rT"_s}
            << QStringList{u"0:0+1 1:0+1 2:0+1"_s, u"3:0+5"_s, u"3:5+2"_s};
    }
    void rowsTallerThanAPageGoOn()
    {
        QFETCH(QList<qint64>, groups);
        QFETCH(bool, grouped);
        QFETCH(int, capacity);
        QFETCH(QList<quint16>, heights);
        QFETCH(QStringList, pages);
        QFETCH(QStringList, parts);
        const ReportLayout layout(groups, grouped, capacity, 1, 20, heights);
        QCOMPARE(picturesOf(layout), pages);
        QStringList found;
        for (int page = 0; page < layout.pageCount(); ++page) {
            QStringList rows;
            qint64 count = 0;
            for (const ReportLayout::Line& line : layout.lines(page)) {
                if (line.kind != Kind::Row)
                    continue;
                rows.append(u"%1:%2+%3"_s.arg(line.row).arg(line.skip).arg(line.height));
                if (count++ == 0)
                    QCOMPARE(layout.firstRow(page), line.row);
            }
            QCOMPARE(layout.rowCount(page), count);
            found.append(rows.join(u' '));
        }
        QCOMPARE(found, parts);
    }

    // Every row is on exactly one page, in order, and each page knows which rows it shows.
    void rowsAreCountedOnce_data()
    {
        QTest::addColumn<QList<qint64>>("groups");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<int>("capacity");
        QTest::newRow("many groups") << QList<qint64>{1, 40, 3, 120, 1, 1, 77} << true << 44;
        QTest::newRow("small pages") << QList<qint64>{5, 9, 2} << true << 3;
        QTest::newRow("ungrouped") << QList<qint64>{10000} << false << 43;
        QTest::newRow("large") << QList<qint64>{2500, 2500, 2500, 2500} << true << 43;
    }
    void rowsAreCountedOnce()
    {
        QFETCH(QList<qint64>, groups);
        QFETCH(bool, grouped);
        QFETCH(int, capacity);
        const ReportLayout layout(groups, grouped, capacity);
        qint64 expected = 0;
        for (qint64 rows : groups)
            expected += rows;
        QCOMPARE(layout.totalRows(), expected);

        qint64 next = 0;
        for (int page = 0; page < layout.pageCount(); ++page) {
            const QList<ReportLayout::Line> lines = layout.lines(page);
            QVERIFY(lines.size() <= std::max(capacity, 3));
            QCOMPARE(layout.firstRow(page), next);
            qint64 rows = 0;
            for (const ReportLayout::Line& line : lines) {
                if (line.kind != Kind::Row)
                    continue;
                QCOMPARE(line.row, next);
                ++next;
                ++rows;
            }
            QCOMPARE(layout.rowCount(page), rows);
            // A heading is never a page's last line.
            QVERIFY(lines.constLast().kind != Kind::GroupHeading);
        }
        QCOMPARE(next, expected);
        QCOMPARE(layout.lines(layout.pageCount() - 1).constLast().kind, Kind::GrandTotal);
    }

    void rowNumbersRestartInEachGroup()
    {
        const ReportLayout layout({3, 2}, true, 20);
        QList<int> numbers;
        QList<int> groups;
        for (const ReportLayout::Line& line : layout.lines(0)) {
            if (line.kind == Kind::Row) {
                numbers.append(line.rowInGroup);
                groups.append(line.group);
            }
        }
        QCOMPARE(numbers, (QList<int>{0, 1, 2, 0, 1}));
        QCOMPARE(groups, (QList<int>{0, 0, 0, 1, 1}));
    }
};

PG_TEST(TestReportLayout)
#include "tst_reportlayout.moc"
