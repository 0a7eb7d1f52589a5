#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace pg {

namespace {
QString& overrideDir()
{
    static QString dir;
    return dir;
}
} // namespace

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
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

} // namespace pg
