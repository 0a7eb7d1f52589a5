// The period close screen: the closures listed, a period closed or reopened for a reason.

#include "setup/FrmTutupPeriode.h"
#include "ui_FrmTutupPeriode.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "db/DbError.h"
#include "db/Organisation.h"
#include "screens/DialogService.h"
#include "screens/MainFrame.h"
#include "screens/ScreenRoutines.h"

#include <QDateTime>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace pg::setup {

namespace {

// The title of every message box this screen shows.
const QString Title = u"Tutup Periode"_s;
const QString SemuaKantor = u"Semua Kantor"_s;

} // namespace

FrmTutupPeriode::FrmTutupPeriode(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::FrmTutupPeriode>())
{
    m_ui->setupUi(this);
    // The two books are named by db::tutup's constants, so chosen() and bukuChanged compare
    // against the same texts.
    m_ui->cmbBuku->addItems({db::tutup::BukuGaji, db::tutup::BukuThr});
    const QDate today = Clock::today();
    m_ui->cmbPeriode->addItems(Format::daftarBulan());
    // Starts on the current month and year.
    m_ui->cmbPeriode->setCurrentText(Format::periodeOf(today));
    m_ui->cmbTahun->addItems(Format::daftarTahun(today));
    m_ui->cmbTahun->setCurrentText(Format::tahunOf(today));
    // Index 0 is the all-offices entry with no data; chosen() relies on it coming first.
    m_ui->cmbKantor->addItem(SemuaKantor);
    try {
        for (const db::Kantor& kantor : db::kantor::list())
            m_ui->cmbKantor->addItem(kantor.namaKantor, kantor.idKantor);
    } catch (const db::DbError&) {
        // Every office can still be closed; the list below says when the data cannot be read.
    }
    // Connected after the books were added, so it runs only on later choices.
    connect(m_ui->cmbBuku, &QComboBox::currentTextChanged, this, &FrmTutupPeriode::bukuChanged);
    connect(m_ui->cmdTutupPeriode, &QPushButton::clicked, this, &FrmTutupPeriode::TutupPeriode);
    connect(m_ui->cmdBuka, &QPushButton::clicked, this, &FrmTutupPeriode::BukaPeriode);
    connect(m_ui->cmdTutup, &QPushButton::clicked, this, &FrmTutupPeriode::Tutup);
    isiDaftar();
    TengahForm(this);
}

FrmTutupPeriode::~FrmTutupPeriode() = default;

void FrmTutupPeriode::bukuChanged()
{
    // THR is closed per year.
    m_ui->cmbPeriode->setEnabled(m_ui->cmbBuku->currentText() != db::tutup::BukuThr);
}

db::Penutupan FrmTutupPeriode::chosen() const
{
    // Fields not set stay at their defaults: no period for THR, no office for all offices.
    db::Penutupan asked;
    asked.buku = m_ui->cmbBuku->currentText();
    if (asked.buku != db::tutup::BukuThr)
        asked.periode = m_ui->cmbPeriode->currentText();
    asked.tahun = m_ui->cmbTahun->currentText();
    // The office by its code, which stays when the office is renamed.
    if (m_ui->cmbKantor->currentIndex() > 0) {
        // The name is kept for the texts shown; the code, from the item's data, is what matches
        // the office.
        asked.kantor = m_ui->cmbKantor->currentText();
        asked.idKantor = m_ui->cmbKantor->currentData().toString();
    }
    return asked;
}

std::optional<db::Penutupan> FrmTutupPeriode::picked() const
{
    const QTreeWidgetItem* item = m_ui->lvwPeriode->currentItem();
    if (!item)
        return std::nullopt;
    // The row's index into m_closures, set in isiDaftar; the bounds check drops one that no longer
    // fits.
    const int index = item->data(0, Qt::UserRole).toInt();
    if (index < 0 || index >= m_closures.size())
        return std::nullopt;
    // Returns a copy, which stays valid after isiDaftar replaces m_closures.
    return m_closures.at(index);
}

void FrmTutupPeriode::isiDaftar()
{
    m_ui->lvwPeriode->clear();
    try {
        // On a read failure the list is emptied, so picked() finds nothing stale and reopening is
        // disabled below.
        m_closures = db::tutup::list();
    } catch (const db::DbError&) {
        m_closures.clear();
        dialogs().message(
            this, u"Daftar periode yang ditutup tidak bisa di tampilkan.."_s, Icon::Critical, Buttons::Ok, Title);
    }
    for (int i = 0; i < m_closures.size(); ++i) {
        const db::Penutupan& closure = m_closures.at(i);
        // The stored time is read as ISO 8601 and shown as the date followed by hours and minutes
        // in 24-hour form.
        const QDateTime pada = QDateTime::fromString(closure.pada, Qt::ISODate);
        auto* item = new QTreeWidgetItem(m_ui->lvwPeriode,
            {closure.buku, closure.periode, closure.tahun, closure.everyOffice() ? SemuaKantor : closure.kantor,
                closure.oleh, Format::tanggal(pada.date()) + u' ' + pada.time().toString(u"HH:mm"_s)});
        item->setData(0, Qt::UserRole, i);
    }
    // Reopening needs at least one closure in the list.
    m_ui->cmdBuka->setEnabled(!m_closures.isEmpty());
}

void FrmTutupPeriode::TutupPeriode()
{
    const db::Penutupan asked = chosen();
    // The warning names what the close freezes: THR for the year, or the salary, deductions and
    // advances of the period.
    const QString what
        = asked.buku == db::tutup::BukuThr ? u"THR tahun ini"_s : u"gaji, potongan dan kasbon periode ini"_s;
    const QString question = u"%1 akan ditutup: %2 tidak dapat diubah lagi.\n"
                             u"Apakah anda yakin akan menutup periode ini ?"_s.arg(db::tutup::periodText(asked), what);
    if (dialogs().message(this, question, Icon::Question, Buttons::YesNo, Title) != Answer::Yes)
        return;
    try {
        // The hourglass lives only in the try scope, so it ends before any message box.
        const Hourglass hourglass;
        // Recorded under the user logged in to the main frame.
        db::tutup::close(asked, frame::currentUser());
    } catch (const db::Refused& e) {
        dialogs().message(this, e.text(), Icon::Information, Buttons::Ok, Title);
        return;
    } catch (const db::DbError&) {
        dialogs().message(this, u"Periode gagal ditutup.."_s, Icon::Critical, Buttons::Ok, Title);
        return;
    }
    dialogs().message(
        this, db::tutup::periodText(asked) + u" berhasil ditutup.."_s, Icon::Information, Buttons::Ok, Title);
    // The list is refreshed only after a successful close; the failure paths return before it.
    isiDaftar();
}

void FrmTutupPeriode::BukaPeriode()
{
    const std::optional<db::Penutupan> closure = picked();
    if (!closure) {
        dialogs().message(
            this, u"Pilih periode yang akan dibuka pada daftar.."_s, Icon::Information, Buttons::Ok, Title);
        return;
    }
    // Cancelling yields nullopt and nothing is reopened; any text confirmed, an empty one
    // included, is passed on as the reason.
    const std::optional<QString> alasan
        = dialogs().input(this, u"Alasan membuka kembali %1 :"_s.arg(db::tutup::periodText(*closure)), Title);
    if (!alasan)
        return;
    try {
        const Hourglass hourglass;
        db::tutup::reopen(*closure, frame::currentUser(), *alasan);
    } catch (const db::Refused& e) {
        dialogs().message(this, e.text(), Icon::Information, Buttons::Ok, Title);
        return;
    } catch (const db::DbError&) {
        dialogs().message(this, u"Periode gagal dibuka.."_s, Icon::Critical, Buttons::Ok, Title);
        return;
    }
    dialogs().message(
        this, db::tutup::periodText(*closure) + u" sudah dibuka kembali.."_s, Icon::Information, Buttons::Ok, Title);
    isiDaftar();
}

void FrmTutupPeriode::Tutup()
{
    // Inside an MDI sub-window the sub-window is closed, otherwise the widget itself.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

} // namespace pg::setup
