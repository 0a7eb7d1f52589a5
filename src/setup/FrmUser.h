#pragma once

#include "screens/RecordScreen.h"

#include <memory>

namespace Ui {
class FrmUser;
}

namespace pg::db {
struct User;
}

namespace pg::setup {

// Users (table Login): the user name is typed and looked up on Enter, then a password and a
// level. Stored passwords are hashes and are never shown: an edit sets a new password, or
// keeps the old one when the box is left empty.
class FrmUser : public screens::RecordScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmUser)

public:
    explicit FrmUser(QWidget* parent = nullptr);
    ~FrmUser() override;

protected:
    void startNew() override;
    void startEdit() override;
    void insertRow() override;
    void updateRow() override;
    void removeRow() override;
    QString deleteQuestion() const override;
    bool findRow(const QString& key) override;
    void afterDelete() override;

private:
    void userEntered();
    void DaftarUser(const db::User& row);

    std::unique_ptr<Ui::FrmUser> m_ui;
};

} // namespace pg::setup
