#pragma once

#include "screens/RecordScreen.h"

#include <memory>

namespace Ui {
class frmTunjangan;
}

namespace pg::db {
struct Jabatan;
}

namespace pg::setup {

// Positions (table Jabatan): a proposed ID, a name, the department chosen by name from the
// list of departments, and two allowances.
class frmTunjangan : public screens::RecordScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmTunjangan)

public:
    explicit frmTunjangan(QWidget* parent = nullptr);
    ~frmTunjangan() override;

protected:
    void loadLists() override;
    void startNew() override;
    void startEdit() override;
    void insertRow() override;
    void updateRow() override;
    void removeRow() override;
    QString deleteQuestion() const override;
    bool findRow(const QString& key) override;
    QList<screens::ListRow> rows() override;
    std::optional<QString> lastId() override;

private:
    void DaftarBagian();
    void DaftarJabatan(const db::Jabatan& row);
    void bagianChosen();
    db::Jabatan shownRow() const;

    std::unique_ptr<Ui::frmTunjangan> m_ui;
};

} // namespace pg::setup
