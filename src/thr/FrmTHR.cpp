// The THR screen: the employee chosen by NIP, the allowance computed or typed, written by posting.

#include "thr/FrmTHR.h"
#include "ui_FrmTHR.h"

#include "core/Clock.h"
#include "core/CompanySettings.h"
#include "core/Format.h"
#include "core/Nip.h"
#include "db/DbError.h"
#include "db/Employees.h"
#include "payroll/ThrPosting.h"
#include "payroll/calc/Salary.h"
#include "screens/KeyRules.h"
#include "screens/PeriodPicker.h"
#include "screens/ScreenRoutines.h"

#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace pg::thr {

namespace {

const QString Kosong = u"--"_s;

QString orDashes(const QString& text)
{
    return text.isEmpty() ? Kosong : text;
}

} // namespace

FrmTHR::FrmTHR(QWidget* parent)
    : RecordScreen(parent)
    , m_ui(std::make_unique<Ui::FrmTHR>())
{
    m_ui->setupUi(this);
    for (QLineEdit* box : {m_ui->txtTHR, m_ui->txtGajiBersih}) {
        QPalette blue = box->palette();
        blue.setColor(QPalette::Text, QColor(0, 0, 192));
        box->setPalette(blue);
    }
    m_ui->DTNow->setDate(Clock::today());
    // A found allowance's NIP is shown for reading, as its fields are.
    readableWhenDisabled(m_ui->cmbNIP);

    // The month and year saved are those of the processing date.
    m_period = new screens::PeriodPicker(
        m_ui->txtPeriode, m_ui->txtTahun, m_ui->lblDate, [this] { return m_ui->DTNow->date(); });

    keys::typeAhead(m_ui->cmbNIP, keys::NoEntry::Kept);
    keys::onEnter(m_ui->cmbNIP, [this] {
        m_ditangani = m_ubah;
        pilihNip();
    });
    connect(m_ui->cmbNIP, &QComboBox::editTextChanged, this, &FrmTHR::cmbNIP_Change);
    connect(m_ui->cmbNIP->lineEdit(), &QLineEdit::selectionChanged, this, &FrmTHR::pilihNanti);
    // A pick from the list; the list also reports a whole NIP left by the focus, which runs the
    // choice only when that text has not run it yet.
    connect(m_ui->cmbNIP, &QComboBox::activated, this, [this] {
        if (m_ditangani == m_ubah)
            return;
        m_ditangani = m_ubah;
        pilihNip();
    });
    keys::digitsOnly(m_ui->txtTHR);
    // The screen reads the allowance itself on Enter, with its own message.
    keys::amountBox(m_ui->txtTHR, u"Jml THR"_s);
    keys::onEnter(m_ui->txtTHR, [this] { nominalManual(); });

    db::RowAccess<db::Thr> access;
    // One allowance per employee and year: the search looks in the year on screen.
    access.find = [this](const QString& nip) { return db::thr::find(nip, m_ui->txtTahun->text()); };
    bindRows<db::Thr>(access, {}, [this](const db::Thr& row) { DaftarPegawai(row); });
    // The THR posting decides the amounts written and computes the THR's month again: the THR is
    // taxed with that month's salary. A delete is of the year shown only; the employee's
    // allowances of other years stay.
    Posting<payroll::ThrDecision> posting;
    posting.insert = [this](PostingStep step) { return payroll::newThr(barisThr(), nominal(), step); };
    posting.update = [this](PostingStep step) { return payroll::editThr(barisThr(), nominal(), step); };
    posting.remove = [this](PostingStep step) {
        const db::Thr row = barisThr();
        return payroll::deleteThr(row.nip, row.tahun, step);
    };
    posting.refusal = [this](const payroll::ThrDecision& decision) { return refusalOf(decision); };
    bindPosting(std::move(posting));

    Settings settings;
    settings.fields
        = {m_ui->txtGajiPokok, m_ui->txtLama, m_ui->txtTHR, m_ui->txtPeriode, m_ui->txtTahun, m_ui->txtGajiBersih};
    settings.addButton = false;
    settings.reconnectBeforeSave = true;
    settings.subject = [this] { return namaPegawai(); };
    settings.saveFailed = {u"Data THR = %1 tidak dapat di simpan, Ada Kesalahan..!"_s, Icon::Critical, InformasiSystem};
    settings.saved = screens::Box{u"Data THR = %1 berhasil disimpan.."_s, Icon::Information, InformasiSystem};
    settings.editFailed
        = {u"Data THR =  %1 tidak dapat di edit.., Ada Data yang salah..!"_s, Icon::Critical, InformasiSystem};
    settings.edited = screens::Box{u"Data THR = %1 berhasil diedit.."_s, Icon::Information, InformasiSystem};
    settings.closePanel2 = u"Master"_s;
    settings.searchButton = u"cmdCari"_s;
    settings.searchPrompt = u"Masukkan NIP yang akan di cari.."_s;
    settings.searchTitle = u"NIP harus %1 digit.."_s.arg(Nip::Length);
    settings.searchMaxLength = Nip::Length;
    settings.notFoundLead = u"NIP = "_s;
    settings.searchAgain = u"Apakah masih ada NIP yang akan dicari.."_s;
    settings.deleteFailed = {u"Data tidak dapat di hapus.., coba periksa kembali.."_s, Icon::Information, QString()};
    settings.showFailed = {u"Data THR pegawai tidak bisa di tampilkan.."_s, Icon::Critical, InformasiSystem};
    settings.unsavedQuestion = [this]() -> QString {
        return u"Data Penggajian Pegawai = "_s + namaPegawai()
            + u" Belum Disimpan...Apakah Data THR Pegawai ini mau di simpan.?"_s;
    };
    connect(this, &RecordScreen::modeEntered, this, &FrmTHR::modeChanged);
    setupRecordScreen(std::move(settings));
}

FrmTHR::~FrmTHR()
{
    // The window closes as it goes, which ends the editing in the list, which may report a pick.
    m_ui->cmbNIP->disconnect(this);
    m_ui->cmbNIP->lineEdit()->disconnect(this);
}

void FrmTHR::loadLists()
{
    // DaftarNIP: every employee number, in order.
    const QList<db::Pegawai> pegawai = db::pegawai::table().list({u"NIP"_s});
    QStringList nips;
    nips.reserve(pegawai.size());
    for (const db::Pegawai& row : pegawai)
        nips << row.nip;
    const QScopedValueRollback mengisi(m_mengisi, true);
    m_ui->cmbNIP->clear();
    m_ui->cmbNIP->addItems(nips);
    m_ui->cmbNIP->setCurrentIndex(-1);
    m_ui->cmbNIP->clearEditText();
}

void FrmTHR::startNew()
{
    // Work starts from a chosen NIP; the screen has no "&Baru".
}

void FrmTHR::startEdit()
{
    PilihFokus(m_ui->txtTHR);
}

QString FrmTHR::namaPegawai() const
{
    const QString nama = m_ui->lblNama->text();
    return nama == Kosong ? QString() : nama;
}

QString FrmTHR::deleteQuestion() const
{
    return u"Data gaji "_s + namaPegawai() + u" akan di hapus..?"_s;
}

screens::Box FrmTHR::sudahDiproses(const QString& nip, const QString& tahun) const
{
    return {u"NIP = "_s + nip + u" sudah diproses THR pada periode = "_s + tahun, Icon::Information, InformasiSystem};
}

void FrmTHR::lupakanPilihan()
{
    if (mode() != Mode::New)
        return;
    const QScopedValueRollback lupakan(m_lupakan, true);
    Semula();
}

void FrmTHR::modeChanged(Mode mode)
{
    // The NIP of a found allowance is shown for reading, and the search stays at hand.
    const bool found = mode == Mode::Found || mode == Mode::Editing;
    m_ui->cmbNIP->setEnabled(!found);
    if (mode == Mode::Found) {
        m_pilihan.reset();
        cmdFind()->setEnabled(true);
    }
    if (mode != Mode::Idle)
        return;
    for (QLabel* label :
        {m_ui->lblNama, m_ui->lblJabatan, m_ui->lblBagian, m_ui->lblGolongan, m_ui->lblKantor, m_ui->lblTglMasuk})
        label->setText(Kosong);
    m_ui->LblTerbilang->clear();
    m_ui->DTMasuk->setDate(m_ui->DTMasuk->minimumDate());
    m_basisNol = false;
    m_pilihan.reset();
    m_found.reset();
    // A changed NIP keeps its text and the focus where the user types.
    if (!m_lupakan) {
        const QScopedValueRollback mengisi(m_mengisi, true);
        m_ui->cmbNIP->clearEditText();
        m_ui->cmbNIP->setFocus(Qt::OtherFocusReason);
    }
    // The month and year follow DTNow again, at once rather than at the next tick.
    m_period->follow();
}

void FrmTHR::cmbNIP_Change(const QString& text)
{
    if (m_mengisi)
        return;
    ++m_ubah;
    // What the screen shows always belongs to the NIP in the box.
    if (m_pilihan && text != m_pilihan->nip)
        lupakanPilihan();
    pilihNanti();
}

void FrmTHR::pilihNanti()
{
    if (m_mengisi || !Nip::isFull(m_ui->cmbNIP->currentText()))
        return;
    // A type-ahead proposal (its completion still selected) waits for Enter or a click, so the
    // focus does not leave the list while the user types. Typing the proposal's last character
    // only takes the selection away, the text stays, hence the second trigger.
    const quint64 ubah = m_ubah;
    QTimer::singleShot(0, this, [this, ubah] {
        if (ubah != m_ubah || ubah == m_ditangani || m_ui->cmbNIP->lineEdit()->hasSelectedText())
            return;
        m_ditangani = ubah;
        pilihNip();
    });
}

void FrmTHR::pilihNip()
{
    const QString nip = m_ui->cmbNIP->currentText();
    if (!Nip::isFull(nip) || mode() == Mode::Found || mode() == Mode::Editing)
        return;
    lupakanPilihan();
    const QString tahun = m_ui->txtTahun->text();

    bool sudah = false;
    std::optional<db::PegawaiLengkap> pegawai;
    const std::optional<bool> looked = lookUp([&] {
        sudah = db::thr::find(nip, tahun).has_value();
        if (!sudah)
            pegawai = db::qpegawai::view().find({nip});
        return true;
    });
    if (!looked)
        return;
    if (sudah) {
        showBox(sudahDiproses(nip, tahun));
        PilihFokus(m_ui->cmbNIP);
        cmdFind()->setEnabled(true);
        return;
    }
    if (!pegawai) {
        showBox({u"NIP = "_s + nip + u" tidak ada dalam data pegawai. Coba periksa kembali data pegawai!"_s,
            Icon::Information, InformasiSystem});
        PilihFokus(m_ui->cmbNIP);
        return;
    }
    tampilkanPegawai(*pegawai);
}

void FrmTHR::tampilkanPegawai(const db::PegawaiLengkap& pegawai)
{
    m_ui->lblNama->setText(orDashes(pegawai.namaPegawai));
    m_ui->lblJabatan->setText(orDashes(pegawai.jabatan));
    m_ui->lblGolongan->setText(orDashes(pegawai.idGolongan));
    m_ui->lblBagian->setText(orDashes(pegawai.bagian));
    m_ui->lblKantor->setText(orDashes(pegawai.namaKantor));
    m_ui->lblTglMasuk->setText(pegawai.tglKerja.isValid() ? Format::textDate(pegawai.tglKerja) : Kosong);
    if (pegawai.tglKerja.isValid())
        m_ui->DTMasuk->setDate(pegawai.tglKerja);
    m_ui->txtGajiPokok->setText(Format::amount(pegawai.gajiPokok));

    const payroll::ThrAmount hasil = payroll::hitungThr(
        pegawai.gajiPokok, pegawai.tglKerja, m_ui->DTNow->date(), CompanySettings::current().aturanThr());
    // Computed, so shown and saved as counted: the box is read-only.
    m_ui->txtLama->setEnabled(true);
    m_ui->txtLama->setText(QString::number(hasil.lamaKerja));
    m_ui->txtTHR->setEnabled(true);
    m_ui->txtTHR->setText(Format::amount(hasil.thr));
    tampilkanBersih();

    m_pilihan = db::Thr{pegawai.nip, pegawai.namaPegawai, pegawai.idGolongan, pegawai.jabatan, pegawai.bagian,
        pegawai.namaKantor, pegawai.gajiPokok, hasil.thr, QString(), QString(), hasil.lamaKerja};
    m_basisNol = pegawai.gajiPokok == 0;
    enterMode(Mode::New);
    if (!m_basisNol) {
        // The key that ended the NIP, and any Enter after it, must not save an allowance the
        // clerk has not looked at: the focus stays on the NIP, where Enter only computes again,
        // and the save is a click on "&Simpan" or its key.
        cmdSimpan()->setEnabled(true);
        PilihFokus(m_ui->cmbNIP);
        return;
    }
    // The amount is typed first: until then the search and "&Tutup" stay as they were.
    cmdFind()->setEnabled(true);
    cmdTutup()->setText(CaptionTutup);
    showBox({u"Isi Nominal THR !"_s, Icon::Warning, InformasiSystem});
    PilihFokus(m_ui->txtTHR);
}

void FrmTHR::tampilkanBersih()
{
    // The net allowance is the allowance; its words from the amount, as digits.
    m_ui->txtGajiBersih->setText(m_ui->txtTHR->text());
    const std::optional<qint64> net = Format::parseAmount(m_ui->txtGajiBersih->text());
    m_ui->LblTerbilang->setText(net ? payroll::rupiahInWords(*net) : QString());
}

std::optional<qint64> FrmTHR::nominal() const
{
    return Format::parseAmount(m_ui->txtTHR->text());
}

void FrmTHR::nominalManual()
{
    const std::optional<qint64> typed = nominal();
    if (payroll::thrRefusal(typed, false, false) == payroll::ThrRefusal::NotAnAmount) {
        refuse(screens::Refusal{
            {u"Jml THR harus diisi angka rupiah, contoh 1.500.000 !"_s, Icon::Warning, InformasiSystem}, m_ui->txtTHR});
        return;
    }
    m_ui->txtTHR->setText(Format::amount(*typed));
    // The base salary the save writes with this allowance.
    if (const std::optional<db::Thr>& shown = tampil())
        m_ui->txtGajiPokok->setText(Format::amount(payroll::thrBase(shown->gajiPokok, *typed)));
    tampilkanBersih();
    enableAndFocus(cmdSimpan());
}

const std::optional<db::Thr>& FrmTHR::tampil() const
{
    return mode() == Mode::Found || mode() == Mode::Editing ? m_found : m_pilihan;
}

db::Thr FrmTHR::barisThr() const
{
    const std::optional<db::Thr>& shown = tampil();
    if (!shown)
        throw db::DbError(u"No allowance on screen"_s);
    db::Thr row = *shown;
    row.periode = m_ui->txtPeriode->text();
    row.tahun = m_ui->txtTahun->text();
    return row;
}

std::optional<screens::Refusal> FrmTHR::refusalOf(const payroll::ThrDecision& decision) const
{
    QWidget* mend = mode() == Mode::Editing || m_basisNol ? static_cast<QWidget*>(m_ui->txtTHR) : m_ui->cmbNIP;
    switch (*decision.refused) {
    case payroll::ThrRefusal::NotAnAmount:
        return screens::Refusal{
            {u"Jml THR harus diisi angka rupiah, contoh 1.500.000 !"_s, Icon::Warning, InformasiSystem}, m_ui->txtTHR};
    case payroll::ThrRefusal::NotEntitled:
        // Nothing is saved, so the year stays open for a later computation.
        return screens::Refusal{{u"THR "_s + namaPegawai() + u" = 0: pegawai belum berhak menerima THR (masa kerja "_s
                                        + (m_ui->txtLama->text().isEmpty() ? u"0"_s : m_ui->txtLama->text())
                                        + u" bulan). Data THR tidak disimpan.."_s,
                                    Icon::Information, InformasiSystem},
            mend};
    case payroll::ThrRefusal::AlreadySaved:
        return screens::Refusal{sudahDiproses(barisThr().nip, m_ui->txtTahun->text()), m_ui->cmbNIP};
    case payroll::ThrRefusal::Gone:
        break;
    }
    return std::nullopt;
}

void FrmTHR::DaftarPegawai(const db::Thr& row)
{
    const std::optional<db::PegawaiLengkap> pegawai = db::qpegawai::view().find({row.nip});
    m_period->hold();
    m_ui->lblDate->clear();
    {
        const QScopedValueRollback mengisi(m_mengisi, true);
        m_ui->cmbNIP->setEditText(row.nip);
    }
    m_ui->lblNama->setText(orDashes(row.namaPegawai));
    m_ui->lblJabatan->setText(orDashes(row.jabatan));
    m_ui->lblGolongan->setText(orDashes(row.idGolongan));
    m_ui->lblBagian->setText(orDashes(row.bagian));
    m_ui->lblKantor->setText(orDashes(row.kantor));
    m_ui->lblTglMasuk->setText(pegawai && pegawai->tglKerja.isValid() ? Format::tanggal(pegawai->tglKerja) : Kosong);
    m_ui->txtGajiPokok->setText(Format::amount(row.gajiPokok));
    m_ui->txtLama->setText(Format::amount(row.lamaKerja, Mask::Count));
    // The stored allowance as it is, 0 included: the base salary in its place would pay a full
    // allowance to someone not entitled to one at the next edit.
    m_ui->txtTHR->setText(Format::amount(row.thr));
    tampilkanBersih();
    m_ui->txtPeriode->setText(row.periode);
    m_found = row;
    m_basisNol = row.gajiPokok == 0;
}

} // namespace pg::thr
