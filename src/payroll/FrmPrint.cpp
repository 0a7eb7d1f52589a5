// The salary slips screen: the offices of a month, its saved salaries listed, each slip shown.

#include "payroll/FrmPrint.h"
#include "ui_FrmPrint.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Nip.h"
#include "db/DbError.h"
#include "printing/LinePrinter.h"
#include "screens/DialogService.h"
#include "screens/MainFrame.h"
#include "screens/PeriodPicker.h"
#include "screens/SalaryBoxes.h"
#include "screens/ScreenRoutines.h"

#include <QSignalBlocker>
#include <QStringListModel>

using namespace Qt::StringLiterals;

namespace pg::payroll {

namespace {

const QString InformasiSystem = u"Informasi System"_s;
const QString Kosong = u"--"_s;

// Returns "--" for empty text, so a label for an employee field without a value never shows blank:
// an empty jabatan reads "--".
QString orDashes(const QString& text)
{
    return text.isEmpty() ? Kosong : text;
}

} // namespace

// Builds the NIP list model and the period picker, then hands every control and callback to the
// slip list through one config; setupSlipList comes last because the callbacks it may call at once
// reach m_ui, m_period and m_nips.
FrmPrint::FrmPrint(QWidget* parent)
    : SlipListScreen(parent)
    , m_ui(std::make_unique<Ui::FrmPrint>())
{
    m_ui->setupUi(this);
    m_nips = new QStringListModel(this);
    m_ui->ListView1->setModel(m_nips);

    // The offices listed are those with salaries of the month shown.
    m_period = new screens::PeriodPicker(m_ui->cmbPeriode, m_ui->cmbTahun, m_ui->lblDate);
    // Moving to another month only refreshes the offices, while picking a month also drops any
    // list built (see periodChosen).
    connect(m_period, &screens::PeriodPicker::movedOn, this, &FrmPrint::DaftarKantor);
    connect(m_period, &screens::PeriodPicker::picked, this, &FrmPrint::periodChosen);
    connect(m_ui->cmdMulai, &QPushButton::clicked, this, &FrmPrint::cmdMulai_Click);

    screens::SlipListConfig config;
    config.takeControls(m_ui.get());
    config.employee = {m_ui->lblNama, m_ui->lblJabatan, m_ui->lblGolongan, m_ui->lblbagian, m_ui->lblKantor};
    config.choosing = {m_ui->cmbPeriode, m_ui->cmbTahun};
    config.readable = {m_ui->txtTerbilang};
    config.showFailed = u"Data gaji pegawai tidak bisa di tampilkan.."_s;
    config.notEmployee = u" tidak ada dalam data pegawai. Coba periksa kembali data pegawai !"_s;
    // The period is read when the message is built, so it names the month chosen at that moment.
    config.notProcessed = [this](const QString& nip) -> QString {
        return u"NIP = "_s + nip + u" belum di proses penggajiannya pada priode = "_s + periode();
    };
    // show and printSlip dereference m_loaded, so they rely on this having returned true for the
    // same NIP.
    config.find = [this](const QString& nip) {
        m_loaded = findSavedSalary(nip, periode(), tahun());
        return m_loaded.has_value();
    };
    config.show = [this] {
        // A salary shown holds its period.
        m_period->hold();
        DaftarGaji(*m_loaded);
    };
    config.forget = [this] {
        m_loaded.reset();
        m_ui->txtTerbilang->clear();
    };
    // Each slip is dated the day it is printed, not the salary's own date.
    config.printSlip = [this](LinePrinter& printer) { printSlip(printer, m_loaded->slip(Clock::today())); };
    config.keys = [this] { return m_nips->stringList(); };
    config.clearList = [this] { m_nips->setStringList({}); };
    // The office, month and year are copied when the run starts, so the file names and titles stay
    // those of the list even if the combos change during the run; a slip is named like
    // "<nip>_<bulan>_<tahun>.pdf".
    config.describe = [this](screens::SlipRun::Job& job) {
        const QString kantor = m_ui->cmbKantor->currentText();
        const QString bulan = periode();
        const QString tahunGaji = tahun();
        job.fileName = [bulan, tahunGaji](
                           const QString& nip) -> QString { return nip + u'_' + bulan + u'_' + tahunGaji + u".pdf"_s; };
        job.title = u"Slip Gaji %1 %2 %3"_s.arg(kantor, bulan, tahunGaji);
        job.suggestedFile = u"Slip_Gaji_%1_%2_%3.pdf"_s.arg(kantor, bulan, tahunGaji);
    };
    // After a run the picker follows the month again and the office list is rebuilt before the
    // office is cleared, so the next list needs a fresh choice.
    config.restart = [this] {
        m_period->follow();
        DaftarKantor();
        // The office is chosen afresh for the next list.
        m_ui->cmbKantor->setCurrentIndex(-1);
    };
    config.closed = [this] { m_period->hold(); };
    // Load: the offices of the current month.
    setupSlipList(std::move(config));
}

FrmPrint::~FrmPrint() = default;

QString FrmPrint::periode() const
{
    return m_period->bulan();
}

QString FrmPrint::tahun() const
{
    return m_period->tahun();
}

void FrmPrint::DaftarKantor()
{
    QStringList names;
    try {
        names = db::gaji::officesOfMonth(periode(), tahun());
    } catch (const db::DbError&) {
        // The list stays empty: nothing can be printed until the database answers again.
    }
    const QString chosen = m_ui->cmbKantor->currentText();
    // Blocking the combo's signals keeps its clearing and refilling from reaching any slot
    // watching the office choice.
    const QSignalBlocker blocker(m_ui->cmbKantor);
    m_ui->cmbKantor->clear();
    m_ui->cmbKantor->addItems(names);
    // The office chosen before stays chosen only when the new month still has it; otherwise
    // indexOf gives -1 and no office is chosen.
    m_ui->cmbKantor->setCurrentIndex(int(names.indexOf(chosen)));
}

void FrmPrint::periodChosen()
{
    DaftarKantor();
    // A list built for another month would print that month's employees' salaries of this one.
    dropList();
    // Mulai can only start when an office is still chosen for the new month.
    m_ui->cmdMulai->setEnabled(!m_ui->cmbKantor->currentText().isEmpty());
}

void FrmPrint::cmdMulai_Click()
{
    // The list is emptied first, so a failed or empty read leaves no names of an earlier office.
    m_nips->setStringList({});
    addlist();
}

void FrmPrint::addlist()
{
    QList<db::Gaji> rows;
    try {
        // The hourglass lasts only for the read, so it is gone before any message box opens.
        Hourglass hourglass;
        rows = db::gaji::listOfOffice(periode(), tahun(), m_ui->cmbKantor->currentText());
    } catch (const db::DbError&) {
        dialogs().message(this, u"Data gaji tidak bisa di baca.., coba periksa kembali.."_s, Icon::Critical,
            Buttons::Ok, InformasiSystem);
        return;
    }
    // With no salaries for the office, Mulai stays off until another month or office is chosen.
    if (rows.isEmpty()) {
        dialogs().message(this, u"Data tidak ditemukan"_s, Icon::Information, Buttons::Ok, InformasiSystem);
        dropList();
        m_ui->cmdMulai->setEnabled(false);
        return;
    }
    QStringList nips;
    nips.reserve(rows.size());
    for (const db::Gaji& row : std::as_const(rows))
        nips << row.nip;
    m_nips->setStringList(nips);
    // The run is told the list is ready only once the model holds every NIP, since keys reads it
    // from there.
    listReady();
    m_ui->cmdPrint->setFocus(Qt::OtherFocusReason);
}

void FrmPrint::DaftarGaji(const SavedSalary& saved)
{
    m_ui->lblNama->setText(orDashes(saved.gaji.namaPegawai));
    m_ui->lblJabatan->setText(orDashes(saved.gaji.jabatan));
    m_ui->lblGolongan->setText(orDashes(saved.gaji.idGolongan));
    m_ui->lblbagian->setText(orDashes(saved.gaji.bagian));
    m_ui->lblKantor->setText(orDashes(saved.gaji.kantor));

    const Salary salary = saved.salary();
    // Each salary box is paired with a member of Salary, so every amount box is filled from the
    // one salary computed above.
    for (const screens::SalaryBox& amount : screens::salaryBoxes(*this))
        amount.box->setText(Format::amount(salary.*amount.amount->member));

    // The balances this salary left, as its instalment rows recorded them.
    m_ui->txtJmlTotal->setText(QString::number(saved.sisaPinjaman()));
    m_ui->txtAngsuran->setText(Format::amount(saved.sisaPinjaman(), Mask::List));
    m_ui->txtSisaKendaraan->setText(Format::amount(saved.sisaKendaraan(), Mask::List));
    Hitung(salary);
}

// The totals and the net in words come from the same Salary as the boxes, so they always agree
// with the amounts shown.
void FrmPrint::Hitung(const Salary& salary)
{
    // Every deduction counts, as on the salary screen: one salary, one net.
    m_ui->txtJlhTunjangan->setText(Format::amount(salary.incomeTotal()));
    m_ui->txtJlhPotongan->setText(Format::amount(salary.deductionTotal()));
    m_ui->txtGajiBersih->setText(Format::amount(salary.net()));
    m_ui->txtTerbilang->setPlainText(salary.netInWords());
}

} // namespace pg::payroll
