// The office screen (FrmKantor, table Kantor): name, address, city and NITKU.

#pragma once

#include "db/Organisation.h"
#include "screens/RecordScreen.h"

#include <memory>

namespace Ui {
class FrmKantor;
}

namespace pg::setup {

// Offices (table Kantor): a proposed ID, the name, an address of several lines and the city the
// office's slips and tax statements are signed in, and its NITKU for the Coretax files.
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
    QString deleteQuestion() const override;
    std::optional<screens::Refusal> refusal() const override;

private:
    void DaftarKantor(const db::Kantor& row);

    std::unique_ptr<Ui::FrmKantor> m_ui;
};

} // namespace pg::setup
