// The cash advance screen: the latest advance found, and writes asked of the loan posting.

#include "loans/FrmKasbon.h"
#include "ui_FrmKasbon.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Nip.h"
#include "db/DbError.h"
#include "loans/Employee.h"
#include "screens/KeyRules.h"
#include "screens/ScreenRoutines.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace pg::loans {

namespace {

// The list is read through the date callable each time it is needed, so it always holds the
// advances of the screen's date; rows are keyed by NIP alone.
db::RowAccess<db::Kasbon> advanceAccess(std::function<QDate()> screenDate)
{
    db::RowAccess<db::Kasbon> access;
    access.list = [screenDate] { return db::kasbon::ofDate(screenDate()); };
    access.key = [](const db::Kasbon& row) { return row.nip; };
    return access;
}

// The cells are in the same order as the columns set in the constructor: NIP, date, period, year,
// amount.
QStringList listCells(const db::Kasbon& row)
{
    return {row.nip, Format::tanggal(row.tglKasbon), row.periode, row.tahun, Format::amount(row.jmlKasbon, Mask::List)};
}

// Latest first: by year, month and date.
auto recency(const db::Kasbon& row)
{
    // The month is the period's place in the month list, matched without regard to case; a period
    // not in the list gives -1 and so sorts before January of its year. The tuple compares year,
    // then month, then date.
    const qsizetype month = Format::daftarBulan().indexOf(row.periode, Qt::CaseInsensitive);
    return std::make_tuple(row.tahun.toInt(), month, row.tglKasbon);
}

// The advance a search shows: the latest one still to be deducted, otherwise the latest row.
db::Kasbon latest(QList<db::Kasbon> rows)
{
    // Rows with an amount above zero come first, then latest first within each group. For example,
    // an unpaid advance of 2023 is shown before a zero-amount row of 2024.
    std::sort(rows.begin(), rows.end(), [](const db::Kasbon& a, const db::Kasbon& b) {
        if ((a.jmlKasbon > 0) != (b.jmlKasbon > 0))
            return a.jmlKasbon > 0;
        return recency(a) > recency(b);
    });
    // The list must not be empty; the search's find returns none before calling this when the
    // employee has no rows.
    return rows.first();
}

} // namespace

FrmKasbon::FrmKasbon(QWidget* parent)
    : RecordScreen(parent)
    , m_tanggal(Clock::today())
    , m_ui(std::make_unique<Ui::FrmKasbon>())
{
    // The date is taken once, when the window opens, and the field only shows it.
    m_ui->setupUi(this);
    m_ui->DTKasbon->setDate(m_tanggal);
    m_ui->DTKasbon->setEnabled(false);
    readableWhenDisabled(m_ui->DTKasbon);

    keys::typeAhead(m_ui->cmbNIP, keys::NoEntry::Kept);
    // Enter and a choice from the list both run the same employee check; the check guards itself
    // against running twice.
    keys::onEnter(m_ui->cmbNIP, [this] { CekPegawai(); });
    connect(m_ui->cmbNIP, &QComboBox::activated, this, [this] { CekPegawai(); });
    keys::digitsOnly(m_ui->txtKasbon);
    keys::amountOnEnter(m_ui->txtKasbon, u"Jumlah Kasbon"_s, [this] { enableAndFocus(cmdSimpan()); });

    // The search finds every advance of the employee and lets latest() choose the one to show.
    db::RowAccess<db::Kasbon> access = advanceAccess([this] { return m_tanggal; });
    access.find = [](const QString& nip) -> std::optional<db::Kasbon> {
        const QList<db::Kasbon> rows = db::kasbon::ofEmployee(nip);
        if (rows.isEmpty())
            return std::nullopt;
        return latest(rows);
    };
    // A found row is kept in m_found for an edit or a delete. The period and year shown are those
    // of the screen's date, not the row's.
    bindRows<db::Kasbon>(
        access, {},
        [this](const db::Kasbon& row) {
            m_found = row;
            m_ui->txtPeriode->setText(Format::periodeOf(m_tanggal));
            m_ui->txtTahun->setText(Format::tahunOf(m_tanggal));
            DaftarKasbon(row);
        },
        listCells);
    // Written by the advance posting, dated on the screen's date, which checks its guards again in
    // the write's transaction; an edit or a delete is of the advance the search showed. An amount
    // that is no amount throws db::DbError.
    Posting<AdvanceDecision> posting;
    // A new advance takes the NIP from the list box. An edit or a delete takes the row the search
    // showed, and found() throws when there is none.
    posting.insert = [this](Step step) {
        return newAdvance(m_ui->cmbNIP->currentText(), m_tanggal, amountField(m_ui->txtKasbon->text()), step);
    };
    posting.update
        = [this](Step step) { return editAdvance(found(), m_tanggal, amountField(m_ui->txtKasbon->text()), step); };
    posting.remove = [this](Step step) { return deleteAdvance(found(), step); };
    posting.refusal = [this](const AdvanceDecision& decision) { return refusalOf(decision); };
    bindPosting(std::move(posting));

    Settings settings;
    settings.fields = {m_ui->cmbNIP, m_ui->txtNama, m_ui->txtJabatan, m_ui->txtCabang, m_ui->txtKasbon,
        m_ui->txtPeriode, m_ui->txtTahun};
    settings.openPanel2 = u"Kasbon"_s;
    settings.searchPrompt = u"Masukkan NIP yang akan di cari.."_s;
    settings.searchTitle = u"NIP Harus 8 digit.."_s;
    settings.searchMaxLength = Nip::Length;
    settings.notFoundLead = u"NIP = "_s;
    settings.searchAgain = u"Apakah masih ada NIP yang akan dicari.."_s;
    settings.saveFailed = {u"Data tidak bisa di simpan.., Ada data yang salah."_s, Icon::Critical, InformasiSystem};
    settings.editFailed = {u"Data tidak bisa di edit.., ada data yang salah."_s, Icon::None, QString()};
    settings.deleteFailed
        = {u"Data tidak dapat di hapus.., coba periksa kembali."_s, Icon::Information, InformasiSystem};
    settings.showFailed = {u"Data kasbon tidak bisa di tampilkan."_s, Icon::Critical, InformasiSystem};
    settings.saved = screens::Box{u"Data kasbon berhasil di simpan."_s, Icon::Information, InformasiSystem};
    settings.edited = screens::Box{u"Data kasbon berhasil di edit."_s, Icon::Information, InformasiSystem};
    settings.copyWindowBeforeSave = true;
    // The widths and alignments follow the cell order of listCells.
    settings.columns = {{u"NIP"_s, 1000, Qt::AlignHCenter}, {u"TGL KASBON"_s, 1200, Qt::AlignHCenter},
        {u"PERIODE"_s, 1200, Qt::AlignHCenter}, {u"TAHUN"_s, 800, Qt::AlignHCenter},
        {u"JUMLAH"_s, 1200, Qt::AlignRight}};
    connect(this, &RecordScreen::modeEntered, this, &FrmKasbon::modeChanged);
    setupRecordScreen(std::move(settings));
}

FrmKasbon::~FrmKasbon()
{
    // Closing the window takes the focus from the list, which would report a choice to a screen
    // that is going away.
    disconnect(m_ui->cmbNIP, nullptr, this, nullptr);
}

void FrmKasbon::loadLists()
{
    DaftarNIP(m_ui->cmbNIP);
}

void FrmKasbon::modeChanged(Mode mode)
{
    // The Found mode reuses the show-failed box when the row's employee could not be read.
    if (mode == Mode::Found && m_employeeMissing) {
        // The row is shown without its employee; it can still be edited or deleted.
        showBox(settings().showFailed);
    }
    // Going back to Idle clears the accepted NIP, so the next choice of the same NIP is checked
    // again.
    if (mode != Mode::Idle)
        return;
    m_acceptedNip.clear();
    m_found.reset();
    m_employeeMissing = false;
}

void FrmKasbon::startNew()
{
    PilihFokus(m_ui->cmbNIP);
}

void FrmKasbon::startEdit()
{
    PilihFokus(m_ui->txtKasbon);
}

QString FrmKasbon::nip() const
{
    // While editing, the NIP is the found row's, whatever the list box now holds.
    return mode() == Mode::Editing && m_found ? m_found->nip : m_ui->cmbNIP->currentText();
}

QString FrmKasbon::deleteQuestion() const
{
    return u"Data Kasbon "_s + (m_found ? m_found->nip : m_ui->cmbNIP->currentText()) + u" Akan di hapus..?"_s;
}

void FrmKasbon::CekPegawai()
{
    const QString nip = m_ui->cmbNIP->currentText();
    // An empty NIP does nothing, and so does a report that comes while a check is already running.
    if (nip.isEmpty() || m_checking)
        return;
    // A NIP already accepted skips the lookups and moves straight to the amount.
    if (nip == m_acceptedNip) {
        PilihFokus(m_ui->txtKasbon);
        return;
    }
    // The flag is reset on every return, including the early ones below.
    const QScopedValueRollback checking(m_checking, true);
    bool owes = false;
    std::optional<db::PegawaiLengkap> employee;
    // Both reads run in one lookUp call; the employee is read only when the NIP owes no advance.
    // When lookUp yields no value, the check stops here without a box of its own.
    const std::optional<bool> checked = lookUp([&] {
        owes = !db::kasbon::outstanding(nip).isEmpty();
        if (!owes)
            employee = pegawai(nip);
        return true;
    });
    if (!checked)
        return;
    // An employee who still owes any advance is refused, and the screen goes back to its starting
    // state with Close enabled.
    if (owes) {
        showBox({u"NIP = "_s + nip + u" sudah melakukan kasbon."_s, Icon::Critical, InformasiSystem});
        Semula();
        cmdTutup()->setEnabled(true);
        return;
    }
    // An unknown NIP keeps the focus on the list box and is not accepted.
    if (!employee) {
        showBox({unknownEmployee(nip), Icon::Information, InformasiSystem});
        m_ui->cmbNIP->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_ui->txtNama->setText(employee->namaPegawai);
    m_ui->txtJabatan->setText(employee->jabatan);
    m_ui->txtCabang->setText(employee->namaKantor);
    m_ui->txtPeriode->setText(Format::periodeOf(m_tanggal));
    m_ui->txtTahun->setText(Format::tahunOf(m_tanggal));
    // This is remembered so that a second report of the same choice skips the lookups.
    m_acceptedNip = nip;
    PilihFokus(m_ui->txtKasbon);
}

const db::Kasbon& FrmKasbon::found() const
{
    if (!m_found)
        throw db::DbError(u"No advance shown"_s);
    return *m_found;
}

std::optional<screens::Refusal> FrmKasbon::refusalOf(const AdvanceDecision& decision) const
{
    // The decision must hold a refusal; it is read without a check.
    const Refusal& refusal = *decision.refused;
    // The field to mend is the amount while editing, otherwise the NIP.
    QWidget* field = mode() == Mode::Editing ? static_cast<QWidget*>(m_ui->txtKasbon) : m_ui->cmbNIP;
    const auto box = [field](const QString& text, Icon icon) {
        return screens::Refusal{{text, icon, InformasiSystem}, field};
    };
    // This is empty when no row was found, so those texts then name no advance.
    const QString advance
        = m_found ? u"NIP = %1 periode %2 %3"_s.arg(m_found->nip, m_found->periode, m_found->tahun) : QString();
    switch (refusal.reason) {
    case Reason::Owes:
        return box(u"NIP = "_s + nip() + u" sudah melakukan kasbon."_s, Icon::Critical);
    case Reason::UnknownEmployee:
        return box(unknownEmployee(nip()), Icon::Information);
    case Reason::PeriodTaken:
        return box(u"NIP = %1 sudah punya kasbon periode %2 %3, kasbon ini tidak bisa di edit."_s.arg(
                       nip(), Format::periodeOf(m_tanggal), Format::tahunOf(m_tanggal)),
            Icon::Critical);
    case Reason::Changed:
        return box(u"Data kasbon %1 sudah di ubah dari tempat lain, cari kembali kasbon tersebut."_s.arg(advance),
            Icon::Information);
    case Reason::Deducted:
        return box(u"Data kasbon %1 tidak bisa di %2, sudah di potong dari gaji periode %3."_s.arg(
                       advance, mode() == Mode::Editing ? u"edit"_s : u"hapus"_s, refusal.periods.join(u", "_s)),
            Icon::Information);
    // These reasons return none and are left to the write's failure box.
    case Reason::CodeTaken:
    case Reason::BadTenor:
    case Reason::Gone:
    case Reason::BelowDeducted:
        break;
    }
    return std::nullopt;
}

void FrmKasbon::SimpanClicked()
{
    // Save is disabled before the base class runs the save.
    cmdSimpan()->setEnabled(false);
    RecordScreen::SimpanClicked();
}

void FrmKasbon::DaftarKasbon(const db::Kasbon& row)
{
    m_ui->cmbNIP->setEditText(row.nip);
    m_ui->txtKasbon->setText(Format::amount(row.jmlKasbon, Mask::List));
    // The employee is read afresh for each shown row, and this may throw db::DbError. A missing
    // employee leaves the name, position and branch empty and sets the flag that modeChanged
    // reports.
    const std::optional<db::PegawaiLengkap> employee = pegawai(row.nip);
    m_employeeMissing = !employee;
    m_ui->txtNama->setText(employee ? employee->namaPegawai : QString());
    m_ui->txtJabatan->setText(employee ? employee->jabatan : QString());
    m_ui->txtCabang->setText(employee ? employee->namaKantor : QString());
}

} // namespace pg::loans
