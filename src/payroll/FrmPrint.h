#pragma once

#include "payroll/SalarySlip.h"
#include "screens/PeriodPicker.h"
#include "screens/SlipRun.h"

#include <QWidget>

#include <memory>
#include <optional>

class QStringListModel;

namespace Ui {
class FrmPrint;
}

namespace pg {
class LinePrinter;
}

namespace pg::payroll {

// The salary slips of one office and month ("Print - Gaji Pegawai"): the month, the year and an
// office with salaries in it are chosen, "&Mulai" lists the office's saved salaries, and "&Print"
// prints a slip for each, one page each, on the printer chosen in the printer dialog. "Simpan
// PDF" writes them as PDF files instead, one per employee or all in one file. Each slip is
// shown on the screen as it is printed. The screen only reads; closing it asks nothing.
class FrmPrint : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmPrint)

public:
    explicit FrmPrint(QWidget* parent = nullptr);
    ~FrmPrint() override;

    static constexpr int NipLength = 8;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The screen's procedures.
    void DaftarKantor();
    void addlist();
    void DaftarGaji(const SavedSalary& saved);
    void Hitung(const Salary& salary);
    void Bersih();
    void NotAktif();
    void Semula();
    void PrintSlip(LinePrinter& printer);

    // The events.
    void cmbKantor_Click();
    void periodChosen();
    void cmdMulai_Click();
    void cmdTutup_Click();
    // Loads the salary of the NIP in txtNIP (its change); false when none was shown.
    bool txtNIP_Change();
    void activated();

    // The printing run, to the printer or to PDF files.
    void startRun(screens::SlipOutput output);
    void runFinished(screens::SlipRun::Outcome outcome);
    // The list is built: the office's salaries wait to be printed.
    void listReady();
    void setChoosing(bool enabled);
    QString periode() const;
    QString tahun() const;

    std::unique_ptr<Ui::FrmPrint> m_ui;
    screens::PeriodPicker* m_period = nullptr;
    QStringListModel* m_nips = nullptr;
    screens::SlipRun* m_run = nullptr;
    // The salary on screen, which PrintSlip prints.
    std::optional<SavedSalary> m_loaded;
    bool m_closed = false;
};

} // namespace pg::payroll
