// What the line printer draws on, page by page, and where it stands on the page.

#pragma once

#include "printing/PrintFont.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace pg {

struct ResolvedFont;

// Where the line printer stands: the position in twips from the top left corner of the
// printable area, and the same place as line and column, counted from 1 on the page (the
// line counts the line ends since the page began; the column counts characters of the
// fonts printed so far on the line).
struct PrintCursor
{
    QPointF twips;
    int line = 1;
    int column = 1;
};

// One item of text as the line printer places it.
struct PrintedText
{
    QString text;
    PrintCursor at;
    const PrintFont* font = nullptr; // as asked
    const ResolvedFont* resolved = nullptr; // as drawn
};

// What the line printer draws on: a paint device, or a capture of the text for tests. The
// line printer does all the placing; a target only draws what it is handed, page by page.
class PrintTarget
{
public:
    PrintTarget() = default;
    virtual ~PrintTarget() = default;
    PrintTarget(const PrintTarget&) = delete;
    PrintTarget& operator=(const PrintTarget&) = delete;

    // Begins a page: the output's first, or the next one. layoutWidth is how wide, in twips,
    // the widest line of the page will be (0 when not known). False when nothing can be drawn.
    virtual bool beginPage(qreal layoutWidth) = 0;
    virtual void endPage() = 0;
    virtual void drawText(const PrintedText& text) = 0;
    virtual void drawPicture(const QImage& picture, const QRectF& twips, const PrintCursor& at) = 0;
    // The position was set outright rather than moved by printing.
    virtual void positionSet(const PrintCursor& at) { Q_UNUSED(at) }
    // Ends the output (closes the PDF, sends the job). False when it could not be completed.
    virtual bool finish() = 0;
    virtual QString errorString() const { return {}; }
};

} // namespace pg
