#include "thr/FrmPrintTHR.h"
#include "ui_FrmPrintTHR.h"

#include "core/Clock.h"
#include "core/CompanySettings.h"
#include "core/Format.h"
#include "core/Nip.h"
#include "core/Terbilang.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Employees.h"
#include "db/Organisation.h"
#include "printing/LinePrinter.h"
#include "printing/SlipThr.h"
#include "screens/DialogService.h"
#include "screens/MainFrame.h"
#include "screens/RecordScreen.h"
#include "screens/ScreenRoutines.h"
#include "thr/ThrListModel.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace pg::thr {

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

FrmPrintTHR::FrmPrintTHR(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::FrmPrintTHR>())
{
    m_ui->setupUi(this);
    whenActivatedAgain(this, [this] { activated(); });
    // Centred now, and again in its frame when it first shows.
    TengahForm(this);
    for (QLineEdit* box : findChildren<QLineEdit*>())
        readableWhenDisabled(box);

    m_list = new ThrListModel(this);
    m_ui->ListView1->setModel(m_list);
    m_ui->ListView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_ui->ListView1->header()->setStretchLastSection(false);
    m_run = new screens::SlipRun(this, m_ui->prgCetak);
    connect(m_run, &screens::SlipRun::finished, this, &FrmPrintTHR::runFinished);

    m_timer.setObjectName(u"Timer1"_s);
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &FrmPrintTHR::Timer1_Timer);

    connect(m_ui->cmbKantor, &QComboBox::activated, this, &FrmPrintTHR::cmbKantor_Click);
    connect(m_ui->cmdMulai, &QPushButton::clicked, this, &FrmPrintTHR::cmdMulai_Click);
    connect(m_ui->cmdPrint, &QPushButton::clicked, this, [this] { startRun(screens::SlipOutput::Printer); });
    connect(m_ui->cmdPdf, &QPushButton::clicked, this, [this] {
        startRun(m_ui->chkSatuPdf->isChecked() ? screens::SlipOutput::PdfFile : screens::SlipOutput::PdfFolder);
    });
    connect(m_ui->cmdTutup, &QPushButton::clicked, this, &FrmPrintTHR::cmdTutup_Click);
    connect(m_ui->ListView1, &QAbstractItemView::doubleClicked, this, &FrmPrintTHR::ListView1_DblClick);
    connect(m_ui->txtNIP, &QLineEdit::textChanged, this, &FrmPrintTHR::txtNIP_Change);

    // Load.
    try {
        db::BukaKoneksi();
    } catch (const db::DbError&) {
        const screens::Box failed = screens::connectionFailed();
        dialogs().message(this, failed.text, failed.icon, Buttons::Ok, failed.title);
    }
    DaftarKantor();
    Semula();
}

FrmPrintTHR::~FrmPrintTHR()
{
    m_ui->txtNIP->disconnect(this);
}

QString FrmPrintTHR::tahun() const
{
    return m_ui->txtTahun->text();
}

void FrmPrintTHR::Timer1_Timer()
{
    // Every list of the screen is of the allowances of this year.
    const QDate today = Clock::today();
    m_ui->lblDate->setText(Format::textDate(today));
    m_ui->txtPeriode->setText(Format::periodeOf(today));
    m_ui->txtTahun->setText(Format::tahunOf(today));
}

void FrmPrintTHR::DaftarKantor()
{
    QStringList names;
    try {
        for (const db::Kantor& office : db::kantor::list())
            names << office.namaKantor;
    } catch (const db::DbError&) {
        // The list stays empty: nothing can be printed until the database answers again.
    }
    const QSignalBlocker blocker(m_ui->cmbKantor);
    m_ui->cmbKantor->clear();
    m_ui->cmbKantor->addItems(names);
    m_ui->cmbKantor->setCurrentIndex(-1);
}

void FrmPrintTHR::cmbKantor_Click()
{
    if (m_ui->cmbKantor->currentText().isEmpty())
        return;
    m_ui->cmdMulai->setEnabled(true);
    m_ui->cmdPrint->setEnabled(false);
    m_ui->cmdPdf->setEnabled(false);
    m_list->clear();
}

void FrmPrintTHR::cmdMulai_Click()
{
    m_list->clear();
    const Answer masal
        = dialogs().message(this, u"Apakah akan mencetak masal ???"_s, Icon::Question, Buttons::YesNo, InformasiSystem);
    if (masal == Answer::Yes)
        addlist();
    else
        cariNip();
}

void FrmPrintTHR::addlist()
{
    QList<db::Thr> rows;
    try {
        Hourglass hourglass;
        rows = db::thr::listOfOffice(tahun(), m_ui->cmbKantor->currentText());
    } catch (const db::DbError&) {
        dialogs().message(this, u"Data THR tidak bisa di baca.., coba periksa kembali.."_s, Icon::Critical, Buttons::Ok,
            InformasiSystem);
        return;
    }
    if (rows.isEmpty()) {
        dialogs().message(this, u"Data tidak ditemukan"_s, Icon::Information, Buttons::Ok, InformasiSystem);
        m_list->clear();
        m_ui->cmdPrint->setEnabled(false);
        m_ui->cmdPdf->setEnabled(false);
        m_ui->cmdMulai->setEnabled(false);
        return;
    }
    m_list->append(rows);
    listReady();
}

void FrmPrintTHR::cariNip()
{
    while (true) {
        const std::optional<QString> typed = dialogs().input(this, u"Masukkan NIP yang akan di cari.."_s,
            u"NIP harus %1 digit.."_s.arg(Nip::Length), QString(), Nip::Length);
        const QString nip = typed ? typed->trimmed() : QString();
        if (nip.isEmpty())
            return;
        QList<db::Thr> rows;
        try {
            Hourglass hourglass;
            rows = db::thr::listOfEmployee(nip, tahun(), m_ui->cmbKantor->currentText());
        } catch (const db::DbError&) {
            dialogs().message(this, u"Data THR tidak bisa di baca.., coba periksa kembali.."_s, Icon::Critical,
                Buttons::Ok, InformasiSystem);
            return;
        }
        if (!rows.isEmpty()) {
            m_list->append(rows);
            listReady();
            m_ui->cmdPrint->setFocus(Qt::OtherFocusReason);
            return;
        }
        const Answer again = dialogs().message(this,
            u"NIP = "_s + nip + u" tidak ditemukan..Apakah masih ada NIP yang akan dicari.."_s, Icon::Information,
            Buttons::YesNo, InformasiSystem);
        if (again != Answer::Yes) {
            Semula();
            return;
        }
    }
}

void FrmPrintTHR::listReady()
{
    const bool any = m_list->rowCount() > 0;
    m_ui->lblJumlahSlip->setText(any ? u"%1 slip"_s.arg(m_list->rowCount()) : QString());
    m_ui->cmdPrint->setEnabled(any);
    m_ui->cmdPdf->setEnabled(any);
    m_ui->cmdMulai->setEnabled(false);
}

void FrmPrintTHR::ListView1_DblClick()
{
    if (m_run->isRunning())
        return;
    const QModelIndex current = m_ui->ListView1->currentIndex();
    if (!current.isValid())
        return;
    if (dialogs().message(
            this, u"Apakah yakin data akan dihapus ???"_s, Icon::Question, Buttons::YesNo, InformasiSystem)
        != Answer::Yes)
        return;
    // Only the list loses the row; the allowance stays in the table.
    m_list->removeAt(current.row());
    if (m_list->rowCount() == 0) {
        m_ui->cmdPrint->setEnabled(false);
        m_ui->cmdPdf->setEnabled(false);
    }
    m_ui->lblJumlahSlip->setText(m_list->rowCount() > 0 ? u"%1 slip"_s.arg(m_list->rowCount()) : QString());
}

bool FrmPrintTHR::txtNIP_Change()
{
    const QString nip = m_ui->txtNIP->text();
    if (!Nip::isFull(nip))
        return false;
    m_loaded.reset();
    std::optional<db::Thr> row;
    bool employee = false;
    try {
        Hourglass hourglass;
        row = db::thr::find(nip, tahun());
        if (!row)
            employee = db::qpegawai::view().find({nip}).has_value();
    } catch (const db::DbError&) {
        dialogs().message(
            this, u"Data THR pegawai tidak bisa di tampilkan.."_s, Icon::Critical, Buttons::Ok, InformasiSystem);
        return false;
    }
    if (!row) {
        if (!employee) {
            dialogs().message(this,
                u"NIP = "_s + nip + u" tidak ada dalam data pegawai. Coba periksa kembali data pegawai!"_s,
                Icon::Information, Buttons::Ok, InformasiSystem);
        } else {
            m_ui->cmdTutup->setText(CaptionBatal);
            dialogs().message(this, u"NIP = "_s + nip + u" belum di proses THR nya pada Tahun = "_s + tahun(),
                Icon::Information, Buttons::Ok, InformasiSystem);
        }
        return false;
    }
    DaftarTHR(*row);
    m_loaded = std::move(row);
    m_ui->cmdTutup->setText(CaptionBatal);
    if (!m_run->isRunning()) {
        m_ui->cmdPrint->setEnabled(true);
        m_ui->cmdPrint->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

void FrmPrintTHR::DaftarTHR(const db::Thr& row)
{
    m_timer.stop();
    m_ui->lblNama->setText(orDashes(row.namaPegawai));
    m_ui->lblJabatan->setText(orDashes(row.jabatan));
    m_ui->lblGolongan->setText(orDashes(row.idGolongan));
    m_ui->lblBagian->setText(orDashes(row.bagian));
    m_ui->lblKantor->setText(orDashes(row.kantor));
    m_ui->txtLama->setText(QString::number(row.lamaKerja));
    m_ui->txtGajiPokok->setText(Format::amount(row.gajiPokok));
    m_ui->txtTHR->setText(Format::amount(row.thr));
    m_ui->txtGajiBersih->setText(Format::amount(row.thr));
    m_ui->txtPeriode->setText(row.periode);
    m_ui->LblTerbilang->setText(terbilang(QString::number(row.thr), u"rupiah"_s).value_or(QString()));
}

void FrmPrintTHR::PrintSlip(LinePrinter& printer)
{
    if (!m_loaded)
        return;
    SlipThr slip;
    slip.tempat = CompanySettings::current().tempatSlipThr() + u", "_s;
    slip.nip = m_loaded->nip;
    slip.nama = m_loaded->namaPegawai;
    slip.golongan = m_loaded->idGolongan;
    slip.jabatan = m_loaded->jabatan;
    slip.bagian = m_loaded->bagian;
    slip.kantor = m_loaded->kantor;
    slip.periode = m_ui->txtPeriode->text();
    slip.tahun = tahun();
    slip.gajiPokok = m_loaded->gajiPokok;
    slip.lamaKerja = m_loaded->lamaKerja;
    slip.thr = m_loaded->thr;
    slip.terbilang = m_ui->LblTerbilang->text();
    slip.tanggal = Clock::today();
    printSlip(printer, slip);
}

void FrmPrintTHR::Bersih()
{
    for (QLineEdit* box : findChildren<QLineEdit*>()) {
        if (box != m_ui->txtNIP)
            box->clear();
    }
    {
        const QSignalBlocker blocker(m_ui->txtNIP);
        m_ui->txtNIP->clear();
    }
    for (QLabel* label : {m_ui->lblNama, m_ui->lblJabatan, m_ui->lblBagian, m_ui->lblGolongan, m_ui->lblKantor})
        label->setText(Kosong);
    m_loaded.reset();
}

void FrmPrintTHR::NotAktif()
{
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->setEnabled(false);
}

void FrmPrintTHR::Semula()
{
    Bersih();
    NotAktif();
    m_ui->cmbKantor->setEnabled(true);
    m_ui->chkSatuPdf->setEnabled(true);
    m_ui->ListView1->setEnabled(true);
    m_ui->cmbKantor->setFocus(Qt::OtherFocusReason);
    m_ui->cmdMulai->setEnabled(false);
    m_ui->cmdPrint->setEnabled(false);
    m_ui->cmdPdf->setEnabled(false);
    m_ui->cmdTutup->setText(CaptionTutup);
    m_ui->cmdTutup->setEnabled(true);
    Timer1_Timer();
    m_timer.start();
}

void FrmPrintTHR::cmdTutup_Click()
{
    if (m_run->isRunning()) {
        m_run->cancel();
        return;
    }
    if (m_ui->cmdTutup->text() == CaptionBatal) {
        Semula();
        m_ui->LblTerbilang->clear();
        return;
    }
    close();
}

void FrmPrintTHR::startRun(screens::SlipOutput output)
{
    if (m_list->rowCount() == 0 || m_run->isRunning())
        return;
    // The count and the rows are taken before the run: the list is still while it works.
    QStringList nips;
    QHash<QString, QString> months;
    for (const db::Thr& row : m_list->rows()) {
        nips << row.nip;
        months.insert(row.nip, row.periode);
    }
    const QString kantor = m_ui->cmbKantor->currentText();
    const QString tahunThr = tahun();

    screens::SlipRun::Job job;
    job.keys = nips;
    job.load = [this](const QString& nip) {
        // The same NIP again changes nothing in the box; the allowance is read afresh all the same.
        if (m_ui->txtNIP->text() == nip)
            txtNIP_Change();
        else
            m_ui->txtNIP->setText(nip);
        return m_loaded && m_loaded->nip == nip;
    };
    job.print = [this](LinePrinter& printer) {
        const int before = printer.documentCount();
        PrintSlip(printer);
        return printer.documentCount() > before;
    };
    // "THR" in the name keeps a THR slip from taking the name of the salary slip of its month.
    job.fileName = [months, tahunThr](const QString& nip) -> QString {
        return nip + u"_THR_"_s + months.value(nip) + u'_' + tahunThr + u".pdf"_s;
    };
    job.title = u"Slip THR %1 %2"_s.arg(kantor, tahunThr);
    job.suggestedFile = u"Slip_THR_%1_%2.pdf"_s.arg(kantor, tahunThr);
    if (!m_run->start(output, std::move(job)))
        return;
    // While the run works only its cancel button is live.
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_ui->cmbKantor, m_ui->chkSatuPdf, m_ui->ListView1, m_ui->cmdMulai, m_ui->cmdPrint, m_ui->cmdPdf})
        control->setEnabled(false);
    m_ui->cmdTutup->setText(CaptionBatal);
    m_ui->cmdTutup->setFocus(Qt::OtherFocusReason);
}

void FrmPrintTHR::runFinished(screens::SlipRun::Outcome outcome)
{
    if (m_closed)
        return;
    if (outcome == screens::SlipRun::Outcome::Done) {
        Semula();
        m_ui->LblTerbilang->clear();
        m_list->clear();
        m_ui->lblJumlahSlip->clear();
        return;
    }
    // Stopped: the list stays for another try.
    for (QWidget* control : std::initializer_list<QWidget*>{m_ui->cmbKantor, m_ui->chkSatuPdf, m_ui->ListView1})
        control->setEnabled(true);
    listReady();
    m_ui->cmdTutup->setText(m_loaded ? CaptionBatal : CaptionTutup);
}

void FrmPrintTHR::activated()
{
    // A list waiting to be printed, a slip shown or a run stays when the user looks at another
    // window and comes back; a screen that holds nothing starts afresh.
    if (m_run->isRunning() || m_loaded || m_list->rowCount() > 0)
        return;
    Semula();
}

void FrmPrintTHR::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted() || m_closed)
        return;
    m_closed = true;
    // A window closed while printing stops its run; what it wrote of a file is dropped.
    m_run->cancel(false);
    m_timer.stop();
    frame::setStatus(u"Ready"_s, u"Master"_s);
}

} // namespace pg::thr
