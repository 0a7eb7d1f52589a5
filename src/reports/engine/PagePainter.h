// Painting a report page with any painter, and measuring rows and totals in the page's font.

#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>

class QPainter;

namespace pg::reports {

struct PageGeometry;
struct ReportDefinition;
struct ReportPage;

// Paints a page with any painter: a preview widget, an image, a printer or a PDF file.
namespace PagePainter {

// A text wider than its place on the page: a number is drawn smaller, any other text is cut
// with an ellipsis.
struct Misfit
{
    QString text;
    bool shrunk = false; // a number drawn smaller; otherwise a text cut
    qreal width = 0; // the text's width at the page's font, in points
    qreal room = 0; // the width of its place, in points
};

// The page is fitted into `target` (in the painter's coordinates), keeping its proportions
// and centred, on a white sheet. `misfits`, when given, receives every text that did not fit.
void render(const ReportPage& page, const ReportDefinition& definition, const PageGeometry& geometry, QPainter& painter,
    const QRectF& target, QList<Misfit>* misfits = nullptr);

// The lines of text a row takes: as many as its longest text needs, broken between words, in
// the page's font and in the plain-text page's characters alike (the more of the two), from 1
// to the definition's rowLines. Measured once per row when a report is laid out, so the
// painted and the text page break at the same rows.
class RowHeights
{
public:
    RowHeights(const ReportDefinition& definition, const PageGeometry& geometry);
    ~RowHeights();
    RowHeights(const RowHeights&) = delete;
    RowHeights& operator=(const RowHeights&) = delete;

    // `cells`: the row's texts, one per column.
    int of(const QStringList& cells) const;

private:
    struct Measure;
    std::unique_ptr<Measure> m_measure;
};

// Whether a text of a total line (a label, a total) fits a number of the page's characters: in
// the page's bold font, measured as RowHeights measures, and on the plain-text page alike.
class TotalFit
{
public:
    explicit TotalFit(const PageGeometry& geometry);
    ~TotalFit();
    TotalFit(const TotalFit&) = delete;
    TotalFit& operator=(const TotalFit&) = delete;

    bool operator()(const QString& text, int characters) const;

private:
    struct Measure;
    std::unique_ptr<Measure> m_measure;
};
} // namespace PagePainter

} // namespace pg::reports
