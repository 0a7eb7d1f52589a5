// Page geometry: margins, the font fitted to the columns, cells, columns and total cells.

#include "reports/engine/PageGeometry.h"

#include <QPageSize>

#include <algorithm>
#include <cmath>

namespace pg::reports {

namespace {
// 10 mm on every side.
constexpr qreal Margin = 28.35;
// A digit of the report font is about 0.64 of its size wide; a column of n characters holds n
// digits at this ratio.
constexpr qreal DigitWidth = 0.64;
constexpr qreal SmallestFont = 5.0;
constexpr qreal LargestFont = 9.0;
constexpr qreal LineSpacing = 1.5;
} // namespace

PageGeometry PageGeometry::of(const ReportDefinition& definition)
{
    PageGeometry g;
    const QPageSize size(definition.paper == ReportDefinition::Paper::Folio ? QPageSize::Folio : QPageSize::A4);
    const auto orientation = definition.orientation == ReportDefinition::Orientation::Landscape ? QPageLayout::Landscape
                                                                                                : QPageLayout::Portrait;
    g.layout = QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    g.page = g.layout.fullRect(QPageLayout::Point).size();
    g.margin = Margin;

    int start = 0;
    for (const ReportColumn& column : definition.columns) {
        g.columnStart.append(start);
        start += column.width + 1;
    }
    g.textWidth = std::max(start - 1, 1);

    const qreal width = g.page.width() - 2 * g.margin;
    const qreal height = g.page.height() - 2 * g.margin;
    g.charWidth = width / g.textWidth;
    g.fontSize = std::clamp(g.charWidth / DigitWidth, SmallestFont, LargestFont);
    g.lineHeight = g.fontSize * LineSpacing;
    g.lines = int(std::floor(height / g.lineHeight));
    g.bodyLines = std::max(g.lines - HeaderLines - FooterLines, 3);
    return g;
}

PageGeometry PageGeometry::withTotals(bool totalsFit, bool labelsFit) const
{
    PageGeometry g = *this;
    g.staggered = !totalsFit;
    g.totalLines = totalsFit && labelsFit ? 1 : 2;
    return g;
}

QRectF PageGeometry::cell(int line, int first, int count) const
{
    return QRectF(margin + first * charWidth, margin + line * lineHeight, count * charWidth, lineHeight);
}

QRectF PageGeometry::column(int line, int column, const ReportDefinition& definition) const
{
    return cell(line, columnStart.at(column), definition.columns.at(column).width);
}

PageGeometry::TotalCell PageGeometry::totalCell(int line, int column, const ReportDefinition& definition) const
{
    const int width = definition.columns.at(column).width;
    if (!staggered)
        return {line, columnStart.at(column), width};
    // The total columns in turn: the first on the second line, under the label, the next on
    // the first, and so on, so that the column before each is empty on its line.
    int index = 0;
    for (int i = 0; i < column; ++i)
        index += definition.columns.at(i).total ? 1 : 0;
    const int own = index % 2 == 0 ? 1 : 0;
    const int first = column > 0 ? columnStart.at(column - 1) : columnStart.at(column);
    return {line + own, first, columnStart.at(column) + width - first};
}

} // namespace pg::reports
