// The text capture: items written into a grid of rows, fonts, pictures and positions as notes.

#include "printing/TextCapture.h"

using namespace Qt::StringLiterals;

namespace pg {

namespace {
// Rounds to whole twips, so 250.4 prints as "250".
QString twips(qreal value)
{
    return QString::number(qRound(value));
}
} // namespace

// The width is not used: the capture keeps characters by line and column, not by measure.
bool TextCapture::beginPage(qreal layoutWidth)
{
    Q_UNUSED(layoutWidth)
    m_pages.append(Page());
    m_pageOpen = true;
    return true;
}

void TextCapture::endPage()
{
    m_pageOpen = false;
}

// Null between endPage and the next beginPage, so anything drawn outside an open page is dropped.
TextCapture::Page* TextCapture::current()
{
    return m_pageOpen ? &m_pages.last() : nullptr;
}

QString TextCapture::describe(const PrintFont& font)
{
    QString text = u"font \""_s + font.face + u"\" "_s + QString::number(font.size);
    if (font.bold)
        text += u" bold"_s;
    if (font.italic)
        text += u" italic"_s;
    return text;
}

void TextCapture::drawText(const PrintedText& text)
{
    Page* page = current();
    if (page == nullptr)
        return;
    const int line = text.at.line;
    const int column = text.at.column;
    // A note is written on the page's first text and again whenever the font differs, by value,
    // from the last one used on that page.
    if (!page->anyText || *text.font != page->lastFont) {
        page->notes.append(
            {line, QString::number(line) + u':' + QString::number(column) + u' ' + describe(*text.font)});
        page->lastFont = *text.font;
        page->anyText = true;
    }
    // Lines count from 1, so rows grow with empty strings until row line-1 exists.
    while (page->rows.size() < line)
        page->rows.append(QString());
    QString& row = page->rows[line - 1];
    const qsizetype start = column - 1;
    const qsizetype end = start + text.text.size();
    // Padding with spaces puts the text at its exact column, and a later item overwrites the
    // characters of an earlier one it overlaps. For "NIP" at column 5 on an empty row, the row
    // becomes four spaces then "NIP".
    if (row.size() < end)
        row = row.leftJustified(end, u' ');
    row.replace(start, text.text.size(), text.text);
}

void TextCapture::drawPicture(const QImage& picture, const QRectF& rect, const PrintCursor& at)
{
    Page* page = current();
    if (page == nullptr)
        return;
    QString note = u"picture at "_s + twips(rect.x()) + u',' + twips(rect.y()) + u" size "_s + twips(rect.width())
        + u'x' + twips(rect.height()) + u" twips"_s;
    if (picture.isNull())
        note += u" (empty)"_s;
    page->notes.append({at.line, note});
}

void TextCapture::positionSet(const PrintCursor& at)
{
    Page* page = current();
    if (page == nullptr)
        return;
    page->notes.append(
        {at.line, u"position set to "_s + twips(at.twips.x()) + u',' + twips(at.twips.y()) + u" twips"_s});
}

// A page number out of range gives an empty list.
QStringList TextCapture::rows(int page) const
{
    return m_pages.value(page).rows;
}

QString TextCapture::text() const
{
    QString out;
    for (qsizetype p = 0; p < m_pages.size(); ++p) {
        const Page& page = m_pages.at(p);
        out += u"=== page "_s + QString::number(p + 1) + u" ===\n"_s;
        qsizetype note = 0;
        // Runs to the last note's line as well, so a note below the last text still appears at its
        // line.
        const int lastLine = std::max<int>(int(page.rows.size()), page.notes.isEmpty() ? 0 : page.notes.last().line);
        for (int line = 1; line <= lastLine; ++line) {
            for (; note < page.notes.size() && page.notes.at(note).line <= line; ++note)
                out += u"@ "_s + page.notes.at(note).text + u'\n';
            // Bars around each row keep trailing spaces visible.
            if (line <= page.rows.size())
                out += QString::number(line).rightJustified(3) + u'|' + page.rows.at(line - 1) + u"|\n"_s;
        }
        for (; note < page.notes.size(); ++note)
            out += u"@ "_s + page.notes.at(note).text + u'\n';
    }
    return out;
}

} // namespace pg
