// The THR slips screen (FrmPrintTHR): an office's allowances of the year printed or saved as PDF.

#pragma once

#include "db/Thr.h"
#include "screens/SlipListScreen.h"

#include <memory>
#include <optional>

namespace Ui {
class FrmPrintTHR;
}

namespace pg::screens {
class PeriodPicker;
}

namespace pg::thr {

class ThrListModel;

// The THR slips of this year ("Proses - Print THR Pegawai"): an office is chosen, "&Mulai" lists
// its allowances (the whole office, or single employees looked up by NIP), rows can be taken out
// of the list with a double-click, and "&Print" prints a slip for each row, one page each, on the
// printer chosen in the printer dialog. "Simpan PDF" writes them as PDF files instead. Each slip
// is shown on the screen as it is printed. The screen never writes the THR table.
class FrmPrintTHR : public screens::SlipListScreen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmPrintTHR)

public:
    explicit FrmPrintTHR(QWidget* parent = nullptr);
    ~FrmPrintTHR() override;

private:
    // The screen's procedures.
    void DaftarKantor();
    void addlist();
    void cariNip();
    void DaftarTHR(const db::Thr& row);
    void PrintSlip(LinePrinter& printer);

    // The events.
    void cmdMulai_Click();
    void ListView1_DblClick();
    QString tahun() const;

    std::unique_ptr<Ui::FrmPrintTHR> m_ui;
    screens::PeriodPicker* m_period = nullptr;
    ThrListModel* m_list = nullptr;
    // The allowance on screen, which PrintSlip prints.
    std::optional<db::Thr> m_loaded;
};

} // namespace pg::thr
