// One page of a report drawn at a scale on a grey desk.

#pragma once

#include "reports/engine/ReportPage.h"

#include <QPixmap>
#include <QWidget>

#include <optional>

namespace pg::reports {

class ReportDocument;

// One page of a report at a scale, on a grey desk. The page's rows are read once when it is
// set; painting and zooming only draw them again.
class ReportPageView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportPageView)

public:
    explicit ReportPageView(QWidget* parent = nullptr);

    // The document must outlive the view or be replaced before it goes.
    void setPage(const ReportDocument* document, ReportPage page);
    void clear();
    const std::optional<ReportPage>& page() const { return m_page; }

    // Screen pixels for one point of the paper.
    void setScale(qreal pixelsPerPoint);
    qreal scale() const { return m_scale; }
    // The page's size in points; empty without a page.
    QSizeF paperSize() const;

    // The blank kept around the sheet, in pixels.
    static constexpr int Margin = 12;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The sheet drawn once at the current scale: scrolling repaints parts of it many times.
    const QPixmap& sheet();

    const ReportDocument* m_document = nullptr;
    std::optional<ReportPage> m_page;
    qreal m_scale = 1.0;
    QPixmap m_sheet;
};

} // namespace pg::reports
