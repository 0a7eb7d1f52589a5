// The password-locked slip screen: kind, office and folder chosen, the rule kept, the run shown.

#include "slips/FrmSlipPassword.h"
#include "ui_FrmSlipPassword.h"

#include "core/Clock.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Payroll.h"
#include "db/Pengaturan.h"
#include "db/Thr.h"
#include "db/Users.h"
#include "screens/DesktopFiles.h"
#include "screens/DialogService.h"
#include "screens/MainFrame.h"
#include "screens/PeriodPicker.h"
#include "screens/RecordScreen.h"
#include "screens/ScreenRoutines.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace pg::slips {

namespace {

const QString InformasiSystem = u"Informasi System"_s;

} // namespace

// An empty user name falls back to the frame's current user, who decides below whether the rule
// can be changed. A failed connection only shows a box: the screen is still built, and the rule
// and office lists catch their own errors and stay empty.
FrmSlipPassword::FrmSlipPassword(QWidget* parent, const QString& userName)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::FrmSlipPassword>())
    , m_user(userName.isEmpty() ? frame::currentUser() : userName)
{
    m_ui->setupUi(this);
    m_ui->cmbJenis->addItems({u"Slip Gaji"_s, u"Slip THR"_s});
    for (const slipPassword::Keterangan& rule : slipPassword::daftar())
        m_ui->cmbAturan->addItem(rule.nama, rule.kode);
    m_ui->lstHasil->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_ui->lblHasil->setText(u"Pilih slip, periode, kantor dan folder, lalu Simpan PDF.."_s);

    // Both a step to another period and a direct pick reload the offices, since the salary offices
    // depend on the month and year.
    m_period = new screens::PeriodPicker(m_ui->cmbPeriode, m_ui->cmbTahun);
    connect(m_period, &screens::PeriodPicker::movedOn, this, &FrmSlipPassword::DaftarKantor);
    connect(m_period, &screens::PeriodPicker::picked, this, &FrmSlipPassword::DaftarKantor);
    connect(m_ui->cmbJenis, &QComboBox::activated, this, &FrmSlipPassword::jenisChosen);
    connect(m_ui->cmdFolder, &QPushButton::clicked, this, &FrmSlipPassword::cmdFolder_Click);
    connect(m_ui->cmdSimpanAturan, &QPushButton::clicked, this, &FrmSlipPassword::cmdSimpanAturan_Click);
    connect(m_ui->cmdProses, &QPushButton::clicked, this, &FrmSlipPassword::cmdProses_Click);
    connect(m_ui->cmdTutup, &QPushButton::clicked, this, &QWidget::close);

    try {
        db::BukaKoneksi();
    } catch (const db::DbError&) {
        const screens::Box failed = screens::connectionFailed();
        dialogs().message(this, failed.text, failed.icon, Buttons::Ok, failed.title);
    }
    tampilAturan();
    DaftarKantor();
}

FrmSlipPassword::~FrmSlipPassword() = default;

// Index 1 is "Slip THR", from the order in which the kinds are added.
bool FrmSlipPassword::isThr() const
{
    return m_ui->cmbJenis->currentIndex() == 1;
}

void FrmSlipPassword::jenisChosen()
{
    // A THR slip is of a year; its month is the one each allowance was paid in.
    m_ui->cmbPeriode->setEnabled(!isThr());
    DaftarKantor();
}

void FrmSlipPassword::DaftarKantor()
{
    QStringList names;
    try {
        // THR offices do not depend on the period, while salary offices are those with pay in the
        // chosen month and year.
        names = isThr() ? db::thr::offices() : db::gaji::officesOfMonth(m_period->bulan(), m_period->tahun());
    } catch (const db::DbError&) {
        // The list stays empty: nothing can be written until the database answers again.
    }
    // The office chosen before is kept when it is still listed; with signals blocked, clearing and
    // refilling fire no change. If it is gone, indexOf gives -1 and no office is chosen, which the
    // run then refuses: "Pusat" missing from the new list leaves an empty text.
    const QString chosen = m_ui->cmbKantor->currentText();
    const QSignalBlocker blocker(m_ui->cmbKantor);
    m_ui->cmbKantor->clear();
    m_ui->cmbKantor->addItems(names);
    m_ui->cmbKantor->setCurrentIndex(int(names.indexOf(chosen)));
}

void FrmSlipPassword::tampilAturan()
{
    bool menejer = false;
    try {
        // The stored rule is shown by its code; a code the list lacks gives -1, so nothing is
        // selected.
        m_ui->cmbAturan->setCurrentIndex(
            m_ui->cmbAturan->findData(slipPassword::kode(db::pengaturan::aturanPasswordSlip())));
        const std::optional<db::User> user = db::login::find(m_user);
        // A user who cannot be found counts as no manager.
        menejer = user && user->level == db::LevelManager;
    } catch (const db::DbError&) {
        // On a read error no rule is shown, and since menejer is still false both controls are
        // disabled.
        m_ui->cmbAturan->setCurrentIndex(-1);
    }
    // Everyone sees which rule the files are locked by; only a manager changes it.
    m_ui->cmbAturan->setEnabled(menejer);
    m_ui->cmdSimpanAturan->setEnabled(menejer);
}

void FrmSlipPassword::cmdFolder_Click()
{
    // The folder already typed is the starting point, or else the remembered start folder.
    const QString start = m_ui->txtFolder->text().isEmpty() ? screens::desktop::startFolder() : m_ui->txtFolder->text();
    const QString folder = dialogs().chooseFolder(this, u"Pilih Folder Slip PDF"_s, start);
    // A cancelled choice gives an empty text and leaves the folder unchanged.
    if (folder.isEmpty())
        return;
    screens::desktop::rememberFolder(folder);
    m_ui->txtFolder->setText(QDir::toNativeSeparators(folder));
}

void FrmSlipPassword::cmdSimpanAturan_Click()
{
    // A code that gives no rule, as when nothing is selected, saves nothing and shows no message.
    const std::optional<slipPassword::Aturan> aturan
        = slipPassword::dariKode(m_ui->cmbAturan->currentData().toString());
    if (!aturan)
        return;
    // The message boxes run their own event loop, during which this window may be destroyed; the
    // pointer guards the list reload afterwards.
    const QPointer<FrmSlipPassword> self(this);
    try {
        db::pengaturan::saveAturanPasswordSlip(*aturan, m_user);
    } catch (const db::Refused& refused) {
        // The refusal's own words are shown, then the list goes back to the stored rule so it does
        // not show a rule that was never saved.
        dialogs().message(this, refused.text(), Icon::Information, Buttons::Ok, InformasiSystem);
        if (self)
            tampilAturan();
        return;
    } catch (const db::DbError&) {
        dialogs().message(
            this, u"Setting tidak bisa di simpan.., ada kesalahan..!"_s, Icon::Critical, Buttons::Ok, InformasiSystem);
        return;
    }
    dialogs().message(
        this, u"Aturan password slip berhasil disimpan.."_s, Icon::Information, Buttons::Ok, InformasiSystem);
}

void FrmSlipPassword::cmdProses_Click()
{
    const QString kantor = m_ui->cmbKantor->currentText();
    if (kantor.isEmpty()) {
        dialogs().message(this, u"Pilih kantor terlebih dahulu.."_s, Icon::Information, Buttons::Ok, InformasiSystem);
        return;
    }
    // The box shows native separators, set when a folder is chosen; they are turned back before
    // the checks and the writes.
    const QString folder = QDir::fromNativeSeparators(m_ui->txtFolder->text());
    if (folder.isEmpty()) {
        dialogs().message(
            this, u"Pilih folder slip terlebih dahulu.."_s, Icon::Information, Buttons::Ok, InformasiSystem);
        return;
    }
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable()) {
        dialogs().message(
            this, u"Folder "_s + folder + u" tidak dapat ditulisi.."_s, Icon::Critical, Buttons::Ok, InformasiSystem);
        return;
    }

    const QString bulan = m_period->bulan();
    const QString tahun = m_period->tahun();
    QList<Slip> slips;
    try {
        Hourglass hourglass;
        // The rule as stored, not as the list may show it unsaved.
        const slipPassword::Aturan aturan = db::pengaturan::aturanPasswordSlip();
        // Both kinds get today's date. A THR run ignores the month, which is disabled for it.
        slips = isThr() ? slipThr(tahun, kantor, aturan, Clock::today())
                        : slipGaji(bulan, tahun, kantor, aturan, Clock::today());
    } catch (const db::DbError&) {
        dialogs().message(this, u"Data slip tidak bisa di baca.., coba periksa kembali.."_s, Icon::Critical,
            Buttons::Ok, InformasiSystem);
        return;
    }
    if (slips.isEmpty()) {
        dialogs().message(this, u"Data tidak ditemukan"_s, Icon::Information, Buttons::Ok, InformasiSystem);
        return;
    }
    // The overwrite question comes up only when some files already exist; any answer other than
    // Yes writes nothing.
    if (const int existing = adaDiFolder(folder, slips); existing > 0
        && dialogs().message(this,
               u"Sebanyak %1 berkas slip sudah ada di folder %2. Apakah berkas tersebut akan ditimpa?"_s.arg(existing)
                   .arg(folder),
               Icon::Question, Buttons::YesNo, InformasiSystem)
            != Answer::Yes)
        return;

    Hasil hasil;
    {
        Hourglass hourglass;
        // The title names the run, e.g. a THR run for "Pusat" in "2024" gives "Slip THR Pusat
        // 2024".
        hasil = tulis(folder, slips,
            isThr() ? u"Slip THR %1 %2"_s.arg(kantor, tahun) : u"Slip Gaji %1 %2 %3"_s.arg(kantor, bulan, tahun));
    }
    // The list is filled before any box, so the clerk can read it while the box is open.
    tampilHasil(hasil);
    // A non-empty gagal means the whole run failed and no file was written.
    if (!hasil.gagal.isEmpty()) {
        dialogs().message(
            this, u"Slip tidak dapat disimpan: "_s + hasil.gagal, Icon::Critical, Buttons::Ok, InformasiSystem);
        return;
    }
    // E.g. 12 written and 2 skipped give "12 slip ..." plus a line about 2 skipped, with the
    // warning icon instead of information.
    QString text = u"%1 slip berhasil disimpan dengan password di folder %2"_s.arg(hasil.ditulis.size()).arg(folder);
    if (!hasil.tidakDitulis.isEmpty())
        text += u"\n%1 slip tidak disimpan; lihat alasannya pada daftar.."_s.arg(hasil.tidakDitulis.size());
    dialogs().message(
        this, text, hasil.tidakDitulis.isEmpty() ? Icon::Information : Icon::Warning, Buttons::Ok, InformasiSystem);
}

void FrmSlipPassword::tampilHasil(const Hasil& hasil)
{
    m_ui->lstHasil->clear();
    // A failed run shows only its reason in the label, with the list left empty.
    if (!hasil.gagal.isEmpty()) {
        m_ui->lblHasil->setText(u"Tidak ada berkas yang disimpan: "_s + hasil.gagal);
        return;
    }
    // The slips not written first: they are what the clerk has to act on.
    for (const Baris& left : hasil.tidakDitulis)
        new QTreeWidgetItem(m_ui->lstHasil, {left.nip, left.nama, u"Tidak disimpan"_s, left.alasan});
    // Written slips show only the file name: the folder is the same for all of them and appears in
    // the message.
    for (const Baris& written : hasil.ditulis)
        new QTreeWidgetItem(m_ui->lstHasil,
            {written.nip, written.nama, u"Disimpan"_s, QDir::toNativeSeparators(QFileInfo(written.berkas).fileName())});
    m_ui->lblHasil->setText(
        u"Disimpan: %1 slip. Tidak disimpan: %2 slip."_s.arg(hasil.ditulis.size()).arg(hasil.tidakDitulis.size()));
}

} // namespace pg::slips
