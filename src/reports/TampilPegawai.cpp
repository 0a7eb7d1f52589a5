// The employee report screen: the statuses offered, the report shown.

#include "reports/TampilPegawai.h"
#include "ui_TampilPegawai.h"

#include "reports/ReportLists.h"
#include "screens/KeyRules.h"

using namespace Qt::StringLiterals;

namespace pg::reports {

TampilPegawai::TampilPegawai(QWidget* parent)
    : ReportScreen(parent)
    , m_ui(std::make_unique<Ui::TampilPegawai>())
{
    m_ui->setupUi(this);

    keys::typeAhead(m_ui->cmbKantor);
    m_ui->cmbKantor->setEditText(SemuaKantor);
    fillList(m_ui->cmbKantor, lists::officesOfEmployees);
    keys::onEnter(m_ui->cmbKantor, [this] { enableAndMoveTo(m_ui->cmdTampilkan); });

    m_ui->cmbStatus->addItems(statuses());
    m_ui->cmbStatus->setCurrentText(SemuaStatus);

    setupReportScreen(m_ui->cmbKantor, m_ui->cmdTampilkan, m_ui->cmdTutup, [this] { cmdTampilkan_Click(); });
}

TampilPegawai::~TampilPegawai() = default;

QStringList TampilPegawai::statuses()
{
    // "Training" as the employee screen stores it: a status spelt otherwise would find nobody.
    return {SemuaStatus, u"Training"_s, u"Kontrak"_s, u"Tetap"_s, u"Freelance"_s, StatusKeluar};
}

void TampilPegawai::cmdTampilkan_Click()
{
    showReport(choice::pegawai(entryText(m_ui->cmbKantor), m_ui->cmbStatus->currentText()));
}

} // namespace pg::reports
