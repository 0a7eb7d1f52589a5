// The page breaks of a report, worked out from the row counts of each group alone.

#pragma once

#include <QList>

namespace pg::reports {

// The page breaks of a report, worked out from the number of rows of each group alone, so
// that no row has to be read before a page is asked for.
//
// A report is a sequence of lines: for each group its heading, its rows and its subtotal,
// then the grand total (without grouping: the rows, then the grand total). A row takes as many
// lines of text as its longest text needs; the others one (a total one or two). A row that
// fits a page is never split; a taller one (an audit entry of many changed columns) fills the
// rest of its page and goes on over the next ones. A group heading never ends a page without a
// row under it, and a page that begins inside a group repeats the group's heading as a
// continuation line.
class ReportLayout
{
public:
    struct Line
    {
        enum class Kind
        {
            GroupHeading,
            GroupContinued,
            Row,
            GroupTotal,
            GrandTotal,
        };
        Kind kind = Kind::Row;
        int group = 0; // the group of the line (0 without grouping)
        int rowInGroup = 0; // Row: the row's place in its group, from 0
        qint64 row = 0; // Row: the row's place in the report, from 0
        int height = 1; // Row: the lines of text it takes on this page
        int skip = 0; // Row: its lines shown on the pages before (a row taller than a page)
    };

    // `bodyLines`: lines a page holds (at least 3). One group without heading or subtotal
    // when `grouped` is false. A subtotal and the grand total take `totalLines` lines each (1
    // or 2), a row `rowLines` (at least 1). `rowHeights`, when given, holds the lines of each
    // row in report order (1 to rowLines), in place of rowLines for every row.
    ReportLayout(const QList<qint64>& groupRows, bool grouped, int bodyLines, int totalLines = 1, int rowLines = 1,
        const QList<quint16>& rowHeights = {});

    int pageCount() const { return int(m_pages.size()); }
    QList<Line> lines(int page) const;
    // The rows of a page: the first one's place in the report and how many.
    qint64 firstRow(int page) const { return m_pages.at(page).firstRow; }
    qint64 rowCount(int page) const { return m_pages.at(page).rows; }
    qint64 totalRows() const { return m_totalRows; }

private:
    // A position in the line sequence: the group and the line within it (0 the heading,
    // 1..n the rows, n+1 the subtotal); group == number of groups is the grand total.
    struct Position
    {
        int group = 0;
        qint64 line = 0;
    };
    struct Page
    {
        Position start;
        int lines = 0; // lines of the sequence on the page, without a continuation line
        bool continued = false;
        qint64 firstRow = 0;
        qint64 rows = 0; // a row split over pages counts on each of them
        int startSkip = 0; // the first row's lines shown on the pages before
        int endHeight = 0; // when the last row goes on over the next page: its lines here
    };

    qint64 linesOf(int group) const;
    Line lineAt(const Position& position) const;
    int heightOf(qint64 row) const;
    // Whether a row is taller than a page that opens on it holds.
    bool tall(qint64 row) const;
    Position next(Position position) const;

    QList<qint64> m_groupRows;
    QList<qint64> m_groupFirstRow;
    bool m_grouped = true;
    int m_totalLines = 1;
    int m_rowLines = 1;
    QList<quint16> m_rowHeights;
    int m_freshRoom = 1; // the lines for rows on a page that opens inside a group
    qint64 m_totalRows = 0;
    QList<Page> m_pages;
};

} // namespace pg::reports
