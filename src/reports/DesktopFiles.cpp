/*
 * Decides where the reports save files for the user and how such a file is opened. Each decision
 * goes through a function-local static override that tests set: a non-empty folder or a set opener
 * wins over the desktop's documents location and QDesktopServices. Setting an empty folder or an
 * empty function brings back the desktop behaviour.
 */
#include "reports/DesktopFiles.h"

#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

namespace pg::reports::desktop {

namespace {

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
    // An empty location from QStandardPaths falls back to the home folder, so callers always get a
    // folder to start from.
    return documents.isEmpty() ? QDir::homePath() : documents;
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

} // namespace pg::reports::desktop
