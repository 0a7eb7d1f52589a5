// The restore screen: a file or dump inspected, the question asked, the connection reopened after.

#include "backup/FrmRestore.h"
#include "ui_FrmRestore.h"

#include "backup/Restore.h"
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
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace pg::backup {

namespace {

const QString Title = u"Restore Database"_s;

// The backups of the database the program works on: dumps of the server's database, or copies of
// the database file.
std::unique_ptr<Store> currentStore()
{
    try {
        return storeOf(db::connection());
    } catch (const db::DbError&) {
        return storeOf(QSqlDatabase());
    }
}

} // namespace

FrmRestore::FrmRestore(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::FrmRestore>())
{
    m_ui->setupUi(this);
    connect(m_ui->cmdPilih, &QPushButton::clicked, this, &FrmRestore::PilihFile);
    connect(m_ui->cmdRestore, &QPushButton::clicked, this, &FrmRestore::Restore);
    connect(m_ui->cmdTutup, &QPushButton::clicked, this, &FrmRestore::Tutup);
    TengahForm(this);
}

FrmRestore::~FrmRestore() = default;

void FrmRestore::clear()
{
    m_ui->txtFile->clear();
    m_ui->lblKeterangan->clear();
    m_ui->cmdRestore->setEnabled(false);
}

void FrmRestore::PilihFile()
{
    // Where the backups are: the folder the last one was written to, or the data directory.
    const QString start = m_ui->txtFile->text().isEmpty()
        ? backupFolder()
        : QFileInfo(QDir::fromNativeSeparators(m_ui->txtFile->text())).absolutePath();
    const QString file = dialogs().openFile(this, u"Pilih File Backup"_s, start, currentStore()->fileFilter());
    if (file.isEmpty())
        return;
    clear();
    const BackupFacts facts = currentStore()->inspect(file);
    if (!facts.usable) {
        QString text = u"File %1 tidak dapat di-restore.\n"_s.arg(QDir::toNativeSeparators(file)) + facts.reason;
        if (!facts.detail.isEmpty())
            text += u"\n("_s + facts.detail + u')';
        dialogs().message(this, text, Icon::Critical, Buttons::Ok, Title);
        return;
    }
    m_ui->txtFile->setText(QDir::toNativeSeparators(file));
    m_ui->lblKeterangan->setText(facts.summaryWithDate());
    // The window opened without facts, and a frame in the main window keeps the size it opened
    // with: it grows to show them whole.
    QWidget* window = this;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        window = frame;
    window->resize(window->size().expandedTo(window->sizeHint()));
    m_ui->cmdRestore->setEnabled(true);
}

void FrmRestore::Restore()
{
    const QString file = QDir::fromNativeSeparators(m_ui->txtFile->text());
    if (file.isEmpty())
        return;
    // Another screen may be reading or saving on the connection the restore closes.
    const auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (frame && frame->mdiArea() && frame->mdiArea()->subWindowList().size() > 1) {
        dialogs().message(
            this, u"Tutup dulu layar yang lain sebelum me-restore database."_s, Icon::Information, Buttons::Ok, Title);
        return;
    }
    // Read again: the file may have changed since it was picked.
    const BackupFacts facts = currentStore()->inspect(file);
    if (!facts.usable) {
        dialogs().message(this,
            u"File %1 tidak dapat di-restore.\n"_s.arg(QDir::toNativeSeparators(file)) + facts.reason, Icon::Critical,
            Buttons::Ok, Title);
        clear();
        return;
    }
    // What the restore undoes of the database now, said before the question.
    QString undone;
    {
        const std::optional<RestoreUndo> undo = currentStore()->undoneByRestore(file);
        if (undo && !undo->isEmpty())
            undone = u"Sejak backup ini dibuat:\n"_s + undo->summary() + u"\n\n"_s;
    }
    const QString question = u"Database akan diganti dengan backup %1.\n\n%2\n\n%3"
                             u"Database yang sekarang disimpan sebagai salinan di folder data.\n"
                             u"Apakah anda yakin akan me-restore database ?"_s.arg(
                                 QDir::toNativeSeparators(file), facts.summaryWithDate(), undone);
    if (dialogs().message(this, question, Icon::Question, Buttons::YesNo, Title) != Answer::Yes)
        return;

    RestoreResult result;
    const RestoreOptions options{Clock::now(), recordRestore(file)};
    {
        const Hourglass hourglass;
        result = currentStore()->restore(file, AppPaths::dataDir(), options);
    }
    if (!result.restored) {
        QString text = u"Database gagal di restore.\n"_s + result.reason;
        if (!result.detail.isEmpty())
            text += u"\n("_s + result.detail + u')';
        dialogs().message(this, text, Icon::Critical, Buttons::Ok, Title);
        return;
    }
    QString text = u"Database berhasil di restore."_s;
    if (!result.keptCopy.isEmpty())
        text += u"\nDatabase lama disimpan sebagai %1"_s.arg(QDir::toNativeSeparators(result.keptCopy));
    // The restored users and their levels are not the ones this login was checked against.
    text += u"\nSilakan login kembali."_s;
    dialogs().message(this, text, Icon::Information, Buttons::Ok, Title);
    clear();
    frame::endSession();
}

void FrmRestore::Tutup()
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

} // namespace pg::backup
