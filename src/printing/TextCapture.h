// A print target that keeps the printed pages as text, for tests to compare with golden files.

#pragma once

#include "printing/PrintTarget.h"

#include <QList>
#include <QStringList>

namespace pg {

// Keeps what the line printer prints as text, for tests to compare with golden files. Each
// page is a grid of characters: a row per printed line, each item written from its column,
// the way a line printer would put it on paper. What the grid cannot show is written as notes
// between the rows, in the order it happened: the font of an item when it differs from the
// item before, pictures with their place and size in twips, and positions set outright.
//
//     === page 1 ===
//     @ 3:16 font "Best Report" 12 bold
//       3|               PT. QLV|
//
// Every row ends with "|" so that trailing blanks can be seen.
class TextCapture final : public PrintTarget
{
public:
    bool beginPage(qreal layoutWidth) override;
    void endPage() override;
    void drawText(const PrintedText& text) override;
    void drawPicture(const QImage& picture, const QRectF& twips, const PrintCursor& at) override;
    void positionSet(const PrintCursor& at) override;
    bool finish() override { return true; }

    int pageCount() const { return int(m_pages.size()); }
    // The printed rows of a page (0-based), without notes or end marks; row i is line i + 1.
    QStringList rows(int page) const;
    // Every page with its notes, as the golden files hold it.
    QString text() const;

    static QString describe(const PrintFont& font);

private:
    struct Note
    {
        int line;
        QString text;
    };
    struct Page
    {
        QStringList rows;
        QList<Note> notes;
        PrintFont lastFont;
        bool anyText = false;
    };

    Page* current();

    QList<Page> m_pages;
    bool m_pageOpen = false;
};

} // namespace pg
