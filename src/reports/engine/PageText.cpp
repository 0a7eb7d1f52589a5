// The plain-text page: lines of columns, words wrapped, tall rows continued, totals and labels.

#include "reports/engine/PageText.h"

#include "reports/engine/PageGeometry.h"
#include "reports/engine/ReportDefinition.h"
#include "reports/engine/ReportPage.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pg::reports::PageText {

namespace {

using Kind = ReportLayout::Line::Kind;

// A line of fixed width, held as blanks, into which texts are written at character positions. A
// later write overwrites an earlier one wherever they overlap. The top and bottom lines rely on
// this: the right-hand text is put after the left-hand one.
class LineBuffer
{
public:
    // Nothing is ever written past `width` characters. Any text that would run beyond the line's
    // end is dropped there.
    explicit LineBuffer(int width)
        : m_text(width, u' ')
    { }

    // Text cut to the width; numbers are never cut but run to the left into the gap and the
    // blanks of the column before, as a total too long for its column would on paper.
    void put(int start, int width, const QString& text, ReportColumn::Align align, bool keepWhole = false)
    {
        // Only a text that is not kept whole is cut. A number kept whole that is longer than its
        // width starts left of `start` when right-aligned. For example, start 10, width 5,
        // "1.234.567" (9 characters): at = 10 + 5 - 9 = 6.
        QString value = text;
        if (value.size() > width && !keepWhole)
            value.truncate(width);
        qsizetype at = start;
        if (align == ReportColumn::Align::Right)
            at = start + width - value.size();
        else if (align == ReportColumn::Align::Center)
            at = start + (width - value.size()) / 2;
        // A text running left past the line's start begins at position 0, so the index never goes
        // negative. The loop's bound stops it at the end of the buffer.
        at = std::max<qsizetype>(at, 0);
        for (qsizetype i = 0; i < value.size() && at + i < m_text.size(); ++i)
            m_text[at + i] = value.at(i);
    }

    // Trailing blanks are dropped. A line holding only blanks comes back as an empty text.
    QString text() const
    {
        QString line = m_text;
        while (line.endsWith(u' '))
            line.chop(1);
        return line;
    }

private:
    QString m_text;
};

// The text is cut to the width if it is longer. With an odd gap the extra blank goes to the right:
// width 10 and "abc" start at position 3.
QString centred(const QString& text, int width)
{
    LineBuffer line(width);
    line.put(0, width, text, ReportColumn::Align::Center);
    return line.text();
}

} // namespace

QStringList wrap(const QString& text, int lines, const std::function<bool(const QString&)>& fits, qsizetype longWord)
{
    // A single allowed line, or a text that already fits, is returned whole and uncut. So with
    // `lines` 1 the caller's put() must cut it.
    if (lines <= 1 || fits(text))
        return {text};
    // Splitting on blanks with SkipEmptyParts drops repeated blanks, so wrapped lines rejoin words
    // with single blanks.
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    QStringList wrapped;
    QString current;
    // `full` is true once all lines but the last are taken: `current` is then the last line.
    const auto full = [&] { return wrapped.size() >= lines - 1; };
    for (qsizetype w = 0; w < words.size(); ++w) {
        const QString& word = words.at(w);
        if (current.isEmpty() ? fits(word) : fits(current + u' ' + word)) {
            current = current.isEmpty() ? word : current + u' ' + word;
            continue;
        }
        if (!current.isEmpty()) {
            if (full()) {
                // The last line takes what remains.
                current += u' ' + words.mid(w).join(u' ');
                break;
            }
            wrapped.append(current);
            current.clear();
            // After a line is closed, a word that fits alone starts the next line. Otherwise it
            // falls through to the long-word breaking below.
            if (fits(word)) {
                current = word;
                continue;
            }
        }
        // A word longer than a line's characters: as much of it on each line as fits, at least a
        // character.
        QString rest = word;
        // A long word is broken only when `longWord` is positive and the rest is longer than it, a
        // line is still free, and the rest does not fit. `count` starts at 1, so each piece holds
        // at least one character even when none fits. With fits as size <= 5 and longWord 5,
        // "abcdefghijkl" gives "abcde", "fghij", then "kl" stays in `current`.
        while (longWord > 0 && rest.size() > longWord && !full() && !fits(rest)) {
            qsizetype count = 1;
            while (count < rest.size() && fits(rest.left(count + 1)))
                ++count;
            wrapped.append(rest.left(count));
            rest = rest.mid(count);
        }
        // The unbroken rest, or a remainder cut off once the lines are full, becomes the current
        // line. The next word is tested joined to it.
        current = rest;
    }
    wrapped.append(current);
    return wrapped;
}

// Only Field and Change columns in Text format wrap, and only when the definition allows more than
// one row line. Counters, sums, amounts and dates stay on one line.
bool wraps(const ReportDefinition& definition, int column)
{
    const ReportColumn& c = definition.columns.at(column);
    return definition.rowLines > 1 && (c.kind == ReportColumn::Kind::Field || c.kind == ReportColumn::Kind::Change)
        && c.format == ReportColumn::Format::Text;
}

QList<QStringList> rowLines(const ReportDefinition& definition, const QStringList& cells, int lines,
    const std::function<bool(int column, const QString&)>& fits)
{
    // One list per column. Columns without a matching cell keep an empty list.
    QList<QStringList> out(definition.columns.size());
    QList<int> sideBySide;
    // A text holding line breaks is set aside, so its parts can be aligned with those of the other
    // such columns. Other wrapping texts are wrapped with the column width as the long-word limit.
    for (int i = 0; i < definition.columns.size() && i < cells.size(); ++i) {
        if (!wraps(definition, i))
            out[i] = QStringList{cells.at(i)};
        else if (cells.at(i).contains(u'\n'))
            sideBySide.append(i);
        else
            out[i] = wrap(
                cells.at(i), lines, [&](const QString& text) { return fits(i, text); }, definition.columns.at(i).width);
    }
    if (sideBySide.isEmpty())
        return out;
    // `count` is the largest number of parts any side-by-side text has.
    QList<QStringList> parts;
    qsizetype count = 0;
    for (int i : std::as_const(sideBySide)) {
        parts.append(cells.at(i).split(u'\n'));
        count = std::max(count, parts.constLast().size());
    }
    int top = 0;
    // Each part is wrapped with the full `lines`, so parts can run past the row's lines. No new
    // part starts once `top` reaches `lines`.
    for (qsizetype k = 0; k < count && top < lines; ++k) {
        int height = 1;
        QList<QStringList> broken;
        for (qsizetype j = 0; j < sideBySide.size(); ++j) {
            const int i = sideBySide.at(j);
            broken.append(k < parts.at(j).size() ? wrap(
                              parts.at(j).at(k), lines, [&](const QString& text) { return fits(i, text); },
                              definition.columns.at(i).width)
                                                 : QStringList());
            height = std::max(height, int(broken.constLast().size()));
        }
        for (qsizetype j = 0; j < sideBySide.size(); ++j) {
            QStringList& column = out[sideBySide.at(j)];
            while (column.size() < top)
                column.append(QString());
            column += broken.at(j);
        }
        top += height;
    }
    // This cuts the overrun that the parts' separate wrapping can leave.
    for (int i : std::as_const(sideBySide))
        if (out[i].size() > lines)
            out[i].resize(lines);
    return out;
}

qsizetype shownFrom(const QStringList& lines, int skip)
{
    return lines.size() > skip ? skip : 0;
}

int heightOf(const QList<QStringList>& lines)
{
    // The height is at least 1, even when every column has no lines.
    qsizetype height = 1;
    for (const QStringList& column : lines)
        height = std::max(height, column.size());
    return int(height);
}

int labelWidth(const ReportDefinition& definition, const PageGeometry& geometry)
{
    // The first summed column decides: the label stops one character before it, leaving a gap. A
    // summed column at position 0 gives 0. With no summed column the label takes the whole width.
    for (int i = 0; i < definition.columns.size(); ++i)
        if (definition.columns.at(i).total)
            return std::max(geometry.columnStart.at(i) - 1, 0);
    return geometry.textWidth;
}

int labelLines(const PageGeometry& geometry)
{
    return geometry.staggered ? 1 : geometry.totalLines;
}

// The header is the company and print date on one line, the centred title and filter, an "=" rule,
// the headings and a "-" rule. Then come the page's lines, then a "-" rule and a footer line. The
// footer's anchor label is put last, so it overwrites the title and page label where they overlap.
// The result ends with a newline.
QString render(const ReportPage& page, const ReportDefinition& definition, const PageGeometry& geometry)
{
    const int width = geometry.textWidth;
    QStringList lines;

    LineBuffer top(width);
    top.put(0, width, page.company, ReportColumn::Align::Left);
    top.put(0, width, page.printedOn, ReportColumn::Align::Right);
    lines.append(top.text());
    lines.append(centred(page.title, width));
    lines.append(centred(page.filter, width));
    lines.append(QString(width, u'='));
    LineBuffer headings(width);
    for (int i = 0; i < definition.columns.size(); ++i) {
        const ReportColumn& column = definition.columns.at(i);
        headings.put(geometry.columnStart.at(i), column.width, column.heading, column.align);
    }
    lines.append(headings.text());
    lines.append(QString(width, u'-'));

    const int label = labelWidth(definition, geometry);
    for (const PageLine& pageLine : page.lines) {
        const bool isTotal = pageLine.kind == Kind::GroupTotal || pageLine.kind == Kind::GrandTotal;
        // A total line takes one or two lines of text (PageGeometry::totalLines), a row as many
        // as its longest text needs (up to the definition's rowLines).
        const int rowHeight
            = pageLine.height > 0 ? std::min(pageLine.height, definition.rowLines) : definition.rowLines;
        const int count = isTotal ? geometry.totalLines : (pageLine.kind == Kind::Row ? rowHeight : 1);
        // One buffer per text line of this page line. All are appended below, blank ones too, so
        // the line takes exactly `count` lines.
        QList<LineBuffer> line(count, LineBuffer(width));
        switch (pageLine.kind) {
        case Kind::GroupHeading:
        case Kind::GroupContinued:
            line[0].put(0, width, pageLine.label, ReportColumn::Align::Left);
            break;
        case Kind::Row:
        case Kind::GroupTotal:
        case Kind::GrandTotal:
            if (!pageLine.label.isEmpty()) {
                // Labels are measured in characters against the label width. A row's label gets a
                // single line, so it comes back whole and put() cuts it to `label`.
                const QStringList parts = wrap(pageLine.label, isTotal ? labelLines(geometry) : 1,
                    [label](const QString& text) { return text.size() <= label; });
                for (qsizetype k = 0; k < parts.size(); ++k)
                    line[k].put(0, label, parts.at(k), ReportColumn::Align::Left);
            }
            // A row's lines as a whole, of which this page shows `count` from `skip` on.
            const QList<QStringList> wrapped = isTotal
                ? QList<QStringList>()
                : rowLines(
                    definition, pageLine.cells, definition.rowLines, [&definition](int column, const QString& text) {
                        // The row is always wrapped over the definition's full rowLines, not
                        // `count`. This lets a continued row show the same slice on each page.
                        return text.size() <= definition.columns.at(column).width;
                    });
            for (int i = 0; i < definition.columns.size() && i < pageLine.cells.size(); ++i) {
                const ReportColumn& column = definition.columns.at(i);
                // An empty cell is skipped, so it writes no blanks over a label that runs into its
                // column.
                if (pageLine.cells.at(i).isEmpty())
                    continue;
                // Amounts and counters are kept whole by put() and may run left into the column
                // before, rather than being cut.
                const bool number
                    = column.format == ReportColumn::Format::Amount || column.kind == ReportColumn::Kind::Counter;
                // On a total line, only summed columns go where totalCell places them. Any other
                // cell falls to the last branch and goes on the first line.
                if (isTotal && column.total) {
                    const PageGeometry::TotalCell cell = geometry.totalCell(0, i, definition);
                    line[cell.line].put(cell.first, cell.count, pageLine.cells.at(i), column.align, number);
                } else if (!isTotal && wraps(definition, i)) {
                    const QStringList& parts = wrapped.at(i);
                    // Lines from `from` fill this page's buffers from the first one on, at most
                    // `count` of them.
                    const qsizetype from = shownFrom(parts, pageLine.skip);
                    for (qsizetype k = from; k < parts.size() && k < from + count; ++k)
                        line[k - from].put(geometry.columnStart.at(i), column.width, parts.at(k), column.align);
                } else {
                    line[0].put(geometry.columnStart.at(i), column.width, pageLine.cells.at(i), column.align, number);
                }
            }
            break;
        }
        for (const LineBuffer& text : std::as_const(line))
            lines.append(text.text());
    }

    lines.append(QString(width, u'-'));
    LineBuffer bottom(width);
    bottom.put(0, width, page.title, ReportColumn::Align::Left);
    bottom.put(0, width, page.pageLabel, ReportColumn::Align::Right);
    bottom.put(0, width, page.anchorLabel, ReportColumn::Align::Center);
    lines.append(bottom.text());
    return lines.join(u'\n') + u'\n';
}

} // namespace pg::reports::PageText
