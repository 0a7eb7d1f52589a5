// The mass payroll screen: the staged totals, the run shown as it goes, stopping it, its report.

#include "payroll/FrmGajiMasal.h"
#include "ui_FrmGajiMasal.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "payroll/FrmLaporanMasal.h"
#include "payroll/MassRun.h"
#include "payroll/SalaryPosting.h"
#include "screens/DialogService.h"
#include "screens/MainFrame.h"
#include "screens/PeriodPicker.h"
#include "screens/RecordScreen.h"
#include "screens/SalaryBoxes.h"
#include "screens/ScreenRoutines.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QStringListModel>

using namespace Qt::StringLiterals;

namespace pg::payroll {

namespace {

const QString CaptionTutup = u"&Tutup"_s;
const QString CaptionBatal = u"&Batal"_s;
const QString InformasiSystem = u"Informasi System"_s;

// How often a run shows the line it works and takes the user's clicks: often enough to follow
// it and to stop it at once, seldom enough that painting the window costs the run next to nothing.
constexpr qint64 RefreshMs = 40;
// The run reads and writes its lines a window at a time, and what a window read is held only until
// the run stores: the screen stores and takes clicks between two windows only, and within a long
// window (across a slow link a window outlasts any refresh) paints its progress after this long.
constexpr qint64 LongestRefreshMs = 500;

void setAmount(QLineEdit* field, qint64 value)
{
    field->setText(Format::amount(value, Mask::Grouped));
}

void setBalance(QLineEdit* field, qint64 value)
{
    field->setText(Format::amount(value, Mask::List));
}

QString labelText(const QString& text)
{
    return text.isEmpty() ? u"--"_s : text;
}

// A name longer than its place ends in an ellipsis, whole in the tooltip, so that it neither
// runs under the next caption nor widens the window in the middle of a run.
void showElided(QLabel* label, const QString& text)
{
    const QString shown = labelText(text);
    const QString elided = label->fontMetrics().elidedText(shown, Qt::ElideRight, label->width());
    label->setText(elided);
    label->setToolTip(elided == shown ? QString() : shown);
}

QString totalText(const std::optional<qint64>& total)
{
    // A sum past 64 bits is said so, never shown wrapped.
    return total ? Format::amount(*total, Mask::Grouped) : u"terlalu besar"_s;
}

// What "&Mulai" found: the office's staged lines of the month and what they add up to as the sheet
// gave them. The run adds what it computes (instalments and advances owed, and with the statutory
// setting BPJS and PPh 21 in place of the sheet's JPK), which the clerk is told.
QString stagedText(const StagedTotals& totals, const QString& kantor, const QString& periode, const QString& tahun)
{
    return u"%1 baris gaji hasil import untuk %2, %3 %4.\nMenurut file import (angsuran, kasbon, BPJS dan PPh 21 "
           u"dihitung saat Proses):\nPendapatan: %5   Potongan: %6   Gaji Bersih: %7"_s.arg(
               Format::amount(totals.lines, Mask::Grouped), kantor, periode, tahun, totalText(totals.income),
               totalText(totals.deductions), totalText(totals.net));
}

} // namespace

FrmGajiMasal::FrmGajiMasal(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::FrmGajiMasal>())
    , m_nips(new QStringListModel(this))
{
    m_ui->setupUi(this);
    whenActivatedAgain(this, [this] { activated(); });
    // Centred now, and again in its frame when it first shows.
    TengahForm(this);
    m_ui->Image1->setPixmap(QApplication::windowIcon().pixmap(24, 24));
    m_ui->ListView1->setModel(m_nips);
    for (const screens::SalaryBox& amount : screens::salaryBoxes(*this))
        m_amounts.append(amount.box);
    // The fields show what the run saves; none of them takes input.
    for (QLineEdit* field : m_amounts)
        field->setReadOnly(true);
    m_ui->prgProses->setVisible(false);
    // Room for what "&Mulai" says and what a run saved (three lines) without the window growing
    // under the clerk.
    m_ui->lblProses->setMinimumHeight(m_ui->lblProses->fontMetrics().lineSpacing() * 3);

    // The offices listed are those with lines staged for the month shown, so they follow the
    // month also when it moves on with today.
    m_period = new screens::PeriodPicker(m_ui->cmbPeriode, m_ui->cmbTahun, m_ui->lblDate);
    connect(m_period, &screens::PeriodPicker::movedOn, this, &FrmGajiMasal::periodChosen);
    connect(m_period, &screens::PeriodPicker::picked, this, &FrmGajiMasal::periodChosen);
    // Chosen again, the same office starts afresh too.
    connect(m_ui->cmbKantor, &QComboBox::activated, this, &FrmGajiMasal::kantorChosen);
    connect(m_ui->cmbKantor, &QComboBox::currentIndexChanged, this, &FrmGajiMasal::kantorChosen);
    connect(m_ui->cmdMulai, &QPushButton::clicked, this, [this] {
        m_nips->setStringList({});
        addlist();
    });
    connect(m_ui->cmdProses, &QPushButton::clicked, this, &FrmGajiMasal::Proses);
    connect(m_ui->cmdTutup, &QPushButton::clicked, this, &FrmGajiMasal::TutupClicked);

    bukaKoneksi();
    Semula();
}

FrmGajiMasal::~FrmGajiMasal() = default;

bool FrmGajiMasal::bukaKoneksi()
{
    try {
        Hourglass hourglass;
        db::BukaKoneksi();
        return true;
    } catch (const db::DbError&) { }
    const screens::Box failed = screens::connectionFailed();
    dialogs().message(this, failed.text, failed.icon, Buttons::Ok, failed.title);
    return false;
}

void FrmGajiMasal::DaftarKantor()
{
    m_ui->cmbKantor->clear();
    QStringList offices;
    bool read = true;
    try {
        offices = MassRun::offices(m_period->bulan(), m_period->tahun());
    } catch (const db::DbError&) {
        // An empty list: no office can be run until the database answers again.
        read = false;
    }
    m_ui->cmbKantor->addItems(offices);
    // An office is chosen by the user, never by the list's filling.
    m_ui->cmbKantor->setCurrentIndex(-1);
    // A month without staged lines says so, instead of an empty list to puzzle over.
    const bool none = read && offices.isEmpty();
    m_ui->cmbKantor->setPlaceholderText(none ? u"(belum ada data import)"_s : QString());
    m_ui->lblProses->setText(none ? u"Belum ada data gaji hasil import untuk periode %1 %2; import dulu lewat "
                                    u"Import Gaji."_s.arg(m_period->bulan(), m_period->tahun())
                                  : QString());
}

void FrmGajiMasal::periodChosen()
{
    DaftarKantor();
    // The list built belongs to the period it was built for.
    m_run.reset();
    m_nips->setStringList({});
    m_ui->cmdMulai->setEnabled(false);
    m_ui->cmdProses->setEnabled(false);
}

void FrmGajiMasal::kantorChosen()
{
    // "&Mulai" follows the office shown, whichever way it came to be shown (picked with the mouse,
    // the arrow keys, a letter typed); a list built belongs to the office it was built for.
    const bool chosen = !m_ui->cmbKantor->currentText().isEmpty();
    m_ui->cmdMulai->setEnabled(chosen);
    m_ui->cmdProses->setEnabled(false);
    m_run.reset();
    m_nips->setStringList({});
    if (chosen)
        m_ui->lblProses->clear();
}

void FrmGajiMasal::addlist()
{
    const QString kantor = m_ui->cmbKantor->currentText();
    if (kantor.isEmpty())
        return;
    // The run is for the month shown now, whatever today becomes while it waits.
    m_period->hold();
    QDate tanggal = Format::fromTextDate(m_ui->lblDate->text());
    if (!tanggal.isValid())
        tanggal = Clock::today();
    try {
        Hourglass hourglass;
        m_run = std::make_unique<MassRun>(m_period->bulan(), m_period->tahun(), kantor, tanggal);
    } catch (const db::DbError&) {
        m_run.reset();
    }
    if (!m_run || m_run->lines().isEmpty()) {
        m_run.reset();
        m_ui->lblProses->clear();
        dialogs().message(this, u"Data tidak ditemukan"_s, Icon::Information, Buttons::Ok, InformasiSystem);
        m_nips->setStringList({});
        m_ui->cmdProses->setEnabled(false);
        m_ui->cmdMulai->setEnabled(false);
        // The lines are imported first.
        frame::openScreen(u"FrmImportGaji"_s);
        return;
    }
    QStringList nips;
    nips.reserve(m_run->lines().size());
    for (const db::Gaji& line : m_run->lines())
        nips.append(line.nip);
    m_nips->setStringList(nips);
    m_ui->lblProses->setText(stagedText(stagedTotals(m_run->lines()), kantor, m_run->periode(), m_run->tahun()));
    m_ui->cmdMulai->setEnabled(false);
    m_ui->cmdProses->setEnabled(true);
    m_ui->cmdProses->setFocus(Qt::OtherFocusReason);
}

void FrmGajiMasal::Bersih()
{
    for (QLineEdit* field : m_amounts)
        field->clear();
    for (QLineEdit* field : {m_ui->txtJlhTunjangan, m_ui->txtJlhPotongan, m_ui->txtGajiBersih, m_ui->txtSisaPinjaman,
             m_ui->txtSisaKendaraan, m_ui->txtKodePinjaman, m_ui->txtTotPinjaman, m_ui->txtKodeKendaraan,
             m_ui->txtTotKendaraan, m_ui->txtNIP})
        field->clear();
    m_ui->txtTerbilang->clear();
    for (QLabel* label : {m_ui->lblNama, m_ui->lblJabatan, m_ui->lblGolongan, m_ui->lblbagian, m_ui->lblKantor})
        label->setText(u"--"_s);
}

void FrmGajiMasal::NotAktif()
{
    for (QLineEdit* field : m_amounts)
        field->setEnabled(false);
    for (QWidget* field : {static_cast<QWidget*>(m_ui->txtJlhTunjangan), static_cast<QWidget*>(m_ui->txtJlhPotongan),
             static_cast<QWidget*>(m_ui->txtGajiBersih), static_cast<QWidget*>(m_ui->txtSisaPinjaman),
             static_cast<QWidget*>(m_ui->txtSisaKendaraan), static_cast<QWidget*>(m_ui->txtNIP),
             static_cast<QWidget*>(m_ui->txtTerbilang), static_cast<QWidget*>(m_ui->ListView1)})
        field->setEnabled(false);
}

void FrmGajiMasal::setIdleControls(bool enabled)
{
    m_period->setEnabled(enabled);
    m_ui->cmbKantor->setEnabled(enabled);
}

void FrmGajiMasal::Semula()
{
    Bersih();
    NotAktif();
    m_run.reset();
    m_nips->setStringList({});
    setIdleControls(true);
    m_ui->cmdTutup->setText(CaptionTutup);
    m_ui->cmdTutup->setEnabled(true);
    m_ui->cmdMulai->setEnabled(false);
    m_ui->cmdProses->setEnabled(false);
    m_ui->prgProses->setVisible(false);
    m_ui->lblProses->clear();
    m_period->follow();
    DaftarKantor();
    m_ui->cmbKantor->setFocus(Qt::OtherFocusReason);
}

void FrmGajiMasal::Hitung()
{
    std::array<qint64, SalaryAmounts::Count> v{};
    for (qsizetype i = 0; i < m_amounts.size() && i < SalaryAmounts::Count; ++i)
        v[size_t(i)] = Format::parseAmount(m_amounts[i]->text()).value_or(0);
    Salary s;
    s.setAmounts(SalaryAmounts::fromValues(v));
    setAmount(m_ui->txtJlhTunjangan, s.incomeTotal());
    setAmount(m_ui->txtJlhPotongan, s.deductionTotal());
    setAmount(m_ui->txtGajiBersih, s.net());
    // A negative net has no words; it shows with its minus sign and the words stay empty.
    m_ui->txtTerbilang->setPlainText(s.netInWords());
}

void FrmGajiMasal::DaftarGaji(const LineResult& result)
{
    m_ui->txtNIP->setText(result.line.nip);
    showElided(m_ui->lblKantor, result.line.kantor);
    showElided(m_ui->lblNama, result.nama);
    const db::PegawaiLengkap none;
    const db::PegawaiLengkap& employee = result.employee ? *result.employee : none;
    showElided(m_ui->lblJabatan, employee.jabatan);
    showElided(m_ui->lblGolongan, employee.idGolongan);
    showElided(m_ui->lblbagian, employee.bagian);

    // A line that was not saved shows nothing of another line's amounts: every field is 0.
    const auto values = result.outcome == LineOutcome::Saved ? result.salary.values() : SalaryAmounts().values();
    for (qsizetype i = 0; i < m_amounts.size(); ++i)
        setAmount(m_amounts[i], values[i]);
    // The balances shown are those before this salary; the hidden ones, those it leaves.
    const LoanDeduction loan = result.outcome == LineOutcome::Saved ? result.loan : LoanDeduction{};
    const LoanDeduction vehicle = result.outcome == LineOutcome::Saved ? result.vehicle : LoanDeduction{};
    setBalance(m_ui->txtSisaPinjaman, loan.balance);
    m_ui->txtKodePinjaman->setText(loan.kode);
    setBalance(m_ui->txtTotPinjaman, loan.balanceAfter());
    setBalance(m_ui->txtSisaKendaraan, vehicle.balance);
    m_ui->txtKodeKendaraan->setText(vehicle.kode);
    setBalance(m_ui->txtTotKendaraan, vehicle.balanceAfter());
    Hitung();
}

void FrmGajiMasal::showProgress(int done, int total, const QString& nama)
{
    m_ui->prgProses->setValue(done);
    m_ui->lblProses->setText(u"Pegawai %1 dari %2: %3"_s.arg(done).arg(total).arg(nama));
}

void FrmGajiMasal::Proses()
{
    if (!m_run || m_running || m_run->atEnd())
        return;
    m_running = true;
    m_stopAsked = false;
    m_period->hold();
    setIdleControls(false);
    m_ui->cmdMulai->setEnabled(false);
    m_ui->cmdProses->setEnabled(false);
    // During the run the close button stops it.
    m_ui->cmdTutup->setText(CaptionBatal);
    m_ui->cmdTutup->setEnabled(true);
    m_ui->cmdTutup->setFocus(Qt::OtherFocusReason);
    const int total = int(m_run->lines().size());
    m_ui->prgProses->setRange(0, total);
    m_ui->prgProses->setValue(0);
    m_ui->prgProses->setVisible(true);
    showProgress(0, total, QString());

    {
        const Hourglass hourglass;
        QElapsedTimer shown;
        shown.start();
        bool first = true;
        while (!m_run->atEnd()) {
            // A stop asked for while the last line was worked or shown takes effect here, between
            // two employees.
            if (m_stopAsked) {
                m_run->cancel();
                break;
            }
            const std::optional<LineResult> result = m_run->next();
            if (!result)
                break;
            const int done = int(m_run->position());
            const QString nama = result->nama.isEmpty() ? result->line.nip : result->nama;
            emit lineWorked(done, total, nama);
            const qint64 since = shown.elapsed();
            if (!first && done != total && !m_run->betweenWindows() && since >= LongestRefreshMs) {
                // Painted only: storing here would cut the window, and the next would be read
                // again from the line reached, a window of one line after another.
                DaftarGaji(*result);
                showProgress(done, total, nama);
                repaint();
                shown.restart();
                continue;
            }
            if (first || done == total || (since >= RefreshMs && m_run->betweenWindows())) {
                DaftarGaji(*result);
                showProgress(done, total, nama);
                // What the other windows do meanwhile is no part of the run's transaction.
                if (!m_run->store())
                    break;
                // The window repaints and takes the clicks that came meanwhile, "&Batal" among them.
                QCoreApplication::processEvents();
                shown.restart();
                first = false;
            }
        }
    }
    runEnded();
}

QString FrmGajiMasal::reportText() const
{
    QStringList text{u"Laporan Proses Masal Gaji Pegawai"_s, u"Kantor  : %1"_s.arg(m_run->kantor()),
        u"Periode : %1 %2"_s.arg(m_run->periode(), m_run->tahun()),
        u"Tanggal : %1"_s.arg(Format::textDate(Clock::today())), QString(), m_run->message(), QString(),
        m_run->savedTotals().text(), QString()};
    text += m_run->report();
    return text.join(u'\n') + u'\n';
}

void FrmGajiMasal::runEnded()
{
    const bool stopped = m_run->end() == MassRun::End::Stopped;
    dialogs().message(this, m_run->message() + u"\n\n"_s + m_run->savedTotals().text(),
        stopped ? Icon::Critical : Icon::Information, Buttons::Ok, InformasiSystem);
    if (!m_run->report().isEmpty()) {
        QString fileName = u"Laporan Gaji Masal %1 %2 %3.txt"_s.arg(m_run->kantor(), m_run->periode(), m_run->tahun());
        // An office's name may hold characters no file name may.
        for (QChar& c : fileName) {
            if (!c.isLetterOrNumber() && c != u' ' && c != u'.' && c != u'-' && c != u'_')
                c = u'_';
        }
        FrmLaporanMasal report(reportText(), fileName, this);
        dialogs().exec(&report);
    }
    m_running = false;
    const QString saved = u"Proses terakhir %1, %2 %3. %4"_s.arg(
        m_run->kantor(), m_run->periode(), m_run->tahun(), m_run->savedTotals().text());
    Semula();
    // What the run saved stays in view after the screen starts afresh, until the next office.
    m_ui->lblProses->setText(saved);
    if (m_closeAsked)
        closeFrame();
}

void FrmGajiMasal::TutupClicked()
{
    if (m_running) {
        m_stopAsked = true;
        m_ui->cmdTutup->setEnabled(false);
        return;
    }
    if (m_ui->cmdTutup->text() == CaptionBatal) {
        Semula();
        m_ui->txtTerbilang->clear();
        return;
    }
    closeFrame();
}

void FrmGajiMasal::closeFrame()
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void FrmGajiMasal::closeEvent(QCloseEvent* event)
{
    // A window closed during a run closes once the employee being saved is saved.
    if (m_running) {
        m_stopAsked = true;
        m_closeAsked = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    if (event->isAccepted())
        frame::setStatus(u"Ready"_s, u"Master"_s);
}

void FrmGajiMasal::activated()
{
    // Coming back (from the import screen, say) starts afresh with the offices as they are now;
    // a run in progress goes on undisturbed.
    if (m_running)
        return;
    Semula();
}

} // namespace pg::payroll
