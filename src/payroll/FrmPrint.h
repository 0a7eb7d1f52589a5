// The salary slips screen (FrmPrint): an office's salaries of a month printed or saved as PDF.

#pragma once

#include "payroll/SalarySlip.h"
#include "screens/SlipListScreen.h"

#include <memory>
#include <optional>

class QStringListModel;

namespace Ui {
class FrmPrint;
}

namespace pg::screens {
class PeriodPicker;
}

namespace pg::payroll {

// The salary slips of one office and month ("Print - Gaji Pegawai"): the month, the year and an
// office with salaries in it are chosen, "&Mulai" lists the office's saved salaries, and "&Print"
// prints a slip for each, one page each, on the printer chosen in the printer dialog. "Simpan
// PDF" writes them as PDF files instead, one per employee or all in one file. Each slip is
// shown on the screen as it is printed. The screen only reads; closing it asks nothing.
class FrmPrint : public screens::SlipListScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmPrint)

public:
    explicit FrmPrint(QWidget* parent = nullptr);
    ~FrmPrint() override;

private:
    // The screen's procedures.
    void DaftarKantor();
    void addlist();
    void DaftarGaji(const SavedSalary& saved);
    void Hitung(const Salary& salary);

    void periodChosen();
    void cmdMulai_Click();
    QString periode() const;
    QString tahun() const;

    std::unique_ptr<Ui::FrmPrint> m_ui;
    screens::PeriodPicker* m_period = nullptr;
    QStringListModel* m_nips = nullptr;
    // The salary on screen, which the run prints.
    std::optional<SavedSalary> m_loaded;
};

} // namespace pg::payroll
