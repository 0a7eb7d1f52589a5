// The backup screen (FrmBackup): a database file or the server's database copied to a folder.

#pragma once

#include <QWidget>

#include <memory>

class QComboBox;
class QFileSystemModel;
class QModelIndex;

namespace Ui {
class FrmBackup;
}

namespace pg::backup {

class FolderTree;
class Store;
struct CopyResult;

// Copies a database file into a chosen folder under a dated name: the source picked from a
// drive, folder and file list, the target folder from a drive and folder list. While the program
// works on a server, the source is the server's database, written into the folder as a dump.
class FrmBackup : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmBackup)

public:
    explicit FrmBackup(QWidget* parent = nullptr);
    ~FrmBackup() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The mounted volumes in both drive lists, each list keeping the drive it shows.
    void fillDrives();
    void driveChosen(QComboBox* list, FolderTree* tree);
    void sourceFolderChanged(const QString& folder);
    void fileChosen(const QModelIndex& index);
    void targetFolderChanged(const QString& folder);
    void BackUp();
    void BatalClicked();
    // The outcome in a box; a copy made names the file written, `target`, by its full path.
    void report(const CopyResult& result, const QString& target);
    // The server's database dumped into `target`, asking before an earlier file is replaced.
    CopyResult dumpServer(const QString& target);
    // Text1 shows the server's database, the only source there is while one is open.
    void showServerSource();
    void showFiles(const QString& folder);
    QString chosenFileName() const;
    void setCaptionBatal();

    std::unique_ptr<Ui::FrmBackup> m_ui;
    QFileSystemModel* m_folders;
    QFileSystemModel* m_files;
    FolderTree* m_source = nullptr;
    FolderTree* m_target = nullptr;
    bool m_shown = false;
    // The backups of the server's database the program works on; none while it works on a
    // database file, whose backups copy the file the clerk picks.
    std::unique_ptr<Store> m_server;
};

} // namespace pg::backup
