// The report preview window: pages one at a time, zoom, printing and saving as PDF.

#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QMdiSubWindow;

namespace Ui {
class ReportPreview;
}

namespace pg::reports {

class ReportDocument;
class ReportPageView;

// The preview of a report: a child window of the main window, maximised, that shows one page
// at a time with page navigation, zoom, printing (printer dialog) and saving as PDF. A page's
// rows are read when it is shown, so the first page of a long report shows at once.
class ReportPreview : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReportPreview)

public:
    // Zoom entries: fitted to the width or to the whole page, or a percentage of the paper's
    // real size.
    static constexpr int FitWidth = -1;
    static constexpr int FitPage = -2;

    explicit ReportPreview(QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Shows the report in the preview named `objectName`, opened maximised as a child of the
    // main window (a window of its own without one); an open one shows the new report in place
    // of the old. Closed, it hands the main window back to `opener`, the screen that asked for
    // the report. Returns the preview.
    static ReportPreview* open(const QString& objectName, const QString& caption,
        std::unique_ptr<ReportDocument> document, QWidget* opener = nullptr);

    void setDocument(std::unique_ptr<ReportDocument> document);
    const ReportDocument* document() const { return m_document.get(); }

    int pageCount() const;
    // The page shown, from 0; -1 without a document.
    int currentPage() const { return m_current; }
    // Reads and shows page `index` (from 0), kept within the report.
    void showPage(int index);

    // FitWidth, FitPage or a percentage.
    void setZoom(int zoom);
    int zoom() const { return m_zoom; }
    const ReportPageView* pageView() const { return m_view; }

    // The printer dialog, then the pages chosen on the printer.
    void print();
    // The file dialog, then the whole report as a PDF file.
    void savePdf();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyZoom();
    void updateControls();
    void closePreview();
    void showFailure(const QString& text);

    std::unique_ptr<Ui::ReportPreview> m_ui;
    ReportPageView* m_view;
    std::unique_ptr<ReportDocument> m_document;
    int m_current = -1;
    int m_zoom = FitWidth;
    // The child windows that were not maximised when the preview opened. The main window shows
    // every child maximised while one is; when the preview goes, they get their own size back.
    QList<QPointer<QMdiSubWindow>> m_normalWindows;
    QPointer<QMdiSubWindow> m_opener;
};

} // namespace pg::reports
