/*
 * Opens the path read-only, as a folder when it is one, asks fsync to flush it, and closes it
 * whether or not the flush succeeded.
 */
#include "core/DiskSync.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace pg::disk {

bool sync(const QString& path)
{
    const int flags = QFileInfo(path).isDir() ? O_RDONLY | O_DIRECTORY : O_RDONLY;
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace pg::disk
