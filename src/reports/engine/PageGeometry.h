// Where everything of a report page stands, in points, from columns measured in characters.

#pragma once

#include "reports/engine/ReportDefinition.h"

#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>

namespace pg::reports {

// Where everything of a report page stands, in points (1/72 inch) of the paper. Columns are
// measured in characters, as the definition gives their widths; the plain-text rendering
// uses the characters, the painted one spreads them over the paper's width. Both place the
// same lines on a page, so page breaks are the same in print and in text.
struct PageGeometry
{
    // Lines above the body: company and printing date, title, filter, rule, headings, rule.
    static constexpr int HeaderLines = 6;
    // Lines below it: rule, page number.
    static constexpr int FooterLines = 2;

    QPageLayout layout;
    QSizeF page; // the paper, in points
    qreal margin = 0;
    qreal charWidth = 0;
    qreal fontSize = 0; // of the body text, in points
    qreal lineHeight = 0;
    int lines = 0; // lines of a page
    int bodyLines = 0; // of them, the lines for rows, groups and totals
    int textWidth = 0; // characters of a full line
    QList<int> columnStart; // first character of each column
    // Lines a total line takes. One, with every total in its own column beside the label, when
    // every label and every total of the report fit their places; otherwise 2 (withTotals).
    int totalLines = 1;
    // A total grows far beyond the values it adds up (10.000 salaries run to 10^13): when one
    // is wider than its column, the totals are staggered over the two lines, each drawn across
    // its own column and the one before it, which on that line is empty: twice the room,
    // without widening every column of the rows.
    bool staggered = false;

    static PageGeometry of(const ReportDefinition& definition);
    // The same page with the totals laid out for the report's figures: `totalsFit` whether every
    // total fits its column, `labelsFit` whether every total line's label fits its room on one
    // line (a longer one goes on over the second line, broken between words).
    PageGeometry withTotals(bool totalsFit, bool labelsFit) const;

    // The rectangle of line `line` (from 0 at the top) over characters [first, first + count).
    QRectF cell(int line, int first, int count) const;
    QRectF column(int line, int column, const ReportDefinition& definition) const;
    // Where the total of `column` stands on a total line that begins at `line`: the line of
    // the two it takes, and the characters it may fill.
    struct TotalCell
    {
        int line = 0;
        int first = 0;
        int count = 0;
    };
    TotalCell totalCell(int line, int column, const ReportDefinition& definition) const;
};

} // namespace pg::reports
