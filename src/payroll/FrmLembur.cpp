// FrmLembur: the overtime entries of an employee's month listed, added, changed and deleted.

#include "payroll/FrmLembur.h"
#include "ui_FrmLembur.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Nip.h"
#include "db/DbError.h"
#include "db/Employees.h"
#include "db/Payroll.h"
#include "db/Pengaturan.h"
#include "payroll/calc/Overtime.h"
#include "payroll/calc/Periode.h"
#include "screens/KeyRules.h"
#include "screens/ScreenRoutines.h"

#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace pg::payroll {

namespace {

// The combo is filled in this order, so index 0, which startNew selects, is Kerja.
constexpr std::array<overtime::DayKind, overtime::DayKindCount> DayKinds = {
    overtime::DayKind::Kerja, overtime::DayKind::Istirahat, overtime::DayKind::Libur, overtime::DayKind::LiburPendek};

// This is the month key used for the list. Any day of a month, say the 17th or the 2nd, gives that
// month's 1st.
QDate firstOfMonth(const QDate& date)
{
    return QDate(date.year(), date.month(), 1);
}

// This is the row key for the record screen's list: the NIP, a space, and the day as
// Format::textDate writes it. The employee and the day together name an entry.
QString tagOf(const db::Lembur& row)
{
    return row.nip + u' ' + Format::textDate(row.tanggal);
}

} // namespace

FrmLembur::FrmLembur(QWidget* parent)
    : RecordScreen(parent)
    , m_ui(std::make_unique<Ui::FrmLembur>())
{
    m_ui->setupUi(this);
    m_ui->DTLembur->setDate(Clock::today());
    readableWhenDisabled(m_ui->DTLembur);
    // The combo holds each kind's name, which is what jenisHari stores and dayKindFromName reads
    // back. The longer caption goes only into the item's tooltip.
    for (const overtime::DayKind kind : DayKinds) {
        m_ui->cmbJenisHari->addItem(overtime::dayKindName(kind));
        m_ui->cmbJenisHari->setItemData(
            m_ui->cmbJenisHari->count() - 1, overtime::dayKindCaption(kind), Qt::ToolTipRole);
    }

    // Enter and a pick from the list both lead to CekPegawai, which ignores repeats of the NIP
    // already accepted.
    keys::typeAhead(m_ui->cmbNIP, keys::NoEntry::Kept);
    keys::onEnter(m_ui->cmbNIP, [this] { CekPegawai(); });
    connect(m_ui->cmbNIP, &QComboBox::activated, this, [this] { CekPegawai(); });
    keys::onEnter(m_ui->DTLembur, [this] { PilihFokus(m_ui->txtJam); });
    // The list follows the month of the date while an entry is worked on.
    connect(m_ui->DTLembur, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        // The list reloads only in New mode, only after an employee is accepted, and only when the
        // date moves to another month. A change of day within the same month keeps the list as it
        // is.
        if (mode() == Mode::New && !m_listNip.isEmpty() && firstOfMonth(date) != m_listMonth) {
            m_listMonth = firstOfMonth(date);
            tampilData();
        }
    });
    keys::digitsOnly(m_ui->txtJam);
    keys::onEnter(m_ui->txtJam, [this] { PilihFokus(m_ui->cmbJenisHari); });
    keys::onEnter(m_ui->cmbJenisHari, [this] { enableAndFocus(cmdSimpan()); });

    db::RowAccess<db::Lembur> access;
    // When ofEmployee returns several rows, the last one is the one shown. The second read spans
    // every date the columns can hold, so any entry of the employee counts.
    access.find = [this](const QString& nip) -> std::optional<db::Lembur> {
        // The latest entry of the month the date shows, else the employee's latest of all.
        const QDate month = firstOfMonth(m_ui->DTLembur->date());
        QList<db::Lembur> rows = db::lembur::ofEmployee(nip, month, month.addMonths(1).addDays(-1));
        if (rows.isEmpty())
            rows = db::lembur::ofEmployee(nip, QDate(1900, 1, 1), QDate(9999, 12, 31));
        if (rows.isEmpty())
            return std::nullopt;
        return rows.constLast();
    };
    access.list = [this] { return entriesOfMonth(); };
    access.key = tagOf;
    // The UPAH column looks each day up in m_upah, which entriesOfMonth fills while building the
    // same list. A day with no computed pay gets QHash::value's default of 0.
    bindRows<db::Lembur>(
        access, [this] { return entryOnScreen(); }, [this](const db::Lembur& row) { DaftarLembur(row); },
        [this](const db::Lembur& row) {
            return QStringList{Format::textDate(row.tanggal), QString::number(row.jam), row.jenisHari,
                Format::amount(m_upah.value(row.tanggal), Mask::List)};
        });

    Settings settings;
    settings.fields = {m_ui->DTLembur, m_ui->cmbNIP, m_ui->txtNama, m_ui->txtJabatan, m_ui->txtCabang, m_ui->txtJam,
        m_ui->cmbJenisHari};
    settings.openPanel2 = u"Lembur"_s;
    settings.searchPrompt = u"Masukkan NIP yang akan di cari.."_s;
    settings.searchTitle = u"NIP Harus %1 digit.."_s.arg(Nip::Length);
    settings.searchMaxLength = Nip::Length;
    settings.notFoundLead = u"Lembur NIP = "_s;
    settings.searchAgain = u"Apakah masih ada NIP yang akan dicari.."_s;
    settings.saveFailed
        = {u"Data lembur tidak bisa di simpan.., Ada data yang salah."_s, Icon::Critical, InformasiSystem};
    settings.editFailed
        = {u"Data lembur tidak bisa di edit.., ada data yang salah."_s, Icon::Critical, InformasiSystem};
    settings.deleteFailed
        = {u"Data lembur tidak dapat di hapus.., coba periksa kembali."_s, Icon::Information, InformasiSystem};
    settings.showFailed = {u"Data lembur tidak bisa di tampilkan."_s, Icon::Critical, InformasiSystem};
    settings.saved = screens::Box{u"Data lembur berhasil di simpan."_s, Icon::Information, InformasiSystem};
    settings.edited = screens::Box{u"Data lembur berhasil di edit."_s, Icon::Information, InformasiSystem};
    settings.keepWorkWhenSaveFails = true;
    settings.columns = {{u"TANGGAL"_s, 1200, Qt::AlignHCenter}, {u"JAM"_s, 600, Qt::AlignHCenter},
        {u"JENIS HARI"_s, 1400, Qt::AlignLeft}, {u"UPAH"_s, 1400, Qt::AlignRight}};
    // This is connected before setupRecordScreen, so any mode entered during the setup already
    // reaches modeChanged.
    connect(this, &RecordScreen::modeEntered, this, &FrmLembur::modeChanged);
    setupRecordScreen(std::move(settings));
}

FrmLembur::~FrmLembur()
{
    // Closing the window takes the focus from the list, which would report a choice to a screen
    // that is going away.
    disconnect(m_ui->cmbNIP, nullptr, this, nullptr);
}

void FrmLembur::loadLists()
{
    m_ui->cmbNIP->clear();
    m_ui->cmbNIP->addItems(db::qpegawai::nips());
    // Index -1 leaves the NIP box empty instead of showing the first NIP. CekPegawai then does
    // nothing until a NIP is typed or picked.
    m_ui->cmbNIP->setCurrentIndex(-1);
}

void FrmLembur::modeChanged(Mode mode)
{
    const bool idle = mode == Mode::Idle;
    // In Found and Editing, the NIP and the date stay locked. startNew unlocks the date again, and
    // the record screen decides about the NIP box.
    if (mode == Mode::Found || mode == Mode::Editing) {
        // The employee and day name the entry: an edit changes its hours and kind only.
        m_ui->cmbNIP->setEnabled(false);
        m_ui->DTLembur->setEnabled(false);
    }
    if (!idle)
        return;
    // Going idle forgets the accepted NIP, the found entry and the paid-month answer. The next
    // entry must check its employee again and is asked about a paid month again. m_listNip and
    // m_listMonth stay as they are.
    m_acceptedNip.clear();
    m_found.reset();
    m_paid = PaidMonth::Refuse;
    m_ui->DTLembur->setDate(Clock::today());
}

void FrmLembur::startNew()
{
    m_ui->DTLembur->setEnabled(true);
    m_ui->cmbJenisHari->setCurrentIndex(0);
    PilihFokus(m_ui->cmbNIP);
}

void FrmLembur::startEdit()
{
    // Only the kind is unlocked here; entryOnScreen keeps the found entry's NIP and day in an
    // edit.
    m_ui->cmbJenisHari->setEnabled(true);
    PilihFokus(m_ui->txtJam);
}

QString FrmLembur::deleteQuestion() const
{
    // A found entry is named as it was found. Otherwise the boxes name it.
    const db::Lembur row = m_found ? *m_found : entryOnScreen();
    return u"Data lembur NIP %1 tanggal %2 akan di hapus..?"_s.arg(row.nip, Format::textDate(row.tanggal));
}

void FrmLembur::CekPegawai()
{
    const QString nip = m_ui->cmbNIP->currentText().trimmed();
    // m_checking blocks a second check while this one is still running. The rollback clears it on
    // every return below.
    if (nip.isEmpty() || m_checking || mode() != Mode::New)
        return;
    if (nip == m_acceptedNip) {
        PilihFokus(m_ui->DTLembur);
        return;
    }
    const QScopedValueRollback checking(m_checking, true);
    std::optional<db::PegawaiLengkap> employee;
    // When lookUp returns false, the check stops and leaves the boxes and the accepted NIP as they
    // were.
    if (!lookUp([&] {
            employee = db::qpegawai::view().find({nip});
            return true;
        }))
        return;
    if (!employee) {
        showBox({u"NIP = %1 tidak ada dalam data pegawai. Coba periksa kembali data pegawai!"_s.arg(nip),
            Icon::Information, InformasiSystem});
        m_ui->cmbNIP->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_ui->txtNama->setText(employee->namaPegawai);
    m_ui->txtJabatan->setText(employee->jabatan);
    m_ui->txtCabang->setText(employee->namaKantor);
    // m_acceptedNip keeps the text as typed, which refusal compares with the box. m_listNip keeps
    // the NIP as the employee data holds it, which the list reads with.
    m_acceptedNip = nip;
    m_listNip = employee->nip;
    m_listMonth = firstOfMonth(m_ui->DTLembur->date());
    tampilData();
    PilihFokus(m_ui->DTLembur);
}

void FrmLembur::DaftarLembur(const db::Lembur& row)
{
    m_found = row;
    m_ui->cmbNIP->setEditText(row.nip);
    m_ui->DTLembur->setDate(row.tanggal);
    m_ui->txtJam->setText(QString::number(row.jam));
    m_ui->cmbJenisHari->setCurrentText(row.jenisHari);
    // An employee missing from the data blanks the name, position and office. The entry itself is
    // still shown.
    const std::optional<db::PegawaiLengkap> employee = db::qpegawai::view().find({row.nip});
    m_ui->txtNama->setText(employee ? employee->namaPegawai : QString());
    m_ui->txtJabatan->setText(employee ? employee->jabatan : QString());
    m_ui->txtCabang->setText(employee ? employee->namaKantor : QString());
    m_listNip = row.nip;
    m_listMonth = firstOfMonth(row.tanggal);
    tampilData();
}

db::Lembur FrmLembur::entryOnScreen() const
{
    db::Lembur row;
    // In New mode the boxes name the entry. Otherwise the found entry's NIP and day are kept, so
    // whatever the disabled boxes show, an edit writes back to the same entry.
    row.nip = m_found && mode() != Mode::New ? m_found->nip : m_ui->cmbNIP->currentText().trimmed();
    row.tanggal = m_found && mode() != Mode::New ? m_found->tanggal : m_ui->DTLembur->date();
    // Unreadable hours become 0 here. refusal stops a save before such a row is written.
    row.jam = overtime::readHours(m_ui->txtJam->text()).value_or(0);
    row.jenisHari = m_ui->cmbJenisHari->currentText();
    return row;
}

QList<db::Lembur> FrmLembur::entriesOfMonth()
{
    // The pay and totals are cleared first. An empty NIP or an invalid month therefore leaves the
    // list and all three totals blank.
    m_upah.clear();
    m_ui->txtBulan->clear();
    m_ui->txtTotalJam->clear();
    m_ui->txtTotalUpah->clear();
    if (m_listNip.isEmpty() || !m_listMonth.isValid())
        return {};
    const Periode periode = Periode::of(m_listMonth);
    m_ui->txtBulan->setText(periode.bulan() + u' ' + periode.tahun());
    const QDate last = m_listMonth.addMonths(1).addDays(-1);
    // The read starts at weekStartOf(m_listMonth), so the overtime calculation also sees days
    // before the 1st. Only rows from the 1st on are listed and summed below.
    const QList<db::Lembur> all = db::lembur::ofEmployee(m_listNip, weekStartOf(m_listMonth), last);
    // The pay on the month's salary when it is saved, else on the employee's amounts of today.
    db::Gaji wage;
    if (const std::optional<db::Gaji> salary = db::gaji::find(m_listNip, periode.bulan(), periode.tahun()))
        wage = *salary;
    else if (const std::optional<db::PegawaiLengkap> employee = db::qpegawai::view().find({m_listNip})) {
        wage.gajiPokok = employee->gajiPokok;
        wage.tunjangan = employee->tunjangan;
        wage.transport = employee->transport;
    }
    // The NIP and the period are set whichever source gave the amounts. With neither a salary nor
    // an employee, the amounts stay at their defaults.
    wage.nip = m_listNip;
    wage.periode = periode.bulan();
    wage.tahun = periode.tahun();
    const overtime::Month month = overtimeOfMonth(wage, all, overtimeSettings(db::pengaturan::kerja()));
    QList<db::Lembur> rows;
    for (const db::Lembur& row : all) {
        if (row.tanggal >= m_listMonth)
            rows.append(row);
    }
    // The i-th pay in month.upah goes to the i-th listed row, and the loop stops at the shorter of
    // the two. When the month is refused, the total reads "ditolak" and the tooltip gives the
    // reason.
    if (month.computed()) {
        for (qsizetype i = 0; i < rows.size() && size_t(i) < month.upah.size(); ++i)
            m_upah.insert(rows.at(i).tanggal, month.upah[size_t(i)]);
        m_ui->txtTotalUpah->setText(Format::amount(month.total, Mask::Grouped));
    } else {
        m_ui->txtTotalUpah->setText(u"ditolak"_s);
        m_ui->txtTotalUpah->setToolTip(refusalText(month));
    }
    // The hours total counts only the listed rows, those from the 1st of the month on.
    int jam = 0;
    for (const db::Lembur& row : std::as_const(rows))
        jam += row.jam;
    m_ui->txtTotalJam->setText(QString::number(jam));
    return rows;
}

std::optional<screens::Refusal> FrmLembur::refusal() const
{
    const auto box = [](const QString& text, QWidget* field) {
        return screens::Refusal{{text, Icon::Information, InformasiSystem}, field};
    };
    if (mode() == Mode::New) {
        const QString nip = m_ui->cmbNIP->currentText().trimmed();
        // A NIP changed after it was accepted is refused until Enter checks it again. This keeps
        // the name and the list in step with the entry saved.
        if (nip.isEmpty() || nip != m_acceptedNip)
            return box(u"Pilih NIP pegawai lalu tekan Enter !"_s, m_ui->cmbNIP);
    }
    QString reason;
    // When readHours fails without giving a reason, the box is taken as empty.
    if (!overtime::readHours(m_ui->txtJam->text(), &reason))
        return box(reason.isEmpty() ? u"Jam lembur harus diisi !"_s : reason, m_ui->txtJam);
    if (!overtime::dayKindFromName(m_ui->cmbJenisHari->currentText()))
        return box(u"Pilih jenis hari !"_s, m_ui->cmbJenisHari);
    return std::nullopt;
}

bool FrmLembur::askPaidMonth(const QString& nip, const QDate& tanggal) const
{
    // Each question starts from Refuse. A declined question, or a read that fails, leaves Refuse
    // for the write.
    m_paid = PaidMonth::Refuse;
    bool paid = false;
    try {
        paid = paidMonthOf(nip, tanggal);
    } catch (const db::DbError&) {
        // The write asks again and refuses a paid month itself.
        return true;
    }
    if (!paid)
        return true;
    const Periode periode = Periode::of(tanggal);
    // Asked from the delete's check too, which the record screen calls on a const screen.
    if (dialogs().message(window(),
            u"Gaji NIP %1 periode %2 %3 sudah digaji. Lembur bulan itu hanya dapat diubah bersama gajinya: ubah lembur "
            u"ini dan hitung ulang gaji tersebut ?"_s.arg(nip, periode.bulan(), periode.tahun()),
            Icon::Question, Buttons::YesNo, InformasiSystem)
        != Answer::Yes)
        return false;
    m_paid = PaidMonth::EditSalary;
    return true;
}

void FrmLembur::SimpanClicked()
{
    // The order matters: first the entry's own checks, then the paid-month question. The answer is
    // therefore in m_paid, fresh for this save, when the base save runs.
    if (refuse(refusal()))
        return;
    const db::Lembur row = entryOnScreen();
    if (!askPaidMonth(row.nip, row.tanggal))
        return;
    RecordScreen::SimpanClicked();
}

std::optional<screens::Box> FrmLembur::deleteRefusal() const
{
    // With no found entry there is nothing to ask about, and the delete goes on.
    if (!m_found)
        return std::nullopt;
    // When the clerk declines, the delete is refused with a message naming the entry.
    if (!askPaidMonth(m_found->nip, m_found->tanggal))
        return screens::Box{u"Gaji NIP %1 bulan tanggal %2 sudah digaji; lembur tidak dihapus."_s.arg(
                                m_found->nip, Format::textDate(m_found->tanggal)),
            Icon::Information, InformasiSystem};
    return std::nullopt;
}

void FrmLembur::insertRow()
{
    saveOvertimeEntry(entryOnScreen(), m_paid);
}

void FrmLembur::updateRow()
{
    editOvertimeEntry(entryOnScreen(), m_paid);
}

void FrmLembur::removeRow()
{
    // Without a found entry the delete fails as a database error and deletes nothing.
    if (!m_found)
        throw db::DbError(u"No overtime entry shown"_s);
    deleteOvertimeEntry(m_found->nip, m_found->tanggal, m_paid);
}

} // namespace pg::payroll
