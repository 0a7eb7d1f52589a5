// The import screen: sheets read in slices, columns fitted, check and import passes with progress.

#include "import/FrmImport.h"
#include "ui_FrmImport.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "import/ImportLine.h"
#include "import/ImportList.h"
#include "import/ImportPasses.h"
#include "screens/DesktopFiles.h"
#include "screens/DialogService.h"
#include "screens/FrmXP.h"
#include "screens/MainFrame.h"
#include "screens/RecordScreen.h"
#include "screens/ScreenRoutines.h"
#include "workbook/CellText.h"
#include "workbook/WorkbookReader.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QLoggingCategory>
#include <QMdiSubWindow>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace pg::importer {

namespace {

Q_LOGGING_CATEGORY(lcImport, "penggajian.import", QtWarningMsg)

// A slice of reading: long enough that the list is redrawn a few times a second, short enough
// that the window answers at once.
constexpr int SliceMs = 30;
// While a sheet is read, its rows go to the list this often.
constexpr int ListEveryMs = 250;
// A sheet or a pass that lasts longer than this shows the progress bar.
constexpr int ProgressAfterMs = 300;
// While a pass runs the window is redrawn this often.
constexpr int PaintEveryMs = 100;

// The widest list the window opens with, so that it fits a small screen.
constexpr int MaxListWidth = 940;

} // namespace

FrmImport::FrmImport(ImportConfig config, QWidget* parent)
    : QWidget(parent)
    , m_config(std::move(config))
    , m_ui(std::make_unique<Ui::FrmImport>())
{
    m_ui->setupUi(this);
    setObjectName(m_config.formName);

    m_list = new ImportList(m_config.columns, this);
    QTreeView* view = m_ui->ListView1;
    view->setModel(m_list);
    // A report view: rows of the sheet, read only, selected whole.
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->header()->setSectionsMovable(false);
    view->header()->setStretchLastSection(true);
    // Each column as wide as its heading and the widest value listed in it, so that the whole
    // sheet shows on a usual screen: a column of zeros needs no room for millions.
    fitHeadings();
    connect(m_list, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex&, int first, int last) { fitRows(first, last); });
    connect(m_list, &QAbstractItemModel::modelReset, this, [this] {
        fitHeadings();
        fitRows(0, m_list->rowCount() - 1);
    });
    int total = 0;
    for (int i = 0; i < m_list->columnCount(); ++i)
        total += view->columnWidth(i);
    // Wide enough for every column where the screen allows; a wider list scrolls.
    view->setMinimumWidth(std::min(total + view->verticalScrollBar()->sizeHint().width() + 4, MaxListWidth));

    m_reading.setInterval(0);
    connect(&m_reading, &QTimer::timeout, this, &FrmImport::readSlice);
    connect(m_ui->cmdBuka, &QPushButton::clicked, this, &FrmImport::cmdBuka_Click);
    connect(m_ui->cmdImport, &QPushButton::clicked, this, &FrmImport::cmdImport_Click);
    connect(m_ui->cmdClose, &QPushButton::clicked, this, &FrmImport::cmdClose_Click);

    // Load.
    bukaKoneksi();
    frame::setStatus(u"Ready"_s, m_config.openPanel2);
    m_ui->cmdImport->setText(CaptionCheck);
    m_ui->cmdImport->setEnabled(false);
}

FrmImport::~FrmImport() = default;

int FrmImport::columnRoom(const QFontMetrics& metrics, const QString& text)
{
    // The margins a cell draws around its text, with a few pixels to spare.
    return metrics.horizontalAdvance(text) + 10;
}

void FrmImport::fitHeadings()
{
    QTreeView* view = m_ui->ListView1;
    for (int column = 0; column < m_list->columnCount(); ++column)
        view->setColumnWidth(column, view->header()->sectionSizeHint(column));
}

void FrmImport::fitRows(int first, int last)
{
    // The first rows tell the columns' widths, as a header fitted to its contents measures them:
    // measuring a text costs as much as reading its whole row, so a few screenfuls are measured,
    // and every row of a long sheet never.
    constexpr int MeasuredRows = 200;
    last = std::min(last, MeasuredRows - 1);
    if (first > last)
        return;
    QTreeView* view = m_ui->ListView1;
    const QFontMetrics metrics(view->font());
    const int columns = m_list->columnCount();
    QList<int> widths(columns);
    for (int column = 0; column < columns; ++column)
        widths[column] = view->columnWidth(column);
    // A text is laid out whole only when the advances of its characters come near the widest
    // column value yet: most values of a column (amounts, dates) are clearly narrower than its
    // widest, and laying a text out costs a hundred times more than adding up its characters.
    QHash<char16_t, int> advances;
    const auto estimate = [&](const QString& text) {
        int width = 0;
        for (const QChar c : text) {
            auto known = advances.constFind(c.unicode());
            if (known == advances.cend())
                known = advances.insert(c.unicode(), metrics.horizontalAdvance(c));
            width += *known;
        }
        return width;
    };
    // More than kerning or shaping ever takes from or adds to a line of a list.
    constexpr int Slack = 12;
    // The texts laid out, each once: the rows of a sheet repeat their zeros, months, offices
    // and dates.
    QHash<TextKey, int> rooms;
    for (int row = first; row <= last; ++row) {
        const QStringList texts = m_list->shownTexts(row);
        for (int column = 0; column < columns; ++column) {
            const QString& text = texts.at(column);
            if (estimate(text) + 10 + Slack < widths[column])
                continue;
            auto room = rooms.constFind({text});
            if (room == rooms.cend())
                room = rooms.insert({text}, columnRoom(metrics, text));
            widths[column] = std::max(widths[column], *room);
        }
    }
    for (int column = 0; column < columns; ++column) {
        if (widths[column] != view->columnWidth(column))
            view->setColumnWidth(column, widths[column]);
    }
}

bool FrmImport::bukaKoneksi()
{
    try {
        Hourglass hourglass;
        db::BukaKoneksi();
        return true;
    } catch (const db::DbError& e) {
        qCWarning(lcImport).noquote() << "cannot open the database:" << e.text();
    }
    const screens::Box failed = screens::connectionFailed();
    dialogs().message(this, failed.text, failed.icon, Buttons::Ok, failed.title);
    return false;
}

void FrmImport::cmdBuka_Click()
{
    const QString path
        = dialogs().openFile(this, u"Pilih File Excelnya"_s, screens::desktop::startFolder(), workbook::OpenFileFilter);
    if (path.isEmpty())
        return;
    screens::desktop::rememberFolder(path);
    m_ui->txtNamaFile->setText(path);
    // What the status bar said of an earlier file is no longer so.
    frame::setPanel(1, u"Ready"_s);

    workbook::ReadOptions options;
    options.columns = m_config.columns.size();
    auto reader = std::make_unique<workbook::WorkbookReader>();
    if (!reader->open(path, options)) {
        // Nothing is listed.
        tellRefused(path, reader->errorText());
        return;
    }
    m_reader = std::move(reader);
    m_fileStart = m_list->size();
    m_fileRows = 0;
    m_importWasEnabled = m_ui->cmdImport->isEnabled();
    m_closeCaption = m_ui->cmdClose->text();
    m_ui->cmdBuka->setEnabled(false);
    m_ui->cmdImport->setEnabled(false);
    // "&Batal" stops the reading as well.
    m_ui->cmdClose->setText(CaptionBatal);
    m_readingFor.start();
    // The first rows too wait for the pace of the list: a sheet read within it is laid out and
    // drawn once, at its end.
    m_listedAt.start();
    m_reading.start();
}

void FrmImport::readSlice()
{
    if (!m_reader)
        return;
    QElapsedTimer slice;
    slice.start();
    workbook::Row cells;
    bool more = true;
    for (qint64 taken = 1;; ++taken) {
        more = m_reader->next(cells);
        if (!more)
            break;
        ++m_fileRows;
        m_list->add(cells, isBlank(workbook::cellAt(cells, 0)) ? 0 : m_fileRows, m_fileRows);
        if (taken % 256 == 0 && slice.elapsed() >= SliceMs)
            break;
    }
    if (!more && m_reader->fault() != workbook::Fault::None) {
        refuseReading();
        return;
    }
    // The rows go to the list a few times a second rather than after every slice: each time the
    // list takes rows, the view lays itself out and redraws.
    if (!more || m_listedAt.elapsed() >= ListEveryMs) {
        m_list->show();
        m_listedAt.start();
    }
    if (!more) {
        endReading();
        return;
    }
    if (!m_ui->pbProses->isVisible() && m_readingFor.elapsed() >= ProgressAfterMs) {
        // How long the sheet is shows only at its end: the bar says that work goes on.
        m_ui->pbProses->setRange(0, 0);
        m_ui->pbProses->setVisible(true);
    }
}

void FrmImport::stopReading()
{
    m_reading.stop();
    m_reader.reset();
    // Rows read and not yet shown go with the reading.
    m_list->truncate(m_list->rowCount());
    m_ui->pbProses->setVisible(false);
    m_ui->cmdBuka->setEnabled(true);
}

void FrmImport::endReading()
{
    stopReading();
    // New rows have not been checked, whatever the rows before them passed.
    m_ui->cmdImport->setText(CaptionCheck);
    m_ui->cmdImport->setEnabled(true);
    m_ui->cmdImport->setFocus(Qt::OtherFocusReason);
    m_ui->cmdClose->setText(CaptionBatal);
}

void FrmImport::refuseReading()
{
    // A sheet refused half-way lists nothing of itself; the rows of earlier sheets stay.
    const QString reason = m_reader->errorText();
    stopReading();
    m_list->truncate(m_fileStart);
    m_ui->cmdImport->setEnabled(m_importWasEnabled);
    m_ui->cmdClose->setText(m_closeCaption);
    tellRefused(m_ui->txtNamaFile->text(), reason);
}

void FrmImport::tellRefused(const QString& path, const QString& reason)
{
    // In the status bar until another file is opened, and in a box, which the clerk cannot miss.
    frame::setPanel(1, reason);
    dialogs().message(this, u"File %1 tidak dapat diimport.\r\n%2"_s.arg(QFileInfo(path).fileName(), reason),
        Icon::Critical, Buttons::Ok, InformasiSystem);
}

void FrmImport::cmdImport_Click()
{
    if (m_ui->cmdImport->text() == CaptionImport)
        importData();
    else
        checkData();
}

void FrmImport::cmdClose_Click()
{
    if (m_ui->cmdClose->text() == CaptionBatal) {
        batal();
        return;
    }
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void FrmImport::batal()
{
    if (m_reader)
        stopReading();
    m_ui->cmdImport->setEnabled(false);
    m_ui->cmdBuka->setFocus(Qt::OtherFocusReason);
    m_ui->txtNamaFile->clear();
    m_list->clear();
    m_ui->cmdClose->setText(CaptionTutup);
    m_ui->cmdImport->setText(CaptionCheck);
}

void FrmImport::beginPass()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (QWidget* button : {m_ui->cmdBuka, m_ui->cmdImport, m_ui->cmdClose})
        button->setEnabled(false);
    m_ui->pbProses->setRange(0, int(m_list->size()));
    m_ui->pbProses->setValue(0);
    m_passFor.start();
    m_lastPaint.start();
}

void FrmImport::passProgress(qsizetype done)
{
    if (m_lastPaint.elapsed() < PaintEveryMs)
        return;
    if (!m_ui->pbProses->isVisible()) {
        if (m_passFor.elapsed() < ProgressAfterMs)
            return;
        m_ui->pbProses->setVisible(true);
    }
    m_ui->pbProses->setValue(int(done));
    // The window is redrawn, but nothing the user does reaches it while the pass runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_lastPaint.restart();
}

void FrmImport::endPass()
{
    m_ui->pbProses->setVisible(false);
    m_ui->cmdBuka->setEnabled(true);
    m_ui->cmdClose->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

void FrmImport::checkData()
{
    if (!bukaKoneksi())
        return;
    showProgressWindow(this);
    CheckOutcome outcome;
    beginPass();
    try {
        outcome = checkList(m_config, *m_list, [this](qsizetype done) { passProgress(done); });
    } catch (const db::DbError& e) {
        qCWarning(lcImport).noquote() << "the check failed:" << e.text();
        endPass();
        m_ui->cmdImport->setEnabled(true);
        dialogs().message(this, u"Data tidak dapat diperiksa.., coba ulangi kembali.."_s, Icon::Critical, Buttons::Ok,
            InformasiSystem);
        return;
    }
    endPass();
    m_ui->cmdImport->setEnabled(true);
    // The list stays, every row the check found something of marked with it.
    m_list->setMarks(marksOf(outcome));
    fitMarks();
    if (!outcome.passed()) {
        scrollToMark();
        dialogs().message(this, refusalMessage(m_config, outcome), Icon::Critical, Buttons::Ok, InformasiSystem);
        return;
    }
    if (m_list->isEmpty())
        return;
    dialogs().message(this, checkedMessage(m_config, outcome),
        outcome.notes.isEmpty() ? Icon::Information : Icon::Warning, Buttons::Ok, InformasiSystem);
    m_ui->cmdImport->setText(CaptionImport);
}

void FrmImport::fitMarks()
{
    if (m_list->marks().isEmpty())
        return;
    // Wide enough for the reasons of the first marked rows, within reason: a long one shows whole
    // in the row's tooltip.
    constexpr int MeasuredMarks = 1000;
    constexpr int MaxMarkWidth = 420;
    QTreeView* view = m_ui->ListView1;
    const QFontMetrics metrics(view->font());
    int width = view->header()->sectionSizeHint(ImportList::markColumn());
    int measured = 0;
    for (auto mark = m_list->marks().cbegin(); mark != m_list->marks().cend() && measured < MeasuredMarks;
         ++mark, ++measured)
        width = std::max(width, columnRoom(metrics, mark->text));
    view->setColumnWidth(ImportList::markColumn(), std::min(width, MaxMarkWidth));
}

void FrmImport::scrollToMark()
{
    qsizetype first = -1;
    for (auto mark = m_list->marks().cbegin(); mark != m_list->marks().cend(); ++mark) {
        if (mark->refused && (first < 0 || mark.key() < first))
            first = mark.key();
    }
    if (first >= 0)
        m_ui->ListView1->scrollTo(m_list->index(int(first), 0));
}

void FrmImport::importData()
{
    if (!bukaKoneksi())
        return;
    showProgressWindow(this);
    ImportOutcome outcome;
    beginPass();
    try {
        outcome = importList(m_config, *m_list, [this](qsizetype done) { passProgress(done); });
    } catch (const db::DbError& e) {
        qCWarning(lcImport).noquote() << "the import failed:" << e.text();
        endPass();
        // Nothing was stored; the list stays, to be checked again.
        m_ui->cmdImport->setText(CaptionCheck);
        m_ui->cmdImport->setEnabled(true);
        const auto* refused = dynamic_cast<const db::Refused*>(&e);
        dialogs().message(this,
            u"Import data gagal, tidak ada data yang tersimpan."_s
                + (refused && !refused->text().isEmpty() ? u"\r\n"_s + refused->text() : QString()),
            Icon::Critical, Buttons::Ok, InformasiSystem);
        return;
    }
    endPass();
    dialogs().message(this, importMessage(outcome), outcome.failed.isEmpty() ? Icon::Information : Icon::Warning,
        Buttons::Ok, InformasiSystem);
    m_list->clear();
    m_ui->txtNamaFile->clear();
    m_ui->cmdImport->setEnabled(false);
    m_ui->cmdImport->setText(CaptionCheck);
    m_ui->cmdClose->setText(CaptionTutup);
    m_ui->cmdBuka->setFocus(Qt::OtherFocusReason);
}

void FrmImport::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    TengahForm(this);
    m_ui->cmdBuka->setFocus(Qt::OtherFocusReason);
}

void FrmImport::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted() || m_closed)
        return;
    m_closed = true;
    if (m_reader)
        stopReading();
    frame::setStatus(u"Ready"_s, m_config.closePanel2);
}

} // namespace pg::importer
