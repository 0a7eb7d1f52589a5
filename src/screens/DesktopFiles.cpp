// The documents and last-used folders kept in the settings file, files opened on the desktop.

#include "screens/DesktopFiles.h"

#include "core/SettingsStore.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace pg::screens::desktop {

namespace {

// Group and key in the settings file.
const QString FolderGroup = u"Folder"_s;
const QString FolderKey = u"Terakhir"_s;

QString& folderOverride()
{
    static QString folder;
    return folder;
}

std::function<bool(const QString&)>& openerOverride()
{
    static std::function<bool(const QString&)> opener;
    return opener;
}

} // namespace

QString documentsFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

QString startFolder()
{
    const QString last = SettingsStore::read(FolderGroup).value(FolderKey).toString();
    if (!last.isEmpty() && QFileInfo(last).isAbsolute() && QFileInfo(last).isDir())
        return last;
    return documentsFolder();
}

void rememberFolder(const QString& fileOrFolder)
{
    if (fileOrFolder.isEmpty())
        return;
    const QFileInfo chosen(fileOrFolder);
    const QString folder = chosen.isDir() ? chosen.absoluteFilePath() : chosen.absolutePath();
    if (!QFileInfo(folder).isDir())
        return;
    // A folder that cannot be noted leaves the next dialog in the documents folder.
    SettingsStore::write(FolderGroup, {{FolderKey, QDir::cleanPath(folder)}});
}

bool openFile(const QString& path)
{
    if (openerOverride())
        return openerOverride()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setDocumentsFolder(const QString& folder)
{
    folderOverride() = folder;
}

void setFileOpener(std::function<bool(const QString& path)> opener)
{
    openerOverride() = std::move(opener);
}

} // namespace pg::screens::desktop
