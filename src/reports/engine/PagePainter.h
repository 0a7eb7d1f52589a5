#pragma once

#include <QRectF>

class QPainter;

namespace pg::reports {

struct PageGeometry;
struct ReportDefinition;
struct ReportPage;

// Paints a page with any painter: a preview widget, an image, a printer or a PDF file.
namespace PagePainter {
// The page is fitted into `target` (in the painter's coordinates), keeping its proportions
// and centred, on a white sheet.
void render(const ReportPage& page, const ReportDefinition& definition, const PageGeometry& geometry, QPainter& painter,
    const QRectF& target);
} // namespace PagePainter

} // namespace pg::reports
