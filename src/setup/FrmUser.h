// The user screen (FrmUser, table Login): name, password and level; a manager always kept.

#pragma once

#include "screens/RecordScreen.h"

#include <memory>

namespace Ui {
class FrmUser;
}

namespace pg::setup {

// Users (table Login): the user name is typed and looked up on Enter, then a password and a
// level. Stored passwords are hashes and are never shown: an edit sets a new password, or
// keeps the old one when the box is left empty. A user always has a name and one of the listed
// levels, and the program always keeps a manager who can log in.
class FrmUser : public screens::RecordScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmUser)

public:
    explicit FrmUser(QWidget* parent = nullptr);
    ~FrmUser() override;

    // The row as the screen holds it: the password as typed, the level as listed.
    struct Row
    {
        QString userName;
        QString password;
        QString level;
    };

protected:
    void startNew() override;
    void startEdit() override;
    QString deleteQuestion() const override;
    std::optional<screens::Refusal> refusal() const override;
    std::optional<screens::Box> deleteRefusal() const override;

private:
    void userEntered();
    Row shownRow() const;
    void DaftarUser(const Row& row);

    std::unique_ptr<Ui::FrmUser> m_ui;
};

} // namespace pg::setup
