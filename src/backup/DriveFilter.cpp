// DriveFilter: the rows kept of the folder model for one drive, and paths to and from indexes.

#include "backup/DriveFilter.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>

using namespace Qt::StringLiterals;

namespace pg::backup {

namespace {

// Whether `path` is `folder` or lies below it.
bool within(const QString& path, const QString& folder)
{
    if (path == folder)
        return true;
    return path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

} // namespace

DriveFilter::DriveFilter(QFileSystemModel* folders, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_folders(folders)
{
    setSourceModel(folders);
}

void DriveFilter::setDrive(const QString& rootPath)
{
    m_root = QDir::cleanPath(rootPath);
    invalidateFilter();
}

QModelIndex DriveFilter::top() const
{
    // Above "/" is the model's invisible root, which holds "/" alone.
    return indexOf(m_root == u"/"_s ? QString() : QFileInfo(m_root).absolutePath());
}

QModelIndex DriveFilter::indexOf(const QString& path) const
{
    return path.isEmpty() ? QModelIndex() : mapFromSource(m_folders->index(path));
}

QString DriveFilter::pathOf(const QModelIndex& index) const
{
    return index.isValid() ? m_folders->filePath(mapToSource(index)) : QString();
}

bool DriveFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QString parentPath = sourceParent.isValid() ? m_folders->filePath(sourceParent) : QString();
    if (!parentPath.isEmpty() && within(parentPath, m_root))
        return true;
    if (parentPath.isEmpty() || within(m_root, parentPath))
        return within(m_root, m_folders->filePath(m_folders->index(sourceRow, 0, sourceParent)));
    return true;
}

bool DriveFilter::filterAcceptsColumn(int sourceColumn, const QModelIndex&) const
{
    return sourceColumn == 0;
}

} // namespace pg::backup
