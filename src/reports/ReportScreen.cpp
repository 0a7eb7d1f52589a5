// What the report screens share: lists filled, the choice run into the preview, workbooks saved.

#include "reports/ReportScreen.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "reports/ReportPreview.h"
#include "reports/engine/ReportDocument.h"
#include "reports/engine/ReportError.h"
#include "screens/DesktopFiles.h"
#include "screens/DialogService.h"
#include "screens/KeyRules.h"
#include "screens/PeriodPicker.h"
#include "screens/ScreenRoutines.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>

using namespace Qt::StringLiterals;

// Warnings from the report screens are logged under this category, so they can be switched on or
// off by that name.
Q_LOGGING_CATEGORY(lcReportScreen, "penggajian.reports.screen")

namespace pg::reports {

namespace desktop = screens::desktop;

namespace {
// The title of every box that showBox() shows.
const QString InformasiSystem = u"Informasi System"_s;
} // namespace

// Gives `next` the focus; for an editable list it also selects the text already in its line edit.
void moveTo(QWidget* next)
{
    next->setFocus(Qt::OtherFocusReason);
    // A list arrives with its text selected, so that typing replaces it and the type-ahead
    // completes from the first letter.
    if (auto* list = qobject_cast<QComboBox*>(next); list && list->lineEdit())
        list->lineEdit()->selectAll();
}

// The box is enabled first, because a disabled widget does not take the focus.
void enableAndMoveTo(QWidget* next)
{
    next->setEnabled(true);
    moveTo(next);
}

ReportScreen::ReportScreen(QWidget* parent)
    : QWidget(parent)
{
    // A failed connection is only logged, so the screen is still built and opens with its lists
    // empty.
    try {
        if (!db::isOpen())
            db::BukaKoneksi();
    } catch (const db::DbError& e) {
        // The lists stay empty; "&Tampilkan" tells that there is nothing to show.
        qCWarning(lcReportScreen).noquote() << "cannot open the database:" << e.text();
    }
}

QString ReportScreen::previewName() const
{
    // For example, a screen named "TampilGaji" gets the preview "PreviewTampilGaji", so each
    // screen keeps reusing its own preview.
    return u"Preview"_s + objectName();
}

void ReportScreen::setupReportScreen(
    QWidget* first, QPushButton* cmdTampilkan, QPushButton* cmdTutup, std::function<void()> tampilkan)
{
    // As focus proxy, `first` takes the focus whenever the screen itself is given it.
    setFocusProxy(first);
    moveTo(first);
    cmdTampilkan->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdTutup->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // With `this` as context, the connection ends when the screen is destroyed, so `tampilkan`
    // never runs on a gone screen.
    connect(cmdTampilkan, &QPushButton::clicked, this, std::move(tampilkan));
    connect(cmdTutup, &QPushButton::clicked, this, &ReportScreen::closeScreen);
    TengahForm(this);
}

void ReportScreen::fillList(QComboBox* list, const std::function<QStringList()>& read)
{
    // The edit text is saved before filling, because addItems() selects the first entry and would
    // replace it.
    const QString text = list->currentText();
    try {
        list->addItems(read());
    } catch (const db::DbError& e) {
        qCWarning(lcReportScreen).noquote() << "cannot read the list" << list->objectName() << e.text();
    }
    // Filling a list selects its first entry; the box keeps the text it opened with.
    list->setEditText(text);
}

void ReportScreen::setupOfficeAndMonth(QComboBox* cmbKantor, QComboBox* cmbPeriode, QComboBox* cmbTahun,
    QPushButton* cmdTampilkan, const std::function<QStringList()>& offices)
{
    keys::typeAhead(cmbKantor);
    // The text is set before fillList(), which saves it and restores it after filling, so the box
    // still shows SemuaKantor.
    cmbKantor->setEditText(SemuaKantor);
    fillList(cmbKantor, offices);
    keys::typeAhead(cmbPeriode);
    new screens::PeriodPicker(cmbPeriode, cmbTahun);
    keys::upperCase(cmbTahun);

    // The month box is enabled only once Enter is pressed on the office box.
    keys::onEnter(cmbKantor, [cmbPeriode] { enableAndMoveTo(cmbPeriode); });
    keys::onEnter(cmbPeriode, [cmbTahun] { moveTo(cmbTahun); });
    // Picking a month from the popup moves on to the year, just as Enter does.
    connect(cmbPeriode, &QComboBox::activated, cmbTahun, [cmbTahun] { moveTo(cmbTahun); });
    keys::onEnter(cmbTahun, [cmdTampilkan] { moveTo(cmdTampilkan); });
}

QString ReportScreen::entryText(const QComboBox* list)
{
    // MatchFixedString compares without regard to case, so a typed "JAnuari" finds the entry
    // "Januari".
    const int index = list->findText(list->currentText(), Qt::MatchFixedString);
    // "SEMUA" means all months only when written so.
    if (index < 0 || list->itemText(index) == Semua)
        return list->currentText();
    return list->itemText(index);
}

void ReportScreen::showReport(const std::optional<ReportChoice>& choice)
{
    if (!choice)
        return;
    std::unique_ptr<ReportDocument> document;
    QString failure;
    bool found = false;
    {
        // The hourglass belongs to this block, so it is gone before any box or preview appears.
        Hourglass hourglass;
        try {
            found = exists(*choice);
            if (found) {
                // The request is reset first, so the query text and formula of the previous report
                // do not carry over to this one.
                m_request.reset();
                m_request.setReportFile(choice->reportFile);
                if (!choice->queryText.isEmpty())
                    m_request.setQueryText(choice->queryText);
                if (!choice->formula.isEmpty())
                    m_request.setSelectionFormula(choice->formula);
                document = m_request.run();
            }
        } catch (const ReportError& e) {
            failure = e.text();
        } catch (const db::DbError& e) {
            qCWarning(lcReportScreen).noquote() << "cannot produce the report" << choice->reportFile << e.text();
            failure = u"Data laporan tidak dapat dibaca dari database."_s;
        }
    }
    // A failure is reported before the not-found message; without an existence match, the request
    // is never run.
    if (!failure.isEmpty())
        return showBox(failure, Icon::Critical);
    if (!found)
        return showBox(u"Data tidak ditemukan."_s, Icon::Critical);
    // The screen is passed as the opener, so it gets the main window back when the preview closes.
    ReportPreview::open(previewName(), windowTitle(), std::move(document), this);
}

void ReportScreen::showBox(const QString& text, Icon icon)
{
    dialogs().message(this, text, icon, Buttons::Ok, InformasiSystem);
}

void ReportScreen::saveWorkbook(const QString& dialogTitle, const QString& proposed, const QString& savedText,
    const std::function<bool(const QString& path, QString* failure)>& write)
{
    QString path = dialogs().saveFile(this, dialogTitle, proposed, u"File Excel (*.xlsx)"_s);
    // An empty path means the dialog was cancelled, and nothing is written.
    if (path.isEmpty())
        return;
    // For example, "Gaji Jan" becomes "Gaji Jan.xlsx", while "gaji.xls" already has a suffix and
    // is kept as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += u".xlsx"_s;
    desktop::rememberFolder(path);

    QString failure;
    bool written = false;
    {
        Hourglass hourglass;
        written = write(path, &failure);
    }
    if (!written)
        return showBox(failure, Icon::Critical);
    // The file is where the clerk put it, whether or not the desktop has a program to show it.
    showBox(savedText.arg(QDir::toNativeSeparators(path)), Icon::Information);
    desktop::openFile(path);
}

void ReportScreen::closeScreen()
{
    // A screen hosted in a child window closes that frame, so the frame does not stay behind
    // empty.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

} // namespace pg::reports
