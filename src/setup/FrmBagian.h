#pragma once

#include "screens/RecordScreen.h"

#include <memory>

namespace Ui {
class FrmBagian;
}

namespace pg::db {
struct Bagian;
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
    void insertRow() override;
    void updateRow() override;
    void removeRow() override;
    QString deleteQuestion() const override;
    bool findRow(const QString& key) override;
    QList<screens::ListRow> rows() override;
    std::optional<QString> lastId() override;

private:
    void DaftarBagian(const db::Bagian& row);

    std::unique_ptr<Ui::FrmBagian> m_ui;
};

} // namespace pg::setup
