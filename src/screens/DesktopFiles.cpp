#include "screens/DesktopFiles.h"

#include "core/AppPaths.h"
#include "core/RegionalSettings.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace pg::screens::desktop {

namespace {

const QString FolderKey = u"Folder/Terakhir"_s;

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
    const QString path = AppPaths::settingsFile();
    // A file larger than any settings file counts as none, as for the other settings.
    if (QFileInfo::exists(path) && QFileInfo(path).size() <= RegionalSettings::MaxFileSize) {
        const QString last = QSettings(path, QSettings::IniFormat).value(FolderKey).toString();
        if (!last.isEmpty() && QFileInfo(last).isAbsolute() && QFileInfo(last).isDir())
            return last;
    }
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
    const QString path = AppPaths::settingsFile();
    // Owner-only like the rest of the file: created so before anything is written to it.
    if (!AppPaths::makePrivateDir(QFileInfo(path).absolutePath()))
        return;
    if (!QFileInfo::exists(path)) {
        QFile created(path);
        if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly, AppPaths::PrivateFile))
            created.close();
    }
    QSettings file(path, QSettings::IniFormat);
    file.setValue(FolderKey, QDir::cleanPath(folder));
    file.sync();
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
