#include "PayrollFixture.h"
#include "RefuseWrites.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "core/Amount.h"
#include "db/DbError.h"
#include "db/Employees.h"
#include "db/Pengaturan.h"
#include "db/Sql.h"
#include "db/Table.h"
#include "db/Thr.h"
#include "db/Transaction.h"
#include "db/Users.h"
#include "loans/posting/LoanPosting.h"
#include "payroll/SalaryPosting.h"
#include "payroll/StatutoryPosting.h"
#include "payroll/StatutorySetup.h"
#include "payroll/ThrPosting.h"
#include "payroll/calc/Periode.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>

using namespace pg;
using namespace pg::payroll;
using namespace pg::test::payroll;
using namespace Qt::StringLiterals;
using db::JenisPinjaman;

namespace {

const QString Nip = u"07230001"_s;
const QString Pjm1 = u"PJM-0001"_s;
const QString Kdr1 = u"KDR-0001"_s;

qint64 employeeBase(const QString& column)
{
    QSqlQuery query = db::exec(u"SELECT %1 FROM Pegawai WHERE NIP = ?"_s.arg(column), {Nip});
    return query.next() ? query.value(0).toLongLong() : -1;
}

std::optional<Instalment> instalmentRow(JenisPinjaman jenis, const QString& periode)
{
    const std::optional<db::Potongan> row = db::potongan::find(jenis, Nip, periode, u"2024"_s);
    if (!row)
        return std::nullopt;
    return Instalment{row->kode, std::llround(row->jmlAngsuran), std::llround(row->sisa)};
}

// What the test put into each loan and advance, so that the money can be accounted for after
// every step from the rows alone.
struct Lent
{
    JenisPinjaman jenis;
    QString kode;
    qint64 amount = 0;
    qint64 paidBefore = 0; // by salaries older than the test, which left no instalment rows here
};

struct Given
{
    QString periode;
    QString tahun;
    qint64 putIn = 0;
    qint64 clearedBefore = 0;
};

struct World
{
    QList<Lent> loans;
    QList<Given> advances;
    QList<int> salaries; // months with a saved salary
};

constexpr int Year = 2024;

class Generator
{
public:
    explicit Generator(quint32 seed)
        : m_random(seed)
    { }

    qint64 between(qint64 low, qint64 high) { return m_random.bounded(low, high + 1); }
    bool chance(int percent) { return m_random.bounded(100) < percent; }

    void loan(World& w, JenisPinjaman jenis, bool fresh)
    {
        int count = 0;
        for (const Lent& l : std::as_const(w.loans))
            count += l.jenis == jenis ? 1 : 0;
        const QString kode = u"%1%2"_s.arg(jenis == JenisPinjaman::Pinjaman ? u"PJM-"_s : u"KDR-"_s)
                                 .arg(count + 1, 4, 10, QLatin1Char('0'));
        // Mostly real amounts; sometimes a few rupiah, where rounding and the remainder matter.
        const qint64 amount = chance(15) ? between(1, 100) : between(100000, 50000000);
        const int tenor = int(between(1, 36));
        const qint64 balance = fresh ? amount : chance(30) ? 0 : chance(50) ? amount : between(0, amount);
        addLoan(jenis, kode, Nip, amount, tenor, balance);
        w.loans.append({jenis, kode, amount, amount - balance});
    }

    void advance(World& w)
    {
        const QString periode = Periode::daftarBulan().at(int(between(0, 11)));
        const QString tahun = QString::number(between(Year - 1, Year + 1));
        const qint64 amount = between(1, 5000000);
        for (Given& g : w.advances) {
            if (g.periode != periode || g.tahun != tahun)
                continue;
            // The advance screen takes a new advance into the settled row of its period.
            if (advanceOf(Nip, periode, tahun) == 0) {
                db::kasbon::addToAmount(Nip, periode, tahun, 0, amount);
                g.putIn += amount;
            }
            return;
        }
        const bool settled = chance(20);
        addAdvance(Nip, periode, tahun, settled ? 0 : amount);
        w.advances.append({periode, tahun, amount, settled ? amount : 0});
    }

    World world()
    {
        World w;
        for (int i = int(between(0, 3)); i > 0; --i)
            loan(w, JenisPinjaman::Pinjaman, false);
        for (int i = int(between(0, 2)); i > 0; --i)
            loan(w, JenisPinjaman::Kendaraan, false);
        for (int i = int(between(0, 5)); i > 0; --i)
            advance(w);
        return w;
    }

    // The salary a user or an imported line asks for, from what the screen would show.
    db::Gaji request(int month, const DeductionBasis& basis)
    {
        db::Gaji row = salary(Nip, Periode{Year, month}.bulan(), QString::number(Year));
        row.insentif = between(0, 1000000);
        row.absensi = between(0, 100000);
        row.pinjaman = loanAmount(basis.loan, false);
        row.potonganKendaraan = loanAmount(basis.vehicle, true);
        row.kasbon = chance(30) ? 0 : chance(50) ? advancesDue(basis.advances, Year).total : between(1, 9000000);
        return row;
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

// The money accounted for from the rows as they are now; empty when all is well.
QString invariants(const World& w)
{
    QString error;
    const QList<db::Potongan> loanRows = db::potongan::table(db::JenisPinjaman::Pinjaman).list();
    const QList<db::Potongan> vehicleRows = db::potongan::table(db::JenisPinjaman::Kendaraan).list();
    const QList<db::PotKasbon> cleared = db::potKasbon::table().list();
    QHash<QString, qint64> balances;
    for (const JenisPinjaman jenis : {JenisPinjaman::Pinjaman, JenisPinjaman::Kendaraan}) {
        for (const db::Pinjaman& row : db::loans::table(jenis).list())
            balances.insert(row.kode, row.sisa);
    }
    QHash<QString, qint64> amounts;
    for (const db::Kasbon& row : db::kasbon::table().list())
        amounts.insert(row.periode + row.tahun, row.jmlKasbon);

    for (const Lent& l : w.loans) {
        const qint64 balance = balances.value(l.kode, -1);
        qint64 instalments = 0;
        for (const db::Potongan& row : l.jenis == JenisPinjaman::Pinjaman ? loanRows : vehicleRows) {
            if (row.kode == l.kode)
                instalments += std::llround(row.jmlAngsuran);
        }
        if (balance < 0)
            error += u"%1 below 0; "_s.arg(l.kode);
        if (balance + instalments + l.paidBefore != l.amount)
            error += u"%1: %2 + %3 paid != %4 lent; "_s.arg(l.kode)
                         .arg(balance)
                         .arg(instalments + l.paidBefore)
                         .arg(l.amount);
    }
    for (const db::Potongan& row : loanRows + vehicleRows) {
        if (std::llround(row.jmlAngsuran) <= 0 || row.sisa < 0)
            error += u"instalment row %1: %2 / %3; "_s.arg(row.kode).arg(row.jmlAngsuran).arg(row.sisa);
    }
    for (const Given& g : w.advances) {
        const qint64 amount = amounts.value(g.periode + g.tahun, -1);
        qint64 taken = 0;
        for (const db::PotKasbon& row : cleared) {
            if (row.kasbonPeriode == g.periode && row.kasbonTahun == g.tahun)
                taken += row.jumlah;
        }
        if (amount < 0)
            error += u"advance %1 %2 below 0; "_s.arg(g.periode, g.tahun);
        if (amount + taken + g.clearedBefore != g.putIn)
            error += u"advance %1 %2: %3 + %4 cleared != %5 put in; "_s.arg(g.periode, g.tahun)
                         .arg(amount)
                         .arg(taken + g.clearedBefore)
                         .arg(g.putIn);
    }
    for (const db::PotKasbon& row : cleared) {
        if (row.jumlah <= 0)
            error += u"cleared amount %1; "_s.arg(row.jumlah);
    }
    // Every salary holds exactly the deductions its rows record.
    for (const db::Gaji& g : db::gaji::table().list()) {
        qint64 pinjaman = 0;
        qint64 kendaraan = 0;
        qint64 kasbon = 0;
        for (const db::Potongan& row : loanRows)
            pinjaman += row.periode == g.periode ? std::llround(row.jmlAngsuran) : 0;
        for (const db::Potongan& row : vehicleRows)
            kendaraan += row.periode == g.periode ? std::llround(row.jmlAngsuran) : 0;
        for (const db::PotKasbon& row : cleared)
            kasbon += row.periode == g.periode ? row.jumlah : 0;
        if (g.pinjaman != pinjaman || g.potonganKendaraan != kendaraan || g.kasbon != kasbon)
            error += u"salary of %1 holds %2/%3/%4, its rows %5/%6/%7; "_s.arg(g.periode)
                         .arg(g.pinjaman)
                         .arg(g.potonganKendaraan)
                         .arg(g.kasbon)
                         .arg(pinjaman)
                         .arg(kendaraan)
                         .arg(kasbon);
    }
    return error;
}

// One step through the real posting; the decision must be the one the screens show for the same
// rows. Empty when all is well.
QString step(World& w, Generator& g, int month, const QString& what)
{
    const SalaryKey key{Nip, Periode{Year, month}.bulan(), QString::number(Year)};
    QString error;
    try {
        if (what == u"delete"_s) {
            deleteSalary(key);
            w.salaries.removeAll(month);
        } else {
            const EmployeeDebts debts = EmployeeDebts::read(key);
            const DeductionBasis basis = basisForEdit(debts.saved(), debts.ledger());
            const db::Gaji asked = g.request(month, basis);
            const PostingResult r = what == u"save"_s ? saveSalary(asked) : editSalary(asked);
            if (r.posting.loan != typedInstalment(basis.loan, asked.pinjaman))
                error += u"loan differs from the screen's; "_s;
            if (r.posting.vehicle != typedInstalment(basis.vehicle, asked.potonganKendaraan))
                error += u"vehicle differs from the screen's; "_s;
            if (r.salary.kasbon != typedAdvances(basis.advances, Year, asked.kasbon).total)
                error += u"advances differ from the screen's; "_s;
            if (!w.salaries.contains(month))
                w.salaries.append(month);
        }
    } catch (const db::DbError& e) {
        error += u"failed: "_s + e.text();
    }
    return error + invariants(w);
}

// The statutory amounts of the months a step touched, as the rows are now: each month with a
// salary holds exactly what its computation decides from them, and its row of Gaji_Statutory
// that decision's; a month with only a THR holds the THR taxed on its own. And in every month the
// row carries the THR of that month, no other: a THR is taxed once, in its month, and a THR that
// went or moved leaves nothing behind. Empty when all is well.
QString thrInvariants(const QList<int>& touched)
{
    QString error;
    StatutorySetting setting;
    try {
        setting = StatutorySetting::read();
    } catch (const db::DbError& e) {
        return e.text();
    }
    for (int month = 1; month <= 12; ++month) {
        const QString periode = Periode{Year, month}.bulan();
        const QString tahun = QString::number(Year);
        const std::optional<db::Thr> thr = db::thr::findOfPeriod(Nip, periode, tahun);
        const std::optional<db::GajiStatutory> row = db::gajiStatutory::find(Nip, periode, tahun);
        const std::optional<db::Gaji> salary = db::gaji::find(Nip, periode, tahun);
        if ((salary || thr) != row.has_value())
            error += u"%1: %2 statutory row; "_s.arg(periode, row ? u"a"_s : u"no"_s);
        if (row && row->thr != (thr ? thr->thr : 0))
            error += u"%1: taxed THR %2, THR %3; "_s.arg(periode).arg(row->thr).arg(thr ? thr->thr : 0);
        if (!touched.contains(month) || !row || !(salary || thr))
            continue;
        try {
            if (salary) {
                const std::optional<StatutoryDecision> decided = decideStatutory(*salary, setting);
                if (!decided || decided->amounts != salary->amounts() || !(decided->row == *row))
                    error += u"%1: the salary's PPh 21 %2 is not what its month decides; "_s.arg(periode).arg(
                        salary->pph21);
            } else if (const std::optional<db::GajiStatutory> alone = decideThrAlone(*thr, setting);
                       !alone || !(*alone == *row)) {
                error += u"%1: the THR alone is not what its month decides; "_s.arg(periode);
            }
        } catch (const db::DbError& e) {
            error += u"%1: %2; "_s.arg(periode, e.text());
        }
    }
    return error;
}

// One save, edit (which may move it to another month) or delete of the employee's THR of the
// year, through the THR posting, in `month`; `thrMonth` is where the THR is, `touched` gets the
// months the step computes again. Empty when all is well.
QString thrStep(World& w, Generator& g, int month, std::optional<int>& thrMonth, QList<int>& touched, QString& what)
{
    const QString periode = Periode{Year, month}.bulan();
    const QString tahun = QString::number(Year);
    QString error;
    try {
        db::Thr row{Nip, u"SITI AMINAH"_s, u"2A"_s, u"KASIR"_s, u"KEUANGAN"_s, NamaKantor, g.chance(20) ? 0 : 3000000,
            g.between(0, 6) * 1000000 + g.between(0, 999), periode, tahun, int(g.between(1, 40))};
        // A THR changes the tax of its month's salary and nothing else: no debt, and no amount of
        // a salary but the computed ones.
        const QStringList debtTables{
            u"Pinjaman"_s, u"Kendaraan"_s, u"Kasbon"_s, u"Pot_Pinjaman"_s, u"Pot_Kendaraan"_s, u"Pot_Kasbon"_s};
        const QList<QVariantList> debts = rowsOf(debtTables);
        const auto typedAmounts = [] {
            QList<SalaryAmounts> typed;
            for (const db::Gaji& salary : db::gaji::table().list({u"Periode"_s}))
                typed.append(statutory::tanpaHitungan(salary.amounts()));
            return typed;
        };
        const QList<SalaryAmounts> typedBefore = typedAmounts();
        ThrDecision decision;
        if (!thrMonth) {
            what = u"THR saved"_s;
            decision = newThr(row, row.thr, Step::Write);
        } else if (g.chance(30)) {
            what = u"THR deleted"_s;
            touched = {*thrMonth};
            decision = deleteThr(Nip, tahun, Step::Write);
        } else {
            what = u"THR edited"_s;
            touched.append(*thrMonth);
            decision = editThr(row, row.thr, Step::Write);
        }
        // A THR of 0 is refused and writes nothing; every other is written as decided.
        if (decision.ok() == (row.thr == 0 && what != u"THR deleted"_s))
            error += u"decided %1; "_s.arg(decision.ok() ? u"ok"_s : u"refused"_s);
        if (decision.ok())
            thrMonth = what == u"THR deleted"_s ? std::nullopt : std::optional<int>(month);
        const std::optional<db::Thr> stored = db::thr::find(Nip, tahun);
        if (stored.has_value() != thrMonth.has_value()
            || (stored && decision.ok()
                && (stored->thr != row.thr || stored->gajiPokok != thrBase(row.gajiPokok, row.thr)
                    || stored->periode != periode)))
            error += u"THR stored differs from the decision; "_s;
        if (rowsOf(debtTables) != debts)
            error += u"the THR changed a debt; "_s;
        if (typedAmounts() != typedBefore)
            error += u"the THR changed a salary's typed amounts; "_s;
        error += invariants(w);
    } catch (const db::DbError& e) {
        error += u"failed: "_s + e.text();
    }
    return error;
}

} // namespace

class TestSalaryPosting : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test::TempDataDir> m_data;

    // The employee with a loan of 2.000.000 over 5 (400.000 a month), a vehicle loan of 900.000
    // over 3, advances of 100.000 in January, March and May 2024 and one of 80.000 in 2025.
    void addDebts()
    {
        addLoan(JenisPinjaman::Pinjaman, Pjm1, Nip, 2000000, 5, 2000000);
        addLoan(JenisPinjaman::Kendaraan, Kdr1, Nip, 900000, 3, 900000);
        for (const QString& periode : {u"Januari"_s, u"Maret"_s, u"Mei"_s})
            addAdvance(Nip, periode, u"2024"_s, 100000);
        addAdvance(Nip, u"Januari"_s, u"2025"_s, 80000);
    }

private Q_SLOTS:
    // The statutory tables, whose BPJS lines each new database takes, for the sequences with the
    // computation on.
    void initTestCase() { QCOMPARE(siapkanTabelStatutory(), std::nullopt); }
    void init()
    {
        m_data = std::make_unique<test::TempDataDir>();
        addOrganisation();
        addEmployee({});
    }
    void cleanup() { m_data.reset(); }

    void saveWritesEveryRow()
    {
        addDebts();
        db::Gaji asked = salary(Nip, u"Juni"_s, u"2024"_s, 400000, 300000, 250000);
        asked.gajiPokok = 3200000;
        const PostingResult r = saveSalary(asked);

        const std::optional<db::Gaji> stored = db::gaji::find(Nip, u"Juni"_s, u"2024"_s);
        QVERIFY(stored);
        QCOMPARE(stored->pinjaman, 400000);
        QCOMPARE(stored->potonganKendaraan, 300000);
        QCOMPARE(stored->kasbon, 300000); // the three advances of 2024, not the 250.000 asked
        QCOMPARE(r.salary.kasbon, 300000);
        QCOMPARE(balanceOf(JenisPinjaman::Pinjaman, Pjm1), 1600000);
        QCOMPARE(balanceOf(JenisPinjaman::Kendaraan, Kdr1), 600000);
        QCOMPARE(instalmentRow(JenisPinjaman::Pinjaman, u"Juni"_s), (Instalment{Pjm1, 400000, 1600000}));
        QCOMPARE(instalmentRow(JenisPinjaman::Kendaraan, u"Juni"_s), (Instalment{Kdr1, 300000, 600000}));
        QCOMPARE(
            db::potongan::find(db::JenisPinjaman::Pinjaman, Nip, u"Juni"_s, u"2024"_s)->tglBayar, QDate(2024, 6, 20));
        for (const QString& periode : {u"Januari"_s, u"Maret"_s, u"Mei"_s})
            QCOMPARE(advanceOf(Nip, periode, u"2024"_s), 0);
        QCOMPARE(advanceOf(Nip, u"Januari"_s, u"2025"_s), 80000);
        const QList<db::PotKasbon> record = db::potKasbon::ofSalary(Nip, u"Juni"_s, u"2024"_s);
        QCOMPARE(record.size(), 3);
        for (const db::PotKasbon& row : record)
            QCOMPARE(row.jumlah, 100000);
        QVERIFY(r.employeeUpdated);
        QCOMPARE(employeeBase(u"GajiPokok"_s), 3200000);
    }

    // Given back exactly, to exactly the rows taken from; the January row took a new advance of
    // 50.000 meanwhile, which the give-back adds to.
    void deleteGivesBackExactly()
    {
        addDebts();
        saveSalary(salary(Nip, u"Juni"_s, u"2024"_s, 400000, 300000, 1));
        db::kasbon::addToAmount(Nip, u"Januari"_s, u"2024"_s, 0, 50000);
        deleteSalary({Nip, u"Juni"_s, u"2024"_s});

        QVERIFY(!db::gaji::find(Nip, u"Juni"_s, u"2024"_s));
        QCOMPARE(balanceOf(JenisPinjaman::Pinjaman, Pjm1), 2000000);
        QCOMPARE(balanceOf(JenisPinjaman::Kendaraan, Kdr1), 900000);
        QCOMPARE(advanceOf(Nip, u"Januari"_s, u"2024"_s), 150000);
        QCOMPARE(advanceOf(Nip, u"Maret"_s, u"2024"_s), 100000);
        QCOMPARE(advanceOf(Nip, u"Mei"_s, u"2024"_s), 100000);
        QCOMPARE(advanceOf(Nip, u"Januari"_s, u"2025"_s), 80000);
        QCOMPARE(countOf(u"Pot_Pinjaman"_s) + countOf(u"Pot_Kendaraan"_s) + countOf(u"Pot_Kasbon"_s), 0);
    }

    // An advance the salary cleared is deleted and one of the same month is recorded again: the
    // salary's edit or delete must not give the first advance's money to the second.
    void advanceDeletedAndRecordedAgain_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("salary deleted") << false;
        QTest::newRow("salary edited") << true;
    }
    void advanceDeletedAndRecordedAgain()
    {
        QFETCH(bool, edit);
        addAdvance(Nip, u"Januari"_s, u"2024"_s, 100000);
        saveSalary(salary(Nip, u"Juni"_s, u"2024"_s, 0, 0, 1));
        QCOMPARE(advanceOf(Nip, u"Januari"_s, u"2024"_s), 0);
        db::kasbon::remove(Nip, u"Januari"_s, u"2024"_s);
        addAdvance(Nip, u"Januari"_s, u"2024"_s, 50000);

        if (edit)
            editSalary(salary(Nip, u"Juni"_s, u"2024"_s, 0, 0, 0));
        else
            deleteSalary({Nip, u"Juni"_s, u"2024"_s});
        QCOMPARE(advanceOf(Nip, u"Januari"_s, u"2024"_s), 50000);
    }

    // An advance at the bound that a salary cleared and that took a new advance meanwhile: giving
    // the cleared amount back would pass the bound, so the delete or edit is refused with the
    // reason and nothing changes.
    void advanceGivenBackPastTheBound_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("salary deleted") << false;
        QTest::newRow("salary edited") << true;
    }
    void advanceGivenBackPastTheBound()
    {
        QFETCH(bool, edit);
        addAdvance(Nip, u"Januari"_s, u"2024"_s, amount::Max);
        saveSalary(salary(Nip, u"Juni"_s, u"2024"_s, 0, 0, 1));
        QCOMPARE(advanceOf(Nip, u"Januari"_s, u"2024"_s), 0);
        db::kasbon::addToAmount(Nip, u"Januari"_s, u"2024"_s, 0, 5);
        const QList<QVariantList> before = debtRows();

        try {
            if (edit)
                editSalary(salary(Nip, u"Juni"_s, u"2024"_s, 0, 0, 0));
            else
                deleteSalary({Nip, u"Juni"_s, u"2024"_s});
            QFAIL("given back past the bound");
        } catch (const db::Refused& refused) {
            QVERIFY2(refused.text().startsWith(u"Kasbon 07230001 / Januari / 2024 akan menjadi lebih dari "
                                               u"999.999.999.999"_s),
                qPrintable(refused.text()));
        }
        QCOMPARE(debtRows(), before);
        QCOMPARE(advanceOf(Nip, u"Januari"_s, u"2024"_s), 5);
        QVERIFY(db::gaji::find(Nip, u"Juni"_s, u"2024"_s));
    }

    // A loan or advance a salary deducted from is not deleted, so an edit of that salary with
    // nothing typed keeps what it deducted: September keeps its instalment of 1.253.789, and June
    // keeps its 500.000 while a later June advance of 3.000.000 stays owed.
    void recordedDeductionKeepsTheDebt_data()
    {
        QTest::addColumn<bool>("advance");
        QTest::newRow("loan deducted in September") << false;
        QTest::newRow("advance cleared in June, a new June advance") << true;
    }
    void recordedDeductionKeepsTheDebt()
    {
        QFETCH(bool, advance);
        const QString periode = advance ? u"Juni"_s : u"September"_s;
        if (advance)
            addAdvance(Nip, u"Juni"_s, u"2024"_s, 500000);
        else
            addLoan(JenisPinjaman::Pinjaman, Pjm1, Nip, 5015156, 4, 5015156);
        const db::Gaji asked = salary(Nip, periode, u"2024"_s, advance ? 0 : 1253789, 0, advance ? 1 : 0);
        const qint64 net = amountsOf(saveSalary(asked).salary).net();

        const std::optional<loans::Refusal> refused = advance
            ? loans::deleteAdvance(*db::kasbon::find(Nip, u"Juni"_s, u"2024"_s), loans::Step::Write).refused
            : loans::deleteLoan(JenisPinjaman::Pinjaman, Pjm1, loans::Step::Write).refused;
        QVERIFY(refused);
        QCOMPARE(refused->reason, loans::Reason::Deducted);
        QCOMPARE(refused->periods, QStringList{periode + u" 2024"_s});
        if (advance)
            QVERIFY(loans::newAdvance(Nip, QDate(2024, 6, 25), 3000000, loans::Step::Write).ok());

        // The edit with nothing typed: the deductions the salary shows.
        const db::Gaji stored = *db::gaji::find(Nip, periode, u"2024"_s);
        editSalary(stored);
        const db::Gaji edited = *db::gaji::find(Nip, periode, u"2024"_s);
        QCOMPARE(amountsOf(edited).net(), net);
        if (advance) {
            QCOMPARE(edited.kasbon, 500000);
            QCOMPARE(advanceOf(Nip, u"Juni"_s, u"2024"_s), 3000000);
        } else {
            QCOMPARE(edited.pinjaman, 1253789);
            QCOMPARE(instalmentRow(JenisPinjaman::Pinjaman, periode), (Instalment{Pjm1, 1253789, 3761367}));
            QCOMPARE(balanceOf(JenisPinjaman::Pinjaman, Pjm1), 3761367);
        }
    }

    // A salary that deducted 400.000 from a loan whose balance is now 1.200.000.
    void deleteRestoresTheBalanceBeforeTheSalary()
    {
        addLoan(JenisPinjaman::Pinjaman, Pjm1, Nip, 2000000, 5, 1600000);
        saveSalary(salary(Nip, u"Juni"_s, u"2024"_s, 400000));
        QCOMPARE(balanceOf(JenisPinjaman::Pinjaman, Pjm1), 1200000);
        deleteSalary({Nip, u"Juni"_s, u"2024"_s});
        QCOMPARE(balanceOf(JenisPinjaman::Pinjaman, Pjm1), 1600000);
        QCOMPARE(countOf(u"Pot_Pinjaman"_s), 0);
    }

    void editStartsFromTheBalanceBefore_data()
    {
        QTest::addColumn<qint64>("asked");
        QTest::addColumn<qint64>("balance");
        QTest::addColumn<int>("rows");
        QTest::newRow("the same again") << qint64(400000) << qint64(1600000) << 1;
        QTest::newRow("more") << qint64(500000) << qint64(1500000) << 1;
        QTest::newRow("more than the balance before") << qint64(2500000) << qint64(0) << 1;
        QTest::newRow("nothing") << qint64(0) << qint64(2000000) << 0;
    }
    void editStartsFromTheBalanceBefore()
    {
        QFETCH(qint64, asked);
        QFETCH(qint64, balance);
        QFETCH(int, rows);
        addLoan(JenisPinjaman::Pinjaman, Pjm1, Nip, 2000000, 5, 2000000);
        saveSalary(salary(Nip, u"Juni"_s, u"2024"_s, 400000));
        const PostingResult r = editSalary(salary(Nip, u"Juni"_s, u"2024"_s, asked));
        QCOMPARE(balanceOf(JenisPinjaman::Pinjaman, Pjm1), balance);
        QCOMPARE(countOf(u"Pot_Pinjaman"_s), rows);
        QCOMPARE(db::gaji::find(Nip, u"Juni"_s, u"2024"_s)->pinjaman, 2000000 - balance);
        QCOMPARE(r.posting.loan.balance, 2000000);
        if (rows == 1)
            QCOMPARE(instalmentRow(JenisPinjaman::Pinjaman, u"Juni"_s)->balanceAfter, balance);
        // An edit keeps the day the salary was processed.
        QCOMPARE(db::gaji::find(Nip, u"Juni"_s, u"2024"_s)->tglGaji, QDate(2024, 6, 20));
    }

    // A salary that deducted nothing gets its instalment row when an edit deducts; an edit that
    // asks for no advances gives the cleared ones back, and one that asks again clears them again.
    void editAddsRowsAndGivesAdvancesBack()
    {
        addDebts();
        saveSalary(salary(Nip, u"Juni"_s, u"2024"_s, 0, 0, 1));
        QCOMPARE(countOf(u"Pot_Pinjaman"_s), 0);
        QCOMPARE(countOf(u"Pot_Kasbon"_s), 3);

        editSalary(salary(Nip, u"Juni"_s, u"2024"_s, 300000, 0, 0));
        QCOMPARE(instalmentRow(JenisPinjaman::Pinjaman, u"Juni"_s), (Instalment{Pjm1, 300000, 1700000}));
        QCOMPARE(advanceOf(Nip, u"Maret"_s, u"2024"_s), 100000);
        QCOMPARE(countOf(u"Pot_Kasbon"_s), 0);
        QCOMPARE(db::gaji::find(Nip, u"Juni"_s, u"2024"_s)->kasbon, 0);

        editSalary(salary(Nip, u"Juni"_s, u"2024"_s, 300000, 0, 5));
        QCOMPARE(advanceOf(Nip, u"Maret"_s, u"2024"_s), 0);
        QCOMPARE(db::gaji::find(Nip, u"Juni"_s, u"2024"_s)->kasbon, 300000);
        QCOMPARE(balanceOf(JenisPinjaman::Pinjaman, Pjm1), 1700000);
    }

    // Balance 300.000 and an instalment of 500.000: 300.000 is deducted and the loan is settled,
    // so the next salary finds no loan.
    void instalmentCappedAtTheBalance()
    {
        addLoan(JenisPinjaman::Pinjaman, Pjm1, Nip, 1000000, 2, 300000);
        const PostingResult r = saveSalary(salary(Nip, u"Juni"_s, u"2024"_s, 500000));
        QCOMPARE(r.salary.pinjaman, 300000);
        QCOMPARE(balanceOf(JenisPinjaman::Pinjaman, Pjm1), 0);
        const EmployeeDebts next = EmployeeDebts::read({Nip, u"Juli"_s, u"2024"_s});
        QVERIFY(!basisForNew(next.ledger()).loan);
    }

    // A typed 0 deducts nothing and writes nothing; the posting says the loan was left alone. An
    // amount asked of a loan that is not there is not deducted.
    void zeroAndNothingOwed()
    {
        addLoan(JenisPinjaman::Pinjaman, Pjm1, Nip, 2000000, 5, 2000000);
        const PostingResult r = saveSalary(salary(Nip, u"Juni"_s, u"2024"_s, 0, 250000));
        QVERIFY(r.posting.loan.isSkipped());
        QVERIFY(!r.posting.vehicle.isSkipped());
        QCOMPARE(r.salary.potonganKendaraan, 0);
        QCOMPARE(balanceOf(JenisPinjaman::Pinjaman, Pjm1), 2000000);
        QCOMPARE(countOf(u"Pot_Pinjaman"_s) + countOf(u"Pot_Kendaraan"_s), 0);
    }

    void employeeKeepsTheBaseAmounts_data()
    {
        QTest::addColumn<QString>("periode");
        QTest::addColumn<qint64>("tunjangan");
        QTest::addColumn<qint64>("kept");
        QTest::addColumn<bool>("written");
        QTest::newRow("latest month") << u"Juni"_s << qint64(650000) << qint64(650000) << true;
        QTest::newRow("0 never replaces an amount") << u"Juni"_s << qint64(0) << qint64(500000) << true;
        QTest::newRow("an older month") << u"Februari"_s << qint64(650000) << qint64(600000) << false;
    }
    void employeeKeepsTheBaseAmounts()
    {
        QFETCH(QString, periode);
        QFETCH(qint64, tunjangan);
        QFETCH(qint64, kept);
        QFETCH(bool, written);
        db::Gaji march = salary(Nip, u"Maret"_s);
        march.tunjangan = 600000;
        saveSalary(march);
        QCOMPARE(employeeBase(u"Tunjangan"_s), 600000);

        db::Gaji asked = salary(Nip, periode);
        asked.tunjangan = tunjangan;
        QCOMPARE(saveSalary(asked).employeeUpdated, written);
        if (tunjangan == 0)
            QCOMPARE(employeeBase(u"Tunjangan"_s), 600000);
        else
            QCOMPARE(employeeBase(u"Tunjangan"_s), kept);
        // An edit of the older month does not write either.
        asked.transport = 999000;
        editSalary(asked);
        QCOMPARE(employeeBase(u"Transport"_s), written ? 999000 : 200000);
    }

    // The save's third statement (the loan's balance) fails: neither the salary nor any of its
    // effects stays, whether the save is a transaction of its own or part of the caller's.
    void failedSaveLeavesNothing_data()
    {
        QTest::addColumn<bool>("insideCallers");
        QTest::newRow("own transaction") << false;
        QTest::newRow("inside the caller's transaction") << true;
    }
    void failedSaveLeavesNothing()
    {
        QFETCH(bool, insideCallers);
        addDebts();
        test::refuseWrites(u"Pinjaman"_s, u"UPDATE"_s);
        const QList<QVariantList> before = debtRows();
        const qint64 base = employeeBase(u"GajiPokok"_s);
        db::Gaji asked = salary(Nip, u"Juni"_s, u"2024"_s, 400000, 300000, 1);
        asked.gajiPokok = 4000000;
        {
            std::optional<db::Transaction> callers;
            if (insideCallers)
                callers.emplace();
            QVERIFY_THROWS_EXCEPTION(db::DbError, saveSalary(asked));
            if (callers)
                callers->commit();
        }
        QCOMPARE(debtRows(), before);
        QCOMPARE(employeeBase(u"GajiPokok"_s), base);
    }

    void editOrDeleteOfAMissingSalaryFails()
    {
        addDebts();
        saveSalary(salary(Nip, u"Juni"_s, u"2024"_s, 400000, 0, 1));
        const QList<QVariantList> before = debtRows();
        QVERIFY_THROWS_EXCEPTION(db::DbError, editSalary(salary(Nip, u"Juli"_s, u"2024"_s, 100000, 0, 0)));
        QVERIFY_THROWS_EXCEPTION(db::DbError, deleteSalary({Nip, u"Juli"_s, u"2024"_s}));
        // A second salary of the same month is refused and deducts nothing twice.
        QVERIFY_THROWS_EXCEPTION(db::DbError, saveSalary(salary(Nip, u"Juni"_s, u"2024"_s, 400000, 0, 1)));
        QCOMPARE(debtRows(), before);
    }

    // Rows a salary of the month left behind (the salary itself gone) would be given back a
    // second time by the next salary's edit or delete: a new salary of that month is refused.
    void leftoverRowsRefuseANewSalary_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("loan instalment") << u"Pot_Pinjaman"_s;
        QTest::newRow("vehicle instalment") << u"Pot_Kendaraan"_s;
        QTest::newRow("cleared advance") << u"Pot_Kasbon"_s;
        QTest::newRow("another month only") << QString();
    }
    void leftoverRowsRefuseANewSalary()
    {
        QFETCH(QString, table);
        addDebts();
        saveSalary(salary(Nip, u"Juni"_s, u"2024"_s, 400000, 300000, 0));
        saveSalary(salary(Nip, u"Juli"_s, u"2024"_s, 400000, 300000, 1));
        for (const QString& each : {u"Pot_Pinjaman"_s, u"Pot_Kendaraan"_s, u"Pot_Kasbon"_s})
            QVERIFY(!rowsOf({each}).isEmpty());
        db::change(u"DELETE FROM Gaji WHERE Periode = 'Juli'"_s, {});
        for (const QString& other : {u"Pot_Pinjaman"_s, u"Pot_Kendaraan"_s, u"Pot_Kasbon"_s}) {
            if (other != table)
                db::change(u"DELETE FROM %1 WHERE Periode = 'Juli'"_s.arg(db::quoted(other)), {});
        }
        const QList<QVariantList> before = debtRows();
        const db::Gaji july = salary(Nip, u"Juli"_s, u"2024"_s, 400000, 300000, 1);
        if (table.isEmpty()) {
            saveSalary(july);
            QVERIFY(debtRows() != before);
        } else {
            QVERIFY_THROWS_EXCEPTION(db::DbError, saveSalary(july));
            QCOMPARE(debtRows(), before);
        }
    }

    void refusedSalaries_data()
    {
        QTest::addColumn<QString>("nip");
        QTest::addColumn<QString>("periode");
        QTest::newRow("employee not on record") << u"07239999"_s << u"Juni"_s;
        QTest::newRow("no month") << Nip << u"Juny"_s;
    }
    void refusedSalaries()
    {
        QFETCH(QString, nip);
        QFETCH(QString, periode);
        addDebts();
        const QList<QVariantList> before = debtRows();
        QVERIFY_THROWS_EXCEPTION(db::DbError, saveSalary(salary(nip, periode, u"2024"_s, 400000, 0, 1)));
        QCOMPARE(debtRows(), before);
    }

    // Thousands of generated sequences through the database posting, the money accounted for
    // after every step. Each sequence runs in a transaction of its own that is rolled back at its
    // end, so the next starts from an empty ledger; the posting runs as a savepoint of it, as in
    // the mass run.
    void generatedSequences()
    {
        QElapsedTimer clock;
        clock.start();
        int sequences = 0;
        for (quint32 seed = 1; seed <= 1000; ++seed) {
            Generator g(seed);
            const auto fail = [seed](const QString& what, const QString& error) {
                return u"seed %1, %2: %3"_s.arg(seed).arg(what, error).toLocal8Bit();
            };

            // save → delete and save → edit → edit → delete leave every row as it was.
            for (const QStringList& steps :
                {QStringList{u"save"_s, u"delete"_s}, QStringList{u"save"_s, u"edit"_s, u"edit"_s, u"delete"_s}}) {
                db::Transaction sequence;
                World w = g.world();
                const QList<QVariantList> before = debtRows();
                for (const QString& what : steps) {
                    const QString error = step(w, g, 6, what);
                    QVERIFY2(error.isEmpty(), fail(steps.join(u", "_s) + u" at "_s + what, error).constData());
                }
                QVERIFY2(debtRows() == before, fail(steps.join(u", "_s), u"rows changed"_s).constData());
                ++sequences;
            }

            if (seed % 5 != 0)
                continue;
            // Three months in any order, with new loans and advances coming in between; with
            // every salary deleted, every debt is what it was before the salaries.
            db::Transaction sequence;
            World w = g.world();
            for (int n = 0; n < 14; ++n) {
                const int month = int(g.between(4, 6));
                const int what = int(g.between(0, 9));
                QString error;
                if (what < 2) {
                    g.advance(w);
                    error = invariants(w);
                } else if (what == 2) {
                    const Ledger now = EmployeeDebts::read({Nip, {}, {}}).ledger();
                    if (!outstandingLoan(now.loans))
                        g.loan(w, JenisPinjaman::Pinjaman, true);
                    if (!outstandingLoan(now.vehicles))
                        g.loan(w, JenisPinjaman::Kendaraan, true);
                    error = invariants(w);
                } else if (!w.salaries.contains(month)) {
                    error = step(w, g, month, u"save"_s);
                } else {
                    error = step(w, g, month, what < 8 ? u"edit"_s : u"delete"_s);
                }
                QVERIFY2(error.isEmpty(), fail(u"step %1 of month %2"_s.arg(n).arg(month), error).constData());
            }
            for (const int month : QList<int>(w.salaries)) {
                const QString error = step(w, g, month, u"delete"_s);
                QVERIFY2(error.isEmpty(), fail(u"final delete"_s, error).constData());
            }
            for (const Lent& l : std::as_const(w.loans))
                QVERIFY2(balanceOf(l.jenis, l.kode) == l.amount - l.paidBefore, fail(u"end"_s, l.kode).constData());
            for (const Given& a : std::as_const(w.advances))
                QVERIFY2(advanceOf(Nip, a.periode, a.tahun) == a.putIn - a.clearedBefore,
                    fail(u"end"_s, a.periode + a.tahun).constData());
            ++sequences;
        }
        qInfo("%d sequences in %lld ms", sequences, clock.elapsed());
    }

    // Generated sequences of salaries and THR of one year, saved, edited, moved and deleted in any
    // order with the statutory computation on: after every step the debts are accounted for (no
    // deduction twice, lost or invented), the THR is taxed in its month and nowhere else, and the
    // months the step touched hold the PPh 21 their computation decides. With everything deleted
    // the debts are what they were and no statutory row is left.
    void generatedSequencesWithThr()
    {
        db::DataPajak pajak;
        pajak.nip = Nip;
        pajak.statusPtkp = u"K/1"_s;
        pajak.npwp = u"012345678901000"_s;
        pajak.bpjsKesehatan = pajak.jht = pajak.jp = 1;
        db::pegawaiPajak::save(pajak);
        db::login::insert(u"BOS"_s, u"rahasia"_s, db::LevelManager);
        db::pengaturan::savePajak({true, 1}, u"BOS"_s);
        const QString tahun = QString::number(Year);
        for (quint32 seed = 1; seed <= 200; ++seed) {
            Generator g(seed);
            db::Transaction sequence;
            World w = g.world();
            const QList<QVariantList> before = debtRows();
            std::optional<int> thrMonth;
            for (int n = 0; n < 16; ++n) {
                // December is the year's last month, whose tax reconciles the year from the months
                // before it.
                const int month = g.chance(20) ? 12 : int(g.between(3, 6));
                const QString periode = Periode{Year, month}.bulan();
                QList<int> touched{month};
                QString error;
                QString what;
                if (g.chance(40)) {
                    error = thrStep(w, g, month, thrMonth, touched, what);
                } else {
                    what = !w.salaries.contains(month) ? u"save"_s : g.chance(70) ? u"edit"_s : u"delete"_s;
                    error = step(w, g, month, what);
                }
                error += thrInvariants(touched);
                QVERIFY2(error.isEmpty(),
                    qPrintable(u"seed %1, step %2 (%3 of %4): %5"_s.arg(seed).arg(n).arg(what, periode, error)));
            }
            for (const int month : QList<int>(w.salaries)) {
                const QString error = step(w, g, month, u"delete"_s);
                QVERIFY2(error.isEmpty(), qPrintable(u"seed %1, final delete: %2"_s.arg(seed).arg(error)));
            }
            if (thrMonth)
                QVERIFY(deleteThr(Nip, tahun, Step::Write).ok());
            QCOMPARE(debtRows(), before);
            QCOMPARE(countOf(u"Gaji_Statutory"_s), 0);
            QCOMPARE(countOf(u"THR"_s), 0);
        }
    }
};

PG_TEST(TestSalaryPosting)
#include "tst_posting.moc"
