#pragma once

#include "screens/RecordScreen.h"

#include <memory>

namespace Ui {
class FrmKantor;
}

namespace pg::db {
struct Kantor;
}

namespace pg::setup {

// Offices (table Kantor): a proposed ID, a name and an address of several lines. A child
// window of the main window.
class FrmKantor : public screens::RecordScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmKantor)

public:
    explicit FrmKantor(QWidget* parent = nullptr);
    ~FrmKantor() override;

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
    void DaftarKantor(const db::Kantor& row);
    db::Kantor shownRow() const;

    std::unique_ptr<Ui::FrmKantor> m_ui;
};

} // namespace pg::setup
