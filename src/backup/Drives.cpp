// The mounted volumes read through QStorageInfo, and the one a path lies on.

#include "backup/Drives.h"

#include <QStorageInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pg::backup {

QList<Drive> mountedDrives()
{
    QList<Drive> drives;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString label = volume.name();
        const QString root = volume.rootPath();
        // Without a label, or with a label equal to its mount point, the mount point alone is
        // shown; root "/media/x" with label "STICK" shows "/media/x [STICK]".
        drives.append({label.isEmpty() || label == root ? root : u"%1 [%2]"_s.arg(root, label), root});
    }
    // Sorted by mount point, so "/" comes before any volume mounted below it.
    std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) { return a.rootPath < b.rootPath; });
    return drives;
}

QString driveOf(const QString& path)
{
    const QStorageInfo volume(path);
    // A path whose volume cannot be read falls back to "/".
    return volume.isValid() ? volume.rootPath() : u"/"_s;
}

} // namespace pg::backup
