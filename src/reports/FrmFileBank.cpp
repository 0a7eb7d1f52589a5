// The bank transfer file screen: the file made and its result shown, the debit account saved.

#include "reports/FrmFileBank.h"
#include "ui_FrmFileBank.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "db/DbError.h"
#include "db/Pengaturan.h"
#include "reports/BankFile.h"
#include "reports/ReportLists.h"
#include "screens/DesktopFiles.h"
#include "screens/DialogService.h"
#include "screens/MainFrame.h"
#include "screens/ScreenRoutines.h"

#include <QDir>
#include <QLabel>
#include <QLoggingCategory>

#include <algorithm>

using namespace Qt::StringLiterals;

// Read and save failures are logged here with their detail; the boxes show the clerk only a short
// reason.
Q_LOGGING_CATEGORY(lcBankFile, "penggajian.reports.bankfile")

namespace pg::reports {

// The layouts are read once, in the initializer list. The layout box is filled in the same order,
// so a box index is also an index into m_layouts.
FrmFileBank::FrmFileBank(QWidget* parent)
    : ReportScreen(parent)
    , m_ui(std::make_unique<Ui::FrmFileBank>())
    , m_layouts(bankfile::layouts())
{
    m_ui->setupUi(this);
    // The two groups' captions as one column, so that their boxes start at one line.
    const QList<QLabel*> captions{
        m_ui->Label1, m_ui->Label2, m_ui->Label3, m_ui->Label4, m_ui->Label5, m_ui->Label6, m_ui->Label7, m_ui->Label8};
    int captionWidth = 0;
    for (const QLabel* caption : captions)
        captionWidth = std::max(captionWidth, caption->sizeHint().width());
    for (QLabel* caption : captions)
        caption->setMinimumWidth(captionWidth);
    setupOfficeAndMonth(m_ui->cmbKantor, m_ui->cmbPeriode, m_ui->cmbTahun, m_ui->cmdBuat, lists::officesOfSalaries);
    for (const bankfile::Layout& layout : std::as_const(m_layouts))
        m_ui->cmbLayout->addItem(layout.title, layout.name);
    m_ui->txtTanggal->setDate(Clock::today());
    // If the saved debit account cannot be read, the fields stay empty and the failure is only
    // logged; the screen still opens, and the account can be typed and saved again.
    try {
        const db::RekeningDebet debet = db::pengaturan::rekeningDebet();
        m_ui->txtRekeningDebet->setText(debet.noRekening);
        m_ui->txtNamaDebet->setText(debet.namaRekening);
        m_ui->txtKodePerusahaan->setText(debet.kodePerusahaan);
    } catch (const db::DbError& e) {
        qCWarning(lcBankFile).noquote() << "cannot read the debit account:" << e.text();
    }
    connect(m_ui->cmdSimpanDebet, &QPushButton::clicked, this, [this] { cmdSimpanDebet_Click(); });
    setupReportScreen(m_ui->cmbKantor, m_ui->cmdBuat, m_ui->cmdTutup, [this] { cmdBuat_Click(); });
}

FrmFileBank::~FrmFileBank() = default;

void FrmFileBank::showResult(const QString& text)
{
    m_ui->txtHasil->setPlainText(text);
}

void FrmFileBank::cmdBuat_Click()
{
    const QString kantor = entryText(m_ui->cmbKantor);
    const QString periode = entryText(m_ui->cmbPeriode);
    const QString tahun = entryText(m_ui->cmbTahun);
    const int index = m_ui->cmbLayout->currentIndex();
    // Every box must have an entry. The index is checked against m_layouts because currentIndex is
    // -1 when the layout box is empty.
    if (kantor.isEmpty() || periode.isEmpty() || tahun.isEmpty() || index < 0 || index >= m_layouts.size())
        return;
    const bankfile::Layout& layout = m_layouts.at(index);
    // SemuaKantor becomes nullopt, meaning all offices, for both the proposed file name and the
    // write.
    const std::optional<QString> office = kantor == SemuaKantor ? std::nullopt : std::optional<QString>(kantor);
    const QString proposed
        = QDir(screens::desktop::startFolder()).filePath(bankfile::fileName(layout, office, periode, tahun));
    // CSV has its own caption; any other extension is shown in upper case, so "txt" gives "File
    // TXT (*.txt)".
    const QString filter = layout.extension == u"csv"_s
        ? u"File CSV (*.csv)"_s
        : u"File %1 (*.%2)"_s.arg(layout.extension.toUpper(), layout.extension);
    // The chosen path is used as returned: no suffix is added and no folder is remembered here.
    const QString path = dialogs().saveFile(this, u"Simpan File Transfer Gaji"_s, proposed, filter);
    if (path.isEmpty())
        return;
    bankfile::Outcome outcome;
    try {
        Hourglass hourglass;
        // bankfile::write both reads the salaries and writes the file. Only db::DbError is caught;
        // a refusal comes back inside the outcome instead.
        outcome = bankfile::write(layout, office, periode, tahun, m_ui->txtTanggal->date(), path);
    } catch (const db::DbError& e) {
        qCWarning(lcBankFile).noquote() << "cannot read the salaries:" << e.text();
        return showBox(u"Data gaji tidak dapat dibaca dari database."_s, Icon::Critical);
    }
    // The result panel holds either the file's figures or the refusal. Salaries left out for a net
    // pay of 0 or less are listed in both cases, so the clerk sees them even when no file was
    // made.
    QStringList lines;
    if (outcome.made()) {
        lines << u"File: %1"_s.arg(QDir::toNativeSeparators(path))
              << u"Jumlah gaji ditransfer : %1"_s.arg(outcome.paid.size())
              << u"Total gaji bersih      : Rp %1"_s.arg(Format::amount(outcome.total));
    } else {
        lines << outcome.refusal;
    }
    if (!outcome.leftOut.isEmpty())
        lines << QString() << u"Gaji bersih 0 atau kurang, tidak ditransfer (%1):"_s.arg(outcome.leftOut.size())
              << bankfile::listed(outcome.leftOut);
    showResult(lines.join(u'\n'));
    // The box only sums up the outcome; the details stay in the result panel, which the warning
    // points to.
    if (outcome.made())
        showBox(
            u"File transfer gaji berhasil disimpan di:\n%1"_s.arg(QDir::toNativeSeparators(path)), Icon::Information);
    else
        showBox(u"File transfer gaji tidak dibuat; alasannya tertulis di bagian Hasil."_s, Icon::Warning);
}

void FrmFileBank::cmdSimpanDebet_Click()
{
    // The account number is only trimmed, while the account name and company code are also put in
    // upper case before saving.
    const db::RekeningDebet debet{m_ui->txtRekeningDebet->text().trimmed(),
        m_ui->txtNamaDebet->text().trimmed().toUpper(), m_ui->txtKodePerusahaan->text().trimmed().toUpper()};
    try {
        db::pengaturan::saveRekeningDebet(debet, frame::currentUser());
    } catch (const db::Refused& refused) {
        return showBox(refused.text(), Icon::Warning);
    } catch (const db::DbError& e) {
        qCWarning(lcBankFile).noquote() << "cannot save the debit account:" << e.text();
        return showBox(u"Rekening debet tidak dapat disimpan."_s, Icon::Critical);
    }
    // After a successful save, the fields are rewritten with the upper-cased values, so the screen
    // shows what was stored. After a failure, they keep what was typed.
    m_ui->txtNamaDebet->setText(debet.namaRekening);
    m_ui->txtKodePerusahaan->setText(debet.kodePerusahaan);
    showBox(u"Rekening debet perusahaan sudah disimpan.."_s, Icon::Information);
}

} // namespace pg::reports
