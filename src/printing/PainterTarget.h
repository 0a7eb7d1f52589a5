// The print target that draws on a printer, a PDF writer or an image, in twips.

#pragma once

#include "printing/PrintTarget.h"

#include <QPainter>

class QPaintDevice;
class QPageLayout;

namespace pg {

// Draws on a paint device: a printer (QPrinter), a PDF writer (QPdfWriter), or an image. The
// painter's unit is the twip, with the origin at the top left corner of the device's
// printable area. A page whose lines are wider than the printable area is scaled down as a
// whole, so a slip chosen onto a narrow sheet still shows every column. Paged devices get one
// page per document; an image holds one page.
class PainterTarget final : public PrintTarget
{
public:
    explicit PainterTarget(QPaintDevice* device);
    ~PainterTarget() override;

    bool beginPage(qreal layoutWidth) override;
    void endPage() override;
    void drawText(const PrintedText& text) override;
    void drawPicture(const QImage& picture, const QRectF& twips, const PrintCursor& at) override;
    bool finish() override;
    QString errorString() const override { return m_error; }

    int pageCount() const { return m_pages; }
    // The scale of the last page: 1, or less when it was shrunk to fit the printable width.
    qreal scale() const { return m_scale; }

    // The page the slips are laid out for: A4 across, with 10 mm margins.
    static QPageLayout slipPageLayout();

private:
    QPaintDevice* m_device;
    QPainter m_painter;
    const QFont* m_font = nullptr;
    QString m_error;
    int m_pages = 0;
    qreal m_scale = 1;
    bool m_pageOpen = false;
};

} // namespace pg
