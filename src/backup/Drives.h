// The mounted volumes the drive lists show, and the volume that holds a path.

#pragma once

#include <QList>
#include <QString>

namespace pg::backup {

// One mounted volume of the machine as the drive lists show it.
struct Drive
{
    QString name; // "/media/budi/FLASHDISK [FLASHDISK]", or the mount point alone without a label
    QString rootPath;
};

// The mounted volumes that can be read now, removable drives included, by mount point.
QList<Drive> mountedDrives();

// The mount point of the volume that holds the path.
QString driveOf(const QString& path);

} // namespace pg::backup
