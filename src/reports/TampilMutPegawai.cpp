// The transfer report screen: the office chosen, the report shown.

#include "reports/TampilMutPegawai.h"
#include "ui_TampilMutPegawai.h"

#include "reports/ReportLists.h"
#include "screens/KeyRules.h"

namespace pg::reports {

TampilMutPegawai::TampilMutPegawai(QWidget* parent)
    : ReportScreen(parent)
    , m_ui(std::make_unique<Ui::TampilMutPegawai>())
{
    m_ui->setupUi(this);

    keys::typeAhead(m_ui->cmbKantor);
    // The box starts at the all-offices text, which is set before the list of offices with
    // transfers is filled.
    m_ui->cmbKantor->setEditText(SemuaKantor);
    fillList(m_ui->cmbKantor, lists::officesOfTransfers);
    // Enter in the office box enables the show button and moves the focus to it.
    keys::onEnter(m_ui->cmbKantor, [this] { enableAndMoveTo(m_ui->cmdTampilkan); });

    setupReportScreen(m_ui->cmbKantor, m_ui->cmdTampilkan, m_ui->cmdTutup, [this] { cmdTampilkan_Click(); });
}

TampilMutPegawai::~TampilMutPegawai() = default;

void TampilMutPegawai::cmdTampilkan_Click()
{
    // The office text goes to the report choice exactly as typed or picked.
    showReport(choice::mutasiPegawai(entryText(m_ui->cmbKantor)));
}

} // namespace pg::reports
