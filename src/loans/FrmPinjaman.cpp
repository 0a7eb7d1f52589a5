#include "loans/FrmPinjaman.h"
#include "ui_FrmPinjaman.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Kode.h"
#include "db/DbError.h"
#include "loans/Employee.h"
#include "screens/KeyRules.h"
#include "screens/ScreenRoutines.h"

#include <QScopedValueRollback>

#include <limits>

using namespace Qt::StringLiterals;

namespace pg::loans {

namespace {

// Codes are the prefix and a four-digit counter.
constexpr int CodeDigits = 4;

db::RowAccess<db::Pinjaman> loanAccess(db::JenisPinjaman jenis, std::function<QDate()> screenDate)
{
    const db::Table<db::Pinjaman>& table = db::loans::table(jenis);
    db::RowAccess<db::Pinjaman> access;
    access.find = [&table](const QString& key) { return table.find({key}); };
    access.insert = [&table](const db::Pinjaman& row) { table.insert(row); };
    access.update = [&table](const db::Pinjaman& row) { table.update(row); };
    access.remove = [&table](const db::Pinjaman& row) { table.remove({row.kode}); };
    access.lastId = [jenis] { return db::loans::lastCode(jenis); };
    access.list = [jenis, screenDate] { return db::loans::ofDate(jenis, screenDate()); };
    access.key = [](const db::Pinjaman& row) { return row.kode; };
    return access;
}

QStringList listCells(const db::Pinjaman& row)
{
    return {row.kode, row.nip, Format::tanggal(row.tanggal), row.periode, row.tahun,
        Format::amount(row.jumlah, Mask::List), QString::number(row.tenor), Format::amount(row.jmlAngsuran, Mask::List),
        Format::amount(row.sisa, Mask::List), row.alasan};
}

} // namespace

FrmPinjaman::FrmPinjaman(db::JenisPinjaman jenis, QWidget* parent)
    : RecordScreen(parent)
    , m_jenis(jenis)
    , m_text(loanScreenText(jenis))
    , m_tanggal(Clock::today())
    , m_ui(std::make_unique<Ui::FrmPinjaman>())
{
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
    m_date->setEnabled(false);
    readableWhenDisabled(m_date);

    keys::typeAhead(m_ui->cmbNIP, keys::NoEntry::Kept);
    keys::onEnter(m_ui->cmbNIP, [this] { CekPegawai(); });
    connect(m_ui->cmbNIP, &QComboBox::activated, this, [this] { CekPegawai(); });
    keys::digitsOnly(m_amount);
    keys::amountOnEnter(m_amount, m_text.amountLabel.chopped(1), [this] { PilihFokus(m_ui->txtTenor); });
    keys::digitsOnly(m_ui->txtTenor);
    keys::onEnter(m_ui->txtTenor, [this] { PilihFokus(m_ui->txtAlasan); });
    keys::lettersOnly(m_ui->txtAlasan);
    keys::onEnter(m_ui->txtAlasan, [this] { enableAndFocus(cmdSimpan()); });

    bindRows<db::Pinjaman>(
        loanAccess(jenis, [this] { return m_tanggal; }), [this] { return shownRow(); },
        [this](const db::Pinjaman& row) { DaftarPinjaman(row); }, listCells);

    Settings settings;
    settings.fields = {m_ui->txtKode, m_ui->cmbNIP, m_ui->txtNama, m_ui->txtJabatan, m_ui->txtKantor, m_amount,
        m_ui->txtTenor, m_ui->txtAlasan, m_ui->txtPeriode, m_ui->txtTahun};
    settings.openPanel2 = m_text.panel2;
    settings.searchTitle = u"Kode Harus 8 digit.."_s;
    settings.searchMaxLength = m_ui->txtKode->maxLength();
    settings.saveFailed = {u"Data tidak bisa di simpan.., Ada data yang salah."_s, Icon::Critical, InformasiSystem};
    settings.editFailed = {u"Data tidak bisa di edit.., ada data yang salah."_s, Icon::None, QString()};
    settings.deleteFailed
        = {u"Data tidak dapat di hapus.., coba periksa kembali."_s, Icon::Information, InformasiSystem};
    settings.showFailed = {m_text.showFailed, Icon::Critical, InformasiSystem};
    settings.saved = screens::Box{m_text.saved, Icon::Information, InformasiSystem};
    settings.edited = screens::Box{m_text.edited, Icon::Information, InformasiSystem};
    settings.copyWindowBeforeSave = true;
    settings.codePrefix = db::loans::columns(jenis).prefix;
    settings.columns = {{u"KODE"_s, 1000, Qt::AlignHCenter}, {u"NIP"_s, 1000, Qt::AlignHCenter},
        {u"TANGGAL"_s, 1200, Qt::AlignHCenter}, {u"PERIODE"_s, 1200, Qt::AlignHCenter},
        {u"TAHUN"_s, 800, Qt::AlignHCenter}, {u"JUMLAH"_s, 1200, Qt::AlignHCenter}, {u"TENOR"_s, 800, Qt::AlignHCenter},
        {u"ANGSURAN"_s, 1200, Qt::AlignRight}, {u"SISA"_s, 1200, Qt::AlignRight}, {u"ALASAN"_s, 3000, Qt::AlignLeft}};
    setupRecordScreen(std::move(settings));
}

FrmPinjaman::~FrmPinjaman()
{
    // Closing the window takes the focus from the list, which would report a choice to a screen
    // that is going away.
    disconnect(m_ui->cmbNIP, nullptr, this, nullptr);
}

void FrmPinjaman::loadLists()
{
    DaftarNIP(m_ui->cmbNIP);
}

void FrmPinjaman::Semula()
{
    RecordScreen::Semula();
    m_acceptedNip.clear();
    m_found.reset();
    m_employeeMissing = false;
}

QString FrmPinjaman::KodeAuto()
{
    Hourglass hourglass;
    const std::optional<QString> last = db::loans::lastCode(m_jenis);
    // After the last four-digit code there is none left: starting again at 0000 would give a
    // code that old instalment rows may still name.
    if (last && last->right(CodeDigits) == QString(CodeDigits, u'9'))
        throw db::DbError(u"No code left after %1"_s.arg(*last));
    return nextCode(settings().codePrefix, last.value_or(QString()), CodeDigits);
}

void FrmPinjaman::startNew()
{
    m_ui->txtKode->setText(KodeAuto());
    PilihFokus(m_ui->cmbNIP);
}

void FrmPinjaman::startEdit()
{
    PilihFokus(m_amount);
}

QString FrmPinjaman::nip() const
{
    return m_found ? m_found->nip : m_ui->cmbNIP->currentText();
}

QString FrmPinjaman::deleteQuestion() const
{
    return m_text.deleteLead + nip() + u" Akan di hapus..?"_s;
}

void FrmPinjaman::CekPegawai()
{
    const QString nip = m_ui->cmbNIP->currentText();
    if (nip.isEmpty() || m_checking)
        return;
    if (nip == m_acceptedNip) {
        PilihFokus(m_amount);
        return;
    }
    const QScopedValueRollback checking(m_checking, true);
    bool owes = false;
    std::optional<db::PegawaiLengkap> employee;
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
        cmdTutup()->setEnabled(true);
        return;
    }
    if (!employee) {
        showBox({unknownEmployee(nip), Icon::Information, InformasiSystem});
        m_ui->cmbNIP->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_ui->txtNama->setText(employee->namaPegawai);
    m_ui->txtJabatan->setText(employee->jabatan);
    m_ui->txtKantor->setText(employee->namaKantor);
    m_ui->txtPeriode->setText(periodeOf(m_tanggal));
    m_ui->txtTahun->setText(tahunOf(m_tanggal));
    m_acceptedNip = nip;
    PilihFokus(m_amount);
}

db::Pinjaman FrmPinjaman::shownRow() const
{
    db::Pinjaman row;
    if (ModeEdit && m_found) {
        row.kode = m_found->kode;
        row.nip = m_found->nip;
    } else {
        row.kode = m_ui->txtKode->text();
        row.nip = m_ui->cmbNIP->currentText();
    }
    row.tanggal = m_tanggal;
    row.periode = periodeOf(m_tanggal);
    row.tahun = tahunOf(m_tanggal);
    row.jumlah = amountField(m_amount->text());
    // An empty or zero tenor leaves the instalment without a value: nothing is written.
    const std::optional<qint64> tenor = Format::parseAmount(m_ui->txtTenor->text());
    if (!tenor || *tenor <= 0 || *tenor > std::numeric_limits<int>::max())
        throw db::DbError(u"Not a tenor: \"%1\""_s.arg(m_ui->txtTenor->text()));
    row.tenor = int(*tenor);
    row.jmlAngsuran = double(row.jumlah) / row.tenor;
    // An edit keeps what payroll has already deducted: the balance is what is left of the new
    // amount, so the instalment rows and the balance still add up to the amount.
    row.sisa = row.jumlah - (ModeEdit ? db::loans::deducted(m_jenis, row.kode) : 0);
    if (row.sisa < 0)
        throw db::DbError(u"%1 is below what was deducted from %2"_s.arg(row.jumlah).arg(row.kode));
    row.alasan = m_ui->txtAlasan->text();
    return row;
}

std::optional<screens::Refusal> FrmPinjaman::refusal() const
{
    try {
        if (!ModeEdit) {
            // The NIP may have been changed after the check, without Enter.
            const QString nip = m_ui->cmbNIP->currentText();
            if (db::loans::outstanding(m_jenis, nip))
                return screens::Refusal{
                    {u"NIP = "_s + nip + m_text.owes, Icon::Critical, InformasiSystem}, m_ui->cmbNIP};
            if (!pegawai(nip))
                return screens::Refusal{{unknownEmployee(nip), Icon::Information, InformasiSystem}, m_ui->cmbNIP};
            return std::nullopt;
        }
        const std::optional<qint64> amount = Format::parseAmount(m_amount->text());
        if (!m_found || !amount)
            return std::nullopt; // the edit itself fails
        const qint64 deducted = db::loans::deducted(m_jenis, m_found->kode);
        if (*amount < deducted) {
            return screens::Refusal{{u"Jumlah %1 tidak bisa kurang dari angsuran yang sudah di potong: %2."_s.arg(
                                         m_text.what, Format::amount(deducted, Mask::List)),
                                        Icon::Information, InformasiSystem},
                m_amount};
        }
        // A settled loan owed again beside another outstanding loan would give the employee two
        // loans of one kind to repay at once.
        const std::optional<db::Pinjaman> now = db::loans::table(m_jenis).find({m_found->kode});
        if (now && now->sisa <= 0 && *amount > deducted
            && db::loans::outstanding(m_jenis, m_found->nip, m_found->kode)) {
            return screens::Refusal{
                {u"NIP = "_s + m_found->nip + m_text.owes, Icon::Critical, InformasiSystem}, m_amount};
        }
    } catch (const db::DbError&) {
        // The save itself reports a database that cannot be read.
    }
    return std::nullopt;
}

bool FrmPinjaman::findRow(const QString& key)
{
    m_found.reset();
    m_employeeMissing = false;
    const std::optional<db::Pinjaman> row = db::loans::table(m_jenis).find({key});
    if (!row)
        return false;
    m_found = row;
    m_ui->txtPeriode->setText(periodeOf(m_tanggal));
    m_ui->txtTahun->setText(tahunOf(m_tanggal));
    DaftarPinjaman(*row);
    return true;
}

void FrmPinjaman::DaftarPinjaman(const db::Pinjaman& row)
{
    m_ui->cmbNIP->setEditText(row.nip);
    m_ui->txtKode->setText(row.kode);
    m_amount->setText(Format::amount(row.jumlah, Mask::List));
    m_ui->txtTenor->setText(QString::number(row.tenor));
    m_ui->txtAlasan->setText(row.alasan);
    // A long reason shows from its beginning.
    m_ui->txtAlasan->setCursorPosition(0);
    const std::optional<db::PegawaiLengkap> employee = pegawai(row.nip);
    m_employeeMissing = !employee;
    m_ui->txtNama->setText(employee ? employee->namaPegawai : QString());
    m_ui->txtJabatan->setText(employee ? employee->jabatan : QString());
    m_ui->txtKantor->setText(employee ? employee->namaKantor : QString());
}

void FrmPinjaman::removeRow()
{
    if (!m_found)
        throw db::DbError(u"No loan shown"_s);
    db::loans::table(m_jenis).remove({m_found->kode});
}

void FrmPinjaman::showFound(bool keepBatal)
{
    RecordScreen::showFound(keepBatal);
    // The loan is shown without its employee; it can still be edited or deleted.
    if (m_employeeMissing)
        showBox(settings().showFailed);
}

} // namespace pg::loans
