#include "TestRegistry.h"

#include "loans/calc/LoanRules.h"
#include "payroll/calc/Ledger.h"

#include <QDate>
#include <QMap>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using namespace pg::payroll;
using namespace Qt::StringLiterals;
using Kind = InstalmentRowAction::Kind;

// Readable failures: QCOMPARE finds these by argument-dependent lookup.
namespace pg::payroll {
char* toString(const Instalment& row)
{
    return QTest::toString(u"%1 %2 (after %3)"_s.arg(row.kode).arg(row.amount).arg(row.balanceAfter));
}
char* toString(const BalanceChange& change)
{
    return QTest::toString(u"%1 %2 -> %3"_s.arg(change.kode).arg(change.before).arg(change.after));
}
char* toString(const AdvanceChange& change)
{
    return QTest::toString(u"advance %1: %2 -> %3"_s.arg(change.id).arg(change.before).arg(change.after));
}
char* toString(const ClearedAdvance& cleared)
{
    return QTest::toString(u"advance %1: %2"_s.arg(cleared.id).arg(cleared.amount));
}
} // namespace pg::payroll

namespace {

const QString Pjm1 = u"PJM-0001"_s;

Loan loanOf(const QString& kode, qint64 amount, int tenor, qint64 balance)
{
    return {kode, balance, double(amount) / double(tenor), tenor};
}

// The employee's rows as the database would hold them, with what went into each, so that the
// money can be accounted for after every step. apply() writes a posting as the database posting
// will; it refuses a posting built from values other than those it holds.
class Model
{
public:
    struct Debt
    {
        qint64 amount = 0; // lent
        qint64 paidBefore = 0; // paid by salaries older than the test
        Loan row;
    };
    struct Given
    {
        qint64 putIn = 0; // every advance ever put into the row
        qint64 clearedBefore = 0; // cleared by salaries older than the test
        Advance row;
    };

    QList<Debt> loans;
    QList<Debt> vehicles;
    QList<Given> advances;
    // The salaries' own rows, by salary month.
    QMap<int, SalaryEffects> salaries;
    QMap<int, Instalment> loanRows;
    QMap<int, Instalment> vehicleRows;
    QMap<int, QList<ClearedAdvance>> clearedRecords;
    qint64 lastAdvanceId = 0;
    int lastLoan = 0;
    int lastVehicle = 0;

    Ledger ledger() const
    {
        Ledger l;
        for (const Debt& d : loans)
            l.loans.append(d.row);
        for (const Debt& d : vehicles)
            l.vehicles.append(d.row);
        for (const Given& g : advances)
            l.advances.append(g.row);
        return l;
    }

    // Balances and advance amounts: what "every row as before" compares.
    QList<qint64> snapshot() const
    {
        QList<qint64> values;
        for (const Debt& d : loans)
            values.append(d.row.balance);
        for (const Debt& d : vehicles)
            values.append(d.row.balance);
        for (const Given& g : advances)
            values.append(g.row.amount);
        return values;
    }

    QString apply(int month, const Posting& p, bool deleting)
    {
        QString error = applyBalance(loans, p.loanBalance) + applyBalance(vehicles, p.vehicleBalance)
            + applyRow(loanRows, month, p.loanRow) + applyRow(vehicleRows, month, p.vehicleRow);
        for (const AdvanceChange& c : p.advances) {
            Given* g = findAdvance(c.id);
            if (!g)
                error += u"change of unknown advance %1; "_s.arg(c.id);
            else if (g->row.amount != c.before)
                error += u"advance %1 read %2, holds %3; "_s.arg(c.id).arg(c.before).arg(g->row.amount);
            else
                g->row.amount += c.delta();
        }
        if (p.advanceRecordChanged) {
            if (p.effects.advances.isEmpty())
                clearedRecords.remove(month);
            else
                clearedRecords[month] = p.effects.advances;
        }
        // The rows written must say what the effects say.
        if (loanRows.contains(month) ? p.effects.loan != loanRows.value(month) : p.effects.loan.has_value())
            error += u"loan row differs from the effects; "_s;
        if (vehicleRows.contains(month) ? p.effects.vehicle != vehicleRows.value(month) : p.effects.vehicle.has_value())
            error += u"vehicle row differs from the effects; "_s;
        if (clearedRecords.value(month) != p.effects.advances)
            error += u"cleared record differs from the effects; "_s;
        if (deleting) {
            if (!p.effects.isEmpty())
                error += u"a delete left effects; "_s;
            salaries.remove(month);
        } else {
            salaries[month] = p.effects;
        }
        return error;
    }

    // Every balance plus its instalment rows equals what was lent; every advance plus what
    // salaries cleared from it equals what was put in; nothing below 0; no row of 0.
    QString invariants() const
    {
        QString error = debtInvariants(loans, loanRows) + debtInvariants(vehicles, vehicleRows);
        // No salary's record outlives the row it names: a delete of the salary gives back to it.
        for (const auto& [rows, debts] : {std::pair(&loanRows, &loans), std::pair(&vehicleRows, &vehicles)}) {
            for (const Instalment& row : *rows) {
                if (std::none_of(debts->cbegin(), debts->cend(), [&](const Debt& d) { return d.row.kode == row.kode; }))
                    error += u"instalment row of vanished loan %1; "_s.arg(row.kode);
            }
        }
        for (const QList<ClearedAdvance>& record : clearedRecords) {
            for (const ClearedAdvance& c : record) {
                if (std::none_of(advances.cbegin(), advances.cend(), [&](const Given& g) { return g.row.id == c.id; }))
                    error += u"cleared record of vanished advance %1; "_s.arg(c.id);
            }
        }
        for (const Given& g : advances) {
            qint64 cleared = 0;
            for (const QList<ClearedAdvance>& record : clearedRecords) {
                for (const ClearedAdvance& c : record) {
                    if (c.id == g.row.id)
                        cleared += c.amount;
                    if (c.amount <= 0)
                        error += u"cleared amount %1; "_s.arg(c.amount);
                }
            }
            if (g.row.amount < 0)
                error += u"advance %1 below 0; "_s.arg(g.row.id);
            if (g.row.amount + cleared + g.clearedBefore != g.putIn)
                error += u"advance %1: %2 + %3 cleared != %4 put in; "_s.arg(g.row.id)
                             .arg(g.row.amount)
                             .arg(cleared + g.clearedBefore)
                             .arg(g.putIn);
        }
        return error;
    }

    Given* findAdvance(qint64 id)
    {
        for (Given& g : advances) {
            if (g.row.id == id)
                return &g;
        }
        return nullptr;
    }

private:
    static QString applyBalance(QList<Debt>& debts, const std::optional<BalanceChange>& change)
    {
        if (!change)
            return {};
        for (Debt& d : debts) {
            if (d.row.kode == change->kode) {
                if (d.row.balance != change->before)
                    return u"%1 read %2, holds %3; "_s.arg(d.row.kode).arg(change->before).arg(d.row.balance);
                d.row.balance += change->delta();
                return {};
            }
        }
        return u"balance of unknown loan %1; "_s.arg(change->kode);
    }

    static QString applyRow(QMap<int, Instalment>& rows, int month, const InstalmentRowAction& action)
    {
        switch (action.kind) {
        case Kind::Keep:
            return {};
        case Kind::Insert:
            if (rows.contains(month))
                return u"second instalment row; "_s;
            rows[month] = action.row;
            return {};
        case Kind::Update:
            if (!rows.contains(month))
                return u"update of a missing row; "_s;
            rows[month] = action.row;
            return {};
        case Kind::Remove:
            if (rows.value(month) != action.row)
                return u"removal of a row that is not there; "_s;
            rows.remove(month);
            return {};
        }
        return {};
    }

    static QString debtInvariants(const QList<Debt>& debts, const QMap<int, Instalment>& rows)
    {
        QString error;
        for (const Debt& d : debts) {
            qint64 instalments = 0;
            for (const Instalment& row : rows) {
                if (row.kode == d.row.kode)
                    instalments += row.amount;
            }
            if (d.row.balance < 0)
                error += u"%1 below 0; "_s.arg(d.row.kode);
            if (d.row.balance + instalments + d.paidBefore != d.amount)
                error += u"%1: %2 + %3 paid != %4 lent; "_s.arg(d.row.kode)
                             .arg(d.row.balance)
                             .arg(instalments + d.paidBefore)
                             .arg(d.amount);
        }
        for (const Instalment& row : rows) {
            if (row.amount <= 0 || row.balanceAfter < 0)
                error += u"instalment row %1 / %2; "_s.arg(row.amount).arg(row.balanceAfter);
        }
        return error;
    }
};

constexpr int Year = 2024;

// Sequences of saves, edits and deletes over random loans and advances.
class Generator
{
public:
    explicit Generator(quint32 seed)
        : m_random(seed)
    { }

    qint64 between(qint64 low, qint64 high) { return m_random.bounded(low, high + 1); }
    bool chance(int percent) { return m_random.bounded(100) < percent; }

    Model::Debt debt(const QString& kode)
    {
        // Mostly real amounts; sometimes a few rupiah, where rounding and the remainder matter.
        const qint64 amount = chance(15) ? between(1, 100) : between(100000, 50000000);
        const int tenor = int(between(1, 36));
        const qint64 balance = chance(30) ? 0 : chance(50) ? amount : between(0, amount);
        return {amount, amount - balance, loanOf(kode, amount, tenor, balance)};
    }

    Model model()
    {
        Model m;
        m.lastLoan = int(between(0, 3));
        for (int i = 1; i <= m.lastLoan; ++i)
            m.loans.append(debt(u"PJM-%1"_s.arg(i, 4, 10, QLatin1Char('0'))));
        m.lastVehicle = int(between(0, 2));
        for (int i = 1; i <= m.lastVehicle; ++i)
            m.vehicles.append(debt(u"KDR-%1"_s.arg(i, 4, 10, QLatin1Char('0'))));
        const int advances = int(between(0, 5));
        for (int i = 1; i <= advances; ++i)
            addAdvance(m);
        return m;
    }

    void addAdvance(Model& m)
    {
        const qint64 amount = between(1, 5000000);
        // A settled row is reused when there is one, as the advance screen does.
        for (Model::Given& g : m.advances) {
            if (g.row.amount == 0 && chance(50)) {
                g.row.amount = amount;
                g.putIn += amount;
                return;
            }
        }
        const bool settled = chance(20);
        // Past every id given, deleted rows' included: the model's rows are never renumbered.
        const qint64 id = ++m.lastAdvanceId;
        m.advances.append({amount, settled ? amount : 0, {id, int(between(Year - 1, Year + 1)), settled ? 0 : amount}});
    }

    void addLoan(QList<Model::Debt>& debts, int& last, const QString& prefix)
    {
        Model::Debt d = debt(u"%1-%2"_s.arg(prefix).arg(++last, 4, 10, QLatin1Char('0')));
        d.paidBefore = 0;
        d.row.balance = d.amount;
        debts.append(d);
    }

    // What a user or an imported line asks for, from the basis the screen shows.
    DeductionRequest request(const DeductionBasis& basis)
    {
        DeductionRequest r;
        r.year = Year;
        r.pinjaman = loanAmount(basis.loan, false);
        r.potonganKendaraan = loanAmount(basis.vehicle, true);
        r.kasbon = chance(30) ? 0 : chance(50) ? typedAdvances(basis.advances, Year, 1).total : between(1, 9000000);
        return r;
    }

private:
    qint64 loanAmount(const std::optional<Loan>& loan, bool vehicle)
    {
        const qint64 balance = loan ? loan->balance : 0;
        switch (m_random.bounded(5)) {
        case 0:
            return instalmentDue(loan).deduction;
        case 1:
            return 0;
        case 2:
            return between(1, 2 * balance + 2);
        case 3:
            return qint64(1000000000000);
        default: {
            const qint64 imported = chance(30) ? 0 : chance(20) ? 1 : between(1, balance + 1000);
            return vehicle ? importedVehicleInstalment(loan, imported).deduction
                           : importedLoanInstalment(loan, imported).deduction;
        }
        }
    }

    QRandomGenerator m_random;
};

// The posting written, then the invariants checked on what it left.
QString applied(Model& m, int month, const Posting& p, bool deleting)
{
    const QString error = m.apply(month, p, deleting);
    return error + m.invariants();
}

// The salary of month decided from the model, applied, and checked against the screen's
// functions and the invariants. Empty when all is well.
QString save(Model& m, Generator& g, int month)
{
    const Ledger now = m.ledger();
    const DeductionBasis basis = basisForNew(now);
    const DeductionRequest request = g.request(basis);
    const Posting p = decideSave(now, request);
    QString error;
    if (p.loan != typedInstalment(basis.loan, request.pinjaman))
        error += u"save: loan differs from the screen's; "_s;
    if (p.effects.kasbon() != typedAdvances(basis.advances, Year, request.kasbon).total)
        error += u"save: advances differ from the screen's; "_s;
    return error + applied(m, month, p, false);
}

QString edit(Model& m, Generator& g, int month)
{
    const Ledger now = m.ledger();
    const SalaryEffects saved = m.salaries.value(month);
    const DeductionBasis basis = basisForEdit(saved, now);
    const DeductionRequest request = g.request(basis);
    const Posting p = decideEdit(saved, now, request);
    QString error;
    if (p.loan != typedInstalment(basis.loan, request.pinjaman))
        error += u"edit: loan differs from the screen's; "_s;
    if (p.vehicle != typedInstalment(basis.vehicle, request.potonganKendaraan))
        error += u"edit: vehicle differs from the screen's; "_s;
    if (p.effects.kasbon() != typedAdvances(basis.advances, Year, request.kasbon).total)
        error += u"edit: advances differ from the screen's; "_s;
    return error + applied(m, month, p, false);
}

QString remove(Model& m, int month)
{
    const Posting p = decideDelete(m.salaries.value(month), m.ledger());
    return applied(m, month, p, true);
}

// The clerk deletes one of the employee's loans, vehicle loans or advances, as the loans' rules
// allow it: refused while a salary, of the test or older, recorded deducting from it.
QString deleteDebt(Model& m, Generator& g)
{
    const auto salaryPeriod = [](int month) { return pg::loans::Period::of(QDate(Year, month, 1)); };
    const pg::loans::Period older = pg::loans::Period::of(QDate(Year - 1, 12, 1));
    const int kind = int(g.between(0, 2));
    if (kind < 2) {
        QList<Model::Debt>& debts = kind == 0 ? m.loans : m.vehicles;
        const QMap<int, Instalment>& rows = kind == 0 ? m.loanRows : m.vehicleRows;
        if (debts.isEmpty())
            return {};
        const qsizetype i = g.between(0, debts.size() - 1);
        pg::loans::StoredLoanFacts facts;
        facts.stored = pg::loans::LoanRow{debts[i].row.kode, {}, {}, {}, debts[i].amount, debts[i].row.tenor,
            debts[i].row.instalment, debts[i].row.balance, {}};
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            if (it->kode == debts[i].row.kode)
                facts.deductedIn << salaryPeriod(it.key());
        }
        if (debts[i].paidBefore > 0)
            facts.deductedIn << older;
        if (pg::loans::decideLoanDelete(facts).ok())
            debts.removeAt(i);
        return m.invariants();
    }
    if (m.advances.isEmpty())
        return {};
    const qsizetype i = g.between(0, m.advances.size() - 1);
    pg::loans::StoredAdvanceFacts facts;
    facts.stored = pg::loans::AdvanceRow{{}, {}, {}, m.advances[i].row.amount};
    for (auto it = m.clearedRecords.cbegin(); it != m.clearedRecords.cend(); ++it) {
        for (const ClearedAdvance& c : *it) {
            if (c.id == m.advances[i].row.id)
                facts.clearedBy << salaryPeriod(it.key());
        }
    }
    if (m.advances[i].clearedBefore > 0)
        facts.clearedBy << older;
    if (pg::loans::decideAdvanceDelete(facts).ok())
        m.advances.removeAt(i);
    return m.invariants();
}

// With a single salary, its instalment rows record the loans' balances as they are now.
QString rowsTellTheBalance(const Model& m)
{
    QString error;
    for (const Instalment& row : m.loanRows) {
        for (const Model::Debt& d : m.loans) {
            if (d.row.kode == row.kode && d.row.balance != row.balanceAfter)
                error += u"row of %1 records %2, balance %3; "_s.arg(row.kode).arg(row.balanceAfter).arg(d.row.balance);
        }
    }
    return error;
}

Ledger ledgerOf(QList<Loan> loans, QList<Loan> vehicles, QList<Advance> advances)
{
    return {std::move(loans), std::move(vehicles), std::move(advances)};
}

} // namespace

class TestLedger : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A new salary with a loan, a vehicle loan and three advances: every row it writes.
    void saveWritesEveryDeduction()
    {
        const Ledger now = ledgerOf({loanOf(Pjm1, 2000000, 5, 2000000)}, {loanOf(u"KDR-0001"_s, 900000, 3, 900000)},
            {{1, Year, 100000}, {2, Year, 100000}, {3, Year, 100000}, {4, Year, 0}, {5, Year + 1, 80000}});
        const Posting p = decideSave(now, {400000, 300000, 300000, Year});
        QCOMPARE(p.loanBalance.value_or(BalanceChange{}), (BalanceChange{Pjm1, 2000000, 1600000}));
        QCOMPARE(p.loanRow.kind, Kind::Insert);
        QCOMPARE(p.loanRow.row, (Instalment{Pjm1, 400000, 1600000}));
        QCOMPARE(p.vehicleBalance.value_or(BalanceChange{}), (BalanceChange{u"KDR-0001"_s, 900000, 600000}));
        QCOMPARE(p.vehicleRow.row, (Instalment{u"KDR-0001"_s, 300000, 600000}));
        QCOMPARE(p.advances, QList<AdvanceChange>({{1, 100000, 0}, {2, 100000, 0}, {3, 100000, 0}}));
        QVERIFY(p.advanceRecordChanged);
        Salary salary;
        salary.kasbon = 250000;
        p.applyTo(salary);
        QCOMPARE(salary.pinjaman, qint64(400000));
        QCOMPARE(salary.potonganKendaraan, qint64(300000));
        QCOMPARE(salary.kasbon, qint64(300000));
    }

    // A typed 0 deducts nothing and writes nothing; the screens then say "tidak dipotong".
    // An amount asked for a loan that is not there is never deducted.
    void zeroAndNothingOwed()
    {
        const Ledger now = ledgerOf({loanOf(Pjm1, 2000000, 5, 2000000)}, {}, {{1, Year, 100000}});
        const Posting p = decideSave(now, {0, 250000, 0, Year});
        QVERIFY(p.loan.isSkipped());
        QCOMPARE(p.loan.balanceAfter(), qint64(2000000));
        QVERIFY(!p.loanBalance && !p.vehicleBalance);
        QCOMPARE(p.loanRow.kind, Kind::Keep);
        QCOMPARE(p.vehicleRow.kind, Kind::Keep);
        QVERIFY(p.advances.isEmpty() && !p.advanceRecordChanged);
        QVERIFY(p.effects.isEmpty());
    }

    // A salary that deducted 400.000 from a loan now at 1.200.000.
    void deleteRestoresTheLoan()
    {
        const SalaryEffects saved{Instalment{Pjm1, 400000, 1200000}, std::nullopt, {}};
        const Posting p = decideDelete(saved, ledgerOf({loanOf(Pjm1, 2000000, 5, 1200000)}, {}, {}));
        QCOMPARE(p.loanBalance.value_or(BalanceChange{}), (BalanceChange{Pjm1, 1200000, 1600000}));
        QCOMPARE(p.loanRow.kind, Kind::Remove);
        QCOMPARE(p.loanRow.row, (Instalment{Pjm1, 400000, 1200000}));
        QVERIFY(p.effects.isEmpty());
    }

    // Three advances cleared by a save and given back by the delete, each to its own row. One
    // row took a new advance meanwhile: the give-back adds to it.
    void advancesClearedAndRestored()
    {
        Ledger now = ledgerOf({}, {}, {{1, Year, 100000}, {2, Year, 150000}, {3, Year - 1, 50000}});
        const Posting saved = decideSave(now, {0, 0, 1, Year});
        QCOMPARE(saved.effects.advances, QList<ClearedAdvance>({{1, 100000}, {2, 150000}, {3, 50000}}));
        QCOMPARE(saved.effects.kasbon(), qint64(300000));
        now.advances = {{1, Year, 0}, {2, Year, 250000}, {3, Year - 1, 0}};
        const Posting deleted = decideDelete(saved.effects, now);
        QCOMPARE(deleted.advances, QList<AdvanceChange>({{1, 0, 100000}, {2, 250000, 400000}, {3, 0, 50000}}));
        QVERIFY(deleted.advanceRecordChanged);
        QVERIFY(deleted.effects.advances.isEmpty());
    }

    // An edit starts from the balance before its salary and changes it by the difference only.
    void editStartsFromTheBalanceBefore()
    {
        const SalaryEffects saved{Instalment{Pjm1, 400000, 1600000}, std::nullopt, {}};
        const Ledger now = ledgerOf({loanOf(Pjm1, 2000000, 5, 1600000)}, {}, {});
        QCOMPARE(basisForEdit(saved, now).loan->balance, qint64(2000000));

        Posting p = decideEdit(saved, now, {500000, 0, 0, Year});
        QCOMPARE(p.loanBalance.value_or(BalanceChange{}), (BalanceChange{Pjm1, 1600000, 1500000}));
        QCOMPARE(p.loanRow.kind, Kind::Update);
        QCOMPARE(p.loanRow.row, (Instalment{Pjm1, 500000, 1500000}));

        p = decideEdit(saved, now, {400000, 0, 0, Year});
        QVERIFY(!p.loanBalance);
        QCOMPARE(p.loanRow.kind, Kind::Keep);

        p = decideEdit(saved, now, {0, 0, 0, Year});
        QCOMPARE(p.loanBalance.value_or(BalanceChange{}), (BalanceChange{Pjm1, 1600000, 2000000}));
        QCOMPARE(p.loanRow.kind, Kind::Remove);

        p = decideEdit(saved, now, {2500000, 0, 0, Year});
        QCOMPARE(p.loanBalance.value_or(BalanceChange{}), (BalanceChange{Pjm1, 1600000, 0}));
        QCOMPARE(p.loanRow.row, (Instalment{Pjm1, 2000000, 0}));

        // A salary that deducted nothing gets its row when an edit deducts.
        p = decideEdit({}, ledgerOf({loanOf(Pjm1, 2000000, 5, 2000000)}, {}, {}), {300000, 0, 0, Year});
        QCOMPARE(p.loanRow.kind, Kind::Insert);
        QCOMPARE(p.loanRow.row, (Instalment{Pjm1, 300000, 1700000}));
    }

    // The loan the row names is the one changed, even when another loan is now outstanding.
    void editChangesTheNamedLoan()
    {
        const SalaryEffects saved{Instalment{u"PJM-0002"_s, 500000, 0}, std::nullopt, {}};
        const Ledger now
            = ledgerOf({loanOf(u"PJM-0001"_s, 900000, 3, 900000), loanOf(u"PJM-0002"_s, 500000, 1, 0)}, {}, {});
        const Posting p = decideEdit(saved, now, {200000, 0, 0, Year});
        QCOMPARE(p.loanBalance.value_or(BalanceChange{}), (BalanceChange{u"PJM-0002"_s, 0, 300000}));
        QCOMPARE(p.loanRow.row, (Instalment{u"PJM-0002"_s, 200000, 300000}));
    }

    // An older month's row keeps that month's balance, moved by the change of its deduction.
    void editOfAnOlderMonth()
    {
        const SalaryEffects january{Instalment{Pjm1, 400000, 1600000}, std::nullopt, {}};
        // February deducted another 400.000 since.
        const Ledger now = ledgerOf({loanOf(Pjm1, 2000000, 5, 1200000)}, {}, {});
        const Posting p = decideEdit(january, now, {300000, 0, 0, Year});
        QCOMPARE(p.loanBalance.value_or(BalanceChange{}), (BalanceChange{Pjm1, 1200000, 1300000}));
        QCOMPARE(p.loanRow.row, (Instalment{Pjm1, 300000, 1700000}));
    }

    // An edit keeps the advances its salary cleared, also when a new advance came since; only
    // 0 gives them back. A salary that cleared none clears what is outstanding, as a save does.
    void editKeepsTheClearedAdvances()
    {
        const SalaryEffects saved{std::nullopt, std::nullopt, {{1, 100000}, {2, 50000}}};
        const Ledger now = ledgerOf({}, {}, {{1, Year, 0}, {2, Year, 0}, {3, Year, 70000}});
        QCOMPARE(typedAdvances(basisForEdit(saved, now).advances, Year, 1).total, qint64(150000));

        Posting p = decideEdit(saved, now, {0, 0, 150000, Year});
        QCOMPARE(p.effects.advances, saved.advances);
        QVERIFY(p.advances.isEmpty() && !p.advanceRecordChanged);

        p = decideEdit(saved, now, {0, 0, 0, Year});
        QCOMPARE(p.advances, QList<AdvanceChange>({{1, 0, 100000}, {2, 0, 50000}}));
        QVERIFY(p.effects.advances.isEmpty());

        p = decideEdit({}, now, {0, 0, 5, Year});
        QCOMPARE(p.advances, QList<AdvanceChange>({{3, 70000, 0}}));
        QCOMPARE(p.effects.kasbon(), qint64(70000));
    }

    // A loan deleted since the salary: nothing to credit, the deduction can only be lowered,
    // and the delete removes the row.
    void namedLoanGone()
    {
        const SalaryEffects saved{Instalment{u"PJM-0007"_s, 400000, 800000}, std::nullopt, {}};
        const Ledger now = ledgerOf({loanOf(Pjm1, 900000, 3, 900000)}, {}, {});
        Posting p = decideEdit(saved, now, {600000, 0, 0, Year});
        QCOMPARE(p.effects.pinjaman(), qint64(400000));
        QCOMPARE(p.loanRow.kind, Kind::Keep);
        QVERIFY(!p.loanBalance);
        p = decideEdit(saved, now, {100000, 0, 0, Year});
        QCOMPARE(p.loanRow.row, (Instalment{u"PJM-0007"_s, 100000, 1100000}));
        QVERIFY(!p.loanBalance);
        p = decideDelete(saved, now);
        QCOMPARE(p.loanRow.kind, Kind::Remove);
        QVERIFY(!p.loanBalance);
    }

    // Thousands of generated sequences against the model: the invariants after every step, and
    // every row back where it was after save → delete and save → edit → edit → delete.
    void generatedSequences()
    {
        for (quint32 seed = 1; seed <= 3000; ++seed) {
            Generator g(seed);
            const auto fail = [seed](const QString& step, const QString& error) {
                return u"seed %1, %2: %3"_s.arg(seed).arg(step, error).toLocal8Bit();
            };

            Model m = g.model();
            QString error = m.invariants();
            QVERIFY2(error.isEmpty(), fail(u"start"_s, error).constData());
            QList<qint64> before = m.snapshot();
            error = save(m, g, 1);
            QVERIFY2(error.isEmpty(), fail(u"save"_s, error).constData());
            error = remove(m, 1);
            QVERIFY2(error.isEmpty(), fail(u"save, delete"_s, error).constData());
            QVERIFY2(m.snapshot() == before, fail(u"save, delete"_s, u"rows changed"_s).constData());

            m = g.model();
            before = m.snapshot();
            const QStringList steps{u"save"_s, u"edit"_s, u"edit"_s, u"delete"_s};
            for (const QString& step : steps) {
                error = step == u"save"_s ? save(m, g, 1) : step == u"edit"_s ? edit(m, g, 1) : remove(m, 1);
                error += rowsTellTheBalance(m);
                QVERIFY2(error.isEmpty(), fail(step, error).constData());
            }
            QVERIFY2(m.snapshot() == before, fail(u"save, edit, edit, delete"_s, u"rows changed"_s).constData());

            // Three months in any order, with new loans and advances coming in between, and loans and
            // advances deleted where the rules allow it.
            m = g.model();
            for (int step = 0; step < 16; ++step) {
                const int month = int(g.between(1, 3));
                const int what = int(g.between(0, 10));
                QString name;
                if (what < 2) {
                    g.addAdvance(m);
                    error = m.invariants();
                    name = u"new advance"_s;
                } else if (what == 2) {
                    if (!outstandingLoan(m.ledger().loans))
                        g.addLoan(m.loans, m.lastLoan, u"PJM"_s);
                    if (!outstandingLoan(m.ledger().vehicles))
                        g.addLoan(m.vehicles, m.lastVehicle, u"KDR"_s);
                    error = m.invariants();
                    name = u"new loans"_s;
                } else if (what == 10) {
                    error = deleteDebt(m, g);
                    name = u"loan or advance deleted"_s;
                } else if (!m.salaries.contains(month)) {
                    error = save(m, g, month);
                    name = u"save"_s;
                } else if (what < 8) {
                    error = edit(m, g, month);
                    name = u"edit"_s;
                } else {
                    error = remove(m, month);
                    name = u"delete"_s;
                }
                QVERIFY2(error.isEmpty(),
                    fail(u"step %1 (%2 of month %3)"_s.arg(step).arg(name).arg(month), error).constData());
            }
            // With every salary deleted, every debt is what it was before the salaries.
            const QList<int> months = m.salaries.keys();
            for (int month : months) {
                error = remove(m, month);
                QVERIFY2(error.isEmpty(), fail(u"final delete"_s, error).constData());
            }
            for (const Model::Debt& d : m.loans + m.vehicles)
                QVERIFY2(d.row.balance == d.amount - d.paidBefore, fail(u"end"_s, d.row.kode).constData());
            for (const Model::Given& a : m.advances)
                QVERIFY2(
                    a.row.amount == a.putIn - a.clearedBefore, fail(u"end"_s, QString::number(a.row.id)).constData());
        }
    }
};

PG_TEST(TestLedger)
#include "tst_ledger.moc"
