#include "payroll/FrmPrint.h"
#include "ui_FrmPrint.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "db/DbError.h"
#include "db/Employees.h"
#include "printing/LinePrinter.h"
#include "screens/DialogService.h"
#include "screens/MainFrame.h"
#include "screens/ScreenRoutines.h"

#include <QCloseEvent>
#include <QSignalBlocker>
#include <QStringListModel>

using namespace Qt::StringLiterals;

namespace pg::payroll {

namespace {

const QString InformasiSystem = u"Informasi System"_s;
const QString CaptionTutup = u"&Tutup"_s;
const QString CaptionBatal = u"&Batal"_s;
const QString Kosong = u"--"_s;

QString orDashes(const QString& text)
{
    return text.isEmpty() ? Kosong : text;
}

} // namespace

FrmPrint::FrmPrint(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::FrmPrint>())
{
    m_ui->setupUi(this);
    whenActivatedAgain(this, [this] { activated(); });
    // Centred now, and again in its frame when it first shows.
    TengahForm(this);
    for (QLineEdit* box : findChildren<QLineEdit*>())
        readableWhenDisabled(box);
    readableWhenDisabled(m_ui->txtTerbilang);

    m_nips = new QStringListModel(this);
    m_ui->ListView1->setModel(m_nips);
    m_run = new screens::SlipRun(this, m_ui->prgCetak);
    connect(m_run, &screens::SlipRun::finished, this, &FrmPrint::runFinished);

    // The offices listed are those with salaries of the month shown.
    m_period = new screens::PeriodPicker(m_ui->cmbPeriode, m_ui->cmbTahun, m_ui->lblDate);
    connect(m_period, &screens::PeriodPicker::movedOn, this, &FrmPrint::DaftarKantor);
    connect(m_period, &screens::PeriodPicker::picked, this, &FrmPrint::periodChosen);
    connect(m_ui->cmbKantor, &QComboBox::activated, this, &FrmPrint::cmbKantor_Click);
    connect(m_ui->cmdMulai, &QPushButton::clicked, this, &FrmPrint::cmdMulai_Click);
    connect(m_ui->cmdPrint, &QPushButton::clicked, this, [this] { startRun(screens::SlipOutput::Printer); });
    connect(m_ui->cmdPdf, &QPushButton::clicked, this, [this] {
        startRun(m_ui->chkSatuPdf->isChecked() ? screens::SlipOutput::PdfFile : screens::SlipOutput::PdfFolder);
    });
    connect(m_ui->cmdTutup, &QPushButton::clicked, this, &FrmPrint::cmdTutup_Click);
    connect(m_ui->txtNIP, &QLineEdit::textChanged, this, &FrmPrint::txtNIP_Change);

    // Load: the offices of the current month.
    Semula();
}

FrmPrint::~FrmPrint()
{
    m_ui->txtNIP->disconnect(this);
}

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
    const QSignalBlocker blocker(m_ui->cmbKantor);
    m_ui->cmbKantor->clear();
    m_ui->cmbKantor->addItems(names);
    m_ui->cmbKantor->setCurrentIndex(int(names.indexOf(chosen)));
}

void FrmPrint::periodChosen()
{
    DaftarKantor();
    // A list built for another month would print that month's employees' salaries of this one.
    m_nips->setStringList({});
    m_ui->lblJumlahSlip->clear();
    m_ui->cmdPrint->setEnabled(false);
    m_ui->cmdPdf->setEnabled(false);
    m_ui->cmdMulai->setEnabled(!m_ui->cmbKantor->currentText().isEmpty());
}

void FrmPrint::cmbKantor_Click()
{
    if (m_ui->cmbKantor->currentText().isEmpty())
        return;
    m_ui->cmdMulai->setEnabled(true);
    m_ui->cmdPrint->setEnabled(false);
    m_ui->cmdPdf->setEnabled(false);
    m_nips->setStringList({});
    m_ui->lblJumlahSlip->clear();
}

void FrmPrint::cmdMulai_Click()
{
    m_nips->setStringList({});
    addlist();
}

void FrmPrint::addlist()
{
    QList<db::Gaji> rows;
    try {
        Hourglass hourglass;
        rows = db::gaji::listOfOffice(periode(), tahun(), m_ui->cmbKantor->currentText());
    } catch (const db::DbError&) {
        dialogs().message(this, u"Data gaji tidak bisa di baca.., coba periksa kembali.."_s, Icon::Critical,
            Buttons::Ok, InformasiSystem);
        return;
    }
    if (rows.isEmpty()) {
        dialogs().message(this, u"Data tidak ditemukan"_s, Icon::Information, Buttons::Ok, InformasiSystem);
        m_nips->setStringList({});
        m_ui->lblJumlahSlip->clear();
        m_ui->cmdPrint->setEnabled(false);
        m_ui->cmdPdf->setEnabled(false);
        m_ui->cmdMulai->setEnabled(false);
        return;
    }
    QStringList nips;
    nips.reserve(rows.size());
    for (const db::Gaji& row : std::as_const(rows))
        nips << row.nip;
    m_nips->setStringList(nips);
    listReady();
    m_ui->cmdPrint->setFocus(Qt::OtherFocusReason);
}

void FrmPrint::listReady()
{
    const int count = m_nips->rowCount();
    m_ui->lblJumlahSlip->setText(count > 0 ? u"%1 slip"_s.arg(count) : QString());
    m_ui->cmdPrint->setEnabled(count > 0);
    m_ui->cmdPdf->setEnabled(count > 0);
    m_ui->cmdMulai->setEnabled(false);
}

bool FrmPrint::txtNIP_Change()
{
    const QString nip = m_ui->txtNIP->text();
    if (nip.size() != NipLength)
        return false;
    m_loaded.reset();
    std::optional<SavedSalary> saved;
    bool employee = false;
    try {
        Hourglass hourglass;
        saved = findSavedSalary(nip, periode(), tahun());
        if (!saved)
            employee = db::qpegawai::view().find({nip}).has_value();
    } catch (const db::DbError&) {
        dialogs().message(
            this, u"Data gaji pegawai tidak bisa di tampilkan.."_s, Icon::Critical, Buttons::Ok, InformasiSystem);
        return false;
    }
    if (!saved) {
        if (!employee) {
            dialogs().message(this,
                u"NIP = "_s + nip + u" tidak ada dalam data pegawai. Coba periksa kembali data pegawai !"_s,
                Icon::Information, Buttons::Ok, InformasiSystem);
        } else {
            m_ui->cmdTutup->setText(CaptionBatal);
            dialogs().message(this, u"NIP = "_s + nip + u" belum di proses penggajiannya pada priode = "_s + periode(),
                Icon::Information, Buttons::Ok, InformasiSystem);
        }
        return false;
    }
    m_period->hold();
    DaftarGaji(*saved);
    m_loaded = std::move(saved);
    m_ui->cmdTutup->setText(CaptionBatal);
    if (!m_run->isRunning()) {
        m_ui->cmdPrint->setEnabled(true);
        m_ui->cmdPrint->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

void FrmPrint::DaftarGaji(const SavedSalary& saved)
{
    m_ui->lblNama->setText(orDashes(saved.gaji.namaPegawai));
    m_ui->lblJabatan->setText(orDashes(saved.gaji.jabatan));
    m_ui->lblGolongan->setText(orDashes(saved.gaji.idGolongan));
    m_ui->lblbagian->setText(orDashes(saved.gaji.bagian));
    m_ui->lblKantor->setText(orDashes(saved.gaji.kantor));

    const Salary salary = saved.salary();
    const auto show = [](QLineEdit* box, qint64 value) { box->setText(Format::amount(value)); };
    show(m_ui->txtGajiPokok, salary.gajiPokok);
    show(m_ui->txtTunjangan, salary.tunjangan);
    show(m_ui->txtTransport, salary.transport);
    show(m_ui->txtInsentif, salary.insentif);
    show(m_ui->txtBonus, salary.bonus);
    show(m_ui->txtMasukLain, salary.masukLain);
    show(m_ui->txtIuranKoperasi, salary.iuranKoperasi);
    show(m_ui->txtPotKoperasi, salary.potonganKoperasi);
    show(m_ui->txtJPK, salary.jpk);
    show(m_ui->txtPinjaman, salary.pinjaman);
    show(m_ui->txtKasbon, salary.kasbon);
    show(m_ui->txtPotKendaraan, salary.potonganKendaraan);
    show(m_ui->txtAbsensi, salary.absensi);
    show(m_ui->txtKeluarLain, salary.keluarLain);

    // The balances this salary left, as its instalment rows recorded them.
    m_ui->txtJmlTotal->setText(QString::number(saved.sisaPinjaman()));
    m_ui->txtAngsuran->setText(Format::amount(saved.sisaPinjaman(), Mask::List));
    m_ui->txtSisaKendaraan->setText(Format::amount(saved.sisaKendaraan(), Mask::List));
    Hitung(salary);
}

void FrmPrint::Hitung(const Salary& salary)
{
    // Every deduction counts, as on the salary screen: one salary, one net.
    m_ui->txtJlhTunjangan->setText(Format::amount(salary.incomeTotal()));
    m_ui->txtJlhPotongan->setText(Format::amount(salary.deductionTotal()));
    m_ui->txtGajiBersih->setText(Format::amount(salary.net()));
    m_ui->txtTerbilang->setPlainText(salary.netInWords());
}

void FrmPrint::PrintSlip(LinePrinter& printer)
{
    if (m_loaded)
        printSlip(printer, m_loaded->slip(Clock::today()));
}

void FrmPrint::Bersih()
{
    for (QLineEdit* box : findChildren<QLineEdit*>()) {
        if (box != m_ui->txtNIP)
            box->clear();
    }
    {
        const QSignalBlocker blocker(m_ui->txtNIP);
        m_ui->txtNIP->clear();
    }
    for (QLabel* label : {m_ui->lblNama, m_ui->lblJabatan, m_ui->lblGolongan, m_ui->lblbagian, m_ui->lblKantor})
        label->setText(Kosong);
    m_ui->txtTerbilang->clear();
    m_loaded.reset();
}

void FrmPrint::NotAktif()
{
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->setEnabled(false);
}

void FrmPrint::setChoosing(bool enabled)
{
    m_period->setEnabled(enabled);
    for (QWidget* control : std::initializer_list<QWidget*>{m_ui->cmbKantor, m_ui->chkSatuPdf})
        control->setEnabled(enabled);
}

void FrmPrint::Semula()
{
    Bersih();
    NotAktif();
    setChoosing(true);
    m_nips->setStringList({});
    m_ui->lblJumlahSlip->clear();
    m_ui->cmdTutup->setText(CaptionTutup);
    m_ui->cmdTutup->setEnabled(true);
    m_ui->cmdPrint->setEnabled(false);
    m_ui->cmdPdf->setEnabled(false);
    m_ui->cmdMulai->setEnabled(false);
    m_ui->cmbKantor->setFocus(Qt::OtherFocusReason);
    m_period->follow();
    DaftarKantor();
    // The office is chosen afresh for the next list.
    m_ui->cmbKantor->setCurrentIndex(-1);
}

void FrmPrint::cmdTutup_Click()
{
    if (m_run->isRunning()) {
        m_run->cancel();
        return;
    }
    if (m_ui->cmdTutup->text() == CaptionBatal) {
        Semula();
        m_ui->txtTerbilang->clear();
        return;
    }
    close();
}

void FrmPrint::startRun(screens::SlipOutput output)
{
    const QStringList nips = m_nips->stringList();
    if (nips.isEmpty() || m_run->isRunning())
        return;
    const QString kantor = m_ui->cmbKantor->currentText();
    const QString bulan = periode();
    const QString tahunGaji = tahun();

    screens::SlipRun::Job job;
    job.keys = nips;
    job.load = [this](const QString& nip) {
        // The same NIP again changes nothing in the box; the salary is read afresh all the same.
        if (m_ui->txtNIP->text() == nip)
            txtNIP_Change();
        else
            m_ui->txtNIP->setText(nip);
        return m_loaded && m_loaded->gaji.nip == nip;
    };
    job.print = [this](LinePrinter& printer) {
        const int before = printer.documentCount();
        PrintSlip(printer);
        return printer.documentCount() > before;
    };
    job.fileName = [bulan, tahunGaji](
                       const QString& nip) -> QString { return nip + u'_' + bulan + u'_' + tahunGaji + u".pdf"_s; };
    job.title = u"Slip Gaji %1 %2 %3"_s.arg(kantor, bulan, tahunGaji);
    job.suggestedFile = u"Slip_Gaji_%1_%2_%3.pdf"_s.arg(kantor, bulan, tahunGaji);
    if (!m_run->start(output, std::move(job)))
        return;
    // While the run works only its cancel button is live.
    setChoosing(false);
    for (QPushButton* button : {m_ui->cmdMulai, m_ui->cmdPrint, m_ui->cmdPdf})
        button->setEnabled(false);
    m_ui->cmdTutup->setText(CaptionBatal);
    m_ui->cmdTutup->setFocus(Qt::OtherFocusReason);
}

void FrmPrint::runFinished(screens::SlipRun::Outcome outcome)
{
    if (m_closed)
        return;
    if (outcome == screens::SlipRun::Outcome::Done) {
        Semula();
        m_ui->txtTerbilang->clear();
        return;
    }
    // Stopped: the list stays for another try.
    setChoosing(true);
    listReady();
    m_ui->cmdTutup->setText(m_loaded ? CaptionBatal : CaptionTutup);
}

void FrmPrint::activated()
{
    // A list waiting to be printed, a slip shown or a run stays when the user looks at another
    // window and comes back; a screen that holds nothing starts afresh with the offices of now.
    if (m_run->isRunning() || m_loaded || m_nips->rowCount() > 0)
        return;
    Semula();
}

void FrmPrint::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted() || m_closed)
        return;
    m_closed = true;
    // A window closed while printing stops its run; what it wrote of a file is dropped.
    m_run->cancel(false);
    m_period->hold();
    frame::setStatus(u"Ready"_s, u"Master"_s);
}

} // namespace pg::payroll
