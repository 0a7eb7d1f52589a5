// The position screen (frmTunjangan, table Jabatan): name, department and two allowances.

#pragma once

#include "db/Organisation.h"
#include "screens/RecordScreen.h"

#include <memory>

namespace Ui {
class frmTunjangan;
}

namespace pg::setup {

// Positions (table Jabatan): a proposed ID, the name, the department picked from its list by
// name, and the two allowances.
class frmTunjangan : public screens::RecordScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmTunjangan)

public:
    explicit frmTunjangan(QWidget* parent = nullptr);
    ~frmTunjangan() override;

protected:
    void startNew() override;
    void startEdit() override;
    QString deleteQuestion() const override;
    void loadLists() override;

private:
    void DaftarBagian();
    void bagianChosen();
    void DaftarJabatan(const db::Jabatan& row);

    std::unique_ptr<Ui::frmTunjangan> m_ui;
};

} // namespace pg::setup
