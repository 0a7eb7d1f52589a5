// A printer that works like a line printer: text at print columns, one document a page.

#pragma once

#include "printing/PrintFont.h"
#include "printing/PrintTarget.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace pg {

struct ResolvedFont;

// A printer that works like a line printer. Text is placed at print columns: column 1 is the
// left margin and column n begins n - 1 average character widths of the current font to its
// right. Several items stand on one line; placing an item at a column left of the current
// position first ends the line, and a line end moves down by the current font's line height.
// Pictures are placed in twips (1440 to the inch) and do not move the print position.
//
// Each document is one page: startDocument() begins it (the next page of the output when an
// earlier document was printed to the same target) and endDocument() ends it. The target
// decides what a page is: a sheet of a printer job, a page of a PDF file or a page of text.
//
// Fonts are looked up in the font database, so a QGuiApplication must exist.
class LinePrinter
{
public:
    static constexpr qreal TwipsPerInch = 1440;

    explicit LinePrinter(PrintTarget& target);

    // Begins a document on a fresh page with the position at the top left corner. Printing
    // without one begins it too, as a printer does. False when the target cannot draw.
    bool startDocument();
    // Ends the page and sets the position back to the top left corner.
    void endDocument();
    bool isDocumentOpen() const { return m_open; }
    int documentCount() const { return m_documents; }

    // Font switches; they apply to what is printed next.
    void setFont(const PrintFont& font);
    void setFontName(const QString& face);
    void setFontSize(qreal points);
    void setBold(bool bold);
    void setItalic(bool italic);
    const PrintFont& font() const { return m_font; }

    // Moves to the column, ending the line first when the column lies left of the position.
    void tab(int column);
    // Prints at the position, which moves to the end of the text.
    void print(const QString& text);
    void print(int column, const QString& text);
    // Ends the line: the position moves to column 1 one line height further down.
    void newLine();

    void drawPicture(const QImage& picture, const QRectF& twips);

    // Sets the position outright, in twips; the line number is kept.
    void setPosition(const QPointF& twips);
    void setCurrentY(qreal twips);
    void resetPosition() { setPosition({0, 0}); }
    const PrintCursor& cursor() const { return m_cursor; }

    // How wide the widest line of each page is, in twips; a target whose page is narrower
    // scales the page down to fit. columnsWidth() gives it for a number of columns of a font.
    void setLayoutWidth(qreal twips) { m_layoutWidth = twips; }
    qreal columnsWidth(int columns, const PrintFont& font) const;
    qreal columnWidth() const;
    qreal lineHeight() const;

private:
    bool beginPage();
    bool ensureDocument();
    const ResolvedFont& current() const { return *m_resolved; }
    void fontChanged();

    PrintTarget& m_target;
    PrintFont m_font;
    const ResolvedFont* m_resolved = nullptr;
    PrintCursor m_cursor;
    qreal m_layoutWidth = 0;
    bool m_open = false;
    int m_documents = 0;
};

} // namespace pg
