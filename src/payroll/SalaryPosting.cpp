// The salary posting's writes: the ledger's decision written with its trail, and mass run windows.

#include "payroll/SalaryPosting.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "db/Audit.h"
#include "db/DbError.h"
#include "db/EngineLink.h"
#include "db/Loans.h"
#include "db/Organisation.h"
#include "db/PeriodClose.h"
#include "db/Transaction.h"
#include "payroll/OvertimePosting.h"
#include "payroll/SalaryDays.h"
#include "payroll/StatutoryPosting.h"
#include "payroll/calc/Periode.h"
#include "payroll/calc/SalaryFill.h"

#include <QSet>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace pg::payroll {

namespace {

using db::audit::Action;

SalaryKey keyOf(const db::Gaji& row)
{
    return {row.nip, row.periode, row.tahun};
}

// The trail of one write of a salary. Each row it changed has an entry of its own, except in the
// mass run: there the salary's entry carries the base amounts, balances and advances it changed,
// each under its table and key, so that a run of thousands of salaries writes one entry for each.
// The entries go in together when the write is done (finish), in the order of the writes, so that
// a salary with many debts waits for the server once for all of them.
class Trail
{
public:
    explicit Trail(Action action)
        : m_action(action)
        , m_oneEntry(action == Action::MassRun)
    { }
    // The mass run's trail of a salary decided in memory: its one entry goes to `entries`, for the
    // caller to write with those of other salaries.
    Trail(Action action, QList<db::audit::Record>* entries)
        : m_action(action)
        , m_oneEntry(true)
        , m_entries(entries)
    { }

    // The change to a row the salary wrote, unless nothing of it changed.
    void add(const QString& table, const QStringList& key, const QString& nip, const db::audit::Change& change)
    {
        if (change.isEmpty())
            return;
        if (m_oneEntry)
            m_rows.append({table, db::audit::keyText(key), change});
        else
            m_records.append({m_action, table, db::audit::keyText(key), nip, change});
    }

    void salary(const std::optional<db::Gaji>& before, const std::optional<db::Gaji>& after)
    {
        const db::Gaji& row = before ? *before : *after;
        m_salary = {m_action, db::gaji::table().name(), db::audit::keyText(row.nip, row.periode, row.tahun), row.nip,
            db::audit::changeOf(db::gaji::table(), before, after)};
        if (!m_oneEntry && !m_salary.change.isEmpty())
            m_records.append(m_salary);
    }

    // The one entry, once every row is written: the salary's own columns, then the other rows.
    void finish()
    {
        if (!m_oneEntry) {
            db::audit::recordAll(m_records);
            m_records.clear();
            return;
        }
        for (const OtherRow& row : std::as_const(m_rows))
            db::audit::addRowChange(m_salary.change, row.table, row.key, row.change);
        if (m_salary.change.isEmpty())
            return;
        if (m_entries)
            m_entries->append(m_salary);
        else
            db::audit::record(m_salary);
    }

private:
    struct OtherRow
    {
        QString table;
        QString key;
        db::audit::Change change;
    };

    Action m_action;
    bool m_oneEntry;
    QList<db::audit::Record>* m_entries = nullptr;
    db::audit::Record m_salary;
    QList<OtherRow> m_rows;
    // The entries of a write that is not the mass run's, until finish.
    QList<db::audit::Record> m_records;
};

Periode periodeOf(const SalaryKey& key)
{
    const Periode periode = Periode::fromText(key.periode, key.tahun);
    if (!periode.isValid())
        throw db::DbError(u"\"%1 %2\" is no month of a salary"_s.arg(key.periode, key.tahun));
    return periode;
}

// The salary's base amounts become the employee's, for the months that follow, but only from the
// employee's latest salary: saving or editing an older month must not undo a later raise. An
// amount of 0 never replaces one the employee has.
// The base amounts the employee keeps after the salary, when it is the employee's latest of the
// `months` of the employee's salaries; none when a later salary has them.
std::optional<db::gaji::EmployeeBase> baseAfter(const db::Gaji& salary, const db::gaji::EmployeeBase& employee,
    const QList<std::pair<QString, QString>>& months, Trail& trail)
{
    // A part month's amounts are not what the employee earns in a month.
    if (salary.prorated())
        return std::nullopt;
    const Periode self = periodeOf(keyOf(salary));
    for (const auto& [periode, tahun] : months) {
        if (Periode::fromText(periode, tahun) > self)
            return std::nullopt;
    }
    const auto kept = [](qint64 fromSalary, qint64 employees) { return fromSalary != 0 ? fromSalary : employees; };
    const db::gaji::EmployeeBase after{kept(salary.gajiPokok, employee.gajiPokok),
        kept(salary.tunjangan, employee.tunjangan), kept(salary.transport, employee.transport)};
    trail.add(u"Pegawai"_s, {salary.nip}, salary.nip,
        db::audit::changeOf({u"GajiPokok"_s, u"Tunjangan"_s, u"Transport"_s},
            {qlonglong(employee.gajiPokok), qlonglong(employee.tunjangan), qlonglong(employee.transport)},
            {qlonglong(after.gajiPokok), qlonglong(after.tunjangan), qlonglong(after.transport)}));
    return after;
}

// The employee's base amounts and the months of the employee's salaries, as read by the caller.
struct BaseRead
{
    std::optional<db::gaji::EmployeeBase> employee;
    QList<std::pair<QString, QString>> months;

    static BaseRead of(const QString& nip) { return {db::gaji::employeeBase(nip), db::gaji::periodsOfEmployee(nip)}; }
};

bool keepBaseAmounts(const db::Gaji& salary, const BaseRead& read, Trail& trail)
{
    if (!read.employee)
        throw db::DbError(u"No employee %1"_s.arg(salary.nip));
    const std::optional<db::gaji::EmployeeBase> after = baseAfter(salary, *read.employee, read.months, trail);
    if (!after)
        return false;
    db::gaji::setEmployeeBase(salary.nip, after->gajiPokok, after->tunjangan, after->transport);
    return true;
}

// The salary's instalment row as decided, and its change in the salary's entry, so that the trail
// knows every row the salary wrote.
void writeInstalmentRow(
    db::JenisPinjaman jenis, const InstalmentRowAction& action, const SalaryKey& key, const QDate& date, Trail& trail)
{
    if (action.kind == InstalmentRowAction::Kind::Keep)
        return;
    const db::Table<db::Potongan>& table = db::potongan::table(jenis);
    const db::Potongan row{action.row.kode, key.nip, date, key.periode, key.tahun, double(action.row.amount),
        double(action.row.balanceAfter)};
    std::optional<db::Potongan> before;
    if (action.kind != InstalmentRowAction::Kind::Insert)
        before = db::potongan::find(jenis, key.nip, key.periode, key.tahun);
    std::optional<db::Potongan> after;
    switch (action.kind) {
    case InstalmentRowAction::Kind::Keep:
        return;
    case InstalmentRowAction::Kind::Insert:
        db::potongan::insert(jenis, row);
        after = row;
        break;
    case InstalmentRowAction::Kind::Update:
        db::potongan::update(jenis, row);
        after = row;
        break;
    case InstalmentRowAction::Kind::Remove:
        db::potongan::remove(jenis, key.nip, key.periode, key.tahun);
        break;
    }
    trail.add(table.name(), {key.nip, key.periode, key.tahun}, key.nip, db::audit::changeOf(table, before, after));
}

// The loan first, then its instalment row: the balance, changed by the decided difference, and
// the row that records the deduction.
void writeLoan(db::JenisPinjaman jenis, const std::optional<BalanceChange>& balance, const InstalmentRowAction& row,
    const SalaryKey& key, const QDate& date, Trail& trail)
{
    if (balance) {
        db::loans::addToBalance(jenis, balance->kode, key.nip, balance->before, balance->delta());
        const QString sisa = db::loans::columns(jenis).sisa;
        trail.add(db::loans::columns(jenis).table, {balance->kode}, key.nip,
            db::audit::changeOf({sisa}, {qlonglong(balance->before)}, {qlonglong(balance->after)}));
    }
    writeInstalmentRow(jenis, row, key, date, trail);
}

// The advance rows, each changed by its difference, then the salary's record of what it cleared.
// `recordBefore` is that record as it stands, when the caller knows it; read here otherwise.
void writeAdvances(const EmployeeDebts& debts, const Posting& posting, const SalaryKey& key,
    const std::optional<QList<db::PotKasbon>>& recordBefore, Trail& trail)
{
    for (const AdvanceChange& change : posting.advances) {
        const EmployeeDebts::AdvancePeriod& row = debts.advancePeriod(change.id);
        db::kasbon::addToAmount(key.nip, row.periode, row.tahun, change.before, change.delta());
        trail.add(u"Kasbon"_s, {key.nip, row.periode, row.tahun}, key.nip,
            db::audit::changeOf({u"Jml_Kasbon"_s}, {qlonglong(change.before)}, {qlonglong(change.after)}));
    }
    if (!posting.advanceRecordChanged)
        return;
    // The record is written anew; the trail tells each of its rows that went, came or changed.
    const db::Table<db::PotKasbon>& table = db::potKasbon::table();
    const auto keyOfRow = [](const db::PotKasbon& r) {
        return QStringList{r.nip, r.periode, r.tahun, r.kasbonPeriode, r.kasbonTahun};
    };
    QList<db::PotKasbon> before
        = recordBefore ? *recordBefore : db::potKasbon::ofSalary(key.nip, key.periode, key.tahun);
    db::potKasbon::removeOfSalary(key.nip, key.periode, key.tahun);
    for (const ClearedAdvance& cleared : posting.effects.advances) {
        const EmployeeDebts::AdvancePeriod& row = debts.advancePeriod(cleared.id);
        const db::PotKasbon added{key.nip, key.periode, key.tahun, row.periode, row.tahun, cleared.amount};
        db::potKasbon::insert(added);
        std::optional<db::PotKasbon> was;
        const auto same = std::find_if(
            before.begin(), before.end(), [&](const db::PotKasbon& r) { return keyOfRow(r) == keyOfRow(added); });
        if (same != before.end()) {
            was = *same;
            before.erase(same);
        }
        trail.add(table.name(), keyOfRow(added), key.nip, db::audit::changeOf(table, was, std::optional(added)));
    }
    for (const db::PotKasbon& gone : std::as_const(before))
        trail.add(table.name(), keyOfRow(gone), key.nip,
            db::audit::changeOf(table, std::optional(gone), std::optional<db::PotKasbon>()));
}

void writeDebts(const EmployeeDebts& debts, const Posting& posting, const SalaryKey& key, const QDate& date,
    Trail& trail, const std::optional<QList<db::PotKasbon>>& advanceRecordBefore = std::nullopt)
{
    writeLoan(db::JenisPinjaman::Pinjaman, posting.loanBalance, posting.loanRow, key, date, trail);
    writeLoan(db::JenisPinjaman::Kendaraan, posting.vehicleBalance, posting.vehicleRow, key, date, trail);
    writeAdvances(debts, posting, key, advanceRecordBefore, trail);
}

// The salary as asked for, with the deductions the posting settled on.
db::Gaji settled(const db::Gaji& asked, const Posting& posting)
{
    Salary amounts = amountsOf(asked);
    posting.applyTo(amounts);
    db::Gaji row = asked;
    setAmounts(row, amounts);
    return row;
}

QDate dateOf(const db::Gaji& salary)
{
    return salary.tglGaji.isValid() ? salary.tglGaji : Clock::today();
}

// A new salary, decided on the debts as they are read in the save's own transaction.
PostingResult save(const db::Gaji& asked)
{
    const SalaryKey key = keyOf(asked);
    const int year = periodeOf(key).year;
    db::Transaction transaction;
    // On a server every read below goes in one round trip, with the begin and the locks.
    db::readAheadForSalary(key.nip, key.periode, key.tahun, asked.kantor, overtimeReads(asked));
    db::tutup::ensureSalaryOpen(key.periode, key.tahun, asked.kantor);
    // The loans and advances read next are the ones this save deducts from until its commit.
    db::holdMoneyOf(key.nip);
    prorata::ensureHariAsDecided(asked);
    const EmployeeDebts debts = EmployeeDebts::readOwed(key.nip);
    // Read before the salary is written: its own month is no later month of the employee's.
    const bool leftBehind = db::deductionRecordsExist(key.nip, key.periode, key.tahun);
    const BaseRead base = BaseRead::of(key.nip);

    PostingResult result;
    result.posting = decideSave(debts.ledger(), DeductionRequest::of(amountsOf(asked), year));
    result.salary = settled(asked, result.posting);
    result.salary.tglGaji = dateOf(asked);
    // The month's overtime as this transaction reads it, before the tax that counts it.
    takeOvertime(result.salary, overtimeSettings(db::pengaturan::kerja()));
    // With the company's setting on, the statutory amounts are computed here, from the year's
    // earlier salaries as this transaction reads them.
    const std::optional<StatutoryDecision> statutory = decideStatutory(result.salary, StatutorySetting::read());
    if (statutory)
        result.salary.setAmounts(statutory->amounts);
    // Refused (db::Refused) when the employee has a salary of the month, also one that another
    // copy of the program saved since the screen looked.
    db::gaji::insert(result.salary);
    Trail trail(Action::Save);
    trail.salary(std::nullopt, result.salary);
    // Rows of an earlier salary of this month that were left behind would be given back twice.
    if (leftBehind) {
        // The salary of the month that is there already is the refusal the clerk is given.
        db::sendHeldWrites();
        throw db::DbError(
            u"Instalment or advance rows of %1 in %2 %3 exist already"_s.arg(key.nip, key.periode, key.tahun));
    }
    result.employeeUpdated = keepBaseAmounts(result.salary, base, trail);
    // No record of cleared advances is left of the month (leftBehind).
    writeDebts(debts, result.posting, key, result.salary.tglGaji, trail, QList<db::PotKasbon>());
    if (statutory)
        writeStatutory(result.salary, statutory);
    trail.finish();
    transaction.commit();
    return result;
}

PostingResult editStored(const db::Gaji& asked);
PostingResult removeStored(const SalaryKey& key);

} // namespace

PostingResult saveSalary(const db::Gaji& asked)
{
    return db::retried([&] { return save(asked); });
}

PostingResult editSalary(const db::Gaji& asked)
{
    return db::retried([&] { return editStored(asked); });
}

PostingResult deleteSalary(const SalaryKey& key)
{
    return db::retried([&] { return removeStored(key); });
}

namespace {

PostingResult editStored(const db::Gaji& asked)
{
    const SalaryKey key = keyOf(asked);
    const int year = periodeOf(key).year;
    db::Transaction transaction;
    // On a server the reads of the stored salary and of what it decides from go in one round trip.
    db::readAheadForSalary(key.nip, key.periode, key.tahun, asked.kantor,
        db::gaji::storedReads(key.nip, key.periode, key.tahun) + overtimeReads(asked));
    db::holdMoneyOf(key.nip);
    const std::optional<db::Gaji> stored = db::gaji::find(key.nip, key.periode, key.tahun);
    if (!stored)
        throw db::DbError(u"No salary of %1 in %2 %3 to edit"_s.arg(key.nip, key.periode, key.tahun));
    // Neither the month as it was booked nor the office it would move to may be closed.
    db::tutup::ensureSalaryOpen(key.periode, key.tahun, stored->kantor);
    db::tutup::ensureSalaryOpen(key.periode, key.tahun, asked.kantor);
    prorata::ensureHariAsDecided(asked);
    const EmployeeDebts debts = EmployeeDebts::read(key);
    const BaseRead base = BaseRead::of(key.nip);

    PostingResult result;
    result.posting = decideEdit(debts.saved(), debts.ledger(), DeductionRequest::of(amountsOf(asked), year));
    result.salary = settled(asked, result.posting);
    // The day the salary was processed stays; the instalment rows take the day of the edit.
    result.salary.tglGaji = stored->tglGaji;
    // The month's overtime as entered now: an edit takes entries changed since the save.
    takeOvertime(result.salary, overtimeSettings(db::pengaturan::kerja()));
    // Only this month is computed again; later months of the year keep what they decided.
    const std::optional<StatutoryDecision> statutory = decideStatutory(result.salary, StatutorySetting::read());
    if (statutory)
        result.salary.setAmounts(statutory->amounts);
    db::gaji::update(result.salary);
    Trail trail(Action::Edit);
    trail.salary(stored, result.salary);
    result.employeeUpdated = keepBaseAmounts(result.salary, base, trail);
    writeDebts(debts, result.posting, key, dateOf(asked), trail);
    writeStatutory(result.salary, statutory);
    trail.finish();
    transaction.commit();
    return result;
}

PostingResult removeStored(const SalaryKey& key)
{
    db::Transaction transaction;
    db::readAheadForSalary(key.nip, key.periode, key.tahun, QString(), db::gaji::storedReads(key.nip, key.periode, key.tahun));
    db::holdMoneyOf(key.nip);
    const std::optional<db::Gaji> stored = db::gaji::find(key.nip, key.periode, key.tahun);
    if (!stored)
        throw db::DbError(u"No salary of %1 in %2 %3 to delete"_s.arg(key.nip, key.periode, key.tahun));
    db::tutup::ensureSalaryOpen(key.periode, key.tahun, stored->kantor);
    const EmployeeDebts debts = EmployeeDebts::read(key);

    // Read before the writes, while the settings asked for ahead still serve.
    const StatutorySetting setting = StatutorySetting::read();

    PostingResult result;
    result.salary = *stored;
    result.posting = decideDelete(debts.saved(), debts.ledger());
    Trail trail(Action::Delete);
    writeDebts(debts, result.posting, key, Clock::today(), trail);
    db::gaji::remove(key.nip, key.periode, key.tahun);
    // A THR paid in the month was taxed with the salary; without it, the THR is taxed on its own.
    recomputeMonth(key.nip, key.periode, key.tahun, setting, {});
    trail.salary(stored, std::nullopt);
    trail.finish();
    transaction.commit();
    return result;
}

} // namespace

void ImportedWindow::Queue::append(const Queue& other)
{
    salaries += other.salaries;
    bases += other.bases;
    loans += other.loans;
    loanRows += other.loanRows;
    vehicles += other.vehicles;
    vehicleRows += other.vehicleRows;
    advances += other.advances;
    cleared += other.cleared;
    statutory += other.statutory;
    entries += other.entries;
    unstaged += other.unstaged;
}

namespace {

// A loan's balance and instalment row as the queue writes them: the same rows writeLoan writes.
void queueLoan(db::JenisPinjaman jenis, const std::optional<BalanceChange>& balance, const InstalmentRowAction& row,
    const SalaryKey& key, const QDate& date, Trail& trail, QList<db::loans::BalanceChange>& balances,
    QList<db::Potongan>& rows)
{
    if (balance) {
        balances.append({balance->kode, key.nip, balance->before, balance->delta()});
        trail.add(db::loans::columns(jenis).table, {balance->kode}, key.nip,
            db::audit::changeOf(
                {db::loans::columns(jenis).sisa}, {qlonglong(balance->before)}, {qlonglong(balance->after)}));
    }
    switch (row.kind) {
    case InstalmentRowAction::Kind::Keep:
        return;
    case InstalmentRowAction::Kind::Insert: {
        const db::Potongan added{
            row.row.kode, key.nip, date, key.periode, key.tahun, double(row.row.amount), double(row.row.balanceAfter)};
        rows.append(added);
        trail.add(db::potongan::table(jenis).name(), {key.nip, key.periode, key.tahun}, key.nip,
            db::audit::changeOf(db::potongan::table(jenis), std::optional<db::Potongan>(), std::optional(added)));
        return;
    }
    case InstalmentRowAction::Kind::Update:
    case InstalmentRowAction::Kind::Remove:
        break;
    }
    // A new salary has no instalment row of its own to change.
    throw db::DbError(u"A new salary of %1 would change an instalment row it does not have"_s.arg(key.nip));
}

} // namespace

ImportedWindow::ImportedWindow(QString periode, QString tahun, QString kantor)
    : m_periode(std::move(periode))
    , m_tahun(std::move(tahun))
    , m_kantor(std::move(kantor))
{ }

void ImportedWindow::read(const QStringList& nips)
{
    forgetReads();
    // On a server every read below goes in one round trip.
    QList<db::engine::Read> overtime;
    if (const MonthDays days = monthDays(m_periode, m_tahun); days.first.isValid())
        overtime = db::lembur::ofEmployeesReads(nips, weekStartOf(days.first), days.last);
    db::readAheadForWindow(nips, m_periode, m_tahun, overtime);
    // The rows read next are the ones the window's salaries deduct from until the commit.
    db::holdMoneyOf(nips);
    for (const db::PegawaiLengkap& employee : db::qpegawai::forSalaries(nips))
        m_employees.insert(employee.nip.toUpper(), employee);
    for (const db::Pinjaman& loan : db::loans::ofEmployees(db::JenisPinjaman::Pinjaman, nips))
        m_loans[loan.nip.toUpper()].append(loan);
    for (const db::Pinjaman& loan : db::loans::ofEmployees(db::JenisPinjaman::Kendaraan, nips))
        m_vehicles[loan.nip.toUpper()].append(loan);
    for (const db::Kasbon& advance : db::kasbon::ofEmployees(nips))
        m_advances[advance.nip.toUpper()].append(advance);
    for (const db::Gaji& month : db::gaji::monthsOfEmployees(nips)) {
        const QString nip = month.nip.toUpper();
        m_months[nip].append({month.periode, month.tahun});
        if (month.periode.compare(m_periode, Qt::CaseInsensitive) == 0
            && month.tahun.compare(m_tahun, Qt::CaseInsensitive) == 0)
            m_salaried.insert(nip);
    }
    m_bases = db::gaji::employeeBases(nips);
    m_withRecords = db::withDeductionRecords(nips, m_periode, m_tahun);
    readLeaving(nips);
    readOvertime(nips);
}

void ImportedWindow::setAturanProrata(prorata::Aturan aturan)
{
    m_aturan = std::move(aturan);
}

void ImportedWindow::readLeaving(const QStringList& nips)
{
    // Only a part month asks when an employee left.
    if (m_aturan.dasar == prorata::Dasar::Tidak)
        return;
    for (const db::Resign& resign : db::resign::ofEmployees(nips))
        m_keluar[resign.nip.toUpper()].append(resign.tglKeluar);
}

void ImportedWindow::readOvertime(const QStringList& nips)
{
    m_overtimeSettings = overtimeSettings(db::pengaturan::kerja());
    const MonthDays days = monthDays(m_periode, m_tahun);
    if (!days.first.isValid())
        return;
    for (const db::Lembur& entry : db::lembur::ofEmployees(nips, weekStartOf(days.first), days.last))
        m_overtime[entry.nip.toUpper()].append(entry);
}

void ImportedWindow::takeOvertime(db::Gaji& salary) const
{
    const overtime::Month month = overtimeOfMonth(salary, m_overtime.value(salary.nip.toUpper()), m_overtimeSettings);
    if (!month.computed())
        throw db::Refused(u"Lembur NIP %1 periode %2 %3 tidak dapat dibayar:\n%4"_s.arg(
            salary.nip, salary.periode, salary.tahun, refusalText(month)));
    // An amount the sheet gave is the month's overtime only when the entries come to it; the pay
    // is never put in its place unsaid.
    if (salary.lembur != 0 && salary.lembur != month.total)
        throw db::Refused(
            u"Lembur NIP %1 di file import %2, catatan lembur periode %3 %4 berjumlah %5: lembur "
            u"diisi lewat menu Master > Lembur."_s.arg(salary.nip, Format::amount(salary.lembur, Mask::Grouped),
                salary.periode, salary.tahun, Format::amount(month.total, Mask::Grouped)));
    salary.lembur = month.total;
}

std::optional<db::PegawaiLengkap> ImportedWindow::employee(const QString& nip) const
{
    const auto found = m_employees.constFind(nip.toUpper());
    if (found == m_employees.cend())
        return std::nullopt;
    return *found;
}

bool ImportedWindow::hasSalary(const QString& nip) const
{
    return m_salaried.contains(nip.toUpper());
}

PostingResult ImportedWindow::decide(
    const db::Gaji& line, const BaseAmounts& employee, const BaseAmounts& reference, const StatutorySetting& setting)
{
    const SalaryKey key = keyOf(line);
    const int year = periodeOf(key).year;
    if (key.periode.compare(m_periode, Qt::CaseInsensitive) != 0
        || key.tahun.compare(m_tahun, Qt::CaseInsensitive) != 0)
        throw db::DbError(u"A line of %1 %2 in the window of %3 %4"_s.arg(key.periode, key.tahun, m_periode, m_tahun));
    const QString nip = key.nip.toUpper();
    const EmployeeDebts debts = EmployeeDebts::owed(m_loans.value(nip), m_vehicles.value(nip), m_advances.value(nip));
    BaseAmounts fullEmployee = employee;
    BaseAmounts fullReference = reference;
    db::Gaji asked = partMonth(line, fullEmployee, fullReference);
    setAmounts(
        asked, importedSalary(amountsOf(asked), fullEmployee, fullReference, basisForNew(debts.ledger()), year).salary);

    PostingResult result;
    result.posting = decideSave(debts.ledger(), DeductionRequest::of(amountsOf(asked), year));
    result.salary = settled(asked, result.posting);
    result.salary.tglGaji = dateOf(asked);
    takeOvertime(result.salary);
    const std::optional<StatutoryDecision> statutory = decideStatutory(result.salary, setting);
    if (statutory)
        result.salary.setAmounts(statutory->amounts);
    // The guards of the single save, on the rows as this transaction read them under the lock.
    if (hasSalary(nip)) {
        throw db::Refused(db::Refused::Reason::KeyTaken, QStringList{key.nip, key.periode, key.tahun}.join(u' '),
            u"Gaji holds a row of key %1, %2, %3 already"_s.arg(key.nip, key.periode, key.tahun));
    }
    if (m_withRecords.contains(nip))
        throw db::DbError(
            u"Instalment or advance rows of %1 in %2 %3 exist already"_s.arg(key.nip, key.periode, key.tahun));
    const auto base = m_bases.constFind(nip);
    if (base == m_bases.cend())
        throw db::DbError(u"No employee %1"_s.arg(key.nip));

    Queue queued;
    Trail trail(Action::MassRun, &queued.entries);
    trail.salary(std::nullopt, result.salary);
    queued.salaries.append(result.salary);
    if (const std::optional<db::gaji::EmployeeBase> after
        = baseAfter(result.salary, *base, m_months.value(nip), trail)) {
        queued.bases.append({key.nip, *after});
        result.employeeUpdated = true;
    }
    const QDate date = result.salary.tglGaji;
    queueLoan(db::JenisPinjaman::Pinjaman, result.posting.loanBalance, result.posting.loanRow, key, date, trail,
        queued.loans, queued.loanRows);
    queueLoan(db::JenisPinjaman::Kendaraan, result.posting.vehicleBalance, result.posting.vehicleRow, key, date, trail,
        queued.vehicles, queued.vehicleRows);
    for (const AdvanceChange& change : result.posting.advances) {
        const EmployeeDebts::AdvancePeriod& row = debts.advancePeriod(change.id);
        queued.advances.append({key.nip, row.periode, row.tahun, change.before, change.delta()});
        trail.add(u"Kasbon"_s, {key.nip, row.periode, row.tahun}, key.nip,
            db::audit::changeOf({u"Jml_Kasbon"_s}, {qlonglong(change.before)}, {qlonglong(change.after)}));
    }
    // The salary's record of cleared advances is new: no record of the month exists (checked above).
    if (result.posting.advanceRecordChanged) {
        for (const ClearedAdvance& cleared : result.posting.effects.advances) {
            const EmployeeDebts::AdvancePeriod& row = debts.advancePeriod(cleared.id);
            const db::PotKasbon added{key.nip, key.periode, key.tahun, row.periode, row.tahun, cleared.amount};
            queued.cleared.append(added);
            trail.add(db::potKasbon::table().name(), {key.nip, key.periode, key.tahun, row.periode, row.tahun}, key.nip,
                db::audit::changeOf(db::potKasbon::table(), std::optional<db::PotKasbon>(), std::optional(added)));
        }
    }
    if (statutory)
        queued.statutory.append(statutory->row);
    trail.finish();
    queued.unstaged.append(key.nip);

    m_queue.push_back(std::move(queued));
    m_salaried.insert(nip);
    return result;
}

db::Gaji ImportedWindow::partMonth(const db::Gaji& line, BaseAmounts& employee, BaseAmounts& reference) const
{
    db::Gaji asked = line;
    const Periode month = periodeOf(keyOf(line));
    const std::optional<db::PegawaiLengkap> person = this->employee(line.nip);
    const std::optional<prorata::HariDibayar> hari = person
        ? prorata::hariDibayar(m_aturan, month.year, month.month, person->tglKerja, m_keluar.value(line.nip.toUpper()))
        : std::nullopt;
    prorata::setHari(asked, hari);
    if (!hari)
        return asked;
    // The employee's and the reference's amounts are the whole month's, whatever the sheet says of
    // its own; a line already prorated keeps its amounts, and those it left at 0 are filled from
    // the prorated ones.
    const auto part = [&hari](BaseAmounts& base) {
        base = {prorata::bagian(base.gajiPokok, *hari), prorata::bagian(base.tunjangan, *hari),
            prorata::bagian(base.transport, *hari)};
    };
    part(employee);
    part(reference);
    if (line.prorataImpor.compare(u"Y"_s, Qt::CaseInsensitive) != 0)
        asked.setAmounts(prorata::prorate(asked.amounts(), *hari));
    return asked;
}

void ImportedWindow::unstage(const QString& nip)
{
    Queue queued;
    queued.unstaged.append(nip);
    m_queue.push_back(std::move(queued));
}

QList<std::pair<qsizetype, QString>> ImportedWindow::write()
{
    QList<std::pair<qsizetype, QString>> refused;
    if (m_queue.empty())
        return refused;
    try {
        Queue all;
        for (const Queue& line : m_queue)
            all.append(line);
        db::Transaction together;
        write(all);
        together.commit();
        m_queue.clear();
        return refused;
    } catch (const db::LinkLost&) {
        // No line is refused by a lost link: the window is lost with the batch.
        throw;
    } catch (const db::DbError&) {
        // Undone with `together`; each line on its own finds which were refused.
    }
    // A later line of an employee whose salary was refused only took it off the staged lines as
    // already paid: it is refused too, and the employee's lines stay staged.
    QSet<QString> refusedNips;
    for (qsizetype i = 0; i < qsizetype(m_queue.size()); ++i) {
        const Queue& line = m_queue[size_t(i)];
        if (line.salaries.isEmpty() && !line.unstaged.isEmpty()
            && std::all_of(line.unstaged.cbegin(), line.unstaged.cend(),
                [&refusedNips](const QString& nip) { return refusedNips.contains(nip.toUpper()); })) {
            refused.append({i, u"the salary of %1 before it was refused"_s.arg(line.unstaged.join(u", "_s))});
            continue;
        }
        db::Transaction alone;
        try {
            write(line);
            alone.commit();
        } catch (const db::DbError& e) {
            refused.append({i, e.text()});
            for (const db::Gaji& salary : line.salaries)
                refusedNips.insert(salary.nip.toUpper());
        }
    }
    m_queue.clear();
    return refused;
}

void ImportedWindow::write(const Queue& q) const
{
    db::gaji::insertAll(q.salaries);
    if (!q.bases.isEmpty())
        db::gaji::setEmployeeBases(q.bases);
    db::loans::addToBalances(db::JenisPinjaman::Pinjaman, q.loans);
    db::potongan::insertAll(db::JenisPinjaman::Pinjaman, q.loanRows);
    db::loans::addToBalances(db::JenisPinjaman::Kendaraan, q.vehicles);
    db::potongan::insertAll(db::JenisPinjaman::Kendaraan, q.vehicleRows);
    db::kasbon::addToAmounts(q.advances);
    db::potKasbon::insertAll(q.cleared);
    if (!q.statutory.isEmpty()) {
        QStringList nips;
        for (const db::GajiStatutory& row : q.statutory)
            nips.append(row.nip);
        db::gajiStatutory::removeOfSalaries(nips, m_periode, m_tahun);
        db::gajiStatutory::insertAll(q.statutory);
    }
    db::audit::recordAll(q.entries);
    if (!q.unstaged.isEmpty())
        db::gajiTemp::removeOfEmployees(q.unstaged, m_periode, m_tahun, m_kantor);
}

void ImportedWindow::clear()
{
    m_queue.clear();
    forgetReads();
}

void ImportedWindow::forgetReads()
{
    m_employees.clear();
    m_loans.clear();
    m_vehicles.clear();
    m_advances.clear();
    m_months.clear();
    m_bases.clear();
    m_withRecords.clear();
    m_salaried.clear();
    m_keluar.clear();
    m_overtime.clear();
}

SalaryReferences readSalaryReferences()
{
    SalaryReferences references;
    for (const db::Golongan& grade : db::golongan::list())
        references.addGrade(grade.idGolongan, grade.gajiPokok);
    for (const db::Jabatan& position : db::jabatan::list())
        references.addPosition(position.idJabatan, position.tunjangan, position.transport);
    return references;
}

Salary amountsOf(const db::Gaji& row)
{
    Salary salary;
    salary.setAmounts(row);
    return salary;
}

void setAmounts(db::Gaji& row, const Salary& s)
{
    row.setAmounts(s);
}

} // namespace pg::payroll
