// The backup screen: drive, folder and file lists, the copy with its progress, the server's dump.

#include "backup/FrmBackup.h"
#include "ui_FrmBackup.h"

#include "backup/Copy.h"
#include "backup/Drives.h"
#include "backup/FolderTree.h"
#include "backup/Store.h"
#include "backup/TargetName.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "screens/DialogService.h"
#include "screens/MainFrame.h"
#include "screens/ScreenRoutines.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QMdiSubWindow>
#include <QProgressDialog>
#include <QTimer>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace pg::backup {

namespace {

const QString CaptionBatal = u"&Batal"_s;
const QString CaptionTutup = u"&Tutup"_s;
const QString Informasi = u"Informasi"_s;
const QString Title = u"Back Up Database"_s;

// A copy that takes longer than this shows its progress.
constexpr int ProgressAfterMs = 500;
constexpr int ProgressSteps = 1000;

// Selects the drive with that mount point in the list.
void showDrive(QComboBox* list, const QString& rootPath)
{
    const int row = list->findData(rootPath);
    if (row >= 0)
        list->setCurrentIndex(row);
}

// Asks before an earlier copy is replaced.
bool replaceAllowed(QWidget* parent, const QString& existing)
{
    const QString question
        = u"File %1 sudah ada.\nApakah file tersebut akan diganti ?"_s.arg(QDir::toNativeSeparators(existing));
    return dialogs().message(parent, question, Icon::Question, Buttons::YesNo, Informasi) == Answer::Yes;
}

} // namespace

FrmBackup::FrmBackup(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::FrmBackup>())
    , m_folders(new QFileSystemModel(this))
    , m_files(new QFileSystemModel(this))
{
    m_ui->setupUi(this);

    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_folders->setRootPath(QString());
    // Without QDir::CaseSensitive the model matches names without regard to letter case, so
    // "QLV.Mdb" and "LAMA.MDB" are offered as well.
    m_files->setFilter(QDir::Files);
    m_files->setNameFilters({u"*.mdb"_s});
    m_files->setNameFilterDisables(false);
    m_ui->File1->setModel(m_files);
    m_source = new FolderTree(m_ui->Dir1, m_folders, this);
    m_target = new FolderTree(m_ui->Dir2, m_folders, this);

    // The source starts where the program keeps its database, the target in the user's home.
    fillDrives();
    const QString dataDir = QDir(AppPaths::dataDir()).absolutePath();
    m_source->startIn(dataDir);
    showDrive(m_ui->Drive1, driveOf(dataDir));
    showFiles(dataDir);
    m_target->startIn(QDir::homePath());
    showDrive(m_ui->Drive2, driveOf(QDir::homePath()));

    connect(m_ui->Drive1, &QComboBox::activated, this, [this] { driveChosen(m_ui->Drive1, m_source); });
    connect(m_source, &FolderTree::folderChanged, this, &FrmBackup::sourceFolderChanged);
    // A click chooses the file again after the boxes were emptied; the keys choose it as well.
    connect(m_ui->File1, &QListView::clicked, this, &FrmBackup::fileChosen);
    connect(m_ui->File1->selectionModel(), &QItemSelectionModel::currentChanged, this, &FrmBackup::fileChosen);
    connect(m_ui->Drive2, &QComboBox::activated, this, [this] { driveChosen(m_ui->Drive2, m_target); });
    connect(m_target, &FolderTree::folderChanged, this, &FrmBackup::targetFolderChanged);
    connect(m_ui->cmdBackUp, &QPushButton::clicked, this, &FrmBackup::BackUp);
    connect(m_ui->cmdBatal, &QPushButton::clicked, this, &FrmBackup::BatalClicked);

    TengahForm(this);
    try {
        db::BukaKoneksi();
        if (std::unique_ptr<Store> store = storeOf(db::connection()); store->onServer())
            m_server = std::move(store);
    } catch (const db::DbError&) {
        // The copy opens the file it copies on its own connection.
    }
    if (m_server) {
        for (QWidget* list : std::initializer_list<QWidget*>{m_ui->Drive1, m_ui->Dir1, m_ui->File1})
            list->setEnabled(false);
        showServerSource();
    }
    m_ui->cmdBatal->setText(CaptionTutup);
}

void FrmBackup::showServerSource()
{
    m_ui->Text1->setText(m_server->name());
}

FrmBackup::~FrmBackup() = default;

void FrmBackup::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The trees could not scroll while hidden; they scroll once their frame has its final size.
    QTimer::singleShot(0, m_source, &FolderTree::reveal);
    QTimer::singleShot(0, m_target, &FolderTree::reveal);
}

void FrmBackup::fillDrives()
{
    const QList<Drive> drives = mountedDrives();
    const std::pair<QComboBox*, FolderTree*> lists[] = {{m_ui->Drive1, m_source}, {m_ui->Drive2, m_target}};
    for (const auto& [list, tree] : lists) {
        const QString shown = list->currentData().toString();
        list->clear();
        for (const Drive& drive : drives)
            list->addItem(drive.name, drive.rootPath);
        // A drive taken out meanwhile leaves its folder list for the first drive there is.
        if (list->findData(shown) >= 0)
            showDrive(list, shown);
        else if (!shown.isEmpty() && list->count() > 0)
            tree->showDrive(list->currentData().toString());
    }
}

void FrmBackup::driveChosen(QComboBox* list, FolderTree* tree)
{
    setCaptionBatal();
    tree->showDrive(list->currentData().toString());
}

void FrmBackup::sourceFolderChanged(const QString& folder)
{
    setCaptionBatal();
    showFiles(folder);
}

void FrmBackup::showFiles(const QString& folder)
{
    m_ui->File1->setCurrentIndex(QModelIndex());
    m_files->setRootPath(folder);
    m_ui->File1->setRootIndex(m_files->index(folder));
}

void FrmBackup::fileChosen(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    setCaptionBatal();
    m_ui->Text1->setText(QDir::toNativeSeparators(m_files->filePath(index)));
}

QString FrmBackup::chosenFileName() const
{
    if (m_server)
        return m_server->backupFileName();
    const QModelIndex index = m_ui->File1->currentIndex();
    return index.isValid() ? m_files->fileName(index) : QString();
}

void FrmBackup::targetFolderChanged(const QString& folder)
{
    // The name is built here only: a source file chosen afterwards leaves it as it is.
    m_ui->Text2->setText(targetPath(folder, chosenFileName(), Clock::today()));
}

void FrmBackup::setCaptionBatal()
{
    m_ui->cmdBatal->setText(CaptionBatal);
}

void FrmBackup::BatalClicked()
{
    if (m_ui->cmdBatal->text() == CaptionBatal) {
        // The folder and file lists follow the disk on their own; the drive lists are read
        // again, so a drive plugged in meanwhile is offered.
        fillDrives();
        m_ui->File1->setCurrentIndex(QModelIndex());
        m_ui->Text1->clear();
        m_ui->Text2->clear();
        if (m_server)
            showServerSource();
        m_ui->cmdBatal->setText(CaptionTutup);
        return;
    }
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void FrmBackup::BackUp()
{
    if (m_ui->Text1->text().isEmpty()) {
        dialogs().message(
            this, u"Anda belum memilih file yang akan dicopy"_s, Icon::Information, Buttons::Ok, Informasi);
        return;
    }
    if (m_ui->Text2->text().isEmpty()) {
        dialogs().message(
            this, u"Anda tidak memilih direktori tujuan peng-Copy-an"_s, Icon::Information, Buttons::Ok, Informasi);
        return;
    }
    const QString source = QDir::fromNativeSeparators(m_ui->Text1->text());
    const QString target = QDir::fromNativeSeparators(m_ui->Text2->text());

    const QString panel1 = frame::panel(1);
    const QString panel2 = frame::panel(2);
    frame::setStatus(u"Copy file.."_s, Title);
    CopyResult result;
    if (m_server) {
        result = dumpServer(target);
    } else {
        // Both come with the copy itself, after the question whether to replace the target.
        std::optional<Hourglass> hourglass;
        std::unique_ptr<QProgressDialog> progress;
        CopyHooks hooks;
        hooks.confirmReplace = [this](const QString& existing) { return replaceAllowed(this, existing); };
        hooks.progress = [&](qint64 done, qint64 total) {
            if (!hourglass)
                hourglass.emplace();
            if (!progress) {
                progress = std::make_unique<QProgressDialog>(
                    u"Copy file %1 ..."_s.arg(QFileInfo(source).fileName()), u"Batal"_s, 0, ProgressSteps, this);
                progress->setWindowTitle(Title);
                progress->setWindowModality(Qt::ApplicationModal);
                progress->setMinimumDuration(ProgressAfterMs);
                progress->setAutoClose(false);
                progress->setAutoReset(false);
            }
            progress->setValue(total > 0 ? int(done * ProgressSteps / total) : 0);
            return !progress->wasCanceled();
        };
        result = copyFile(source, target, hooks);
    }
    frame::setStatus(panel1, panel2);
    if (result.outcome == CopyResult::Copied)
        rememberBackupFolder(target);
    report(result, target);
    m_ui->Text1->clear();
    m_ui->Text2->clear();
    if (m_server)
        showServerSource();
}

CopyResult FrmBackup::dumpServer(const QString& target)
{
    // Asked before the hourglass shows: the dump itself says nothing until it is done.
    const QFileInfo to(target);
    if (to.isFile() && !replaceAllowed(this, to.absoluteFilePath()))
        return {CopyResult::Cancelled, u"File tujuan sudah ada dan tidak diganti."_s, {}};
    const Hourglass hourglass;
    return m_server->backupTo(target, {});
}

void FrmBackup::report(const CopyResult& result, const QString& target)
{
    switch (result.outcome) {
    case CopyResult::Copied:
        // The whole path: the clerk must find the file again to take it away or restore it.
        dialogs().message(this,
            u"File berhasil di copy ke:\n%1"_s.arg(QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath())),
            Icon::Information, Buttons::Ok, Informasi);
        return;
    case CopyResult::Cancelled:
        dialogs().message(this, u"File tidak di copy.\n"_s + result.reason, Icon::Information, Buttons::Ok, Informasi);
        return;
    case CopyResult::Failed: {
        QString text = u"File gagal di copy.\n"_s + result.reason;
        if (!result.detail.isEmpty())
            text += u"\n("_s + result.detail + u')';
        dialogs().message(this, text, Icon::Critical, Buttons::Ok, Informasi);
        return;
    }
    }
}

} // namespace pg::backup
