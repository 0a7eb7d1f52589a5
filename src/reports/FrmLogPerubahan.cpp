// The change log screen: the filters of days, user, employee and action handed to the report.

#include "reports/FrmLogPerubahan.h"
#include "ui_FrmLogPerubahan.h"

#include "core/Clock.h"
#include "db/Audit.h"
#include "screens/KeyRules.h"

using namespace Qt::StringLiterals;

namespace pg::reports {

// setupUi has to run before any of the m_ui widgets below are touched, because they exist only
// after it.
FrmLogPerubahan::FrmLogPerubahan(QWidget* parent)
    : ReportScreen(parent)
    , m_ui(std::make_unique<Ui::FrmLogPerubahan>())
{
    m_ui->setupUi(this);

    // The month so far: where a look at the trail mostly starts.
    const QDate today = Clock::today();
    // Day 1 of the current month: on the 17th of March, for example, the range starts as 1 to 17
    // March.
    m_ui->dtpDari->setDate(QDate(today.year(), today.month(), 1));
    m_ui->dtpSampai->setDate(today);
    // The Semua entry goes in before the audit users and is also set as the edit text, so the
    // editable box starts on it.
    m_ui->cmbUser->addItem(Semua);
    fillList(m_ui->cmbUser, db::audit::users);
    m_ui->cmbUser->setEditText(Semua);
    keys::upperCase(m_ui->cmbUser);
    m_ui->cmbAksi->addItems(QStringList{Semua} + db::audit::actionTexts());

    // Enter walks the filters in this order: from date, to date, user, NIP, action, and then the
    // show button.
    keys::onEnter(m_ui->dtpDari, [this] { moveTo(m_ui->dtpSampai); });
    keys::onEnter(m_ui->dtpSampai, [this] { moveTo(m_ui->cmbUser); });
    keys::onEnter(m_ui->cmbUser, [this] { moveTo(m_ui->txtNIP); });
    keys::onEnter(m_ui->txtNIP, [this] { moveTo(m_ui->cmbAksi); });
    keys::onEnter(m_ui->cmbAksi, [this] { moveTo(m_ui->cmdTampilkan); });

    setupReportScreen(m_ui->dtpDari, m_ui->cmdTampilkan, m_ui->cmdTutup, [this] { cmdTampilkan_Click(); });
}

FrmLogPerubahan::~FrmLogPerubahan() = default;

void FrmLogPerubahan::cmdTampilkan_Click()
{
    // A start date after the end date is refused before any report is built, and the focus goes
    // back to the start date.
    if (m_ui->dtpDari->date() > m_ui->dtpSampai->date()) {
        showBox(u"Tanggal awal tidak boleh sesudah tanggal akhir !"_s, Icon::Warning);
        moveTo(m_ui->dtpDari);
        return;
    }
    // The user and action are passed as the texts shown, Semua included, and the NIP as typed.
    showReport(choice::logPerubahan(m_ui->dtpDari->date(), m_ui->dtpSampai->date(), m_ui->cmbUser->currentText(),
        m_ui->txtNIP->text(), m_ui->cmbAksi->currentText()));
}

} // namespace pg::reports
