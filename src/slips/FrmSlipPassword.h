// The password-locked slip screen (FrmSlipPassword): a month's or year's slips as locked PDFs.

#pragma once

#include "slips/PasswordSlips.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class FrmSlipPassword;
}

namespace pg::screens {
class PeriodPicker;
}

namespace pg::slips {

// The slips sent by e-mail ("Slip PDF Ber-password"): the salary slips of a month or the THR
// slips of a year, of one office, each employee's in a PDF file of its own in the folder chosen,
// locked with his password. The result lists every file written and every slip not written with
// the reason. The password rule is the company's; a manager changes it here.
class FrmSlipPassword : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmSlipPassword)

public:
    // `userName`: who works the screen; only a "Menejer" may change the password rule.
    explicit FrmSlipPassword(QWidget* parent = nullptr, const QString& userName = {});
    ~FrmSlipPassword() override;

private:
    bool isThr() const;
    void jenisChosen();
    void DaftarKantor();
    void tampilAturan();
    void cmdFolder_Click();
    void cmdSimpanAturan_Click();
    void cmdProses_Click();
    void tampilHasil(const Hasil& hasil);

    std::unique_ptr<Ui::FrmSlipPassword> m_ui;
    screens::PeriodPicker* m_period = nullptr;
    QString m_user;
};

} // namespace pg::slips
