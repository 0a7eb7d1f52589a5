// The work settings screen (FrmKerja): working week, overtime rounding, proration, holidays.

#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class FrmKerja;
}

namespace pg::setup {

// The company's work settings, kept in the database so every clerk of a shared database works
// alike: the working week (5 or 6 days), how overtime pay is rounded, and whether a joiner's or
// leaver's salary is paid for part of the month, by calendar or by working days; and beside them
// the public holidays of a year, which the working days count out.
class FrmKerja : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmKerja)

public:
    // `userName`: who saves; the settings and holidays are written only while he holds the level
    // "Menejer".
    explicit FrmKerja(QWidget* parent = nullptr, const QString& userName = {});
    ~FrmKerja() override;

private:
    void tampilkan();
    void tampilLibur();
    void cmdSimpan_Click();
    void cmdSimpanLibur_Click();
    void cmdHapusLibur_Click();
    void liburDipilih();
    // Says what the data layer refused, or that the write failed; true when it went through.
    bool tulis(const std::function<void()>& write, const QString& done);

    std::unique_ptr<Ui::FrmKerja> m_ui;
    QString m_user;
};

} // namespace pg::setup
