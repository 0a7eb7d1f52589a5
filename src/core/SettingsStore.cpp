// Reading and writing a group of the settings file, created owner-only from its first byte.

#include "core/SettingsStore.h"

#include "core/AppPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace pg {

QVariantMap SettingsStore::read(const QString& group)
{
    QVariantMap values;
    const QString path = AppPaths::settingsFile();
    // A missing file, or one larger than MaxFileSize, gives an empty map, so each caller falls
    // back to its own defaults.
    if (!QFileInfo::exists(path) || QFileInfo(path).size() > MaxFileSize)
        return values;
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(group);
    // childKeys lists only the keys directly in the group, not those of subgroups.
    for (const QString& key : file.childKeys())
        values.insert(key, file.value(key));
    file.endGroup();
    return values;
}

bool SettingsStore::write(const QString& group, const QVariantMap& values)
{
    const QString path = AppPaths::settingsFile();
    if (!AppPaths::makePrivateDir(QFileInfo(path).absolutePath()))
        return false;
    // Creating the file first with NewOnly and the owner-only mode means QSettings writes into a
    // file that never had wider permissions; if the file appeared in between, open fails and the
    // existing file is used.
    if (!QFileInfo::exists(path)) {
        QFile created(path);
        if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly, AppPaths::PrivateFile))
            created.close();
    }
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(group);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        file.setValue(it.key(), it.value());
    file.endGroup();
    // sync() writes to disk now, so status() reports whether this write succeeded before true is
    // returned.
    file.sync();
    if (file.status() != QSettings::NoError)
        return false;
    // This also narrows a file written earlier with wider permissions.
    QFile::setPermissions(path, AppPaths::PrivateFile);
    return true;
}

} // namespace pg
