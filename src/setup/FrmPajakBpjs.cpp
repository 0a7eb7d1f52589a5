// The statutory setting screen: the setting and BPJS rates shown, incomplete employees, saving.

#include "setup/FrmPajakBpjs.h"
#include "ui_FrmPajakBpjs.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Employees.h"
#include "db/Pengaturan.h"
#include "screens/DialogService.h"
#include "screens/MainFrame.h"
#include "screens/ScreenRoutines.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace pg::setup {

namespace {

// The title of every message box this screen shows.
const QString InformasiSystem = u"Informasi System"_s;

} // namespace

FrmPajakBpjs::FrmPajakBpjs(QWidget* parent, const QString& userName)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::FrmPajakBpjs>())
    , m_user(userName.isEmpty() ? frame::currentUser() : userName)
{
    m_ui->setupUi(this);
    // Data 0 means no class chosen; a stored class outside 0 to 5 finds no item and leaves the
    // combo blank.
    m_ui->cboKelasRisiko->addItem(u"(belum dipilih)"_s, 0);
    const QStringList kelas{u"Sangat rendah"_s, u"Rendah"_s, u"Sedang"_s, u"Tinggi"_s, u"Sangat tinggi"_s};
    // Each class carries its number as data: index 2, "Sedang", is shown as "3 - Sedang" with data
    // 3.
    for (int i = 0; i < kelas.size(); ++i)
        m_ui->cboKelasRisiko->addItem(u"%1 - %2"_s.arg(i + 1).arg(kelas.at(i)), i + 1);
    connect(m_ui->cmdSimpan, &QPushButton::clicked, this, &FrmPajakBpjs::cmdSimpan_Click);
    connect(m_ui->cmdTutup, &QPushButton::clicked, this, &QWidget::close);
    tampilkan();
}

FrmPajakBpjs::~FrmPajakBpjs() = default;

void FrmPajakBpjs::tampilkan()
{
    Hourglass hourglass;
    try {
        db::BukaKoneksi();
        const db::PengaturanPajak setting = db::pengaturan::pajak();
        m_ui->chkOtomatis->setChecked(setting.otomatis);
        m_ui->cboKelasRisiko->setCurrentIndex(m_ui->cboKelasRisiko->findData(setting.kelasRisikoJkk));
        m_ui->txtNpwp->setText(setting.npwp);
        m_ui->lvTarif->clear();
        // Each rate is shown as its component, start of validity and value, in the order list()
        // returns.
        for (const db::TarifBpjs& row : db::tarifBpjs::list())
            new QTreeWidgetItem(m_ui->lvTarif, {row.komponen, row.mulaiBerlaku, row.nilai});
        // Passes the stored setting, not the checkbox, so the incomplete list follows what is
        // saved; ticking the box without saving does not show it.
        tampilBelumLengkap(setting.otomatis);
    } catch (const db::DbError&) {
        m_ui->cmdSimpan->setEnabled(false);
        m_ui->lblBelumLengkap->setText(u"Data tidak dapat di baca.."_s);
    }
}

void FrmPajakBpjs::tampilBelumLengkap(bool otomatis)
{
    m_ui->lvBelumLengkap->clear();
    // Cleared either way and hidden while the setting is off, so no earlier rows remain.
    m_ui->fraBelumLengkap->setVisible(otomatis);
    if (!otomatis)
        return;
    // Has no try of its own; a DbError here reaches the catch in tampilkan, its only caller.
    const QList<db::PajakBelumLengkap> rows = db::pegawaiPajak::belumLengkap();
    for (const db::PajakBelumLengkap& row : rows)
        new QTreeWidgetItem(m_ui->lvBelumLengkap, {row.nip, row.namaPegawai, row.namaKantor});
    m_ui->lblBelumLengkap->setText(rows.isEmpty()
            ? u"Data pajak/BPJS semua pegawai sudah lengkap.."_s
            : u"%1 pegawai belum mempunyai Status PTKP; PPh 21 mereka belum dapat dihitung. Lengkapi di menu "
              u"Master > Data Pegawai, bagian Pajak & BPJS.."_s.arg(rows.size()));
}

void FrmPajakBpjs::cmdSimpan_Click()
{
    db::PengaturanPajak setting;
    setting.otomatis = m_ui->chkOtomatis->isChecked();
    setting.kelasRisikoJkk = m_ui->cboKelasRisiko->currentData().toInt();
    setting.npwp = m_ui->txtNpwp->text();
    // Message boxes below run an event loop in which this screen may be deleted; the refresh is
    // skipped then.
    const QPointer<FrmPajakBpjs> self(this);
    try {
        db::pengaturan::savePajak(setting, m_user);
    } catch (const db::Refused& refused) {
        dialogs().message(this, refused.text(), Icon::Information, Buttons::Ok, InformasiSystem);
        return;
    } catch (const db::DbError&) {
        dialogs().message(
            this, u"Setting tidak bisa di simpan.., ada kesalahan..!"_s, Icon::Critical, Buttons::Ok, InformasiSystem);
        return;
    }
    dialogs().message(this, u"Setting berhasil disimpan.."_s, Icon::Information, Buttons::Ok, InformasiSystem);
    if (self)
        tampilkan();
}

} // namespace pg::setup
