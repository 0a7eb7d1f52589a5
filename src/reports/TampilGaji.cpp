// The salary report screen: the report shown or the export saved as a workbook.

#include "reports/TampilGaji.h"
#include "ui_TampilGaji.h"

#include "db/DbError.h"
#include "reports/ReportLists.h"
#include "reports/SalaryExport.h"
#include "reports/SalaryWorkbook.h"
#include "screens/DesktopFiles.h"
#include "screens/DialogService.h"
#include "screens/ScreenRoutines.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

// Warnings about salaries that cannot be read are logged under this category, so they can be
// filtered apart from the rest of the program's log.
Q_LOGGING_CATEGORY(lcSalaryExport, "penggajian.reports.export")

namespace pg::reports {

namespace desktop = screens::desktop;

TampilGaji::TampilGaji(QWidget* parent)
    : ReportScreen(parent)
    , m_ui(std::make_unique<Ui::TampilGaji>())
{
    m_ui->setupUi(this);

    setupOfficeAndMonth(
        m_ui->cmbKantor, m_ui->cmbPeriode, m_ui->cmbTahun, m_ui->cmdTampilkan, lists::officesOfSalaries);

    setupReportScreen(m_ui->cmbKantor, m_ui->cmdTampilkan, m_ui->cmdTutup, [this] { cmdTampilkan_Click(); });
}

TampilGaji::~TampilGaji() = default;

void TampilGaji::cmdTampilkan_Click()
{
    const QString kantor = entryText(m_ui->cmbKantor);
    const QString periode = entryText(m_ui->cmbPeriode);
    const QString tahun = entryText(m_ui->cmbTahun);
    // A ticked "Export ke Excel" box sends the three criteria to the workbook export; otherwise
    // the same texts go to the report choice.
    if (m_ui->Check1->isChecked())
        Excel(kantor, periode, tahun);
    else
        showReport(choice::gaji(kantor, periode, tahun));
}

void TampilGaji::Excel(const QString& kantor, const QString& periode, const QString& tahun)
{
    // Without a month and a year nothing is exported, and the user sees no message.
    if (periode.isEmpty() || tahun.isEmpty())
        return;
    QList<SalaryExportRow> rows;
    try {
        // The hourglass lives only inside the try block, so it is gone before any message box or
        // save dialog appears.
        Hourglass hourglass;
        // "SEMUA KANTOR" exports every office of the month.
        rows
            = salaryExport::read(kantor == SemuaKantor ? std::nullopt : std::optional<QString>(kantor), periode, tahun);
    } catch (const db::DbError& e) {
        qCWarning(lcSalaryExport).noquote() << "cannot read the salaries:" << e.text();
        // A database failure is logged with the database's own text, but the user sees only a
        // general message and is never offered a workbook.
        return showBox(u"Data gaji tidak dapat dibaca dari database."_s, Icon::Critical);
    }
    if (rows.isEmpty())
        return showBox(u"Data tidak ditemukan"_s, Icon::Information);

    // The suggested name comes from freeFile in the start folder. The writer captures rows and the
    // criteria by reference, and its title repeats the criteria as chosen, so "SEMUA KANTOR"
    // appears in the title as written.
    saveWorkbook(u"Simpan Gaji ke Excel"_s, salaryExport::freeFile(desktop::startFolder(), kantor, periode, tahun),
        u"File gaji berhasil disimpan di:\n%1"_s, [&](const QString& path, QString* failure) {
            return salaryWorkbook::write(path, rows, u"Gaji Pegawai %1 %2 %3"_s.arg(kantor, periode, tahun), failure);
        });
}

} // namespace pg::reports
