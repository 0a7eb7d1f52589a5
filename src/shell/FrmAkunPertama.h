// The first user's screen (FrmAkunPertama): a manager made while the user table is empty.

#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class FrmAkunPertama;
}

namespace pg {

// Creates the first user, a manager, while the user table is empty: a new database has no
// user at all, and nobody could log in to add one.
class FrmAkunPertama : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmAkunPertama)

public:
    explicit FrmAkunPertama(QWidget* parent = nullptr);
    ~FrmAkunPertama() override;

    // The user name saved, once accepted.
    QString userName() const;

private:
    void cmdSimpan_Click();

    std::unique_ptr<Ui::FrmAkunPertama> ui;
    QString m_userName;
};

} // namespace pg
