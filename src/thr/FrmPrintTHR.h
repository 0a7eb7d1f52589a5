#pragma once

#include "db/Thr.h"
#include "screens/SlipRun.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

namespace Ui {
class FrmPrintTHR;
}

namespace pg {
class LinePrinter;
}

namespace pg::thr {

class ThrListModel;

// The THR slips of this year ("Proses - Print THR Pegawai"): an office is chosen, "&Mulai" lists
// its allowances (the whole office, or single employees looked up by NIP), rows can be taken out
// of the list with a double-click, and "&Print" prints a slip for each row, one page each, on the
// printer chosen in the printer dialog. "Simpan PDF" writes them as PDF files instead. Each slip
// is shown on the screen as it is printed. The screen never writes the THR table.
class FrmPrintTHR : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmPrintTHR)

public:
    explicit FrmPrintTHR(QWidget* parent = nullptr);
    ~FrmPrintTHR() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The screen's procedures.
    void DaftarKantor();
    void addlist();
    void cariNip();
    void DaftarTHR(const db::Thr& row);
    void Bersih();
    void NotAktif();
    void Semula();
    void PrintSlip(LinePrinter& printer);

    // The events.
    void Timer1_Timer();
    void cmbKantor_Click();
    void cmdMulai_Click();
    void cmdTutup_Click();
    void ListView1_DblClick();
    // Loads the allowance of the NIP in txtNIP (its change); false when none was shown.
    bool txtNIP_Change();
    void activated();

    void startRun(screens::SlipOutput output);
    void runFinished(screens::SlipRun::Outcome outcome);
    // The list holds rows: they can be printed.
    void listReady();
    QString tahun() const;

    std::unique_ptr<Ui::FrmPrintTHR> m_ui;
    QTimer m_timer;
    ThrListModel* m_list = nullptr;
    screens::SlipRun* m_run = nullptr;
    // The allowance on screen, which PrintSlip prints.
    std::optional<db::Thr> m_loaded;
    bool m_closed = false;
};

} // namespace pg::thr
