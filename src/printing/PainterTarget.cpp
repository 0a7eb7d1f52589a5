// Drawing text and pictures through a painter, a wide page scaled down, the slip's page layout.

#include "printing/PainterTarget.h"

#include "printing/FontCache.h"
#include "printing/LinePrinter.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>

using namespace Qt::StringLiterals;

namespace pg {

PainterTarget::PainterTarget(QPaintDevice* device)
    : m_device(device)
{ }

PainterTarget::~PainterTarget()
{
    // A painter never closed by finish() is ended here, so the device is not left mid-drawing.
    if (m_painter.isActive())
        m_painter.end();
}

bool PainterTarget::beginPage(qreal layoutWidth)
{
    // A recorded error is kept, so every later page fails with the first reason.
    if (!m_error.isEmpty())
        return false;
    if (m_pageOpen)
        endPage();
    if (!m_painter.isActive()) {
        // An inactive painter with pages already counted means finish() has ended the output, so
        // no page can be begun on it again.
        if (m_pages > 0) {
            m_error = u"Pencetakan sudah selesai."_s;
            return false;
        }
        if (m_device == nullptr || !m_painter.begin(m_device)) {
            m_error = u"Printer atau berkas tujuan tidak dapat dibuka."_s;
            return false;
        }
    } else if (auto* paged = dynamic_cast<QPagedPaintDevice*>(m_device)) {
        if (!paged->newPage()) {
            m_error = u"Halaman baru tidak dapat dibuat."_s;
            return false;
        }
    }

    // Twips to device pixels, shrunk when the lines would run past the printable width.
    const qreal toDeviceX = m_device->logicalDpiX() / LinePrinter::TwipsPerInch;
    const qreal toDeviceY = m_device->logicalDpiY() / LinePrinter::TwipsPerInch;
    m_scale = 1;
    // Example: 14400 twips at 300 dpi is 3000 pixels; on a device 2400 pixels wide the scale is
    // 0.8, applied to both axes so the page keeps its proportions.
    if (layoutWidth > 0 && layoutWidth * toDeviceX > m_device->width())
        m_scale = m_device->width() / (layoutWidth * toDeviceX);
    // Without the reset, each page's scale would multiply with the previous page's.
    m_painter.resetTransform();
    m_painter.scale(toDeviceX * m_scale, toDeviceY * m_scale);
    m_painter.setPen(Qt::black);
    // The first text of each page then sets its font on the painter afresh instead of relying on
    // an earlier page.
    m_font = nullptr;
    m_pageOpen = true;
    ++m_pages;
    return true;
}

void PainterTarget::endPage()
{
    m_pageOpen = false;
}

void PainterTarget::drawText(const PrintedText& text)
{
    if (!m_pageOpen)
        return;
    // Most items keep the font of the one before; the painter is told only of changes.
    if (m_font != &text.resolved->font) {
        m_font = &text.resolved->font;
        m_painter.setFont(*m_font);
    }
    // The painter draws text at its baseline, so adding the ascent puts the top of the text at the
    // cursor's y.
    m_painter.drawText(QPointF(text.at.twips.x(), text.at.twips.y() + text.resolved->ascent), text.text);
}

void PainterTarget::drawPicture(const QImage& picture, const QRectF& twips, const PrintCursor& at)
{
    Q_UNUSED(at)
    if (m_pageOpen && !picture.isNull())
        m_painter.drawImage(twips, picture);
}

bool PainterTarget::finish()
{
    m_pageOpen = false;
    if (!m_painter.isActive())
        return m_error.isEmpty();
    // A failing end() is reported only when no earlier error was recorded, keeping the first
    // cause.
    if (!m_painter.end() && m_error.isEmpty())
        m_error = u"Hasil cetak tidak dapat diselesaikan."_s;
    return m_error.isEmpty();
}

QPageLayout PainterTarget::slipPageLayout()
{
    return QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

} // namespace pg
