// A report page read once into a sheet, then painted and zoomed.

#include "reports/ReportPageView.h"

#include "reports/engine/PagePainter.h"
#include "reports/engine/ReportDocument.h"

#include <QPainter>
#include <QPalette>
#include <QtMath>

namespace pg::reports {

ReportPageView::ReportPageView(QWidget* parent)
    : QWidget(parent)
{
    // The paint event fills the whole rect with the desk colour, so Qt need not erase the
    // background before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A fixed size policy keeps the widget at sizeHint, so the scroll area scrolls the page
    // instead of stretching it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ReportPageView::setPage(const ReportDocument* document, ReportPage page)
{
    m_document = document;
    m_page = std::move(page);
    // Emptying the cached sheet makes the next paint draw the new page instead of the old page's
    // pixels.
    m_sheet = QPixmap();
    resize(sizeHint());
    update();
}

void ReportPageView::clear()
{
    m_document = nullptr;
    m_page.reset();
    m_sheet = QPixmap();
    resize(sizeHint());
    update();
}

void ReportPageView::setScale(qreal pixelsPerPoint)
{
    // A scale that is not positive, or fuzzily equal to the current one, changes nothing, so the
    // cached sheet survives.
    if (pixelsPerPoint <= 0 || qFuzzyCompare(pixelsPerPoint, m_scale))
        return;
    m_scale = pixelsPerPoint;
    m_sheet = QPixmap();
    resize(sizeHint());
    update();
}

QSizeF ReportPageView::paperSize() const
{
    return m_document ? m_document->geometry().page : QSizeF();
}

QSize ReportPageView::sizeHint() const
{
    const QSizeF paper = paperSize() * m_scale;
    // Example: an 842×595-point page at 1.5 pixels per point needs 1263×893 (892.5 rounded up),
    // plus 24 pixels of margin each way, giving 1287×917.
    return QSize(qCeil(paper.width()), qCeil(paper.height())) + QSize(2 * Margin, 2 * Margin);
}

const QPixmap& ReportPageView::sheet()
{
    // The sheet is drawn only on first need after a change; without a document or page the null
    // pixmap is returned.
    if (!m_sheet.isNull() || !m_document || !m_page)
        return m_sheet;
    const QSizeF size = paperSize() * m_scale;
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels and tagged with the ratio, the sheet stays sharp on high-density
    // screens while painting at its logical size.
    m_sheet = QPixmap((size * ratio).toSize());
    m_sheet.setDevicePixelRatio(ratio);
    m_sheet.fill(Qt::white);
    QPainter painter(&m_sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PagePainter::render(
        *m_page, m_document->definition(), m_document->geometry(), painter, QRectF(QPointF(0, 0), size));
    return m_sheet;
}

void ReportPageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    if (!m_document || !m_page)
        return;
    const QPixmap& page = sheet();
    const QPointF origin(Margin, Margin);
    // A shadow lifts the sheet off the desk.
    painter.fillRect(QRectF(origin + QPointF(3, 3), page.deviceIndependentSize()), palette().color(QPalette::Shadow));
    painter.drawPixmap(origin, page);
}

} // namespace pg::reports
