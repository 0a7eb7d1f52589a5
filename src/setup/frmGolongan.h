#pragma once

#include "screens/RecordScreen.h"

#include <memory>

namespace Ui {
class frmGolongan;
}

namespace pg::db {
struct Golongan;
}

namespace pg::setup {

// Grades (table Golongan): the user types the two-character ID, which is looked up on Enter
// (an existing grade is shown for editing), and the base salary as an amount.
class frmGolongan : public screens::RecordScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmGolongan)

public:
    explicit frmGolongan(QWidget* parent = nullptr);
    ~frmGolongan() override;

protected:
    void startNew() override;
    void startEdit() override;
    void insertRow() override;
    void updateRow() override;
    void removeRow() override;
    QString deleteQuestion() const override;
    bool findRow(const QString& key) override;
    QList<screens::ListRow> rows() override;

private:
    void kodeEntered();
    void DaftarGolongan(const db::Golongan& row);
    db::Golongan shownRow() const;

    std::unique_ptr<Ui::frmGolongan> m_ui;
};

} // namespace pg::setup
