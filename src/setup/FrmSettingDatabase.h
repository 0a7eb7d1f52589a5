// The database setting window (FrmSettingDatabase): the data file or a PostgreSQL server.

#pragma once

#include "db/ConnectionSettings.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class FrmSettingDatabase;
}

namespace pg::setup {

// "Setting Database": which database the program opens at its next start, the local file of the
// data directory or a PostgreSQL server (its host, port, database and user). "Tes Koneksi" tries
// the server and says in plain words what went wrong; a password the server asks for is typed
// for that one try and never kept. Opened by managers from the setup menu, and from the message
// of a failed connection at start-up, when no database can be reached to log in to; there the
// setting saved is tried at once.
class FrmSettingDatabase : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmSettingDatabase)

public:
    explicit FrmSettingDatabase(QWidget* parent = nullptr);
    ~FrmSettingDatabase() override;

private:
    void tampilkan(const db::ConnectionSettings& settings);
    // The boxes as a settings record; none, after saying which box, when one is not filled in.
    std::optional<db::ConnectionSettings> isian();
    void pilihanBerubah();
    void TesKoneksi();
    void Simpan();

    std::unique_ptr<Ui::FrmSettingDatabase> m_ui;
};

} // namespace pg::setup
