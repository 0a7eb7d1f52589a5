// The password change screen (FrmPassword): the user, the old password, the new one twice.

#pragma once

#include "screens/RecordScreen.h"

#include <memory>

namespace Ui {
class FrmPassword;
}

namespace pg::setup {

// Changing a user's password: the user, the old password checked against the stored one, the
// new password twice. "&Simpan" becomes usable only once both checks passed.
class FrmPassword : public screens::RecordScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmPassword)

public:
    explicit FrmPassword(QWidget* parent = nullptr);
    ~FrmPassword() override;

protected:
    void startNew() override;
    void startEdit() override;
    void updateRow() override;
    bool findRow(const QString& key) override;

private:
    void userEntered();
    void oldPasswordEntered();
    void confirmationEntered();

    std::unique_ptr<Ui::FrmPassword> m_ui;
};

} // namespace pg::setup
