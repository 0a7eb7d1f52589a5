// Backup names with the Indonesian month, and the backup folder kept in the settings file.

#include "backup/TargetName.h"

#include "core/AppPaths.h"
#include "core/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace pg::backup {

namespace {

// Group and key in the settings file.
const QString FolderGroup = u"Folder"_s;
const QString BackupKey = u"Backup"_s;

} // namespace

QString backupPrefix(const QDate& date)
{
    const QLocale indonesian(QLocale::Indonesian, QLocale::Indonesia);
    return u"BackUp_"_s + indonesian.toString(date, u"dd-MMM-yyyy_"_s);
}

QString targetPath(const QString& folder, const QString& fileName, const QDate& date)
{
    return QDir::toNativeSeparators(QDir(folder).filePath(backupPrefix(date) + fileName));
}

QString backupFolder()
{
    const QString last = SettingsStore::read(FolderGroup).value(BackupKey).toString();
    if (!last.isEmpty() && QFileInfo(last).isAbsolute() && QFileInfo(last).isDir())
        return last;
    return QDir(AppPaths::dataDir()).absolutePath();
}

void rememberBackupFolder(const QString& backupFile)
{
    if (backupFile.isEmpty())
        return;
    const QString folder = QFileInfo(backupFile).absolutePath();
    if (!QFileInfo(folder).isDir())
        return;
    // A folder that cannot be noted leaves the next restore in the data directory.
    SettingsStore::write(FolderGroup, {{BackupKey, QDir::cleanPath(folder)}});
}

} // namespace pg::backup
