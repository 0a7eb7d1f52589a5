// The regional and company settings window (FrmRegional): date format, separator, month names.

#pragma once

#include "core/CompanySettings.h"
#include "core/RegionalSettings.h"

#include <QDialog>

#include <array>
#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;

namespace Ui {
class FrmRegional;
}

namespace pg {

// The program's own regional settings: the short date format, the thousands separator and
// the month names that every screen, list and slip uses; and the company's settings.
class FrmRegional : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmRegional)

public:
    explicit FrmRegional(QWidget* parent = nullptr);
    ~FrmRegional() override;

private:
    void tampilkan(const RegionalSettings& settings);
    RegionalSettings isian() const;
    CompanySettings isianPerusahaan() const;
    void perbaruiContoh();
    void cmdSimpan_Click();

    std::unique_ptr<Ui::FrmRegional> ui;
    std::array<QLineEdit*, 12> m_bulan{};
    // One box per company setting, in the order of CompanySettings::choices(): a list for a
    // choice, a line for a typed setting.
    std::vector<QWidget*> m_perusahaan;
};

} // namespace pg
