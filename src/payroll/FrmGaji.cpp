// The single salary screen: filled from the employee and debts, typed deductions, save, slip.

#include "payroll/FrmGaji.h"
#include "ui_FrmGaji.h"

#include "core/Amount.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Nip.h"
#include "db/DbError.h"
#include "db/Employees.h"
#include "db/Organisation.h"
#include "db/Pengaturan.h"
#include "db/PeriodClose.h"
#include "payroll/OvertimePosting.h"
#include "payroll/SalaryDays.h"
#include "payroll/SalaryPosting.h"
#include "payroll/SalarySlip.h"
#include "payroll/StatutoryPosting.h"
#include "payroll/calc/SalaryFill.h"
#include "printing/LinePrinter.h"
#include "screens/KeyRules.h"
#include "screens/ListEntry.h"
#include "screens/PeriodPicker.h"
#include "screens/SalaryBoxes.h"
#include "screens/ScreenRoutines.h"
#include "screens/SlipRun.h"

#include <QApplication>
#include <QPushButton>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace pg::payroll {

namespace {

screens::Box sudahDiproses(const QString& nip, const QString& nama, const QString& periode, const QString& tahun)
{
    return {u"Pegawai %1 / %2 sudah diproses Penggajiannya pada periode bulan %3 %4"_s.arg(nip, nama, periode, tahun),
        Icon::Information, screens::RecordScreen::InformasiSystem};
}

void setAmount(QLineEdit* field, qint64 value)
{
    field->setText(Format::amount(value, Mask::Grouped));
}

} // namespace

FrmGaji::FrmGaji(QWidget* parent)
    : RecordScreen(parent)
    , m_ui(std::make_unique<Ui::FrmGaji>())
{
    m_ui->setupUi(this);
    whenActivatedAgain(this, [this] { activated(); });
    m_ui->Image1->setPixmap(QApplication::windowIcon().pixmap(24, 24));
    // Only a salary that was stored has a slip to print.
    connect(this, &FrmGaji::salaryStored, this, &FrmGaji::tanyaSlip);

    // This screen's loan box has a name of its own.
    for (const screens::SalaryBox& amount : screens::salaryBoxes(*this, {{u"txtPinjaman"_s, u"txtPotPinjaman"_s}})) {
        m_amounts.append({amount.box, amount.amount->caption.toString()});
        keys::digitsOnly(amount.box);
        keys::amountBox(amount.box, m_amounts.constLast().second);
    }
    // The Enter chain over the amounts typed here (the statutory ones and the overtime pay are
    // computed, never typed);
    // the loan, advance and vehicle fields look their debts up first.
    QList<QLineEdit*> typed;
    for (qsizetype i = 0; i < m_amounts.size(); ++i) {
        if (statutory::diketikPetugas(salaryCatalogue[size_t(i)].member, false))
            typed.append(m_amounts[i].first);
    }
    for (qsizetype i = 0; i + 1 < typed.size(); ++i) {
        QLineEdit* field = typed[i];
        QLineEdit* next = typed[i + 1];
        if (field == m_ui->txtPotPinjaman)
            keys::onEnter(field, [this] { loanEntered(); });
        else if (field == m_ui->txtKasbon)
            keys::onEnter(field, [this] { advanceEntered(); });
        else if (field == m_ui->txtPotKendaraan)
            keys::onEnter(field, [this] { vehicleEntered(); });
        else
            keys::onEnter(field, [this, field, next] { amountEntered(field, next); });
    }
    keys::onEnter(m_ui->txtKeluarLain, [this] { lastFieldEntered(); });

    keys::typeAhead(m_ui->cmbNIP, keys::NoEntry::Kept);
    keys::onEnter(m_ui->cmbNIP, [this] { ProsesGaji(); });
    keys::onChosen(m_ui->cmbNIP, [this] {
        if (bukaKoneksi())
            ProsesGaji();
    });
    keys::typeAhead(m_ui->cmbKantor, keys::NoEntry::Kept);
    keys::onEnter(m_ui->cmbKantor, [this] { PilihFokus(m_ui->txtGajiPokok); });
    keys::onChosen(m_ui->cmbKantor, [this] { PilihFokus(m_ui->txtGajiPokok); });
    m_period = new screens::PeriodPicker(m_ui->cmbPeriode, m_ui->cmbTahun, m_ui->lblDate);
    connect(m_period, &screens::PeriodPicker::picked, this, &FrmGaji::DaftarKantor);

    Settings settings;
    for (const auto& [field, name] : m_amounts)
        settings.fields.append(field);
    settings.fields += {m_ui->txtJamLembur, m_ui->txtJlhTunjangan, m_ui->txtJlhPotongan, m_ui->txtGajiBersih,
        m_ui->txtTerbilang, m_ui->txtSisaPinjaman, m_ui->txtSisaKendaraan, m_ui->txtKodePinjaman, m_ui->txtTotPinjaman,
        m_ui->txtKodeKendaraan, m_ui->txtTotKendaraan};
    settings.addButton = false;
    settings.reconnectBeforeSearch = true;
    settings.closePanel2 = u"Master"_s;
    settings.searchButton = u"cmdCari"_s;
    settings.searchPrompt = u"Masukkan NIP yang akan di cari.."_s;
    settings.searchTitle = u"NIP harus %1 digit.."_s.arg(Nip::Length);
    settings.searchMaxLength = Nip::Length;
    settings.notFoundLead = u"NIP = "_s;
    settings.notFoundTail = u" tidak ditemukan.."_s;
    settings.searchAgain = u"Apakah masih ada NIP yang akan dicari.."_s;
    settings.showFailed = {u"Data gaji pegawai tidak bisa di tampilkan.."_s, Icon::Critical, InformasiSystem};
    settings.deleteFailed = {u"Data tidak dapat di hapus.., coba periksa kembali.."_s, Icon::Information, QString()};
    // The posting is a transaction of its own.
    settings.deleteInTransaction = false;
    settings.unsavedQuestion = [this] {
        return u"Data Penggajian Pegawai = %1 Belum Disimpan...Apakah Data Gaji Pegawai ini mau di simpan.?"_s.arg(
            m_nama);
    };
    connect(this, &RecordScreen::modeEntered, this, &FrmGaji::modeChanged);
    setupRecordScreen(std::move(settings));
}

FrmGaji::~FrmGaji() = default;

void FrmGaji::loadLists()
{
    DaftarNIP();
    DaftarKantor();
}

void FrmGaji::DaftarNIP()
{
    m_ui->cmbNIP->clear();
    m_ui->cmbNIP->addItems(db::qpegawai::nips());
    m_ui->cmbNIP->setCurrentIndex(-1);
}

void FrmGaji::DaftarKantor()
{
    const QString shown = m_ui->cmbKantor->currentText();
    m_ui->cmbKantor->clear();
    try {
        for (const db::Kantor& office : db::kantor::list())
            m_ui->cmbKantor->addItem(screens::listEntry::make(office.idKantor, office.namaKantor));
    } catch (const db::DbError&) {
        // The list stays empty; an edit then refuses the office it cannot find.
    }
    m_ui->cmbKantor->setEditText(shown);
}

void FrmGaji::stopPeriodTimer()
{
    m_period->hold();
}

void FrmGaji::setPeriodEnabled(bool enabled)
{
    m_period->setEnabled(enabled);
}

void FrmGaji::showOfficeList(bool shown)
{
    m_ui->cmbKantor->setVisible(shown);
    m_ui->lblKantor->setVisible(!shown);
}

void FrmGaji::modeChanged(Mode mode)
{
    // The employee and month stay as loaded until the salary is saved or given up.
    const bool idle = mode == Mode::Idle;
    m_ui->cmbNIP->setEnabled(idle);
    setPeriodEnabled(idle);
    if (!idle)
        return;
    m_nip.clear();
    m_nama.clear();
    m_namaKantor.clear();
    m_debts.reset();
    m_otomatis = false;
    m_statutoryRefusal.clear();
    m_overtimeRefusal.clear();
    m_hari.reset();
    showHari();
    for (QLabel* label : {m_ui->lblNama, m_ui->lblJabatan, m_ui->lblGolongan, m_ui->lblbagian, m_ui->lblKantor})
        label->setText(u"--"_s);
    m_ui->cmbKantor->clearEditText();
    showOfficeList(false);
    m_ui->cmbNIP->setCurrentIndex(-1);
    m_ui->cmbNIP->clearEditText();
    m_ui->cmbNIP->setFocus(Qt::OtherFocusReason);
    m_period->follow();
}

void FrmGaji::startNew()
{
    // This screen has no "&Baru": a new salary starts when an employee is picked (ProsesGaji).
}

void FrmGaji::ProsesGaji()
{
    const QString nip = m_ui->cmbNIP->currentText();
    if (!Nip::isFull(nip) || mode() != Mode::Idle)
        return;
    // The month checked below is the month the salary is saved to.
    stopPeriodTimer();
    const QString periode = m_ui->cmbPeriode->currentText();
    const QString tahun = m_ui->cmbTahun->currentText();

    std::optional<db::GajiLengkap> saved;
    std::optional<db::PegawaiLengkap> employee;
    const std::optional<bool> read = lookUp([&] {
        saved = db::qgaji::find(nip, periode, tahun);
        if (!saved)
            employee = db::qpegawai::view().find({nip});
        return true;
    });
    if (!read)
        return;
    if (saved) {
        showBox(sudahDiproses(nip, saved->namaPegawai, periode, tahun));
        PilihFokus(m_ui->cmbNIP);
        cmdFind()->setEnabled(true);
        return;
    }
    if (!employee) {
        showBox({u"NIP = %1 tidak ada dalam data pegawai. Coba periksa kembali data pegawai!"_s.arg(nip),
            Icon::Information, InformasiSystem});
        PilihFokus(m_ui->cmbNIP);
        return;
    }
    // A month a manager closed takes no salary: said now, before any amount is typed.
    if (const std::optional<QString> closed = closedMonth(employee->namaKantor); closed) {
        showBox({*closed, Icon::Information, InformasiSystem});
        PilihFokus(m_ui->cmbNIP);
        return;
    }
    // A final salary after leaving is legitimate; processing a leaver by accident is not.
    if (db::pegawai::hasLeft(employee->statusPegawai)
        && dialogs().message(this,
               u"Pegawai %1 / %2 sudah berstatus Keluar. Apakah gaji pegawai ini tetap akan diproses ?"_s.arg(
                   nip, employee->namaPegawai),
               Icon::Question, Buttons::YesNo, InformasiSystem)
            != Answer::Yes) {
        PilihFokus(m_ui->cmbNIP);
        return;
    }
    if (!lookUp([&] {
            DaftarPegawai(*employee);
            return true;
        }))
        return;

    enterMode(Mode::New);
    // Named now rather than only when the save is refused.
    if (!m_overtimeRefusal.isEmpty())
        showBox({m_overtimeRefusal, Icon::Warning, InformasiSystem});
    if (!m_statutoryRefusal.isEmpty())
        showBox({m_statutoryRefusal, Icon::Warning, InformasiSystem});
    PilihFokus(m_ui->txtGajiPokok);
}

void FrmGaji::DaftarPegawai(const db::PegawaiLengkap& employee)
{
    m_nip = employee.nip;
    m_nama = employee.namaPegawai;
    m_namaKantor = employee.namaKantor;
    m_debts = EmployeeDebts::read(key());
    m_otomatis = db::pengaturan::pajak().otomatis;

    const BaseAmounts reference = readSalaryReferences().referenceBase(employee.idGolongan, employee.idJabatan);
    FilledSalary filled = newSalary({employee.gajiPokok, employee.tunjangan, employee.transport}, reference,
        basisForNew(m_debts->ledger()), year());
    // A joiner's or leaver's month is filled with the part its days pay.
    const SalaryKey k = key();
    m_hari = prorata::readHari(k.nip, k.periode, k.tahun);
    if (m_hari)
        filled.salary.setAmounts(prorata::prorate(filled.salary.amounts(), *m_hari));
    showHari();

    m_ui->cmbNIP->setEditText(employee.nip);
    const auto label = [](const QString& text) { return text.isEmpty() ? u"--"_s : text; };
    m_ui->lblNama->setText(label(employee.namaPegawai));
    m_ui->lblJabatan->setText(label(employee.jabatan));
    m_ui->lblGolongan->setText(label(employee.idGolongan));
    m_ui->lblbagian->setText(label(employee.bagian));
    m_ui->lblKantor->setText(label(employee.namaKantor));

    const auto values = filled.salary.values();
    for (qsizetype i = 0; i < m_amounts.size(); ++i)
        setAmount(m_amounts[i].first, values[i]);
    showLoan(filled.loan, m_ui->txtPotPinjaman, m_ui->txtSisaPinjaman, m_ui->txtKodePinjaman, m_ui->txtTotPinjaman);
    showLoan(
        filled.vehicle, m_ui->txtPotKendaraan, m_ui->txtSisaKendaraan, m_ui->txtKodeKendaraan, m_ui->txtTotKendaraan);
    showOvertime(true);
    showStatutory();
    Hitung();
}

void FrmGaji::showLoan(
    const LoanDeduction& loan, QLineEdit* deduction, QLineEdit* sisa, QLineEdit* kode, QLineEdit* total)
{
    setAmount(deduction, loan.deduction);
    // The balance shown is the one this salary leaves.
    setAmount(sisa, loan.balanceAfter());
    setAmount(total, loan.balanceAfter());
    kode->setText(loan.kode);
}

DeductionBasis FrmGaji::basis() const
{
    if (!m_debts)
        return {};
    // A new salary has no effects yet, and then this is the basis of a new one.
    return basisForEdit(m_debts->saved(), m_debts->ledger());
}

bool FrmGaji::readDebts()
{
    return lookUp([this] {
        m_debts = EmployeeDebts::read(key());
        return true;
    }).has_value();
}

Salary FrmGaji::salaryOnScreen() const
{
    std::array<qint64, SalaryAmounts::Count> v{};
    for (qsizetype i = 0; i < m_amounts.size(); ++i)
        v[size_t(i)] = Format::parseAmount(m_amounts[i].first->text()).value_or(0);
    Salary salary;
    salary.setAmounts(SalaryAmounts::fromValues(v));
    return salary;
}

void FrmGaji::showStatutory()
{
    m_statutoryRefusal.clear();
    if (!m_otomatis)
        return;
    SalaryAmounts shown = salaryOnScreen().amounts();
    // A refusal is named now; the save refuses the salary with the same words.
    if (const std::optional<StatutoryPreview> preview = previewStatutory(salaryRow())) {
        shown = preview->amounts;
        m_statutoryRefusal = preview->refusal;
    }
    setAmount(m_ui->txtJPK, shown.jpk);
    setAmount(m_ui->txtBPJSTK, shown.bpjsKetenagakerjaan);
    setAmount(m_ui->txtPPh21, shown.pph21);
    setAmount(m_ui->txtPPh21Kembali, shown.pph21Kembali);
}

void FrmGaji::showHari()
{
    m_ui->lblHariDibayar->setText(m_hari ? prorata::keterangan(*m_hari) : u"--"_s);
}

void FrmGaji::showOvertime(bool worked)
{
    m_overtimeRefusal.clear();
    OvertimePreview preview;
    try {
        preview = previewOvertime(salaryRow());
    } catch (const db::DbError&) {
        // The save reads the entries again and refuses what it cannot read.
    }
    m_overtimeRefusal = preview.refusal;
    // A salary being worked shows the overtime its save will pay; a found one what was saved.
    if (worked)
        setAmount(m_ui->txtLembur, preview.total);
    m_ui->txtJamLembur->setText(QString::number(preview.jam));
}

void FrmGaji::Hitung()
{
    // A salary being worked shows what its save will compute; a found one what was saved. The
    // overtime first: the tax counts it.
    if (mode() == Mode::New || mode() == Mode::Editing) {
        showOvertime(true);
        showStatutory();
    }
    const Salary s = salaryOnScreen();
    setAmount(m_ui->txtJlhTunjangan, s.incomeTotal());
    setAmount(m_ui->txtJlhPotongan, s.deductionTotal());
    setAmount(m_ui->txtGajiBersih, s.net());
    // A negative net has no words; it shows with its minus sign and the words stay empty.
    m_ui->txtTerbilang->setPlainText(s.netInWords());
}

std::optional<screens::Refusal> FrmGaji::amountRefusal(QLineEdit* field) const
{
    const QString text = field->text().trimmed();
    const amount::Reading reading = amount::read(text);
    if (text.isEmpty() || reading)
        return std::nullopt;
    QString name = field->objectName();
    for (const auto& [amount, label] : m_amounts) {
        if (amount == field)
            name = label;
    }
    // A fraction or an amount beyond the bound is a number, but not one the field takes.
    const QString message = reading.fault == amount::Fault::NotANumber
        ? u"%1 harus diisi dengan angka, contoh 1.500.000 ..!"_s.arg(name)
        : amount::refusalText(reading.fault, name, text);
    return screens::Refusal{{message, Icon::Information, InformasiSystem}, field};
}

std::optional<qint64> FrmGaji::enteredAmount(QLineEdit* field)
{
    if (refuse(amountRefusal(field)))
        return std::nullopt;
    return Format::parseAmount(field->text()).value_or(0);
}

bool FrmGaji::takeAmount(QLineEdit* field, qint64 value)
{
    if (field == m_ui->txtPotPinjaman) {
        // An amount but 0 asks for the loan's instalment, from the debts read again.
        if (value != 0 && !readDebts())
            return false;
        showLoan(enteredLoanInstalment(basis().loan, value), m_ui->txtPotPinjaman, m_ui->txtSisaPinjaman,
            m_ui->txtKodePinjaman, m_ui->txtTotPinjaman);
    } else if (field == m_ui->txtKasbon) {
        // 0 clears nothing; any other amount is the total of the outstanding advances.
        setAmount(m_ui->txtKasbon, typedAdvances(basis().advances, year(), value).total);
    } else if (field == m_ui->txtPotKendaraan) {
        // A typed amount stands, but never more than the balance, and nothing without a vehicle loan.
        showLoan(typedInstalment(basis().vehicle, value), m_ui->txtPotKendaraan, m_ui->txtSisaKendaraan,
            m_ui->txtKodeKendaraan, m_ui->txtTotKendaraan);
    } else {
        setAmount(field, value);
    }
    return true;
}

void FrmGaji::takeTyped()
{
    if (mode() != Mode::New && mode() != Mode::Editing)
        return;
    // A box left without Enter counts as Enter would have taken it; one that holds no amount
    // stays as typed, for the save to refuse with its field named.
    for (qsizetype i = 0; i < m_amounts.size(); ++i) {
        QLineEdit* field = m_amounts[i].first;
        if (!statutory::diketikPetugas(salaryCatalogue[size_t(i)].member, false) || amountRefusal(field))
            continue;
        if (!takeAmount(field, Format::parseAmount(field->text()).value_or(0)))
            return;
    }
    Hitung();
}

void FrmGaji::amountEntered(QLineEdit* field, QWidget* next)
{
    const std::optional<qint64> value = enteredAmount(field);
    if (!value || !takeAmount(field, *value))
        return;
    Hitung();
    // The next amount the clerk types: one the computation decides is passed over.
    const qsizetype index = std::distance(m_amounts.cbegin(),
        std::find_if(
            m_amounts.cbegin(), m_amounts.cend(), [field](const auto& amount) { return amount.first == field; }));
    for (qsizetype i = index + 1; i < m_amounts.size(); ++i) {
        if (statutory::diketikPetugas(salaryCatalogue[size_t(i)].member, m_otomatis)) {
            next = m_amounts[i].first;
            break;
        }
    }
    PilihFokus(next);
}

void FrmGaji::loanEntered()
{
    const std::optional<qint64> value = enteredAmount(m_ui->txtPotPinjaman);
    if (!value || !takeAmount(m_ui->txtPotPinjaman, *value))
        return;
    Hitung();
    PilihFokus(m_ui->txtKasbon);
}

void FrmGaji::advanceEntered()
{
    const std::optional<qint64> value = enteredAmount(m_ui->txtKasbon);
    if (!value || !takeAmount(m_ui->txtKasbon, *value))
        return;
    Hitung();
    PilihFokus(m_ui->txtPotKendaraan);
}

void FrmGaji::vehicleEntered()
{
    const std::optional<qint64> value = enteredAmount(m_ui->txtPotKendaraan);
    if (!value || !takeAmount(m_ui->txtPotKendaraan, *value))
        return;
    Hitung();
    PilihFokus(m_ui->txtAbsensi);
}

void FrmGaji::lastFieldEntered()
{
    const std::optional<qint64> value = enteredAmount(m_ui->txtKeluarLain);
    if (!value)
        return;
    setAmount(m_ui->txtKeluarLain, *value);
    Hitung();
    enableAndFocus(cmdSimpan());
    // Every amount walked and confirmed is work to be asked about, typed or not.
    markModified();
}

SalaryKey FrmGaji::key() const
{
    return {m_nip, m_ui->cmbPeriode->currentText(), m_ui->cmbTahun->currentText()};
}

int FrmGaji::year() const
{
    return m_ui->cmbTahun->currentText().toInt();
}

db::Gaji FrmGaji::salaryRow() const
{
    db::Gaji row;
    const SalaryKey k = key();
    row.nip = k.nip;
    row.tglGaji = Format::fromTextDate(m_ui->lblDate->text());
    if (!row.tglGaji.isValid())
        row.tglGaji = Clock::today();
    row.periode = k.periode;
    row.tahun = k.tahun;
    row.kantor = m_namaKantor;
    setAmounts(row, salaryOnScreen());
    prorata::setHari(row, m_hari);
    return row;
}

std::optional<screens::Refusal> FrmGaji::refusal() const
{
    if (mode() == Mode::Editing) {
        const QString office = m_ui->cmbKantor->currentText();
        if (office.isEmpty())
            return screens::Refusal{
                {u"Field Kantor tidak boleh kosong !"_s, Icon::Critical, u"Pesan"_s}, m_ui->cmbKantor};
        // The salary is booked to an office of the list, never to a name typed at random.
        if (m_ui->cmbKantor->findText(office, Qt::MatchFixedString) < 0)
            return screens::Refusal{
                {u"Kantor %1 tidak ada dalam daftar kantor !"_s.arg(office), Icon::Critical, u"Pesan"_s},
                m_ui->cmbKantor};
    }
    for (const auto& [field, name] : m_amounts) {
        if (std::optional<screens::Refusal> refused = amountRefusal(field))
            return refused;
    }
    return std::nullopt;
}

void FrmGaji::SimpanClicked()
{
    // What the question or the box showed is what is stored: every box as Enter would take it.
    takeTyped();
    // An amount that is no amount, or an office that is none, keeps the work to be mended.
    if (refuse(refusal()))
        return;
    const SalaryKey stored = key();
    if (mode() == Mode::Editing ? EditData() : SimpanData()) {
        // The slip question and the slip follow a stored salary here.
        emit salaryStored(stored.nip, stored.periode, stored.tahun);
    }
    Semula();
}

void FrmGaji::tanyaSlip(const QString& nip, const QString& periode, const QString& tahun)
{
    if (dialogs().message(this, u"Apakah Slip akan dicetak?"_s, Icon::Question, Buttons::YesNo, InformasiSystem)
        == Answer::No)
        return;
    PrintSlip(nip, periode, tahun);
}

void FrmGaji::PrintSlip(const QString& nip, const QString& periode, const QString& tahun)
{
    // The salary as the database now holds it, with the balances its instalment rows recorded:
    // the slip shows what was stored, never what the fields held beside it.
    std::optional<SavedSalary> saved;
    try {
        saved = findSavedSalary(nip, periode, tahun);
    } catch (const db::DbError&) { }
    if (!saved) {
        showBox({u"Slip tidak dapat dicetak: data gaji tidak bisa di baca.."_s, Icon::Critical, InformasiSystem});
        return;
    }
    const SlipGaji slip = saved->slip(Clock::today());
    // The file name the slip screen gives each employee's own PDF.
    screens::SlipRun::printNow(
        this, u"Slip Gaji %1 %2 %3"_s.arg(nip, periode, tahun),
        [&slip](LinePrinter& printer) { return printSlip(printer, slip); },
        nip + u'_' + periode + u'_' + tahun + u".pdf"_s);
}

bool FrmGaji::SimpanData()
{
    const db::Gaji row = salaryRow();
    std::optional<PostingResult> result;
    // A salary of the month that another copy of the program saved since the employee was loaded
    // refuses the save.
    if (!runStatements([&] { result = saveSalary(row); },
            {u"Data Gaji = %1 tidak dapat di simpan, Ada Kesalahan..!"_s.arg(m_nama), Icon::Critical, InformasiSystem},
            false, [&] { return std::optional(sudahDiproses(row.nip, m_nama, row.periode, row.tahun)); }))
        return false;
    // Said after the save: a question box in the middle of it would hold the database locked.
    if (result->posting.loan.isSkipped())
        showBox({u"Pegawai %1 tidak dipotong angsuran pinjaman untuk periode ini ?"_s.arg(m_nama), Icon::Question,
            InformasiSystem});
    if (result->posting.vehicle.isSkipped())
        showBox({u"Pegawai %1 tidak dipotong angsuran kendaraan untuk periode ini ?"_s.arg(m_nama), Icon::Question,
            InformasiSystem});
    showBox({u"Data Gaji = %1 berhasil disimpan.."_s.arg(m_nama), Icon::Information, InformasiSystem});
    return true;
}

bool FrmGaji::EditData()
{
    db::Gaji row = salaryRow();
    // The salary only is booked to the office chosen; moving the employee is a transfer, which
    // the employee screen records.
    row.kantor = screens::listEntry::nameOf(m_ui->cmbKantor->currentText());
    if (!runStatements([&] { editSalary(row); },
            {u"Data Gaji =  %1 tidak dapat di edit.., Ada Data yang salah..!"_s.arg(m_nama), Icon::Critical,
                InformasiSystem},
            false))
        return false;
    showBox({u"Data Gaji = %1 berhasil diedit.."_s.arg(m_nama), Icon::Information, InformasiSystem});
    return true;
}

bool FrmGaji::findRow(const QString& nip)
{
    const std::optional<db::GajiLengkap> salary
        = db::qgaji::find(nip, m_ui->cmbPeriode->currentText(), m_ui->cmbTahun->currentText());
    if (!salary)
        return false;
    stopPeriodTimer();
    DaftarGaji(*salary);
    return true;
}

void FrmGaji::DaftarGaji(const db::GajiLengkap& salary)
{
    m_nip = salary.nip;
    m_nama = salary.namaPegawai;
    m_namaKantor = salary.kantor;
    m_otomatis = db::pengaturan::pajak().otomatis;
    m_statutoryRefusal.clear();
    m_ui->cmbNIP->setEditText(salary.nip);
    m_ui->cmbPeriode->setCurrentText(salary.periode);
    m_ui->cmbTahun->setCurrentText(salary.tahun);
    const auto label = [](const QString& text) { return text.isEmpty() ? u"--"_s : text; };
    m_ui->lblNama->setText(label(salary.namaPegawai));
    m_ui->lblJabatan->setText(label(salary.jabatan));
    m_ui->lblGolongan->setText(label(salary.idGolongan));
    m_ui->lblbagian->setText(label(salary.bagian));
    m_ui->lblKantor->setText(label(salary.kantor));
    // The office the salary is booked to, which need not be the employee's office of today.
    int office = -1;
    for (int i = 0; i < m_ui->cmbKantor->count() && office < 0; ++i) {
        if (screens::listEntry::nameOf(m_ui->cmbKantor->itemText(i)).compare(salary.kantor, Qt::CaseInsensitive) == 0)
            office = i;
    }
    if (office >= 0)
        m_ui->cmbKantor->setCurrentIndex(office);
    else
        m_ui->cmbKantor->setEditText(
            screens::listEntry::make(salary.idKantor.left(screens::listEntry::IdLength), salary.kantor));

    const auto values = salary.values();
    for (qsizetype i = 0; i < m_amounts.size(); ++i)
        setAmount(m_amounts[i].first, values[i]);
    m_hari = prorata::hariOf(salary);
    showHari();

    // The balances this salary left: the balance before it less what it deducted, never a
    // second deduction.
    m_debts = EmployeeDebts::read(key());
    const DeductionBasis before = basis();
    const LoanDeduction loan = typedInstalment(before.loan, m_debts->saved().pinjaman());
    const LoanDeduction vehicle = typedInstalment(before.vehicle, m_debts->saved().potonganKendaraan());
    setAmount(m_ui->txtSisaPinjaman, loan.balanceAfter());
    setAmount(m_ui->txtTotPinjaman, loan.balanceAfter());
    m_ui->txtKodePinjaman->setText(loan.kode);
    setAmount(m_ui->txtSisaKendaraan, vehicle.balanceAfter());
    setAmount(m_ui->txtTotKendaraan, vehicle.balanceAfter());
    m_ui->txtKodeKendaraan->setText(vehicle.kode);
    showOvertime(false);
    Hitung();
}

std::optional<QString> FrmGaji::closedMonth(const QString& kantor)
{
    std::optional<QString> closed;
    const std::optional<bool> read = lookUp([&] {
        try {
            db::tutup::ensureSalaryOpen(m_ui->cmbPeriode->currentText(), m_ui->cmbTahun->currentText(), kantor);
        } catch (const db::Refused& refused) {
            if (refused.reason() != db::Refused::Reason::PeriodClosed)
                throw;
            closed = refused.text();
        }
        return true;
    });
    // A month that could not be asked about is asked again by the save.
    return read ? closed : std::nullopt;
}

void FrmGaji::startEdit()
{
    // A salary of a closed month is shown, never edited: said before its amounts are retyped.
    if (const std::optional<QString> closed = closedMonth(m_namaKantor); closed) {
        showBox({*closed, Icon::Information, InformasiSystem});
        enterMode(Mode::Found);
        return;
    }
    // The days are those that hold now: a start or leaving date mended since the save is paid by
    // the edit, whose amounts the clerk sets to match.
    std::optional<prorata::HariDibayar> now;
    const SalaryKey k = key();
    if (lookUp([&] {
            now = prorata::readHari(k.nip, k.periode, k.tahun);
            return true;
        })
        && now != m_hari) {
        showBox({u"Hari dibayar gaji ini berubah dari \"%1\" menjadi \"%2\". Sesuaikan Gaji Pokok, Tunjangan dan "
                 u"Transport sebelum disimpan.."_s.arg(m_hari ? prorata::keterangan(*m_hari) : u"dibayar penuh"_s,
                     now ? prorata::keterangan(*now) : u"dibayar penuh"_s),
            Icon::Information, InformasiSystem});
        m_hari = now;
        showHari();
    }
    showOfficeList(true);
    PilihFokus(m_ui->cmbKantor);
}

QString FrmGaji::deleteQuestion() const
{
    return u"Data gaji %1 akan di hapus..?"_s.arg(m_nama);
}

void FrmGaji::removeRow()
{
    deleteSalary(key());
}

void FrmGaji::activated()
{
    // Work in progress stays when the user looks at another window and comes back; only a
    // screen that holds nothing starts afresh.
    if (mode() != Mode::Idle)
        return;
    Semula();
    DaftarKantor();
}

} // namespace pg::payroll
