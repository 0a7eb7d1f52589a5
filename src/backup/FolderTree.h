// A folder list: one drive's folders in a tree, with one current folder.

#pragma once

#include <QObject>
#include <QString>

class QFileSystemModel;
class QTreeView;

namespace pg::backup {

class DriveFilter;

// A folder list: the folders of one drive in a tree, with one current folder. A folder chosen in
// the tree, or the root of a drive shown, changes the current folder and says so; the list moving
// on by itself from a folder that went away does not.
class FolderTree : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderTree)

public:
    // `folders` lists folders only; several trees share it.
    FolderTree(QTreeView* view, QFileSystemModel* folders, QObject* parent);

    // Shows the drive with its root as the current folder.
    void showDrive(const QString& rootPath);
    // Shows the drive that holds the folder with that folder current, without calling it a
    // change: the folder the list starts in.
    void startIn(const QString& folder);
    const QString& folder() const { return m_folder; }
    // Brings the current folder into view, its folders above it open.
    void reveal();

Q_SIGNALS:
    void folderChanged(const QString& folder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void select(const QString& folder);
    void currentChanged();
    void directoryLoaded(const QString& path);
    void revealLater();

    QTreeView* m_view;
    DriveFilter* m_filter;
    QString m_folder;
    // The folders are read in the background: a folder selected before the folders above it were
    // read is brought into view again as they come in, until the user takes the list in hand.
    bool m_revealing = false;
    bool m_revealPending = false;
    // The current folder went away and the list's own moves are not passed on.
    bool m_lost = false;
};

} // namespace pg::backup
