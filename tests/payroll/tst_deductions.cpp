#include "TestRegistry.h"

#include "payroll/calc/Deductions.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace pg::payroll;
using namespace Qt::StringLiterals;

namespace {
// A loan as the loan screen stores it: the instalment is amount ÷ tenor with its fraction.
Loan loanOf(const QString& kode, qint64 amount, int tenor, qint64 balance)
{
    return {kode, balance, double(amount) / double(tenor), tenor};
}
} // namespace

class TestDeductions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void automaticInstalment_data()
    {
        QTest::addColumn<qint64>("balance");
        QTest::addColumn<double>("instalment");
        QTest::addColumn<int>("tenor");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("plain") << qint64(2000000) << 400000.0 << 5 << qint64(400000);
        QTest::newRow("capped at the balance") << qint64(300000) << 500000.0 << 4 << qint64(300000);
        QTest::newRow("settled") << qint64(0) << 400000.0 << 5 << qint64(0);
        QTest::newRow("below zero") << qint64(-5) << 400000.0 << 5 << qint64(0);
        // A third of 1.000.000: rounded down twice, the last takes the remainder.
        QTest::newRow("third 1") << qint64(1000000) << 1000000.0 / 3 << 3 << qint64(333333);
        QTest::newRow("third 2") << qint64(666667) << 1000000.0 / 3 << 3 << qint64(333333);
        QTest::newRow("third last") << qint64(333334) << 1000000.0 / 3 << 3 << qint64(333334);
        // Two thirds of 2.000.000 round up; the last is what is left.
        QTest::newRow("rounded up") << qint64(2000000) << 2000000.0 / 3 << 3 << qint64(666667);
        QTest::newRow("rounded up last") << qint64(666666) << 2000000.0 / 3 << 3 << qint64(666666);
        QTest::newRow("half away from zero") << qint64(10000) << 100.5 << 12 << qint64(101);
        // What would be left is the tenor or more: no remainder rule.
        QTest::newRow("left equals tenor") << qint64(400012) << 400000.0 << 12 << qint64(400000);
        QTest::newRow("left below tenor") << qint64(400011) << 400000.0 << 12 << qint64(400011);
        // An instalment below half a rupiah: the tiny loan is taken whole instead of never.
        QTest::newRow("tiny loan") << qint64(5) << 5.0 / 12 << 12 << qint64(5);
        // A division by a tenor of 0 has no value: nothing is deducted automatically.
        QTest::newRow("no instalment") << qint64(500000) << std::nan("") << 0 << qint64(0);
        QTest::newRow("infinite instalment") << qint64(500000) << HUGE_VAL << 0 << qint64(0);
    }
    void automaticInstalment()
    {
        QFETCH(qint64, balance);
        QFETCH(double, instalment);
        QFETCH(int, tenor);
        QFETCH(qint64, expected);
        QCOMPARE(pg::payroll::automaticInstalment({u"PJM-0001"_s, balance, instalment, tenor}), expected);
    }

    void lastInstalmentTakesTheRemainder()
    {
        Loan loan = loanOf(u"PJM-0001"_s, 1000000, 3, 1000000);
        QList<qint64> paid;
        while (loan.isOutstanding() && paid.size() < 10) {
            paid.append(pg::payroll::automaticInstalment(loan));
            loan.balance -= paid.constLast();
        }
        QCOMPARE(paid, QList<qint64>({333333, 333333, 333334}));
        QCOMPARE(loan.balance, qint64(0));
    }

    // Any loan of at least twice the tenor squared (an instalment of some rupiah per month) is
    // paid by the automatic instalments in exactly its tenor, to the rupiah.
    void automaticInstalmentsPayTheLoan()
    {
        QRandomGenerator random(20240311);
        for (int round = 0; round < 5000; ++round) {
            const int tenor = int(random.bounded(1, 61));
            const qint64 amount = random.bounded(qint64(2) * tenor * tenor, qint64(2000000000));
            Loan loan = loanOf(u"PJM-0001"_s, amount, tenor, amount);
            qint64 total = 0;
            int count = 0;
            while (loan.isOutstanding() && count <= tenor) {
                const qint64 d = pg::payroll::automaticInstalment(loan);
                QVERIFY(d > 0);
                loan.balance -= d;
                total += d;
                ++count;
            }
            QVERIFY2(count == tenor && total == amount && loan.balance == 0,
                qPrintable(
                    u"amount %1 tenor %2: %3 instalments, %4 paid"_s.arg(amount).arg(tenor).arg(count).arg(total)));
        }
    }

    // The lowest code among the loans with a balance above 0.
    void outstandingLoan()
    {
        const QList<Loan> loans{{u"PJM-0003"_s, 500, 100.0, 5}, {u"PJM-0001"_s, 0, 100.0, 5},
            {u"PJM-0002"_s, 700, 100.0, 7}, {u"PJM-0000"_s, -1, 100.0, 5}};
        QCOMPARE(pg::payroll::outstandingLoan(loans)->kode, u"PJM-0002"_s);
        QVERIFY(!pg::payroll::outstandingLoan({{u"PJM-0001"_s, 0, 100.0, 5}}));
        QVERIFY(!pg::payroll::outstandingLoan({}));
    }

    // The ways a salary's loan deduction is chosen. "way": automatic, typed, entered on the salary
    // screen, imported loan, imported vehicle.
    void loanDeduction_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("hasLoan");
        QTest::addColumn<qint64>("balance");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<qint64>("deduction");
        // Balance 2.000.000, instalment 400.000 unless said otherwise.
        QTest::newRow("automatic") << u"automatic"_s << true << qint64(2000000) << qint64(0) << qint64(400000);
        QTest::newRow("automatic capped") << u"automatic"_s << true << qint64(300000) << qint64(0) << qint64(300000);
        QTest::newRow("automatic, no loan") << u"automatic"_s << false << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("typed prevails") << u"typed"_s << true << qint64(2000000) << qint64(250000) << qint64(250000);
        QTest::newRow("typed capped") << u"typed"_s << true << qint64(1200000) << qint64(3000000) << qint64(1200000);
        // A typed amount is not rounded up to the remainder.
        QTest::newRow("typed near the end") << u"typed"_s << true << qint64(400004) << qint64(400000) << qint64(400000);
        QTest::newRow("typed 0") << u"typed"_s << true << qint64(2000000) << qint64(0) << qint64(0);
        QTest::newRow("typed below 0") << u"typed"_s << true << qint64(2000000) << qint64(-5) << qint64(0);
        QTest::newRow("typed, no loan") << u"typed"_s << false << qint64(0) << qint64(250000) << qint64(0);
        QTest::newRow("entered: any amount asks for the instalment")
            << u"entered"_s << true << qint64(2000000) << qint64(250000) << qint64(400000);
        QTest::newRow("entered near the end: the remainder too")
            << u"entered"_s << true << qint64(400004) << qint64(7) << qint64(400004);
        QTest::newRow("entered capped") << u"entered"_s << true << qint64(300000) << qint64(400000) << qint64(300000);
        QTest::newRow("entered 0") << u"entered"_s << true << qint64(2000000) << qint64(0) << qint64(0);
        QTest::newRow("entered, no loan") << u"entered"_s << false << qint64(0) << qint64(400000) << qint64(0);
        QTest::newRow("imported") << u"imported loan"_s << true << qint64(2000000) << qint64(150000) << qint64(150000);
        QTest::newRow("imported 0") << u"imported loan"_s << true << qint64(2000000) << qint64(0) << qint64(400000);
        QTest::newRow("imported 0, remainder")
            << u"imported loan"_s << true << qint64(400004) << qint64(0) << qint64(400004);
        QTest::newRow("imported capped") << u"imported loan"_s << true << qint64(1000000) << qint64(5000000)
                                         << qint64(1000000);
        QTest::newRow("imported, no loan") << u"imported loan"_s << false << qint64(0) << qint64(150000) << qint64(0);
        QTest::newRow("imported 1 on a loan")
            << u"imported loan"_s << true << qint64(2000000) << qint64(1) << qint64(1);
        QTest::newRow("vehicle imported")
            << u"imported vehicle"_s << true << qint64(2000000) << qint64(250000) << qint64(250000);
        QTest::newRow("vehicle imported 0")
            << u"imported vehicle"_s << true << qint64(2000000) << qint64(0) << qint64(400000);
        QTest::newRow("vehicle imported 1")
            << u"imported vehicle"_s << true << qint64(2000000) << qint64(1) << qint64(0);
        QTest::newRow("vehicle imported capped")
            << u"imported vehicle"_s << true << qint64(100000) << qint64(250000) << qint64(100000);
        QTest::newRow("vehicle imported, no loan")
            << u"imported vehicle"_s << false << qint64(0) << qint64(250000) << qint64(0);
    }
    void loanDeduction()
    {
        QFETCH(QString, way);
        QFETCH(bool, hasLoan);
        QFETCH(qint64, balance);
        QFETCH(qint64, amount);
        QFETCH(qint64, deduction);
        std::optional<Loan> loan;
        if (hasLoan)
            loan = Loan{u"PJM-0009"_s, balance, 400000.0, 5};
        LoanDeduction d;
        if (way == u"automatic"_s)
            d = instalmentDue(loan);
        else if (way == u"typed"_s)
            d = typedInstalment(loan, amount);
        else if (way == u"entered"_s)
            d = enteredLoanInstalment(loan, amount);
        else if (way == u"imported loan"_s)
            d = importedLoanInstalment(loan, amount);
        else
            d = importedVehicleInstalment(loan, amount);
        QCOMPARE(d.deduction, deduction);
        QCOMPARE(d.hasLoan(), hasLoan);
        QCOMPARE(d.balance, balance);
        QCOMPARE(d.balanceAfter(), balance - deduction);
        QCOMPARE(d.isSkipped(), hasLoan && deduction == 0);
    }

    // The slip shows the balance its salary's instalment row recorded, or blanks without one.
    void printedBalance()
    {
        QCOMPARE(pg::payroll::printedBalance(qint64(800000)), qint64(800000));
        QCOMPARE(pg::payroll::printedBalance(std::nullopt), qint64(0));
    }

    // Advances given up to the salary's year and not yet cleared are deducted whole; a typed 0
    // deducts none, any other typed amount is replaced by their total.
    void advances_data()
    {
        QTest::addColumn<qint64>("typed");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QList<qint64>>("cleared");
        QTest::newRow("due") << qint64(-1) << qint64(400000) << QList<qint64>{1, 2, 3, 5};
        QTest::newRow("typed 250.000 becomes 400.000") << qint64(250000) << qint64(400000) << QList<qint64>{1, 2, 3, 5};
        QTest::newRow("typed more than due") << qint64(900000) << qint64(400000) << QList<qint64>{1, 2, 3, 5};
        QTest::newRow("typed 0") << qint64(0) << qint64(0) << QList<qint64>{};
    }
    void advances()
    {
        QFETCH(qint64, typed);
        QFETCH(qint64, total);
        QFETCH(QList<qint64>, cleared);
        // January, March and May of 2024, a settled one, next year's, and one of last year.
        const QList<Advance> rows{{1, 2024, 100000}, {2, 2024, 100000}, {3, 2024, 100000}, {4, 2024, 0},
            {6, 2025, 500000}, {5, 2023, 100000}};
        const AdvanceDeduction d = typed < 0 ? advancesDue(rows, 2024) : typedAdvances(rows, 2024, typed);
        QCOMPARE(d.total, total);
        QList<qint64> ids;
        qint64 sum = 0;
        for (const ClearedAdvance& c : d.cleared) {
            ids.append(c.id);
            sum += c.amount;
        }
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, cleared);
        QCOMPARE(sum, total);
    }
};

PG_TEST(TestDeductions)
#include "tst_deductions.moc"
