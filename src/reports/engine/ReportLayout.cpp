// The report's layout: lines per group, tall rows over pages, repeated group headings.

#include "reports/engine/ReportLayout.h"

#include <algorithm>

namespace pg::reports {

ReportLayout::ReportLayout(const QList<qint64>& groupRows, bool grouped, int bodyLines, int totalLines, int rowLines,
    const QList<quint16>& rowHeights)
    : m_groupRows(groupRows)
    , m_grouped(grouped)
    , m_totalLines(std::clamp(totalLines, 1, 2))
    , m_rowLines(std::max(rowLines, 1))
    , m_rowHeights(rowHeights)
{
    if (!m_grouped) {
        // One pseudo-group holding every row.
        qint64 all = 0;
        for (qint64 rows : groupRows)
            all += rows;
        m_groupRows = {all};
    }
    for (qint64 rows : m_groupRows) {
        m_groupFirstRow.append(m_totalRows);
        m_totalRows += rows;
    }
    // Room for a continued heading, a row of up to three lines and another line at the least.
    const int capacity = std::max(bodyLines, 2 + std::min(m_rowLines, 3));
    m_freshRoom = capacity - (m_grouped ? 1 : 0);

    // Walks the sequence once, line by line; rows of one height are taken in whole runs, so
    // the walk costs per page and group, not per row (rows of their own heights one by one).
    const int groups = int(m_groupRows.size());
    // Without grouping the sequence opens on the first row, or on the grand total when
    // there is none.
    Position position{0, m_grouped ? 0 : 1};
    if (!m_grouped && m_totalRows == 0)
        position = {groups, 0};
    // The lines of the row at `position` shown on the pages before.
    int skip = 0;
    for (;;) {
        Page page;
        page.start = position;
        page.startSkip = skip;
        page.firstRow = -1;
        int used = 0;
        // A page that opens on a row or a subtotal of a group repeats its heading.
        if (m_grouped && position.group < groups && position.line > 0) {
            page.continued = true;
            used = 1;
        }
        bool end = false;
        while (used < capacity) {
            if (position.group >= groups) {
                // The grand total.
                if (position.line > 0) {
                    end = true;
                    break;
                }
                if (used + m_totalLines > capacity)
                    break;
                used += m_totalLines;
                ++page.lines;
                position.line = 1;
                continue;
            }
            const qint64 rows = m_groupRows.at(position.group);
            const qint64 line = position.line;
            if (line == 0 && m_grouped) {
                // A heading needs its first row beside it (a group without rows needs only
                // its subtotal).
                // Of a row taller than a page, the first lines will do.
                const qint64 firstRow = m_groupFirstRow.at(position.group);
                const int firstHeight = rows == 0 ? std::min(m_rowLines, 3)
                    : tall(firstRow)              ? std::min(heightOf(firstRow), 3)
                                                  : heightOf(firstRow);
                if (used > 0 && used + 1 + firstHeight > capacity)
                    break;
                ++used;
                ++page.lines;
                position = next(position);
            } else if (line >= 1 && line <= rows) {
                const qint64 first = m_groupFirstRow.at(position.group) + line - 1;
                if (skip > 0 || tall(first)) {
                    // A row taller than a page: what is left of it, as far as the page goes. It
                    // begins below other lines only with room for a few of its own.
                    const int left = heightOf(first) - skip;
                    const int room = capacity - used;
                    const bool below = used > (page.continued ? 1 : 0);
                    if (room <= 0 || (skip == 0 && below && room < std::min(3, left)))
                        break;
                    if (page.firstRow < 0)
                        page.firstRow = first;
                    ++page.rows;
                    ++page.lines;
                    if (left > room) {
                        page.endHeight = room;
                        skip += room;
                        used = capacity;
                        break;
                    }
                    used += left;
                    skip = 0;
                    position.line += 1;
                    if (position.line > rows)
                        position.line = rows + 1;
                    if (!m_grouped && position.line > rows)
                        position = {position.group + 1, 0};
                    continue;
                }
                qint64 take = 0;
                int height = 0;
                if (m_rowHeights.isEmpty() && m_rowLines <= m_freshRoom) {
                    take = std::min<qint64>(rows - line + 1, (capacity - used) / m_rowLines);
                    height = int(take) * m_rowLines;
                } else {
                    while (line + take <= rows && !tall(first + take)
                        && used + height + heightOf(first + take) <= capacity)
                        height += heightOf(first + take++);
                }
                if (take == 0)
                    break;
                if (page.firstRow < 0)
                    page.firstRow = first;
                page.rows += take;
                used += height;
                page.lines += int(take);
                position.line += take;
                if (position.line > rows)
                    position.line = rows + 1;
                if (!m_grouped && position.line > rows)
                    position = {position.group + 1, 0};
            } else {
                // The subtotal.
                if (used + m_totalLines > capacity)
                    break;
                used += m_totalLines;
                ++page.lines;
                position = {position.group + 1, 0};
            }
        }
        if (page.firstRow < 0)
            page.firstRow = m_pages.isEmpty() ? 0 : m_pages.constLast().firstRow + m_pages.constLast().rows;
        if (page.lines > 0 || m_pages.isEmpty())
            m_pages.append(page);
        if (end || (position.group >= groups && position.line > 0))
            break;
    }
}

qint64 ReportLayout::linesOf(int group) const
{
    return m_groupRows.at(group) + 2;
}

int ReportLayout::heightOf(qint64 row) const
{
    if (row < 0 || row >= m_rowHeights.size())
        return m_rowLines;
    return std::clamp(int(m_rowHeights.at(row)), 1, m_rowLines);
}

bool ReportLayout::tall(qint64 row) const
{
    return heightOf(row) > m_freshRoom;
}

ReportLayout::Position ReportLayout::next(Position position) const
{
    if (position.group >= m_groupRows.size()) {
        position.line += 1;
        return position;
    }
    position.line += 1;
    const bool pastGroup
        = m_grouped ? position.line >= linesOf(position.group) : position.line > m_groupRows.at(position.group);
    if (pastGroup)
        position = {position.group + 1, 0};
    return position;
}

ReportLayout::Line ReportLayout::lineAt(const Position& position) const
{
    Line line;
    line.group = std::min<int>(position.group, int(m_groupRows.size()) - 1);
    if (position.group >= m_groupRows.size()) {
        line.kind = Line::Kind::GrandTotal;
        return line;
    }
    const qint64 rows = m_groupRows.at(position.group);
    if (position.line == 0) {
        line.kind = Line::Kind::GroupHeading;
    } else if (position.line <= rows) {
        line.kind = Line::Kind::Row;
        line.rowInGroup = int(position.line - 1);
        line.row = m_groupFirstRow.at(position.group) + position.line - 1;
        line.height = heightOf(line.row);
    } else {
        line.kind = Line::Kind::GroupTotal;
    }
    return line;
}

QList<ReportLayout::Line> ReportLayout::lines(int page) const
{
    const Page& p = m_pages.at(page);
    QList<Line> lines;
    Position position = p.start;
    if (p.continued) {
        Line continued;
        continued.kind = Line::Kind::GroupContinued;
        continued.group = position.group;
        lines.append(continued);
    }
    for (int i = 0; i < p.lines; ++i) {
        Line line = lineAt(position);
        if (line.kind == Line::Kind::Row) {
            if (i == 0 && p.startSkip > 0) {
                line.skip = p.startSkip;
                line.height -= p.startSkip;
            }
            if (i == p.lines - 1 && p.endHeight > 0)
                line.height = p.endHeight;
        }
        lines.append(line);
        position = next(position);
    }
    return lines;
}

} // namespace pg::reports
