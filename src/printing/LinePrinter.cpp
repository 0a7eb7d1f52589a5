// The line printer: columns from average character widths, line ends, fonts, pictures in twips.

#include "printing/LinePrinter.h"

#include "printing/FontCache.h"

namespace pg {

namespace {
// Positions are sums of fractional widths; a column that lies less than this left of the
// position is the position itself, not a column behind it.
constexpr qreal Tolerance = 0.5;
} // namespace

LinePrinter::LinePrinter(PrintTarget& target)
    : m_target(target)
{
    // Resolving at once keeps m_resolved from staying null, since current(), tab(), print() and
    // newLine() dereference it with no check.
    fontChanged();
}

bool LinePrinter::startDocument()
{
    // An open page is ended before the cursor is reset, so the target sees endPage before the next
    // beginPage.
    if (m_open)
        endDocument();
    m_cursor = PrintCursor();
    return beginPage();
}

bool LinePrinter::beginPage()
{
    // On failure m_open stays false, so every later print or drawPicture tries beginPage again
    // through ensureDocument.
    if (!m_target.beginPage(m_layoutWidth))
        return false;
    m_open = true;
    // Pages begun implicitly through ensureDocument are counted too, not only those from
    // startDocument.
    ++m_documents;
    return true;
}

void LinePrinter::endDocument()
{
    if (m_open)
        m_target.endPage();
    m_open = false;
    m_cursor = PrintCursor();
}

bool LinePrinter::ensureDocument()
{
    // A document begun by printing keeps the position that was set before.
    return m_open || beginPage();
}

void LinePrinter::setFont(const PrintFont& font)
{
    if (font == m_font)
        return;
    m_font = font;
    fontChanged();
}

void LinePrinter::setFontName(const QString& face)
{
    PrintFont font = m_font;
    font.face = face;
    setFont(font);
}

void LinePrinter::setFontSize(qreal points)
{
    PrintFont font = m_font;
    font.size = points;
    setFont(font);
}

void LinePrinter::setBold(bool bold)
{
    PrintFont font = m_font;
    font.bold = bold;
    setFont(font);
}

void LinePrinter::setItalic(bool italic)
{
    PrintFont font = m_font;
    font.italic = italic;
    setFont(font);
}

void LinePrinter::fontChanged()
{
    // The pointer is into the cache, whose entries are never dropped, so it stays valid after
    // later font switches.
    m_resolved = &FontCache::shared().resolve(m_font);
}

void LinePrinter::tab(int column)
{
    // Columns below 1 become 1. Example: with a column width of 120 twips, tab(5) gives x = 480;
    // from a position of 500, 480 < 499.5 ends the line first, while from 480.3 the column counts
    // as the position itself.
    column = qMax(column, 1);
    const qreal x = (column - 1) * current().columnWidth;
    if (x < m_cursor.twips.x() - Tolerance)
        newLine();
    m_cursor.twips.setX(x);
    m_cursor.column = column;
}

void LinePrinter::print(const QString& text)
{
    if (text.isEmpty() || !ensureDocument())
        return;
    m_target.drawText(PrintedText{text, m_cursor, &m_font, m_resolved});
    // Twips advance by the measured width while the column advances by character count, so with a
    // proportional font the two can disagree; tab() compares twips.
    m_cursor.twips.rx() += current().advance(text);
    m_cursor.column += int(text.size());
}

void LinePrinter::print(int column, const QString& text)
{
    tab(column);
    print(text);
}

void LinePrinter::newLine()
{
    // The current font's line height is used, so a line printed large and then switched to a
    // smaller font moves down by the smaller height.
    m_cursor.twips = QPointF(0, m_cursor.twips.y() + current().lineHeight);
    m_cursor.line += 1;
    m_cursor.column = 1;
}

void LinePrinter::drawPicture(const QImage& picture, const QRectF& twips)
{
    if (!ensureDocument())
        return;
    m_target.drawPicture(picture, twips, m_cursor);
}

void LinePrinter::setPosition(const QPointF& twips)
{
    const bool moved = twips != m_cursor.twips;
    m_cursor.twips = twips;
    // The column is rounded from twips: x = 600 with a width of 120 gives 1 + 5 = 6. A width under
    // 1 twip counts as 1, so a zero width never divides.
    m_cursor.column = 1 + qRound(twips.x() / qMax(current().columnWidth, qreal(1)));
    if (m_open && moved)
        m_target.positionSet(m_cursor);
}

void LinePrinter::setCurrentY(qreal twips)
{
    setPosition({m_cursor.twips.x(), twips});
}

qreal LinePrinter::columnsWidth(int columns, const PrintFont& font) const
{
    // Resolving through the cache lets this measure a font other than the current one, for
    // instance to set the layout width before printing.
    return columns * FontCache::shared().resolve(font).columnWidth;
}

qreal LinePrinter::columnWidth() const
{
    return current().columnWidth;
}

qreal LinePrinter::lineHeight() const
{
    return current().lineHeight;
}

} // namespace pg
