// The department screen (FrmBagian, table Bagian): a proposed ID and a name.

#pragma once

#include "db/Organisation.h"
#include "screens/RecordScreen.h"

#include <memory>

namespace Ui {
class FrmBagian;
}

namespace pg::setup {

// Departments (table Bagian): the record screen as it stands, a proposed ID and a name.
class FrmBagian : public screens::RecordScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmBagian)

public:
    explicit FrmBagian(QWidget* parent = nullptr);
    ~FrmBagian() override;

protected:
    void startNew() override;
    void startEdit() override;
    QString deleteQuestion() const override;

private:
    void DaftarBagian(const db::Bagian& row);

    std::unique_ptr<Ui::FrmBagian> m_ui;
};

} // namespace pg::setup
