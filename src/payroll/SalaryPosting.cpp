#include "payroll/SalaryPosting.h"

#include "core/Clock.h"
#include "db/Audit.h"
#include "db/DbError.h"
#include "db/Loans.h"
#include "db/PeriodClose.h"
#include "db/Transaction.h"
#include "payroll/StatutoryPosting.h"
#include "payroll/calc/Periode.h"
#include "payroll/calc/SalaryFill.h"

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
class Trail
{
public:
    explicit Trail(Action action)
        : m_action(action)
        , m_oneEntry(action == Action::MassRun)
    { }

    // The change to a row the salary wrote, unless nothing of it changed.
    void add(const QString& table, const QStringList& key, const QString& nip, const db::audit::Change& change)
    {
        if (change.isEmpty())
            return;
        if (m_oneEntry)
            m_rows.append({table, db::audit::keyText(key), change});
        else
            db::audit::record({m_action, table, db::audit::keyText(key), nip, change});
    }

    void salary(const std::optional<db::Gaji>& before, const std::optional<db::Gaji>& after)
    {
        const db::Gaji& row = before ? *before : *after;
        m_salary = {m_action, db::gaji::table().name(), db::audit::keyText({row.nip, row.periode, row.tahun}), row.nip,
            db::audit::changeOf(db::gaji::table(), before, after)};
        if (!m_oneEntry && !m_salary.change.isEmpty())
            db::audit::record(m_salary);
    }

    // The one entry, once every row is written: the salary's own columns, then the other rows.
    void finish()
    {
        if (!m_oneEntry)
            return;
        for (const OtherRow& row : std::as_const(m_rows))
            db::audit::addRowChange(m_salary.change, row.table, row.key, row.change);
        if (!m_salary.change.isEmpty())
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
    db::audit::Record m_salary;
    QList<OtherRow> m_rows;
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
bool keepBaseAmounts(const db::Gaji& salary, Trail& trail)
{
    const std::optional<db::gaji::EmployeeBase> employee = db::gaji::employeeBase(salary.nip);
    if (!employee)
        throw db::DbError(u"No employee %1"_s.arg(salary.nip));
    const Periode self = periodeOf(keyOf(salary));
    for (const auto& [periode, tahun] : db::gaji::periodsOfEmployee(salary.nip)) {
        if (Periode::fromText(periode, tahun) > self)
            return false;
    }
    const auto kept = [](qint64 fromSalary, qint64 employees) { return fromSalary != 0 ? fromSalary : employees; };
    const qint64 gajiPokok = kept(salary.gajiPokok, employee->gajiPokok);
    const qint64 tunjangan = kept(salary.tunjangan, employee->tunjangan);
    const qint64 transport = kept(salary.transport, employee->transport);
    db::gaji::setEmployeeBase(salary.nip, gajiPokok, tunjangan, transport);
    trail.add(u"Pegawai"_s, {salary.nip}, salary.nip,
        db::audit::changeOf({u"GajiPokok"_s, u"Tunjangan"_s, u"Transport"_s},
            {qlonglong(employee->gajiPokok), qlonglong(employee->tunjangan), qlonglong(employee->transport)},
            {qlonglong(gajiPokok), qlonglong(tunjangan), qlonglong(transport)}));
    return true;
}

void writeInstalmentRow(
    db::JenisPinjaman jenis, const InstalmentRowAction& action, const SalaryKey& key, const QDate& date)
{
    const db::Potongan row{action.row.kode, key.nip, date, key.periode, key.tahun, double(action.row.amount),
        double(action.row.balanceAfter)};
    switch (action.kind) {
    case InstalmentRowAction::Kind::Keep:
        return;
    case InstalmentRowAction::Kind::Insert:
        db::potongan::insert(jenis, row);
        return;
    case InstalmentRowAction::Kind::Update:
        db::potongan::update(jenis, row);
        return;
    case InstalmentRowAction::Kind::Remove:
        db::potongan::remove(jenis, key.nip, key.periode, key.tahun);
        return;
    }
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
    writeInstalmentRow(jenis, row, key, date);
}

// The advance rows, each changed by its difference, then the salary's record of what it cleared.
void writeAdvances(const EmployeeDebts& debts, const Posting& posting, const SalaryKey& key, Trail& trail)
{
    for (const AdvanceChange& change : posting.advances) {
        const EmployeeDebts::AdvancePeriod& row = debts.advancePeriod(change.id);
        db::kasbon::addToAmount(key.nip, row.periode, row.tahun, change.before, change.delta());
        trail.add(u"Kasbon"_s, {key.nip, row.periode, row.tahun}, key.nip,
            db::audit::changeOf({u"Jml_Kasbon"_s}, {qlonglong(change.before)}, {qlonglong(change.after)}));
    }
    if (!posting.advanceRecordChanged)
        return;
    db::potKasbon::removeOfSalary(key.nip, key.periode, key.tahun);
    for (const ClearedAdvance& cleared : posting.effects.advances) {
        const EmployeeDebts::AdvancePeriod& row = debts.advancePeriod(cleared.id);
        db::potKasbon::insert({key.nip, key.periode, key.tahun, row.periode, row.tahun, cleared.amount});
    }
}

void writeDebts(
    const EmployeeDebts& debts, const Posting& posting, const SalaryKey& key, const QDate& date, Trail& trail)
{
    writeLoan(db::JenisPinjaman::Pinjaman, posting.loanBalance, posting.loanRow, key, date, trail);
    writeLoan(db::JenisPinjaman::Kendaraan, posting.vehicleBalance, posting.vehicleRow, key, date, trail);
    writeAdvances(debts, posting, key, trail);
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

// A new salary, decided on the debts as they are read in the save's own transaction. `fill`, when
// given, makes the salary asked for out of those debts (an imported line's deductions depend on
// them); otherwise the salary given is the one asked for.
// `setting`, when given, is the company's statutory setting as the caller's transaction read it (the
// mass run reads it once for each batch); otherwise it is read here.
PostingResult save(const db::Gaji& given, const std::function<db::Gaji(const EmployeeDebts&)>& fill, Action action,
    const StatutorySetting* setting, MonthOpen open)
{
    const SalaryKey key = keyOf(given);
    const int year = periodeOf(key).year;
    db::Transaction transaction;
    if (open == MonthOpen::CheckHere)
        db::tutup::ensureSalaryOpen(key.periode, key.tahun, given.kantor);
    // The loans and advances read next are the ones this save deducts from until its commit.
    db::holdMoneyOf(key.nip);
    const EmployeeDebts debts = EmployeeDebts::readOwed(key.nip);
    const db::Gaji asked = fill ? fill(debts) : given;

    PostingResult result;
    result.posting = decideSave(debts.ledger(), DeductionRequest::of(amountsOf(asked), year));
    result.salary = settled(asked, result.posting);
    result.salary.tglGaji = dateOf(asked);
    // With the company's setting on, the statutory amounts are computed here, from the year's
    // earlier salaries as this transaction reads them.
    const std::optional<StatutoryDecision> statutory
        = decideStatutory(result.salary, setting ? *setting : StatutorySetting::read());
    if (statutory)
        result.salary.setAmounts(statutory->amounts);
    // Refused (db::Refused) when the employee has a salary of the month, also one that another
    // copy of the program saved since the screen looked.
    db::gaji::insert(result.salary);
    Trail trail(action);
    trail.salary(std::nullopt, result.salary);
    // Rows of an earlier salary of this month that were left behind would be given back twice.
    if (db::deductionRecordsExist(key.nip, key.periode, key.tahun))
        throw db::DbError(
            u"Instalment or advance rows of %1 in %2 %3 exist already"_s.arg(key.nip, key.periode, key.tahun));
    result.employeeUpdated = keepBaseAmounts(result.salary, trail);
    writeDebts(debts, result.posting, key, result.salary.tglGaji, trail);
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
    return db::retried([&] { return save(asked, {}, Action::Save, nullptr, MonthOpen::CheckHere); });
}

PostingResult saveImportedSalary(const db::Gaji& line, const BaseAmounts& employee, const BaseAmounts& reference,
    const StatutorySetting& setting, MonthOpen openChecked)
{
    return save(
        line,
        [&](const EmployeeDebts& debts) {
            db::Gaji asked = line;
            setAmounts(asked,
                importedSalary(
                    amountsOf(line), employee, reference, basisForNew(debts.ledger()), periodeOf(keyOf(line)).year)
                    .salary);
            return asked;
        },
        Action::MassRun, &setting, openChecked);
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
    db::holdMoneyOf(key.nip);
    const std::optional<db::Gaji> stored = db::gaji::find(key.nip, key.periode, key.tahun);
    if (!stored)
        throw db::DbError(u"No salary of %1 in %2 %3 to edit"_s.arg(key.nip, key.periode, key.tahun));
    // Neither the month as it was booked nor the office it would move to may be closed.
    db::tutup::ensureSalaryOpen(key.periode, key.tahun, stored->kantor);
    db::tutup::ensureSalaryOpen(key.periode, key.tahun, asked.kantor);
    const EmployeeDebts debts = EmployeeDebts::read(key);

    PostingResult result;
    result.posting = decideEdit(debts.saved(), debts.ledger(), DeductionRequest::of(amountsOf(asked), year));
    result.salary = settled(asked, result.posting);
    // The day the salary was processed stays; the instalment rows take the day of the edit.
    result.salary.tglGaji = stored->tglGaji;
    // Only this month is computed again; later months of the year keep what they decided.
    const std::optional<StatutoryDecision> statutory = decideStatutory(result.salary, StatutorySetting::read());
    if (statutory)
        result.salary.setAmounts(statutory->amounts);
    db::gaji::update(result.salary);
    Trail trail(Action::Edit);
    trail.salary(stored, result.salary);
    result.employeeUpdated = keepBaseAmounts(result.salary, trail);
    writeDebts(debts, result.posting, key, dateOf(asked), trail);
    writeStatutory(result.salary, statutory);
    trail.finish();
    transaction.commit();
    return result;
}

PostingResult removeStored(const SalaryKey& key)
{
    db::Transaction transaction;
    db::holdMoneyOf(key.nip);
    const std::optional<db::Gaji> stored = db::gaji::find(key.nip, key.periode, key.tahun);
    if (!stored)
        throw db::DbError(u"No salary of %1 in %2 %3 to delete"_s.arg(key.nip, key.periode, key.tahun));
    db::tutup::ensureSalaryOpen(key.periode, key.tahun, stored->kantor);
    const EmployeeDebts debts = EmployeeDebts::read(key);

    PostingResult result;
    result.salary = *stored;
    result.posting = decideDelete(debts.saved(), debts.ledger());
    Trail trail(Action::Delete);
    writeDebts(debts, result.posting, key, Clock::today(), trail);
    db::gaji::remove(key.nip, key.periode, key.tahun);
    trail.salary(stored, std::nullopt);
    trail.finish();
    transaction.commit();
    return result;
}

} // namespace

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
