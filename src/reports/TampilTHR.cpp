#include "reports/TampilTHR.h"
#include "ui_TampilTHR.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "reports/ReportLists.h"
#include "screens/KeyRules.h"

namespace pg::reports {

TampilTHR::TampilTHR(QWidget* parent)
    : ReportScreen(parent)
    , m_ui(std::make_unique<Ui::TampilTHR>())
{
    m_ui->setupUi(this);

    keys::typeAhead(m_ui->cmbKantor);
    m_ui->cmbKantor->setEditText(SemuaKantor);
    fillList(m_ui->cmbKantor, lists::officesOfAllowances);
    keys::typeAhead(m_ui->cmbPeriode);
    const QDate today = Clock::today();
    fillPeriod(
        m_ui->cmbPeriode, m_ui->cmbTahun, false, Format::namaBulan(today.month()), QString::number(today.year()));
    keys::upperCase(m_ui->cmbTahun);

    keys::onEnter(m_ui->cmbKantor, [this] { enableAndMoveTo(m_ui->cmbPeriode); });
    keys::onEnter(m_ui->cmbPeriode, [this] { moveTo(m_ui->cmbTahun); });
    connect(m_ui->cmbPeriode, &QComboBox::activated, this, [this] { moveTo(m_ui->cmbTahun); });
    keys::onEnter(m_ui->cmbTahun, [this] { moveTo(m_ui->cmdTampilkan); });

    setupReportScreen(m_ui->cmbKantor, m_ui->cmdTampilkan, m_ui->cmdTutup, [this] { cmdTampilkan_Click(); });
}

TampilTHR::~TampilTHR() = default;

void TampilTHR::cmdTampilkan_Click()
{
    showReport(choice::thr(entryText(m_ui->cmbKantor), entryText(m_ui->cmbPeriode), entryText(m_ui->cmbTahun)));
}

} // namespace pg::reports
