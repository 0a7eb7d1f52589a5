// The grade screen (frmGolongan, table Golongan): a typed two-character ID and the base salary.

#pragma once

#include "db/Organisation.h"
#include "screens/RecordScreen.h"

#include <memory>

namespace Ui {
class frmGolongan;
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
    QString deleteQuestion() const override;
    std::optional<screens::Refusal> refusal() const override;

private:
    void kodeEntered();
    std::optional<screens::Refusal> idRefusal() const;
    void DaftarGolongan(const db::Golongan& row);

    std::unique_ptr<Ui::frmGolongan> m_ui;
};

} // namespace pg::setup
