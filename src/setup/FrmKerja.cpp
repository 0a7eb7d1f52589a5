// The work settings screen: the settings and a year's holidays shown, saved by a manager.

#include "setup/FrmKerja.h"
#include "ui_FrmKerja.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/HariLibur.h"
#include "db/Pengaturan.h"
#include "screens/DialogService.h"
#include "screens/MainFrame.h"
#include "screens/ScreenRoutines.h"

#include <QPointer>

#include <functional>

using namespace Qt::StringLiterals;

namespace pg::setup {

namespace {

// The title of every message box this screen shows.
const QString InformasiSystem = u"Informasi System"_s;

// A holiday on a day off changes no working day: the clerk sees which day it falls on.
QString namaHari(const QDate& date)
{
    // QDate::dayOfWeek counts Monday as 1 through Sunday as 7, so the list starts at Monday; an
    // invalid date gives 0, index -1, and value() then returns an empty string instead of failing.
    static const QStringList names{u"Senin"_s, u"Selasa"_s, u"Rabu"_s, u"Kamis"_s, u"Jumat"_s, u"Sabtu"_s, u"Minggu"_s};
    return names.value(date.dayOfWeek() - 1);
}

} // namespace

// An empty userName falls back to the user logged in to the main frame; m_user is the name every
// write of this screen is made under.
FrmKerja::FrmKerja(QWidget* parent, const QString& userName)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::FrmKerja>())
    , m_user(userName.isEmpty() ? frame::currentUser() : userName)
{
    m_ui->setupUi(this);
    // Each item carries its stored value as data, so tampilkan selects by findData and cmdSimpan
    // reads currentData, whatever the texts or their order.
    m_ui->cboHariKerja->addItem(u"5 hari (Senin - Jumat)"_s, 5);
    m_ui->cboHariKerja->addItem(u"6 hari (Senin - Sabtu)"_s, 6);
    m_ui->cboPembulatanLembur->addItem(
        u"Upah sejam dibulatkan ke bawah dulu"_s, int(db::PembulatanLembur::UpahJamDipotong));
    m_ui->cboPembulatanLembur->addItem(u"Dibulatkan sekali di akhir"_s, int(db::PembulatanLembur::SekaliDiAkhir));
    m_ui->cboProrata->addItem(u"Tidak (gaji sebulan penuh)"_s, int(db::Prorata::Tidak));
    m_ui->cboProrata->addItem(u"Hari kalender"_s, int(db::Prorata::HariKalender));
    m_ui->cboProrata->addItem(u"Hari kerja (tanpa hari libur)"_s, int(db::Prorata::HariKerja));
    m_ui->spnTahun->setValue(Clock::today().year());
    m_ui->dtpTanggal->setDate(Clock::today());
    m_ui->lvLibur->setRootIsDecorated(false);
    connect(m_ui->cmdSimpan, &QPushButton::clicked, this, &FrmKerja::cmdSimpan_Click);
    connect(m_ui->cmdSimpanLibur, &QPushButton::clicked, this, &FrmKerja::cmdSimpanLibur_Click);
    connect(m_ui->cmdHapusLibur, &QPushButton::clicked, this, &FrmKerja::cmdHapusLibur_Click);
    // Choosing another year relists its holidays; tampilLibur also moves the date picker into that
    // year.
    connect(m_ui->spnTahun, &QSpinBox::valueChanged, this, &FrmKerja::tampilLibur);
    connect(m_ui->lvLibur, &QTreeWidget::itemSelectionChanged, this, &FrmKerja::liburDipilih);
    connect(m_ui->cmdTutup, &QPushButton::clicked, this, &QWidget::close);
    tampilkan();
}

FrmKerja::~FrmKerja() = default;

void FrmKerja::tampilkan()
{
    Hourglass hourglass;
    try {
        // Called before the reads; a DbError thrown here or by the settings read lands in the
        // catch below.
        db::BukaKoneksi();
        const db::PengaturanKerja setting = db::pengaturan::kerja();
        // findData gives -1 when the stored value matches no item, which leaves the combo with no
        // selection; a stored 7-day week would show blank.
        m_ui->cboHariKerja->setCurrentIndex(m_ui->cboHariKerja->findData(setting.hariKerjaSeminggu));
        m_ui->cboPembulatanLembur->setCurrentIndex(m_ui->cboPembulatanLembur->findData(int(setting.pembulatanLembur)));
        m_ui->cboProrata->setCurrentIndex(m_ui->cboProrata->findData(int(setting.prorata)));
        // tampilLibur catches its own read errors, so only a failure above reaches the catch here.
        tampilLibur();
    } catch (const db::DbError&) {
        // With the settings unreadable every writing button is disabled, so nothing is saved over
        // values that were never shown.
        m_ui->cmdSimpan->setEnabled(false);
        m_ui->cmdSimpanLibur->setEnabled(false);
        m_ui->cmdHapusLibur->setEnabled(false);
        m_ui->lblLibur->setText(u"Data tidak dapat di baca.."_s);
    }
}

void FrmKerja::tampilLibur()
{
    // Cleared first, so a failed read leaves an empty list rather than the previous year's rows.
    m_ui->lvLibur->clear();
    const int tahun = m_ui->spnTahun->value();
    QList<db::HariLibur> rows;
    try {
        rows = db::hariLibur::ofYear(tahun);
    } catch (const db::DbError&) {
        m_ui->lblLibur->setText(u"Data hari libur tidak dapat di baca.."_s);
        return;
    }
    for (const db::HariLibur& row : std::as_const(rows)) {
        auto* item = new QTreeWidgetItem(
            m_ui->lvLibur, {Format::textDate(row.tanggal), namaHari(row.tanggal), row.keterangan});
        // The date itself is kept in the item, so liburDipilih reads it back without parsing the
        // formatted text of column 0.
        item->setData(0, Qt::UserRole, row.tanggal);
    }
    m_ui->lblLibur->setText(rows.isEmpty() ? u"Belum ada hari libur tahun %1.."_s.arg(tahun)
                                           : u"%1 hari libur tahun %2."_s.arg(rows.size()).arg(tahun));
    // Keeps the picker in the listed year: choosing 2026 while it holds a day of 2025 moves it to
    // 1 January 2026, so the next holiday saved lands in the year shown.
    if (m_ui->dtpTanggal->date().year() != tahun)
        m_ui->dtpTanggal->setDate(QDate(tahun, 1, 1));
}

void FrmKerja::liburDipilih()
{
    const QList<QTreeWidgetItem*> chosen = m_ui->lvLibur->selectedItems();
    // clear() in tampilLibur also fires this signal with nothing selected; nothing is changed
    // then.
    if (chosen.isEmpty())
        return;
    // Fills the date and description from the chosen row, so the next save or delete works on that
    // date.
    m_ui->dtpTanggal->setDate(chosen.first()->data(0, Qt::UserRole).toDate());
    m_ui->txtKeterangan->setText(chosen.first()->text(2));
}

// write runs once; a refusal shows its own text as information, any other DbError the general
// failure message, and other exceptions pass through.
bool FrmKerja::tulis(const std::function<void()>& write, const QString& done)
{
    try {
        write();
    } catch (const db::Refused& refused) {
        dialogs().message(this, refused.text(), Icon::Information, Buttons::Ok, InformasiSystem);
        return false;
    } catch (const db::DbError&) {
        dialogs().message(
            this, u"Setting tidak bisa di simpan.., ada kesalahan..!"_s, Icon::Critical, Buttons::Ok, InformasiSystem);
        return false;
    }
    dialogs().message(this, done, Icon::Information, Buttons::Ok, InformasiSystem);
    return true;
}

void FrmKerja::cmdSimpan_Click()
{
    db::PengaturanKerja setting;
    setting.hariKerjaSeminggu = m_ui->cboHariKerja->currentData().toInt();
    setting.pembulatanLembur = db::PembulatanLembur(m_ui->cboPembulatanLembur->currentData().toInt());
    setting.prorata = db::Prorata(m_ui->cboProrata->currentData().toInt());
    // The message boxes in tulis run their own event loop, during which this screen can be closed
    // and deleted; the QPointer is null then and the refresh is skipped.
    const QPointer<FrmKerja> self(this);
    // The lambda borrows setting by reference; tulis runs it before this function returns.
    if (tulis([&] { db::pengaturan::saveKerja(setting, m_user); }, u"Setting kerja berhasil disimpan.."_s) && self)
        tampilkan();
}

void FrmKerja::cmdSimpanLibur_Click()
{
    const db::HariLibur row{m_ui->dtpTanggal->date(), m_ui->txtKeterangan->text()};
    const QPointer<FrmKerja> self(this);
    if (tulis([&] { db::hariLibur::save(row, m_user); },
            u"Hari libur %1 berhasil disimpan.."_s.arg(Format::textDate(row.tanggal)))
        && self) {
        // If this changes the year, valueChanged already relists; the explicit call covers the
        // case where the year stayed the same.
        m_ui->spnTahun->setValue(row.tanggal.year());
        tampilLibur();
        m_ui->txtKeterangan->clear();
    }
}

void FrmKerja::cmdHapusLibur_Click()
{
    const QDate tanggal = m_ui->dtpTanggal->date();
    // Deletes by the date in the picker, not by the list's selection.
    if (dialogs().message(this, u"Hari libur %1 akan di hapus..?"_s.arg(Format::textDate(tanggal)), Icon::Question,
            Buttons::YesNo, InformasiSystem)
        != Answer::Yes)
        return;
    const QPointer<FrmKerja> self(this);
    if (tulis([&] { db::hariLibur::remove(tanggal, m_user); },
            u"Hari libur %1 berhasil di hapus.."_s.arg(Format::textDate(tanggal)))
        && self) {
        tampilLibur();
        m_ui->txtKeterangan->clear();
    }
}

} // namespace pg::setup
