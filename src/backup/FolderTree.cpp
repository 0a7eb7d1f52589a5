#include "backup/FolderTree.h"

#include "backup/DriveFilter.h"
#include "backup/Drives.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTreeView>

namespace pg::backup {

FolderTree::FolderTree(QTreeView* view, QFileSystemModel* folders, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_filter(new DriveFilter(folders, this))
{
    m_view->setModel(m_filter);
    m_view->setHeaderHidden(true);
    // The name alone: size, kind and date say nothing about a folder to back up into.
    for (int column = 1; column < m_filter->columnCount(); ++column)
        m_view->hideColumn(column);
    m_view->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_view->header()->setStretchLastSection(false);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, &FolderTree::currentChanged);
}

void FolderTree::showDrive(const QString& rootPath)
{
    m_filter->setDrive(rootPath);
    m_view->setRootIndex(m_filter->top());
    select(QDir::cleanPath(rootPath));
}

void FolderTree::startIn(const QString& folder)
{
    const QString path = QDir::cleanPath(folder);
    m_filter->setDrive(driveOf(path));
    m_view->setRootIndex(m_filter->top());
    // Already current: selecting it is no change.
    m_folder = path;
    select(path);
}

void FolderTree::select(const QString& folder)
{
    const QModelIndex index = m_filter->indexOf(folder);
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
        m_view->expand(above);
    m_view->expand(index);
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
}

void FolderTree::currentChanged()
{
    const QString path = m_filter->pathOf(m_view->currentIndex());
    if (path.isEmpty() || path == m_folder)
        return;
    m_folder = path;
    Q_EMIT folderChanged(path);
}

} // namespace pg::backup
