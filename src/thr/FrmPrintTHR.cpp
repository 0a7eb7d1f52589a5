// The THR slips screen: an office's allowances listed, single NIPs added, rows taken out, printed.

#include "thr/FrmPrintTHR.h"
#include "ui_FrmPrintTHR.h"

#include "core/Clock.h"
#include "core/CompanySettings.h"
#include "core/Format.h"
#include "core/Nip.h"
#include "core/Terbilang.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Organisation.h"
#include "printing/LinePrinter.h"
#include "printing/SlipThr.h"
#include "screens/DialogService.h"
#include "screens/PeriodPicker.h"
#include "screens/RecordScreen.h"
#include "screens/ScreenRoutines.h"
#include "thr/ThrListModel.h"

#include <QHeaderView>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace pg::thr {

namespace {

// The title of every message box on this screen.
const QString InformasiSystem = u"Informasi System"_s;
const QString Kosong = u"--"_s;

// Shows empty text as "--", so a label left without a value still shows something. For example, an
// employee with no position shows "--" under the position label.
QString orDashes(const QString& text)
{
    return text.isEmpty() ? Kosong : text;
}

} // namespace

// Builds the form, the list model and the period picker first, because the callbacks put into the
// config use them. The database is then opened and the offices listed. The config is handed to the
// base screen last, since it is moved into it.
FrmPrintTHR::FrmPrintTHR(QWidget* parent)
    : SlipListScreen(parent)
    , m_ui(std::make_unique<Ui::FrmPrintTHR>())
{
    m_ui->setupUi(this);
    // Parented to the screen, so it is deleted with it.
    m_list = new ThrListModel(this);
    m_ui->ListView1->setModel(m_list);
    // Columns take the width of their contents. The last column does not stretch, so a wide office
    // list scrolls sideways.
    m_ui->ListView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_ui->ListView1->header()->setStretchLastSection(false);

    // Every list of the screen is of the allowances of this year.
    m_period = new screens::PeriodPicker(m_ui->txtPeriode, m_ui->txtTahun, m_ui->lblDate);
    connect(m_ui->cmdMulai, &QPushButton::clicked, this, &FrmPrintTHR::cmdMulai_Click);
    connect(m_ui->ListView1, &QAbstractItemView::doubleClicked, this, &FrmPrintTHR::ListView1_DblClick);

    screens::SlipListConfig config;
    config.takeControls(m_ui.get());
    config.employee = {m_ui->lblNama, m_ui->lblJabatan, m_ui->lblBagian, m_ui->lblGolongan, m_ui->lblKantor};
    config.showFailed = u"Data THR pegawai tidak bisa di tampilkan.."_s;
    config.notEmployee = u" tidak ada dalam data pegawai. Coba periksa kembali data pegawai!"_s;
    // The year is read from txtTahun each time the message is built, not when the config is set
    // up.
    config.notProcessed = [this](const QString& nip) -> QString {
        return u"NIP = "_s + nip + u" belum di proses THR nya pada Tahun = "_s + tahun();
    };
    // A successful find stores the row in m_loaded. show and PrintSlip read *m_loaded, so they
    // need a find that returned true.
    config.find = [this](const QString& nip) {
        m_loaded = db::thr::find(nip, tahun());
        return m_loaded.has_value();
    };
    config.show = [this] { DaftarTHR(*m_loaded); };
    // The words label is cleared with the row because PrintSlip copies it onto the slip.
    config.forget = [this] {
        m_loaded.reset();
        m_ui->LblTerbilang->clear();
    };
    config.printSlip = [this](LinePrinter& printer) { PrintSlip(printer); };
    // The NIPs come out in list order, one per row.
    config.keys = [this] {
        QStringList nips;
        for (const db::Thr& row : m_list->rows())
            nips << row.nip;
        return nips;
    };
    config.clearList = [this] { m_list->clear(); };
    config.describe = [this](screens::SlipRun::Job& job) {
        // The rows are taken before the run: the list is still while it works.
        QHash<QString, QString> months;
        // Maps NIP to month. If an NIP is listed twice, the later row's month replaces the earlier
        // one.
        for (const db::Thr& row : m_list->rows())
            months.insert(row.nip, row.periode);
        const QString kantor = m_ui->cmbKantor->currentText();
        const QString tahunThr = tahun();
        // "THR" in the name keeps a THR slip from taking the name of the salary slip of its month.
        job.fileName = [months, tahunThr](const QString& nip) -> QString {
            // NIP N, month P and year Y give "N_THR_P_Y.pdf". An NIP missing from the hash gets an
            // empty month, giving "N_THR__Y.pdf".
            return nip + u"_THR_"_s + months.value(nip) + u'_' + tahunThr + u".pdf"_s;
        };
        // Office and year are captured when the job is described, so a change made during the run
        // does not rename it.
        job.title = u"Slip THR %1 %2"_s.arg(kantor, tahunThr);
        job.suggestedFile = u"Slip_THR_%1_%2.pdf"_s.arg(kantor, tahunThr);
    };
    // restart lets the month and year follow the picker again. closed freezes them.
    config.restart = [this] { m_period->follow(); };
    config.closed = [this] { m_period->hold(); };

    // Load.
    try {
        // A failed connection is only reported. The screen is still built, and DaftarKantor then
        // leaves the office list empty.
        db::BukaKoneksi();
    } catch (const db::DbError&) {
        const screens::Box failed = screens::connectionFailed();
        dialogs().message(this, failed.text, failed.icon, Buttons::Ok, failed.title);
    }
    DaftarKantor();
    setupSlipList(std::move(config));
}

FrmPrintTHR::~FrmPrintTHR() = default;

// Whatever text txtTahun holds; it is not checked here.
QString FrmPrintTHR::tahun() const
{
    return m_ui->txtTahun->text();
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
    // The combo emits no signals while it is cleared and refilled.
    const QSignalBlocker blocker(m_ui->cmbKantor);
    m_ui->cmbKantor->clear();
    m_ui->cmbKantor->addItems(names);
    // Index -1 leaves no office chosen, so the user has to pick one.
    m_ui->cmbKantor->setCurrentIndex(-1);
}

void FrmPrintTHR::cmdMulai_Click()
{
    // Every start begins from an empty list, so rows from an earlier start never mix with the new
    // ones.
    m_list->clear();
    const Answer masal
        = dialogs().message(this, u"Apakah akan mencetak masal ???"_s, Icon::Question, Buttons::YesNo, InformasiSystem);
    // Yes lists the whole office. No looks up single NIPs.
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
        // On a read failure the list stays empty, as cleared by cmdMulai_Click.
        dialogs().message(this, u"Data THR tidak bisa di baca.., coba periksa kembali.."_s, Icon::Critical, Buttons::Ok,
            InformasiSystem);
        return;
    }
    if (rows.isEmpty()) {
        dialogs().message(this, u"Data tidak ditemukan"_s, Icon::Information, Buttons::Ok, InformasiSystem);
        // An office with no allowances drops the list and disables "&Mulai".
        dropList();
        m_ui->cmdMulai->setEnabled(false);
        return;
    }
    m_list->append(rows);
    // Called only after rows were appended.
    listReady();
}

void FrmPrintTHR::cariNip()
{
    // Repeats until an NIP is found, the user declines to search again, or the input is cancelled
    // or left blank.
    while (true) {
        const std::optional<QString> typed = dialogs().input(this, u"Masukkan NIP yang akan di cari.."_s,
            u"NIP harus %1 digit.."_s.arg(Nip::Length), QString(), Nip::Length);
        // A cancelled dialog gives no value and is treated like a blank NIP, ending the search
        // with the list unchanged.
        const QString nip = typed ? typed->trimmed() : QString();
        if (nip.isEmpty())
            return;
        QList<db::Thr> rows;
        try {
            Hourglass hourglass;
            // The lookup is limited to the year and office on screen, so an NIP from another
            // office finds nothing.
            rows = db::thr::listOfEmployee(nip, tahun(), m_ui->cmbKantor->currentText());
        } catch (const db::DbError&) {
            dialogs().message(this, u"Data THR tidak bisa di baca.., coba periksa kembali.."_s, Icon::Critical,
                Buttons::Ok, InformasiSystem);
            return;
        }
        // The first NIP found ends the loop; its rows are appended and the focus goes to "&Print".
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
            // Declining resets the screen through Semula.
            Semula();
            return;
        }
    }
}

void FrmPrintTHR::ListView1_DblClick()
{
    // The list is not changed while a print run is going.
    if (isRunning())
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
    listReady();
}

void FrmPrintTHR::DaftarTHR(const db::Thr& row)
{
    // A slip shown holds its year.
    m_period->hold();
    m_ui->lblNama->setText(orDashes(row.namaPegawai));
    m_ui->lblJabatan->setText(orDashes(row.jabatan));
    m_ui->lblGolongan->setText(orDashes(row.idGolongan));
    m_ui->lblBagian->setText(orDashes(row.bagian));
    m_ui->lblKantor->setText(orDashes(row.kantor));
    m_ui->txtLama->setText(QString::number(row.lamaKerja));
    m_ui->txtGajiPokok->setText(Format::amount(row.gajiPokok));
    m_ui->txtTHR->setText(Format::amount(row.thr));
    // The net allowance box shows the same amount as the allowance.
    m_ui->txtGajiBersih->setText(Format::amount(row.thr));
    m_ui->txtPeriode->setText(row.periode);
    // The words come from the amount as a digit string. The label is empty when terbilang returns
    // no value.
    m_ui->LblTerbilang->setText(terbilang(QString::number(row.thr), u"rupiah"_s).value_or(QString()));
}

// The slip mixes the loaded row with screen fields: the month and the words come from the boxes
// DaftarTHR filled.
void FrmPrintTHR::PrintSlip(LinePrinter& printer)
{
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
    // The slip is dated the day it is printed, not the allowance's period.
    slip.tanggal = Clock::today();
    printSlip(printer, slip);
}

} // namespace pg::thr
