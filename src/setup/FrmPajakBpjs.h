// The statutory setting screen (FrmPajakBpjs): automatic BPJS and PPh 21, JKK risk class, rates.

#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class FrmPajakBpjs;
}

namespace pg::setup {

// The company setting "Potongan BPJS dan PPh 21 dihitung otomatis" and the company's JKK risk
// class, kept in the database so every clerk of a shared database sees the same; the BPJS rates
// and ceilings in force; and, while the setting is on, the employees whose tax data is not
// complete (no PTKP status), to be completed on the employee screen.
class FrmPajakBpjs : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmPajakBpjs)

public:
    // `userName`: who saves; the setting is written only while he holds the level "Menejer".
    explicit FrmPajakBpjs(QWidget* parent = nullptr, const QString& userName = {});
    ~FrmPajakBpjs() override;

private:
    void tampilkan();
    void tampilBelumLengkap(bool otomatis);
    void cmdSimpan_Click();

    std::unique_ptr<Ui::FrmPajakBpjs> m_ui;
    QString m_user;
};

} // namespace pg::setup
