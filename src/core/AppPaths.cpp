// The data directory as given, from the environment or beside the program; owner-only folders.

#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace pg {

namespace {
// A function-local static holds the override; empty means none is set.
QString& overrideDir()
{
    static QString dir;
    return dir;
}
} // namespace

// The first source that gives a value wins: the override, then the environment variable made
// absolute, then the program's folder.
QString AppPaths::dataDir()
{
    if (!overrideDir().isEmpty())
        return overrideDir();
    const QString fromEnv = qEnvironmentVariable(DataDirEnv.toUtf8().constData());
    if (!fromEnv.isEmpty())
        return QDir(fromEnv).absolutePath();
    return programDir();
}

void AppPaths::setDataDir(const QString& dir)
{
    // An empty argument clears the override, so the environment and the program's folder count
    // again.
    overrideDir() = dir.isEmpty() ? QString() : QDir(dir).absolutePath();
}

QString AppPaths::databaseFile()
{
    return QDir(dataDir()).filePath(DatabaseFileName);
}

QString AppPaths::settingsFile()
{
    return QDir(dataDir()).filePath(SettingsFileName);
}

QString AppPaths::programDir()
{
    // With no application object yet, the process's current directory stands in for the program's
    // folder.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

bool AppPaths::makePrivateDir(const QString& dir)
{
    const QString target = QDir(dir).absolutePath();
    QStringList missing;
    // Walks up from the target, prepending each missing folder, so they are made outermost first:
    // with only /a existing, /a/b/c gives /a/b then /a/b/c. The walk stops at the root, whose
    // parent is itself.
    for (QString folder = target; !QFileInfo::exists(folder);) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            break;
        folder = parent;
    }
    for (const QString& folder : missing) {
        // Another program may make the same folder meanwhile; what counts is that it is there.
        if (!QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
            && !QFileInfo(folder).isDir())
            return false;
    }
    // Also false when the target already existed as a file.
    return QFileInfo(target).isDir();
}

} // namespace pg
