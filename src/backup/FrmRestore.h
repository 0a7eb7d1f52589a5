// The restore screen (FrmRestore): a backup picked, its facts shown, put in the database's place.

#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class FrmRestore;
}

namespace pg::backup {

// Puts a backup in the place of the database: the backup picked, its facts shown, a question,
// then the restore itself (Restore.h) with the connection closed around it and opened again.
class FrmRestore : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmRestore)

public:
    explicit FrmRestore(QWidget* parent = nullptr);
    ~FrmRestore() override;

private:
    void PilihFile();
    void Restore();
    void Tutup();
    void clear();

    std::unique_ptr<Ui::FrmRestore> m_ui;
};

} // namespace pg::backup
