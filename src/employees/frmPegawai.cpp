// The employee master screen: lists filled, fields walked, a save with its transfer or tax data.

#include "employees/frmPegawai.h"
#include "ui_frmPegawai.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Nip.h"
#include "core/NomorPajak.h"
#include "core/RegionalSettings.h"
#include "db/DbError.h"
#include "db/Organisation.h"
#include "payroll/StatutoryPosting.h"
#include "screens/EmployeeScreen.h"
#include "screens/KeyRules.h"
#include "screens/ListEntry.h"
#include "screens/ScreenRoutines.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QEvent>
#include <QLocale>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace pg::employees {

namespace {

QString idOf(const QComboBox* box)
{
    return screens::listEntry::idOf(box->currentText());
}

QString nameOf(const QComboBox* box)
{
    return screens::listEntry::nameOf(box->currentText());
}

QString entry(const QString& id, const QString& name)
{
    return screens::listEntry::make(id, name);
}

// A list refilled by a Daftar… routine shows no entry: the first one added would otherwise
// become its text.
void refill(QComboBox* box, const QStringList& items)
{
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->clearEditText();
}

// The list's dates are stored as ISO text and shown in the short date format.
QString shownDate(const QString& stored)
{
    const QDate date = Format::fromIsoDate(stored);
    return date.isValid() ? Format::tanggal(date) : stored;
}

const QString CaptionMasuk = u"Tgl Masuk Kerja:"_s;
const QString CaptionMutasi = u"Tgl Mutasi:"_s;
const QString CaptionKeluar = u"Tgl Keluar"_s;

} // namespace

frmPegawai::frmPegawai(QWidget* parent)
    : RecordScreen(parent)
    , m_ui(std::make_unique<Ui::frmPegawai>())
{
    m_ui->setupUi(this);
    for (QDateEdit* picker : {m_ui->DTLahir, m_ui->DTKerja, m_ui->DTKerjaLama}) {
        picker->setDisplayFormat(RegionalSettings::current().shortDateFormat);
        // The calendar names its months and days in Indonesian, whatever the host's language.
        picker->setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
        // The lowest date stands for a date the record lacks, shown as an empty box.
        picker->setMinimumDate(QDate(1900, 1, 1));
        picker->setSpecialValueText(u" "_s);
        picker->setDate(Clock::today());
    }

    // The Enter chain: each field opens the next one, most of them only when filled.
    // An NIP is a number; a letter typed into it would make an employee no search by number finds.
    keys::digitsOnly(m_ui->txtNIP);
    keys::onEnterAlways(m_ui->txtNIP, [this] { PilihFokus(m_ui->txtNama); });
    keys::lettersOnly(m_ui->txtNama, true);
    keys::onEnter(m_ui->txtNama, [this] { enableAndFocus(m_ui->DTLahir); });
    keys::onEnterAlways(m_ui->DTLahir, [this] { PilihFokus(m_ui->txtTempat); });
    keys::upperCase(m_ui->txtTempat);
    keys::onEnter(m_ui->txtTempat, [this] { enableAndFocus(m_ui->txtNikKTP); });
    keys::upperCase(m_ui->txtNikKTP);
    keys::onEnter(m_ui->txtNikKTP, [this] { enableAndFocus(m_ui->cmbJK); });
    connect(m_ui->txtNikKTP, &QLineEdit::textChanged, this, &frmPegawai::nikDariKtp);
    keys::onEnter(m_ui->cmbJK, [this] { PilihFokus(m_ui->txtAlamat); });
    keys::onEnterAlways(m_ui->txtAlamat, [this] { enableAndFocus(m_ui->cmbAgama); });
    keys::onEnter(m_ui->cmbAgama, [this] { enableAndFocus(m_ui->cmbStatus); });
    keys::onEnter(m_ui->cmbStatus, [this] { enableAndFocus(m_ui->cmbPegawai); });
    keys::onEnterAlways(m_ui->cmbPegawai, [this] { pegawaiChosen(); });
    keys::onEnter(m_ui->cmbPendidikan, [this] { enableAndFocus(m_ui->DTKerja); });
    keys::onEnterAlways(m_ui->DTKerja, [this] { kerjaEntered(); });
    keys::digitsOnly(m_ui->txtGajiPokok);
    keys::amountOnEnter(m_ui->txtGajiPokok, u"Gaji Pokok"_s, [this] { enableAndFocus(m_ui->cmbGolongan); });
    keys::onEnter(m_ui->cmbGolongan, [this] {
        // Enter takes the typed grade without looking it up; only a choice from the list checks it.
        DaftarBagian();
        enableAndFocus(m_ui->cmbBagian);
    });
    keys::onEnter(m_ui->cmbBagian, [this] { bagianChosen(true); });
    keys::onEnter(m_ui->cmbJabatan, [this] { jabatanChosen(true); });
    keys::onEnter(m_ui->cmbKantor, [this] { kantorChosen(true); });
    keys::digitsOnly(m_ui->txtNomor);
    keys::onEnter(m_ui->txtNomor, [this] { enableAndFocus(cmdSimpan()); });
    // The tax group: every box optional, Enter walks it and ends on "&Simpan".
    m_ui->cboStatusPTKP->addItems(pajak::statusPtkp());
    m_ui->cboStatusPTKP->setCurrentIndex(-1);
    keys::digitsOnly(m_ui->txtNIK);
    keys::onEnterAlways(m_ui->cboStatusPTKP, [this] { PilihFokus(m_ui->txtNPWP); });
    keys::onEnterAlways(m_ui->txtNPWP, [this] { PilihFokus(m_ui->txtNIK); });
    keys::onEnterAlways(m_ui->txtNIK, [this] { PilihFokus(m_ui->txtNoBPJSKes); });
    keys::onEnterAlways(m_ui->txtNoBPJSKes, [this] { PilihFokus(m_ui->txtNoBPJSTK); });
    keys::onEnterAlways(m_ui->txtNoBPJSTK, [this] { PilihFokus(m_ui->txtBank); });
    // The account group: optional too; a bank reads the account number as digits only.
    keys::upperCase(m_ui->txtBank);
    keys::onEnterAlways(m_ui->txtBank, [this] { PilihFokus(m_ui->txtNoRekening); });
    keys::digitsOnly(m_ui->txtNoRekening);
    keys::onEnterAlways(m_ui->txtNoRekening, [this] { PilihFokus(m_ui->txtNamaRekening); });
    keys::upperCase(m_ui->txtNamaRekening);
    keys::onEnterAlways(m_ui->txtNamaRekening, [this] { enableAndFocus(cmdSimpan()); });
    for (QComboBox* list : {m_ui->cmbJK, m_ui->cmbAgama, m_ui->cmbStatus, m_ui->cmbPegawai, m_ui->cmbPendidikan,
             m_ui->cmbGolongan, m_ui->cmbBagian, m_ui->cmbJabatan, m_ui->cmbKantor})
        keys::typeAhead(list);

    // The base salary is grouped once the box is left, as it is shown everywhere else.
    connect(m_ui->txtGajiPokok, &QLineEdit::editingFinished, this, [this] {
        if (const std::optional<qint64> amount = Format::parseAmount(m_ui->txtGajiPokok->text()))
            m_ui->txtGajiPokok->setText(Format::amount(*amount, Mask::Grouped));
    });

    // Choices made with the mouse (or the arrow keys) in a list; leaving a list is none.
    keys::onChosen(m_ui->cmbPegawai, [this] { pegawaiChosen(); });
    keys::onChosen(m_ui->cmbGolongan, [this] { golonganClicked(); });
    keys::onChosen(m_ui->cmbBagian, [this] { bagianChosen(false); });
    keys::onChosen(m_ui->cmbJabatan, [this] { jabatanChosen(false); });
    keys::onChosen(m_ui->cmbKantor, [this] { kantorChosen(false); });
    // The picker's calendar is built when the picker is first enabled, not while the screen opens.
    m_ui->DTKerja->installEventFilter(this);

    db::RowAccess<db::PegawaiLengkap> access;
    access.find = [](const QString& nip) { return db::qpegawai::find(nip); };
    access.insert = [](const db::PegawaiLengkap& row) { db::pegawai::insert(row); };
    access.update = [](const db::PegawaiLengkap& row) { db::pegawai::updateData(row); };
    access.key = [](const db::PegawaiLengkap& row) { return row.nip; };
    bindRows<db::PegawaiLengkap>(
        access, [this] { return bacaPegawai(); }, [this](const db::PegawaiLengkap& row) { DaftarPegawai(row); });
    bindListRows([] {
        return db::qpegawai::listColumns({u"NIP"_s, u"NamaPegawai"_s, u"TglLahir"_s, u"TempatLahir"_s, u"Alamat"_s,
            u"JK"_s, u"TglKerja"_s, u"Jabatan"_s, u"NamaKantor"_s});
    });

    Settings settings;
    settings.fields = {m_ui->txtNIP, m_ui->txtNama, m_ui->DTLahir, m_ui->txtTempat, m_ui->txtNikKTP, m_ui->cmbJK,
        m_ui->txtAlamat, m_ui->cmbAgama, m_ui->cmbStatus, m_ui->cmbPegawai, m_ui->cmbPendidikan, m_ui->DTKerja,
        m_ui->txtGajiPokok, m_ui->cmbGolongan, m_ui->cmbBagian, m_ui->cmbJabatan, m_ui->cmbKantor, m_ui->txtNomor,
        m_ui->cboStatusPTKP, m_ui->txtNPWP, m_ui->txtNIK, m_ui->txtNoBPJSKes, m_ui->txtNoBPJSTK, m_ui->chkBPJSKes,
        m_ui->chkJHT, m_ui->chkJP, m_ui->txtBank, m_ui->txtNoRekening, m_ui->txtNamaRekening};
    // The menu entry writes the status bar while the screen opens.
    settings.openPanel2.clear();
    settings.closePanel1 = u"Ready"_s;
    settings.closePanel2 = u"Master.."_s;
    settings.searchPrompt = u"Masukkan NIP yang akan di cari.."_s;
    settings.searchTitle = u"NIP Harus %1 digit.."_s.arg(Nip::Length);
    settings.keyTakenLead = u"NIP "_s;
    settings.searchMaxLength = Nip::Length;
    settings.notFoundLead = u"NIP = "_s;
    settings.notFoundTail = u" tidak ditemukan.."_s;
    settings.searchAgain = u"Apakah masih ada NIP yang akan dicari.."_s;
    settings.saveFailed = {u"Data Pegawai tidak bisa di simpan, ada kesalahan..!"_s, Icon::Critical, InformasiSystem};
    settings.editFailed = {u"Data Pegawai tidak bisa di edit.., ada kesalahan..!"_s, Icon::Critical, InformasiSystem};
    settings.deleteFailed = {u"Data tidak dapat di hapus.., coba periksa kembali.."_s, Icon::Critical, InformasiSystem};
    settings.showFailed = {u"Data Pegawai tidak bisa di tampilkan.."_s, Icon::None, QString()};
    settings.saved = screens::Box{u"Data Pegawai berhasil disimpan.."_s, Icon::Information, InformasiSystem};
    settings.edited = screens::Box{u"Data Pegawai berhasil diedit.."_s, Icon::Information, InformasiSystem};
    settings.copyWindowBeforeSave = true;
    // Seventeen boxes are too much work to type again after a failed save.
    settings.keepWorkWhenSaveFails = true;
    settings.deleteInTransaction = true;
    settings.columns = {{u"NIK"_s, 1200, Qt::AlignHCenter}, {u"NAMA PEGAWAI"_s, 3000, Qt::AlignLeft},
        {u"TGL LAHIR"_s, 1200, Qt::AlignHCenter, shownDate}, {u"TEMPAT LAHIR"_s, 1800, Qt::AlignHCenter},
        {u"ALAMAT"_s, 2200, Qt::AlignLeft}, {u"J.KEL"_s, 1000, Qt::AlignHCenter},
        {u"TGL MASUK"_s, 1200, Qt::AlignHCenter, shownDate}, {u"JABATAN"_s, 1500, Qt::AlignHCenter},
        {u"CABANG"_s, 1500, Qt::AlignHCenter}};
    connect(this, &RecordScreen::modeEntered, this, &frmPegawai::modeChanged);
    connect(m_ui->cmdKartuGaji, &QPushButton::clicked, this, &frmPegawai::bukaKartuGaji);
    m_ui->cmdKartuGaji->setEnabled(false);
    setupRecordScreen(std::move(settings));

    // A window of fixed size: the fields and the list as laid out.
    setFixedSize(sizeHint());
}

frmPegawai::~frmPegawai() = default;

bool frmPegawai::event(QEvent* event)
{
    // Put into its frame in the main window: a frame without minimize and maximize buttons.
    if (event->type() == QEvent::ParentChange && !m_framed) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            m_framed = true;
            frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        }
    }
    return RecordScreen::event(event);
}

bool frmPegawai::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->DTKerja && event->type() == QEvent::EnabledChange && m_ui->DTKerja->isEnabled()
        && !m_calendarWired) {
        m_calendarWired = true;
        // A date picked in the calendar; queued, so that the picker holds it and its calendar has
        // closed before anything else is asked.
        connect(
            m_ui->DTKerja->calendarWidget(), &QCalendarWidget::clicked, this, [this] { kerjaClicked(); },
            Qt::QueuedConnection);
    }
    return RecordScreen::eventFilter(watched, event);
}

void frmPegawai::loadLists()
{
    refill(
        m_ui->cmbPegawai, {u"Training"_s, u"Kontrak"_s, u"Magang"_s, u"Tetap"_s, u"Freelance"_s, u"Non Job"_s, Keluar});
    DaftarGolongan();
    DaftarBagian();
    DaftarJabatan();
    DaftarKantor();
}

void frmPegawai::modeChanged(Mode mode)
{
    // The card is of an employee on record: one found, or being edited.
    m_ui->cmdKartuGaji->setEnabled(mode == Mode::Found || mode == Mode::Editing);
    if (mode != Mode::Idle)
        return;
    for (QCheckBox* box : {m_ui->chkBPJSKes, m_ui->chkJHT, m_ui->chkJP})
        box->setChecked(false);
    ModeMutasi = false;
    m_nikDisalin.clear();
    m_ui->lblAlasan->clear();
    // Idle shows no mode; the caption of a finished transfer or resignation would mislabel the
    // hire date of the next employee found.
    m_ui->lblTglMasuk->setText(CaptionMasuk);
}

void frmPegawai::bukaKartuGaji()
{
    const QString nip = m_ui->txtNIP->text().trimmed();
    if (nip.isEmpty() || !(mode() == Mode::Found || mode() == Mode::Editing))
        return;
    frame::openEmployeeScreen(u"FrmKartuGaji"_s, nip);
}

QString frmPegawai::proposeNip()
{
    Hourglass hourglass;
    // No number is proposed when every running number of this month is taken; the user types one.
    return db::pegawai::nextNip(Clock::today()).value_or(QString());
}

void frmPegawai::startNew()
{
    if (cmdFind())
        cmdFind()->setEnabled(false);
    ModeMutasi = false;
    m_ui->lblTglMasuk->setText(CaptionMasuk);
    m_ui->txtNIP->setText(proposeNip());
    aktifkanPajak();
    // A new employee is enrolled in every programme unless the clerk says otherwise.
    for (QCheckBox* box : {m_ui->chkBPJSKes, m_ui->chkJHT, m_ui->chkJP})
        box->setChecked(true);
    PilihFokus(m_ui->txtNIP);
}

void frmPegawai::aktifkanPajak()
{
    for (QWidget* box : std::initializer_list<QWidget*>{m_ui->cboStatusPTKP, m_ui->txtNPWP, m_ui->txtNIK,
             m_ui->txtNoBPJSKes, m_ui->txtNoBPJSTK, m_ui->chkBPJSKes, m_ui->chkJHT, m_ui->chkJP, m_ui->txtBank,
             m_ui->txtNoRekening, m_ui->txtNamaRekening})
        box->setEnabled(true);
}

void frmPegawai::startEdit()
{
    const Answer answer = dialogs().message(this,
        u"Tekan Yes jika akan mutasi karyawan dan tekan No jika hanya akan mengubah data karyawan !"_s,
        Icon::Information, Buttons::YesNo, InformasiSystem);
    ModeMutasi = answer == Answer::Yes;
    captionForMode();
    aktifkanPajak();
    PilihFokus(m_ui->txtNama);
}

void frmPegawai::captionForMode()
{
    m_ui->lblTglMasuk->setText(mode() == Mode::Editing && ModeMutasi ? CaptionMutasi : CaptionMasuk);
}

QString frmPegawai::deleteQuestion() const
{
    return u"Data Pegawai "_s + m_ui->txtNama->text() + u" akan di hapus..?"_s;
}

std::optional<screens::Box> frmPegawai::deleteRefusal() const
{
    try {
        if (const std::optional<QString> reason = db::pegawai::removeRefusal(m_ui->txtNIP->text()))
            return reasonBox(*reason);
    } catch (const db::DbError&) {
        // The delete itself reports a database that cannot be read.
    }
    return std::nullopt;
}

db::PegawaiLengkap frmPegawai::bacaPegawai() const
{
    db::PegawaiLengkap row;
    row.nip = m_ui->txtNIP->text();
    row.namaPegawai = m_ui->txtNama->text();
    row.tglLahir = dateOf(m_ui->DTLahir);
    row.tempatLahir = m_ui->txtTempat->text();
    row.alamat = m_ui->txtAlamat->text();
    row.jk = m_ui->cmbJK->currentText();
    row.agama = m_ui->cmbAgama->currentText();
    row.status = m_ui->cmbStatus->currentText();
    row.statusPegawai = m_ui->cmbPegawai->currentText();
    row.pendidikan = m_ui->cmbPendidikan->currentText();
    row.tglKerja = dateOf(m_ui->DTKerja);
    // An empty box or one that is no amount fails the save.
    row.gajiPokok = amountField(m_ui->txtGajiPokok->text());
    // The allowances start at 0; only the salary screens write them.
    row.tunjangan = 0;
    row.transport = 0;
    row.idGolongan = m_ui->cmbGolongan->currentText();
    row.idJabatan = idOf(m_ui->cmbJabatan);
    row.idBagian = idOf(m_ui->cmbBagian);
    row.idKantor = idOf(m_ui->cmbKantor);
    row.noTelp = m_ui->txtNomor->text();
    row.nikKtp = m_ui->txtNikKTP->text();
    row.bank = m_ui->txtBank->text().trimmed();
    row.noRekening = m_ui->txtNoRekening->text().trimmed();
    row.namaRekening = m_ui->txtNamaRekening->text().trimmed();
    return row;
}

void frmPegawai::updateRow()
{
    if (ModeMutasi) {
        // The picker holds the transfer date; the hire date stays as the search found it.
        db::PegawaiLengkap row = bacaPegawai();
        row.tglKerja = dateOf(m_ui->DTKerjaLama);
        db::pegawai::transfer(row, dateOf(m_ui->DTKerja), nameOf(m_ui->cmbKantor));
        simpanRekening();
    } else if (keluar()) {
        // The leaving month's salary, when already paid, is reconciled as the year's last.
        payroll::recordResignation(
            m_ui->txtNIP->text(), m_ui->cmbPegawai->currentText(), dateOf(m_ui->DTKerja), m_ui->lblAlasan->text());
        simpanRekening();
    } else {
        RecordScreen::updateRow();
    }
    db::pegawaiPajak::save(bacaPajak());
}

void frmPegawai::simpanRekening()
{
    // A transfer and a resignation write only their own columns; an account changed with them is
    // written too, not dropped.
    const db::PegawaiLengkap typed = bacaPegawai();
    db::pegawai::saveRekening({{typed.nip, typed.bank, typed.noRekening, typed.namaRekening}}, db::audit::Action::Edit);
}

void frmPegawai::insertRow()
{
    RecordScreen::insertRow();
    db::pegawaiPajak::save(bacaPajak());
}

std::optional<screens::Refusal> frmPegawai::refusal() const
{
    // The fields without which the save would fail, named, so that the clerk knows which to mend.
    if (mode() == Mode::New && m_ui->txtNIP->text().trimmed().isEmpty()) {
        return screens::Refusal{
            {u"NIP belum diisi; isi NIP pegawai (%1 angka).."_s.arg(Nip::Length), Icon::Information, InformasiSystem},
            m_ui->txtNIP};
    }
    if (m_ui->txtGajiPokok->text().trimmed().isEmpty()) {
        return screens::Refusal{{u"Gaji Pokok belum diisi; isi 0 bila pegawai tidak mempunyai gaji pokok.."_s,
                                    Icon::Information, InformasiSystem},
            m_ui->txtGajiPokok};
    }
    const pajak::Nomor npwp = pajak::npwp(m_ui->txtNPWP->text());
    if (!npwp.ok())
        return screens::Refusal{{npwp.error, Icon::Information, InformasiSystem}, m_ui->txtNPWP};
    const pajak::Nomor nik = pajak::nik(m_ui->txtNIK->text());
    if (!nik.ok())
        return screens::Refusal{{nik.error, Icon::Information, InformasiSystem}, m_ui->txtNIK};
    if (const std::optional<QString> rekening = db::pegawai::rekeningRefusal(m_ui->txtNoRekening->text().trimmed()))
        return screens::Refusal{{*rekening, Icon::Information, InformasiSystem}, m_ui->txtNoRekening};
    return std::nullopt;
}

db::DataPajak frmPegawai::bacaPajak() const
{
    db::DataPajak row;
    row.nip = m_ui->txtNIP->text();
    row.statusPtkp = m_ui->cboStatusPTKP->currentText();
    row.npwp = m_ui->txtNPWP->text();
    row.nik = m_ui->txtNIK->text();
    row.noBpjsKesehatan = m_ui->txtNoBPJSKes->text();
    row.noBpjsKetenagakerjaan = m_ui->txtNoBPJSTK->text();
    row.bpjsKesehatan = m_ui->chkBPJSKes->isChecked() ? 1 : 0;
    row.jht = m_ui->chkJHT->isChecked() ? 1 : 0;
    row.jp = m_ui->chkJP->isChecked() ? 1 : 0;
    return row;
}

void frmPegawai::DaftarPajak(const db::DataPajak& row)
{
    m_ui->cboStatusPTKP->setCurrentIndex(m_ui->cboStatusPTKP->findText(row.statusPtkp));
    // Stored as digits; shown as the tax office writes it, as it was typed.
    m_ui->txtNPWP->setText(pajak::npwpTertulis(row.npwp));
    m_nikDisalin.clear();
    m_ui->txtNIK->setText(row.nik);
    nikDariKtp();
    m_ui->txtNoBPJSKes->setText(row.noBpjsKesehatan);
    m_ui->txtNoBPJSTK->setText(row.noBpjsKetenagakerjaan);
    m_ui->chkBPJSKes->setChecked(row.bpjsKesehatan != 0);
    m_ui->chkJHT->setChecked(row.jht != 0);
    m_ui->chkJP->setChecked(row.jp != 0);
}

void frmPegawai::nikDariKtp()
{
    // The tax office takes the identity card's number in place of an NPWP: an empty box (or one
    // holding what was copied before) takes the NIK KTP on file, when that is a valid NIK, so it
    // need not be typed twice. A number typed into the box is the clerk's and stays.
    const QString shown = m_ui->txtNIK->text().trimmed();
    if (!shown.isEmpty() && shown != m_nikDisalin)
        return;
    const pajak::Nomor ktp = pajak::nik(m_ui->txtNikKTP->text());
    if (!ktp.ok() || ktp.digits.isEmpty())
        return;
    m_ui->txtNIK->setText(ktp.digits);
    m_nikDisalin = ktp.digits;
}

void frmPegawai::removeRow()
{
    db::pegawai::remove(m_ui->txtNIP->text());
}

void frmPegawai::DaftarPegawai(const db::PegawaiLengkap& row)
{
    m_ui->txtNIP->setText(row.nip);
    m_ui->txtNama->setText(row.namaPegawai);
    m_ui->txtAlamat->setText(row.alamat);
    setDate(m_ui->DTLahir, row.tglLahir);
    m_ui->txtTempat->setText(row.tempatLahir);
    m_ui->cmbJK->setEditText(row.jk);
    m_ui->cmbAgama->setEditText(row.agama);
    m_ui->cmbStatus->setEditText(row.status);
    m_ui->cmbPegawai->setEditText(row.statusPegawai);
    m_ui->cmbPendidikan->setEditText(row.pendidikan);
    setDate(m_ui->DTKerja, row.tglKerja);
    setDate(m_ui->DTKerjaLama, row.tglKerja);
    m_ui->txtGajiPokok->setText(Format::amount(row.gajiPokok, Mask::List));
    m_ui->cmbGolongan->setEditText(row.idGolongan);
    m_ui->cmbBagian->setEditText(entry(row.idBagian, row.bagian));
    m_ui->cmbJabatan->setEditText(entry(row.idJabatan, row.jabatan));
    m_ui->cmbKantor->setEditText(entry(row.idKantor, row.namaKantor));
    // Shown as well, or an edit would write them back empty.
    m_ui->txtNomor->setText(row.noTelp);
    m_ui->txtNikKTP->setText(row.nikKtp);
    m_ui->txtBank->setText(row.bank);
    m_ui->txtNoRekening->setText(row.noRekening);
    m_ui->txtNamaRekening->setText(row.namaRekening);
    // Shown with the employee, or an edit would write it back empty.
    DaftarPajak(db::pegawaiPajak::of(row.nip));
    // A long name or address shows from its start.
    for (QLineEdit* box : {m_ui->txtNama, m_ui->txtAlamat, m_ui->txtTempat})
        box->setCursorPosition(0);
}

// Each list filler empties its box and refills it; a list that cannot be read stays empty (a
// typed entry still goes through Enter and its lookup).
void frmPegawai::DaftarGolongan()
{
    QStringList items;
    try {
        for (const db::Golongan& row : db::golongan::list())
            items << row.idGolongan;
    } catch (const db::DbError&) { }
    refill(m_ui->cmbGolongan, items);
}

void frmPegawai::DaftarBagian()
{
    QStringList items;
    try {
        for (const db::Bagian& row : db::bagian::list())
            items << entry(row.idBagian, row.bagian);
    } catch (const db::DbError&) { }
    refill(m_ui->cmbBagian, items);
}

void frmPegawai::DaftarJabatan()
{
    // The positions of the department the department box names (none chosen: those of none).
    QStringList items;
    try {
        for (const db::Jabatan& row : db::jabatan::listOfBagian(nameOf(m_ui->cmbBagian)))
            items << entry(row.idJabatan, row.jabatan);
    } catch (const db::DbError&) { }
    refill(m_ui->cmbJabatan, items);
}

void frmPegawai::DaftarKantor()
{
    QStringList items;
    try {
        for (const db::Kantor& row : db::kantor::list())
            items << entry(row.idKantor, row.namaKantor);
    } catch (const db::DbError&) { }
    refill(m_ui->cmbKantor, items);
}

bool frmPegawai::keluar() const
{
    // Records typed before the type-ahead kept the list's spelling may hold "KEluar"; that status
    // is the same one, as the engine compares it.
    return m_ui->cmbPegawai->currentText().compare(Keluar, Qt::CaseInsensitive) == 0;
}

void frmPegawai::pegawaiChosen()
{
    if (keluar()) {
        // The picker now takes the leaving date; education is skipped.
        m_ui->lblTglMasuk->setText(CaptionKeluar);
        enableAndFocus(m_ui->DTKerja);
        return;
    }
    captionForMode();
    enableAndFocus(m_ui->cmbPendidikan);
}

void frmPegawai::kerjaEntered()
{
    PilihFokus(m_ui->txtGajiPokok);
}

void frmPegawai::kerjaClicked()
{
    if (!m_ui->DTKerja->isEnabled())
        return;
    if (!keluar()) {
        kerjaEntered();
        return;
    }
    // The leaving date is picked: ask the reason and save at once, as "&Simpan" would. A
    // cancelled box saves with no reason.
    const std::optional<QString> reason = dialogs().input(this, u"Isikan alasan keluar :"_s, u"Input Alasan Keluar"_s);
    m_ui->lblAlasan->setText(reason.value_or(QString()));
    SimpanClicked();
}

bool frmPegawai::lookUpEntry(QComboBox* box, const QString& what, const std::function<bool(const QString&)>& found)
{
    bool ok = false;
    {
        Hourglass hourglass;
        try {
            ok = found(box->currentText());
        } catch (const db::DbError&) {
            // A lookup that cannot run finds nothing.
        }
    }
    if (!ok) {
        showBox({what + u" = "_s + box->currentText() + u" tidak terdaftar.."_s, Icon::Critical, InformasiSystem});
        box->setFocus(Qt::OtherFocusReason);
    }
    return ok;
}

void frmPegawai::golonganClicked()
{
    if (m_ui->cmbGolongan->currentText().isEmpty())
        return;
    const bool found = lookUpEntry(
        m_ui->cmbGolongan, u"ID Golongan"_s, [](const QString& text) { return db::golongan::find(text).has_value(); });
    if (!found)
        return;
    m_ui->cmbBagian->setEnabled(true);
    DaftarBagian();
}

void frmPegawai::bagianChosen(bool byEnter)
{
    if (m_ui->cmbBagian->currentText().isEmpty())
        return;
    const bool found = lookUpEntry(m_ui->cmbBagian, u"Bagian"_s,
        [](const QString& text) { return db::bagian::find(screens::listEntry::idOf(text)).has_value(); });
    if (!found)
        return;
    DaftarJabatan();
    if (byEnter)
        enableAndFocus(m_ui->cmbJabatan);
    else
        m_ui->cmbJabatan->setEnabled(true);
}

void frmPegawai::jabatanChosen(bool byEnter)
{
    if (m_ui->cmbJabatan->currentText().isEmpty())
        return;
    const bool found = lookUpEntry(m_ui->cmbJabatan, byEnter ? u"Jabatan"_s : u"ID Jabatan"_s,
        [](const QString& text) { return db::jabatan::find(screens::listEntry::idOf(text)).has_value(); });
    if (!found)
        return;
    DaftarKantor();
    if (byEnter)
        enableAndFocus(m_ui->cmbKantor);
    else
        m_ui->cmbKantor->setEnabled(true);
}

void frmPegawai::kantorChosen(bool byEnter)
{
    if (m_ui->cmbKantor->currentText().isEmpty())
        return;
    const bool found = lookUpEntry(m_ui->cmbKantor, byEnter ? u"Kantor"_s : u"ID Kantor"_s,
        [](const QString& text) { return db::kantor::find(screens::listEntry::idOf(text)).has_value(); });
    if (found && byEnter)
        PilihFokus(m_ui->txtNomor);
}

void frmPegawai::setDate(QDateEdit* picker, const QDate& date)
{
    picker->setDate(date.isValid() ? date : picker->minimumDate());
}

QDate frmPegawai::dateOf(const QDateEdit* picker)
{
    return picker->date() == picker->minimumDate() ? QDate() : picker->date();
}

} // namespace pg::employees
