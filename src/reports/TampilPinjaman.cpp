// The loan report screens: criteria by kind of loan, office and month, the report shown.

#include "reports/TampilPinjaman.h"
#include "ui_TampilPinjaman.h"

#include "reports/ReportLists.h"
#include "screens/KeyRules.h"
#include "screens/PeriodPicker.h"

using namespace Qt::StringLiterals;

namespace pg::reports {

TampilPinjaman::TampilPinjaman(db::JenisPinjaman jenis, QWidget* parent)
    : ReportScreen(parent)
    , m_ui(std::make_unique<Ui::TampilPinjaman>())
    , m_jenis(jenis)
{
    m_ui->setupUi(this);
    if (jenis == db::JenisPinjaman::Kendaraan) {
        setObjectName(u"TampilKendaraan"_s);
        setWindowTitle(u"Laporan Pinjaman Kendaraan"_s);
        m_ui->Label4->setText(u"Pinjaman Kendaraan :"_s);
    }

    keys::typeAhead(m_ui->cmbKriteria);
    m_ui->cmbKriteria->addItems(choice::criteria(jenis));
    m_ui->cmbKriteria->setEditText(u"Pilih"_s);
    keys::typeAhead(m_ui->cmbKantor);
    m_ui->cmbKantor->setEditText(SemuaKantor);
    fillList(m_ui->cmbKantor, lists::officesOfEmployees);
    keys::typeAhead(m_ui->cmbPeriode);
    // "SEMUA" months and years: every loan, whatever its period, until the clerk picks one.
    new screens::PeriodPicker(m_ui->cmbPeriode, m_ui->cmbTahun, Semua);
    keys::upperCase(m_ui->cmbTahun);

    // A choice from a list, or Enter on a box with text, goes on to the next box.
    const auto step = [this](QComboBox* box, QWidget* next, bool enable) {
        const auto go = [next, enable] { enable ? enableAndMoveTo(next) : moveTo(next); };
        keys::onEnter(box, go);
        connect(box, &QComboBox::activated, this, go);
    };
    step(m_ui->cmbKriteria, m_ui->cmbKantor, false);
    step(m_ui->cmbKantor, m_ui->cmbPeriode, true);
    step(m_ui->cmbPeriode, m_ui->cmbTahun, true);
    keys::onEnter(m_ui->cmbTahun, [this] { enableAndMoveTo(m_ui->cmdTampilkan); });

    setupReportScreen(m_ui->cmbKriteria, m_ui->cmdTampilkan, m_ui->cmdTutup, [this] { cmdTampilkan_Click(); });
}

TampilPinjaman::~TampilPinjaman() = default;

void TampilPinjaman::cmdTampilkan_Click()
{
    showReport(choice::pinjaman(m_jenis, m_ui->cmbKriteria->currentText(), entryText(m_ui->cmbKantor),
        entryText(m_ui->cmbPeriode), entryText(m_ui->cmbTahun)));
}

} // namespace pg::reports
