// The loan and vehicle-loan screen: a proposed code, the employee checked, writes via the posting.

#include "loans/FrmPinjaman.h"
#include "ui_FrmPinjaman.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Kode.h"
#include "db/DbError.h"
#include "loans/Employee.h"
#include "loans/posting/LoanPosting.h"
#include "screens/KeyRules.h"
#include "screens/ScreenRoutines.h"

#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace pg::loans {

namespace {

// The list reads this kind's loans on whatever date screenDate returns at each call, and a row is
// keyed by its code; the caller adds the find.
db::RowAccess<db::Pinjaman> loanAccess(db::JenisPinjaman jenis, std::function<QDate()> screenDate)
{
    db::RowAccess<db::Pinjaman> access;
    access.list = [jenis, screenDate] { return db::loans::ofDate(jenis, screenDate()); };
    access.key = [](const db::Pinjaman& row) { return row.kode; };
    return access;
}

// Ten cells in the order of the ten column settings: code, NIP, date, period, year, amount, tenor,
// instalment, balance and reason, with money in the list mask and the tenor as a plain number.
QStringList listCells(const db::Pinjaman& row)
{
    return {row.kode, row.nip, Format::tanggal(row.tanggal), row.periode, row.tahun,
        Format::amount(row.jumlah, Mask::List), QString::number(row.tenor), Format::amount(row.jmlAngsuran, Mask::List),
        Format::amount(row.sisa, Mask::List), row.alasan};
}

} // namespace

// m_text refers to one of the two static texts from loanScreenText, so the reference stays valid
// as long as the screen does; m_tanggal is fixed here and never changes.
FrmPinjaman::FrmPinjaman(db::JenisPinjaman jenis, QWidget* parent)
    : RecordScreen(parent)
    , m_jenis(jenis)
    , m_text(loanScreenText(jenis))
    , m_tanggal(Clock::today())
    , m_ui(std::make_unique<Ui::FrmPinjaman>())
{
    // This must run first: m_date, m_amount and the renamed controls all come from m_ui.
    m_ui->setupUi(this);
    // The .ui file names the loan screen's controls; the vehicle-loan screen renames its own.
    setObjectName(m_text.formName);
    setWindowTitle(m_text.caption);
    m_date = m_ui->DTPinjaman;
    m_amount = m_ui->txtPinjaman;
    m_date->setObjectName(m_text.dateControl);
    m_amount->setObjectName(m_text.amountControl);
    m_ui->lblPinjaman->setObjectName(m_text.amountLabelControl);
    m_ui->lblPinjaman->setText(m_text.amountLabel);
    m_ui->lblAlasan->setText(m_text.reasonLabel);

    // The date is the day the window opened, for good.
    m_date->setDate(m_tanggal);
    // Kept disabled so that every loan saved or edited in this window carries m_tanggal.
    m_date->setEnabled(false);
    readableWhenDisabled(m_date);

    // The keys form a chain: NIP list, employee check, amount, tenor, reason, then the save
    // button. Pressing Enter on the list or choosing an item from it runs CekPegawai.
    keys::typeAhead(m_ui->cmbNIP, keys::NoEntry::Kept);
    keys::onEnter(m_ui->cmbNIP, [this] { CekPegawai(); });
    connect(m_ui->cmbNIP, &QComboBox::activated, this, [this] { CekPegawai(); });
    keys::digitsOnly(m_amount);
    // chopped(1) drops the label's trailing colon, e.g. "Jumlah Pinjaman:" gives "Jumlah
    // Pinjaman".
    keys::amountOnEnter(m_amount, m_text.amountLabel.chopped(1), [this] { PilihFokus(m_ui->txtTenor); });
    keys::digitsOnly(m_ui->txtTenor);
    keys::onEnter(m_ui->txtTenor, [this] { PilihFokus(m_ui->txtAlasan); });
    keys::lettersOnly(m_ui->txtAlasan);
    keys::onEnter(m_ui->txtAlasan, [this] { enableAndFocus(cmdSimpan()); });

    // The lambda captures this, so the list is read on the screen's own date.
    db::RowAccess<db::Pinjaman> access = loanAccess(jenis, [this] { return m_tanggal; });
    access.find = [jenis](const QString& kode) { return db::loans::table(jenis).find({kode}); };
    bindRows<db::Pinjaman>(
        access, {},
        [this](const db::Pinjaman& row) {
            // The picked row is kept before the boxes are filled, so nip(), found() and request()
            // see it from now on.
            m_found = row;
            DaftarPinjaman(row);
        },
        listCells);
    // Written by the loan posting, which checks its guards again in the write's transaction; an
    // edit or a delete is of exactly the loan the search showed, by its code.
    Posting<LoanDecision> posting;
    posting.insert = [this](Step step) { return newLoan(m_jenis, request(), step); };
    posting.update = [this](Step step) {
        // Called only for its check: an edit with no loan shown throws db::DbError before editLoan
        // runs.
        found();
        return editLoan(m_jenis, request(), step);
    };
    // A delete passes only the shown loan's code, never the code box.
    posting.remove = [this](Step step) { return deleteLoan(m_jenis, found().kode, step); };
    posting.refusal = [this](const LoanDecision& decision) { return refusalOf(decision); };
    bindPosting(std::move(posting));

    Settings settings;
    settings.fields = {m_ui->txtKode, m_ui->cmbNIP, m_ui->txtNama, m_ui->txtJabatan, m_ui->txtKantor, m_amount,
        m_ui->txtTenor, m_ui->txtAlasan, m_ui->txtPeriode, m_ui->txtTahun, m_ui->txtSisa};
    // A loan found is left with "&Batal" or "&Tutup", as any other view of a row.
    settings.searchHitKeepsBatal = true;
    settings.openPanel2 = m_text.panel2;
    settings.searchTitle = u"Kode Harus 8 digit.."_s;
    // The search accepts a code no longer than the code box can hold.
    settings.searchMaxLength = m_ui->txtKode->maxLength();
    settings.saveFailed = {u"Data tidak bisa di simpan.., Ada data yang salah."_s, Icon::Critical, InformasiSystem};
    settings.editFailed = {u"Data tidak bisa di edit.., ada data yang salah."_s, Icon::None, QString()};
    settings.deleteFailed
        = {u"Data tidak dapat di hapus.., coba periksa kembali."_s, Icon::Information, InformasiSystem};
    settings.showFailed = {m_text.showFailed, Icon::Critical, InformasiSystem};
    settings.saved = screens::Box{m_text.saved, Icon::Information, InformasiSystem};
    settings.edited = screens::Box{m_text.edited, Icon::Information, InformasiSystem};
    settings.copyWindowBeforeSave = true;
    // The same prefix names the kind in the error thrown by proposeCode.
    settings.codePrefix = db::loans::columns(jenis).prefix;
    settings.columns = {{u"KODE"_s, 1000, Qt::AlignHCenter}, {u"NIP"_s, 1000, Qt::AlignHCenter},
        {u"TANGGAL"_s, 1200, Qt::AlignHCenter}, {u"PERIODE"_s, 1200, Qt::AlignHCenter},
        {u"TAHUN"_s, 800, Qt::AlignHCenter}, {u"JUMLAH"_s, 1200, Qt::AlignHCenter}, {u"TENOR"_s, 800, Qt::AlignHCenter},
        {u"ANGSURAN"_s, 1200, Qt::AlignRight}, {u"SISA"_s, 1200, Qt::AlignRight}, {u"ALASAN"_s, 3000, Qt::AlignLeft}};
    connect(this, &RecordScreen::modeEntered, this, &FrmPinjaman::modeChanged);
    setupRecordScreen(std::move(settings));
}

FrmPinjaman::~FrmPinjaman()
{
    // Closing the window takes the focus from the list, which would report a choice to a screen
    // that is going away.
    disconnect(m_ui->cmbNIP, nullptr, this, nullptr);
}

// Fills the NIP list the employee check reads from.
void FrmPinjaman::loadLists()
{
    DaftarNIP(m_ui->cmbNIP);
}

// Only Idle clears the accepted NIP, so after Idle the same NIP is read from the database again.
void FrmPinjaman::modeChanged(Mode mode)
{
    if (mode == Mode::Found && m_employeeMissing) {
        // The row is shown without its employee; it can still be edited or deleted.
        showBox(settings().showFailed);
    }
    if (mode != Mode::Idle)
        return;
    // A new loan is dated the day the window opened.
    m_date->setDate(m_tanggal);
    m_acceptedNip.clear();
    m_found.reset();
    m_employeeMissing = false;
}

// The hourglass is held while the database is asked. When no code is left, the throw names the
// prefix, and the caller gets no code.
QString FrmPinjaman::proposeCode()
{
    Hourglass hourglass;
    const std::optional<QString> next = proposeLoanCode(m_jenis);
    if (!next)
        throw db::DbError(u"No code left for %1"_s.arg(settings().codePrefix));
    return *next;
}

// If proposeCode throws, the code box is left unchanged and focus does not move.
void FrmPinjaman::startNew()
{
    m_ui->txtKode->setText(proposeCode());
    PilihFokus(m_ui->cmbNIP);
}

// Period and year are computed from m_tanggal, exactly as Period::of computes them from
// request.tanggal, so the box shows the period the edit will write.
void FrmPinjaman::startEdit()
{
    // An edit dates the loan anew, to the day the window opened: shown before it is saved.
    m_date->setDate(m_tanggal);
    m_ui->txtPeriode->setText(Format::periodeOf(m_tanggal));
    m_ui->txtTahun->setText(Format::tahunOf(m_tanggal));
    PilihFokus(m_amount);
}

// The shown loan's NIP takes priority over the list's text, so the delete question and refusals
// name the loan's own employee.
QString FrmPinjaman::nip() const
{
    return m_found ? m_found->nip : m_ui->cmbNIP->currentText();
}

QString FrmPinjaman::deleteQuestion() const
{
    // e.g. "Data Pinjaman " followed by the NIP, then " Akan di hapus..?".
    return m_text.deleteLead + nip() + u" Akan di hapus..?"_s;
}

// An empty NIP, or a check already running, does nothing. A NIP already accepted skips the
// database and moves straight to the amount.
void FrmPinjaman::CekPegawai()
{
    const QString nip = m_ui->cmbNIP->currentText();
    if (nip.isEmpty() || m_checking)
        return;
    if (nip == m_acceptedNip) {
        PilihFokus(m_amount);
        return;
    }
    // m_checking stays true until the method returns by any path, so a box shown below cannot
    // start a second check.
    const QScopedValueRollback checking(m_checking, true);
    bool owes = false;
    std::optional<db::PegawaiLengkap> employee;
    // The employee is read only when no loan of this kind is owed. An empty result from lookUp
    // ends the check with nothing more shown here.
    const std::optional<bool> checked = lookUp([&] {
        owes = db::loans::outstanding(m_jenis, nip).has_value();
        if (!owes)
            employee = pegawai(nip);
        return true;
    });
    if (!checked)
        return;
    if (owes) {
        showBox({u"NIP = "_s + nip + m_text.owes, Icon::Critical, InformasiSystem});
        Semula();
        // The close button is enabled after Semula, so the clerk can still leave.
        cmdTutup()->setEnabled(true);
        return;
    }
    // Focus goes back to the list for another NIP; m_acceptedNip keeps its old value.
    if (!employee) {
        showBox({unknownEmployee(nip), Icon::Information, InformasiSystem});
        m_ui->cmbNIP->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_ui->txtNama->setText(employee->namaPegawai);
    m_ui->txtJabatan->setText(employee->jabatan);
    m_ui->txtKantor->setText(employee->namaKantor);
    m_ui->txtPeriode->setText(Format::periodeOf(m_tanggal));
    m_ui->txtTahun->setText(Format::tahunOf(m_tanggal));
    // Recorded only once the check passes, so a refused NIP is checked again the next time it is
    // chosen.
    m_acceptedNip = nip;
    PilihFokus(m_amount);
}

LoanRequest FrmPinjaman::request() const
{
    LoanRequest request;
    // While editing a shown loan, the code and NIP come from that loan, not from the boxes.
    request.kode = mode() == Mode::Editing && m_found ? m_found->kode : m_ui->txtKode->text();
    request.nip = mode() == Mode::Editing && m_found ? m_found->nip : m_ui->cmbNIP->currentText();
    request.tanggal = m_tanggal;
    request.jumlah = amountField(m_amount->text());
    // An empty or non-numeric tenor becomes 0, which typedLoan refuses as BadTenor.
    request.tenor = Format::parseAmount(m_ui->txtTenor->text()).value_or(0);
    request.alasan = m_ui->txtAlasan->text();
    return request;
}

std::optional<screens::Refusal> FrmPinjaman::refusalOf(const LoanDecision& decision) const
{
    // Precondition: the decision was refused. For example, Owes on a new loan points to the NIP
    // list, while CodeTaken, or any refusal during an edit, points to the amount.
    const Refusal& refusal = *decision.refused;
    // A refusal on a new loan is mended in its NIP, a code taken and an edit's in the amount.
    QWidget* field = mode() != Mode::Editing && refusal.reason != Reason::CodeTaken
        ? static_cast<QWidget*>(m_ui->cmbNIP)
        : m_amount;
    const auto box = [field](const QString& text, Icon icon) {
        return screens::Refusal{{text, icon, InformasiSystem}, field};
    };
    switch (refusal.reason) {
    case Reason::Owes:
        return box(u"NIP = "_s + nip() + m_text.owes, Icon::Critical);
    case Reason::UnknownEmployee:
        return box(unknownEmployee(nip()), Icon::Information);
    case Reason::CodeTaken:
        return box(u"Kode %1 sudah di pakai data lain, data tidak di simpan. Tekan Baru untuk kode berikutnya."_s.arg(
                       m_ui->txtKode->text()),
            Icon::Information);
    case Reason::BelowDeducted:
        return box(u"Jumlah %1 tidak bisa kurang dari angsuran yang sudah di potong: %2."_s.arg(
                       m_text.what, Format::amount(refusal.deducted, Mask::List)),
            Icon::Information);
    case Reason::Deducted:
        return box(u"Data %1 %2 tidak bisa di hapus, sudah di potong dari gaji periode %3."_s.arg(
                       m_text.what, m_found ? m_found->kode : QString(), refusal.periods.join(u", "_s)),
            Icon::Information);
    // These reasons get no text from this screen, so nullopt is returned for them.
    case Reason::BadTenor:
    case Reason::Gone:
    case Reason::Changed:
    case Reason::PeriodTaken:
        break;
    }
    return std::nullopt;
}

const db::Pinjaman& FrmPinjaman::found() const
{
    if (!m_found)
        throw db::DbError(u"No loan shown"_s);
    return *m_found;
}

// Only a new loan is checked here. Codes share one prefix and four digits, so a proposed code that
// compares greater than the shown one means another clerk took the shown one. The code is replaced
// and nothing is saved until the clerk presses save again.
void FrmPinjaman::SimpanClicked()
{
    if (mode() != Mode::Editing) {
        try {
            const std::optional<QString> next = proposeLoanCode(m_jenis);
            if (next && *next > m_ui->txtKode->text()) {
                const QString taken = m_ui->txtKode->text();
                m_ui->txtKode->setText(*next);
                showBox({u"Kode %1 sudah di pakai data lain, pinjaman ini di beri kode %2. Simpan kembali."_s.arg(
                             taken, *next),
                    Icon::Information, InformasiSystem});
                cmdSimpan()->setFocus(Qt::OtherFocusReason);
                return;
            }
        } catch (const db::DbError&) {
            // The save itself reports a database that cannot be read.
        }
    }
    // A DbError above is ignored, because the base save goes to the database itself and reports
    // the failure there.
    RecordScreen::SimpanClicked();
}

void FrmPinjaman::DaftarPinjaman(const db::Pinjaman& row)
{
    // The loan as it was recorded: its own date and period, and the balance still owed.
    m_date->setDate(row.tanggal);
    m_ui->txtPeriode->setText(row.periode);
    m_ui->txtTahun->setText(row.tahun);
    m_ui->txtSisa->setText(Format::amount(row.sisa, Mask::List));
    m_ui->cmbNIP->setEditText(row.nip);
    m_ui->txtKode->setText(row.kode);
    m_amount->setText(Format::amount(row.jumlah, Mask::List));
    m_ui->txtTenor->setText(QString::number(row.tenor));
    m_ui->txtAlasan->setText(row.alasan);
    // A long reason shows from its beginning.
    m_ui->txtAlasan->setCursorPosition(0);
    // The employee is read on each display; m_employeeMissing feeds the box that modeChanged shows
    // in Found.
    const std::optional<db::PegawaiLengkap> employee = pegawai(row.nip);
    m_employeeMissing = !employee;
    m_ui->txtNama->setText(employee ? employee->namaPegawai : QString());
    m_ui->txtJabatan->setText(employee ? employee->jabatan : QString());
    m_ui->txtKantor->setText(employee ? employee->namaKantor : QString());
}

} // namespace pg::loans
