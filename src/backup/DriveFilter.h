// The folders of one drive, with only the way down to its mount point above it.

#pragma once

#include <QSortFilterProxyModel>
#include <QString>

class QFileSystemModel;

namespace pg::backup {

// The folders of one drive: above the drive's mount point only the way down to it is kept, so a
// tree showing the folder above the mount point shows the drive alone, as its one top entry.
class DriveFilter : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DriveFilter)

public:
    DriveFilter(QFileSystemModel* folders, QObject* parent);

    void setDrive(const QString& rootPath);
    const QString& drive() const { return m_root; }
    // The index the tree is rooted at: the folder above the drive's mount point.
    QModelIndex top() const;
    QModelIndex indexOf(const QString& path) const;
    QString pathOf(const QModelIndex& index) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    // The name alone: size, kind and date say nothing about a folder.
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex& sourceParent) const override;

private:
    QFileSystemModel* m_folders;
    QString m_root = QStringLiteral("/");
};

} // namespace pg::backup
