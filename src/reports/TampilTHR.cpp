// The THR report screen: office and month chosen, the report shown.

#include "reports/TampilTHR.h"
#include "ui_TampilTHR.h"

#include "reports/ReportLists.h"

namespace pg::reports {

TampilTHR::TampilTHR(QWidget* parent)
    : ReportScreen(parent)
    , m_ui(std::make_unique<Ui::TampilTHR>())
{
    m_ui->setupUi(this);

    // The office list is drawn from the offices that have allowances; the month, year and show
    // button get the same shared setup the salary screen uses.
    setupOfficeAndMonth(
        m_ui->cmbKantor, m_ui->cmbPeriode, m_ui->cmbTahun, m_ui->cmdTampilkan, lists::officesOfAllowances);

    setupReportScreen(m_ui->cmbKantor, m_ui->cmdTampilkan, m_ui->cmdTutup, [this] { cmdTampilkan_Click(); });
}

TampilTHR::~TampilTHR() = default;

void TampilTHR::cmdTampilkan_Click()
{
    // The three texts go to the report unchecked: unlike the salary export, an empty month or year
    // is not stopped here.
    showReport(choice::thr(entryText(m_ui->cmbKantor), entryText(m_ui->cmbPeriode), entryText(m_ui->cmbTahun)));
}

} // namespace pg::reports
