// The report preview: opened in the main window, paged, zoomed, printed and saved.

#include "reports/ReportPreview.h"
#include "ui_ReportPreview.h"

#include "db/DbError.h"
#include "reports/ReportPageView.h"
#include "reports/engine/ReportDocument.h"
#include "screens/DesktopFiles.h"
#include "screens/DialogService.h"
#include "screens/MainFrame.h"
#include "screens/ScreenRoutines.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTimer>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPreview, "penggajian.reports.preview")

namespace pg::reports {

namespace desktop = screens::desktop;

namespace {

const QString InformasiSystem = u"Informasi System"_s;

// Screen pixels for one point of paper at the real size.
qreal pixelsPerPoint(const QWidget* widget)
{
    // Divides by 72 points per inch: at 96 dpi that is about 1.333 pixels per point, so 100% shows
    // the paper at its real size.
    return widget->logicalDpiX() / 72.0;
}

} // namespace

ReportPreview::ReportPreview(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::ReportPreview>())
    , m_view(new ReportPageView)
{
    m_ui->setupUi(this);
    m_ui->scrHalaman->setWidget(m_view);
    // The filter lets eventFilter refit the page whenever the visible area changes size.
    m_ui->scrHalaman->viewport()->installEventFilter(this);
    // With strong focus the scroll area can hold the focus that open gives it, which the page
    // shortcuts need.
    m_ui->scrHalaman->setFocusPolicy(Qt::StrongFocus);

    m_ui->cmdPertama->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    m_ui->cmdSebelum->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    m_ui->cmdBerikut->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    m_ui->cmdTerakhir->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    m_ui->cmdCetak->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    m_ui->cmdPdf->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));

    // Each entry's data is the value setZoom receives; applyZoom compares it with FitWidth and
    // FitPage before treating it as a percentage.
    m_ui->cmbZoom->addItem(u"Lebar Halaman"_s, FitWidth);
    m_ui->cmbZoom->addItem(u"Satu Halaman"_s, FitPage);
    for (int percent : {50, 75, 100, 125, 150, 200})
        m_ui->cmbZoom->addItem(u"%1%"_s.arg(percent), percent);

    connect(m_ui->cmdPertama, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(m_ui->cmdSebelum, &QToolButton::clicked, this, [this] { showPage(m_current - 1); });
    connect(m_ui->cmdBerikut, &QToolButton::clicked, this, [this] { showPage(m_current + 1); });
    connect(m_ui->cmdTerakhir, &QToolButton::clicked, this, [this] { showPage(pageCount() - 1); });
    // The box counts from 1 and m_current from 0; typing the page already shown reads nothing
    // again.
    connect(m_ui->txtHalaman, &QSpinBox::valueChanged, this, [this](int page) {
        if (page - 1 != m_current)
            showPage(page - 1);
    });
    // Only a choice made by the user emits activated, so setZoom setting the index does not call
    // itself again.
    connect(m_ui->cmbZoom, &QComboBox::activated, this,
        [this](int index) { setZoom(m_ui->cmbZoom->itemData(index).toInt()); });
    connect(m_ui->cmdCetak, &QPushButton::clicked, this, &ReportPreview::print);
    connect(m_ui->cmdPdf, &QPushButton::clicked, this, &ReportPreview::savePdf);
    connect(m_ui->cmdTutup, &QPushButton::clicked, this, &ReportPreview::closePreview);

    // Page keys turn the pages, as in a book; the arrows scroll within the page.
    const auto key = [this](const QKeySequence& sequence, auto action) {
        auto* shortcut = new QShortcut(sequence, this);
        // These keys act only while the focus is inside this preview, so other windows keep their
        // own PageUp and PageDown.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    // showPage clamps, so PageDown on the last page changes nothing.
    key(QKeySequence(Qt::Key_PageDown), [this] { showPage(m_current + 1); });
    key(QKeySequence(Qt::Key_PageUp), [this] { showPage(m_current - 1); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { showPage(0); });
    key(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { showPage(pageCount() - 1); });

    updateControls();
}

ReportPreview::~ReportPreview()
{
    QMdiArea* area = frame::mdiArea();
    // Without a main window there are no sibling windows to restore.
    if (!area)
        return;
    // After the main window has chosen the next child, which it shows maximised.
    QTimer::singleShot(0, area, [area, windows = m_normalWindows, opener = m_opener] {
        for (const QPointer<QMdiSubWindow>& window : windows)
            if (window && window->isMaximized())
                window->showNormal();
        if (opener)
            area->setActiveSubWindow(opener);
    });
}

ReportPreview* ReportPreview::open(
    const QString& objectName, const QString& caption, std::unique_ptr<ReportDocument> document, QWidget* opener)
{
    ReportPreview* preview
        = qobject_cast<ReportPreview*>(frame::openChild(objectName, [] { return new ReportPreview; }));
    if (!preview) {
        // Without a main window (a report screen tried on its own) the preview is a window of
        // its own, found again by its name.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            preview = qobject_cast<ReportPreview*>(window);
            if (preview && preview->objectName() == objectName)
                break;
            preview = nullptr;
        }
        if (!preview) {
            preview = new ReportPreview;
            preview->setObjectName(objectName);
            preview->setAttribute(Qt::WA_DeleteOnClose);
        }
    }
    preview->setWindowTitle(caption);
    preview->setDocument(std::move(document));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(preview->parentWidget())) {
        // The opener is kept as its sub-window so the destructor can make it active again.
        preview->m_opener = opener ? qobject_cast<QMdiSubWindow*>(opener->parentWidget()) : nullptr;
        // The normal windows are recorded only when this preview is not yet maximised. Once it is
        // maximised, the others are shown maximised too, and recording them then would lose their
        // earlier state.
        if (!sub->isMaximized()) {
            preview->m_normalWindows.clear();
            for (QMdiSubWindow* window : sub->mdiArea()->subWindowList())
                if (window != sub && !window->isMaximized() && !window->isMinimized())
                    preview->m_normalWindows.append(window);
        }
        sub->showMaximized();
    } else {
        preview->showMaximized();
        preview->activateWindow();
    }
    // The focus goes to the scroll area so the arrows scroll and the page keys work at once.
    preview->m_ui->scrHalaman->setFocus(Qt::OtherFocusReason);
    return preview;
}

void ReportPreview::setDocument(std::unique_ptr<ReportDocument> document)
{
    // The view holds a raw pointer to the old document, so it is cleared before that document is
    // released.
    m_view->clear();
    m_document = std::move(document);
    // Setting -1 keeps showPage(0) from taking page 0 as already shown. The zoom is applied after
    // it because paperSize is empty until a page is set.
    m_current = -1;
    showPage(0);
    applyZoom();
}

int ReportPreview::pageCount() const
{
    return m_document ? m_document->pageCount() : 0;
}

void ReportPreview::showPage(int index)
{
    if (!m_document || pageCount() == 0)
        return updateControls();
    // Example: with 5 pages an index of 7 becomes 4 and -1 becomes 0.
    index = std::clamp(index, 0, pageCount() - 1);
    if (index == m_current)
        return updateControls();
    try {
        Hourglass hourglass;
        // The page is read before setPage is called. If the read throws, the view and m_current
        // keep the previous page, or none right after setDocument.
        m_view->setPage(m_document.get(), m_document->page(index));
        m_current = index;
    } catch (const db::DbError& e) {
        qCWarning(lcPreview).noquote() << "cannot read page" << index + 1 << e.text();
        showFailure(u"Halaman %1 tidak dapat dibaca dari database."_s.arg(index + 1));
    }
    // The view returns to the top of the page even when the read failed.
    m_ui->scrHalaman->verticalScrollBar()->setValue(0);
    updateControls();
}

void ReportPreview::setZoom(int zoom)
{
    m_zoom = zoom;
    // A zoom that is not an item leaves the box showing what it showed.
    const int index = m_ui->cmbZoom->findData(zoom);
    if (index >= 0)
        m_ui->cmbZoom->setCurrentIndex(index);
    applyZoom();
}

void ReportPreview::applyZoom()
{
    const QSizeF paper = m_view->paperSize();
    if (paper.isEmpty())
        return;
    // Example for page fit: a room of 800×600 for an 842×595 page gives 0.95 across and 1.008
    // down, and the smaller, 0.95, is used.
    const QSize room
        = m_ui->scrHalaman->viewport()->size() - QSize(2 * ReportPageView::Margin, 2 * ReportPageView::Margin);
    qreal scale = pixelsPerPoint(this) * m_zoom / 100.0;
    if (m_zoom == FitWidth) {
        scale = room.width() / paper.width();
    } else if (m_zoom == FitPage) {
        scale = std::min(room.width() / paper.width(), room.height() / paper.height());
    }
    // The floor keeps the scale positive when the viewport is smaller than the margins. setScale
    // would ignore a scale of 0 or below.
    m_view->setScale(std::max(scale, 0.05));
}

void ReportPreview::updateControls()
{
    const int count = pageCount();
    // m_current stays -1 until a page has been read, so printing is off after a failed first read.
    const bool hasPages = count > 0 && m_current >= 0;
    m_ui->cmdPertama->setEnabled(hasPages && m_current > 0);
    m_ui->cmdSebelum->setEnabled(hasPages && m_current > 0);
    m_ui->cmdBerikut->setEnabled(hasPages && m_current < count - 1);
    m_ui->cmdTerakhir->setEnabled(hasPages && m_current < count - 1);
    {
        // The blocker keeps setValue from emitting valueChanged and calling showPage.
        const QSignalBlocker blocker(m_ui->txtHalaman);
        m_ui->txtHalaman->setMaximum(std::max(count, 1));
        m_ui->txtHalaman->setValue(m_current + 1);
    }
    m_ui->txtHalaman->setEnabled(count > 1);
    m_ui->lblJumlah->setText(u"dari %1"_s.arg(count));
    m_ui->cmdCetak->setEnabled(hasPages);
    m_ui->cmdPdf->setEnabled(hasPages);
}

void ReportPreview::print()
{
    if (!m_document)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    printer.setPageLayout(m_document->pageLayout());
    printer.setFromTo(1, pageCount());
    if (!dialogs().choosePrinter(this, &printer))
        return;

    // All pages are first 0 and last -1. A range from the dialog counts from 1 and is made to
    // count from 0, so pages 2 to 4 give 1 and 3.
    int first = 0;
    int last = -1;
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage() - 1;
        last = printer.toPage() - 1;
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = m_current;
    }
    bool printed = false;
    try {
        Hourglass hourglass;
        printed = m_document->print(printer, first, last);
    } catch (const db::DbError& e) {
        qCWarning(lcPreview).noquote() << "cannot print" << e.text();
    }
    // A false return and a database error end in the same message; only the log keeps the
    // database's text.
    if (!printed)
        showFailure(u"Laporan tidak dapat dicetak."_s);
}

void ReportPreview::savePdf()
{
    if (!m_document)
        return;
    QString name = windowTitle().isEmpty() ? u"Laporan"_s : windowTitle();
    // Characters Windows forbids in file names become underscores, so a title "A/B" proposes
    // "A_B.pdf".
    for (QChar& c : name)
        if (QStringView(u"\\/:*?\"<>|").contains(c))
            c = u'_';
    const QString proposed = QDir(desktop::startFolder()).filePath(name + u".pdf"_s);
    QString path = dialogs().saveFile(this, u"Simpan Laporan sebagai PDF"_s, proposed, u"File PDF (*.pdf)"_s);
    if (path.isEmpty())
        return;
    // The dialog can return a name typed without the extension.
    if (!path.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        path += u".pdf"_s;
    desktop::rememberFolder(path);

    QString error;
    bool written = false;
    try {
        Hourglass hourglass;
        written = m_document->writePdf(path, &error);
    } catch (const db::DbError& e) {
        qCWarning(lcPreview).noquote() << "cannot write the PDF" << e.text();
        // A database error replaces whatever writePdf put in error.
        error = u"Data laporan tidak dapat dibaca dari database."_s;
    }
    if (!written)
        return showFailure(error);
    dialogs().message(this, u"Laporan berhasil disimpan di:\n%1"_s.arg(QDir::toNativeSeparators(path)),
        Icon::Information, Buttons::Ok, InformasiSystem);
}

void ReportPreview::showFailure(const QString& text)
{
    dialogs().message(this, text, Icon::Critical, Buttons::Ok, InformasiSystem);
}

void ReportPreview::closePreview()
{
    // Inside the main window the sub-window is closed, so its frame goes along with the preview.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Only the viewport's resizes trigger this, and only while m_zoom is below 0; a percentage
    // zoom keeps its scale.
    if (watched == m_ui->scrHalaman->viewport() && event->type() == QEvent::Resize && m_zoom < 0)
        applyZoom();
    return QWidget::eventFilter(watched, event);
}

} // namespace pg::reports
