// The folder tree: a drive shown, a folder selected and revealed once the model has loaded it.

#include "backup/FolderTree.h"

#include "backup/DriveFilter.h"
#include "backup/Drives.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QTimer>
#include <QTreeView>

namespace pg::backup {

FolderTree::FolderTree(QTreeView* view, QFileSystemModel* folders, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_filter(new DriveFilter(folders, this))
{
    m_view->setModel(m_filter);
    // One column of names as wide as the list; a name too long for it ends in "...".
    m_view->setHeaderHidden(true);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, &FolderTree::currentChanged);
    connect(folders, &QFileSystemModel::directoryLoaded, this, &FolderTree::directoryLoaded);
    // The model sorts the rows of a folder some time after it read them.
    connect(m_filter, &QAbstractItemModel::layoutChanged, this, &FolderTree::revealLater);
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
}

bool FolderTree::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        m_revealing = false;
        break;
    default:
        break;
    }
    return false;
}

void FolderTree::showDrive(const QString& rootPath)
{
    // A drive shown is a choice, also after the current folder went away.
    m_lost = false;
    if (!QFileInfo(m_folder).isDir())
        m_folder.clear();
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
    m_view->setCurrentIndex(m_filter->indexOf(folder));
    reveal();
    m_revealing = true;
}

void FolderTree::reveal()
{
    const QModelIndex index = m_view->currentIndex();
    if (!index.isValid())
        return;
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
        m_view->expand(above);
    m_view->expand(index);
    m_view->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void FolderTree::directoryLoaded(const QString& path)
{
    const QString current = m_filter->pathOf(m_view->currentIndex());
    if (current == path || current.startsWith(path.endsWith(u'/') ? path : path + u'/'))
        revealLater();
}

void FolderTree::revealLater()
{
    if (!m_revealing || m_revealPending)
        return;
    m_revealPending = true;
    // After the model has placed and sorted the rows it just read.
    QTimer::singleShot(0, this, [this] {
        m_revealPending = false;
        if (m_revealing)
            reveal();
    });
}

void FolderTree::currentChanged()
{
    const QString path = m_filter->pathOf(m_view->currentIndex());
    if (path.isEmpty() || path == m_folder)
        return;
    if (m_lost || (!m_folder.isEmpty() && !QFileInfo(m_folder).isDir())) {
        // The current folder went away (a drive pulled out) and the list moved on to another
        // folder by itself: no choice of the user's, so no change. The list shows no folder as
        // current until the user chooses one.
        if (!m_lost) {
            m_lost = true;
            QTimer::singleShot(0, this, [this] {
                if (!m_lost)
                    return;
                m_view->selectionModel()->clearCurrentIndex();
                m_folder.clear();
                m_lost = false;
            });
        }
        return;
    }
    m_folder = path;
    Q_EMIT folderChanged(path);
}

} // namespace pg::backup
