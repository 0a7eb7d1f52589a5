/*
 * Drives the pure decision functions of pg::loans with hand-built fact structs, with no database
 * or screen involved. Each slot pairs a _data table with a body that fetches the columns and fills
 * one of NewLoanFacts, StoredLoanFacts, NewAdvanceFacts or StoredAdvanceFacts. The body then calls
 * the matching decide function and compares the refusal reason through reasonOf. The fixed Today
 * and Ani values keep every expected date, period and nip stable. When a refusal is expected, the
 * body returns right after comparing it, so row fields are checked only for accepted decisions.
 */
#include "TestRegistry.h"

#include "loans/calc/LoanRules.h"

#include <QTest>

#include <limits>

using namespace pg;
using namespace pg::loans;
using namespace Qt::StringLiterals;

// These declarations let QTest::addColumn and QFETCH carry Reason and std::optional<Reason> as
// column types. An empty optional in a row means the decision is expected to pass.
Q_DECLARE_METATYPE(pg::loans::Reason)
Q_DECLARE_METATYPE(std::optional<pg::loans::Reason>)

namespace {

// This is the day of every request; its month gives the "Maret 2026" period that accepted rows are
// compared against.
const QDate Today(2026, 3, 16);
// One nip serves every stored and requested row, so checks of row.nip show which nip a decision
// kept.
const QString Ani = u"01240001"_s;

// Reduces a refusal to its reason so QCOMPARE can match it against a table column, with nullopt
// standing for no refusal.
std::optional<Reason> reasonOf(const std::optional<Refusal>& refusal)
{
    return refusal ? std::optional(refusal->reason) : std::nullopt;
}

// "Juni 2026" as a period.
Period period(const QString& text)
{
    // Splits at the first space: section 0 is the month word and section 1 is everything after it,
    // e.g. "Desember 2025" gives {"Desember", "2025"}.
    return {text.section(u' ', 0, 0), text.section(u' ', 1)};
}

// Converts each text in the given order and keeps duplicates, so unsorted or repeated record lists
// reach the decisions as written.
QList<Period> periods(const QStringList& texts)
{
    QList<Period> list;
    for (const QString& text : texts)
        list << period(text);
    return list;
}

} // namespace

// The rules of loans, vehicle loans and advances, decided from plain facts.
class TestLoanRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows cover no previous code, the carry from 0009 to 0010 that keeps four digits, the
    // last code below the ceiling, and 9999, after which nothing is expected.
    void nextCode_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none given") << QString() << u"PJM-0001"_s;
        QTest::newRow("after PJM-0009") << u"PJM-0009"_s << u"PJM-0010"_s;
        QTest::newRow("after PJM-9998") << u"PJM-9998"_s << u"PJM-9999"_s;
        // An empty expected string stands for an empty optional, because the body compares through
        // value_or.
        QTest::newRow("none after PJM-9999") << u"PJM-9999"_s << QString();
    }
    void nextCode()
    {
        QFETCH(QString, last);
        QFETCH(QString, expected);
        // An empty last code is passed as nullopt rather than an empty string, so the first row
        // tests the start of the sequence.
        const std::optional<QString> next
            = nextLoanCode(u"PJM-"_s, last.isEmpty() ? std::nullopt : std::optional(last));
        QCOMPARE(next.value_or(QString()), expected);
    }

    // owed holds the code of a loan of the same kind still outstanding, lastCode the highest code
    // already used, and kode the code the request proposes; an empty QString leaves that fact
    // unset.
    void newLoan_data()
    {
        QTest::addColumn<bool>("employee");
        QTest::addColumn<QString>("owed");
        QTest::addColumn<QString>("lastCode");
        QTest::addColumn<QString>("kode");
        QTest::addColumn<qint64>("tenor");
        QTest::addColumn<std::optional<Reason>>("refused");
        const std::optional<Reason> ok;
        QTest::newRow("first loan") << true << QString() << QString() << u"PJM-0001"_s << qint64(3) << ok;
        QTest::newRow("after the last code") << true << QString() << u"PJM-0004"_s << u"PJM-0005"_s << qint64(3) << ok;
        QTest::newRow("owes a loan of the kind")
            << true << u"PJM-0003"_s << u"PJM-0003"_s << u"PJM-0004"_s << qint64(3) << std::optional(Reason::Owes);
        // When the employee both owes and is not on record, Owes is expected, not UnknownEmployee.
        QTest::newRow("owes, and not on record")
            << false << u"PJM-0003"_s << u"PJM-0003"_s << u"PJM-0004"_s << qint64(3) << std::optional(Reason::Owes);
        QTest::newRow("not on record") << false << QString() << QString() << u"PJM-0001"_s << qint64(3)
                                       << std::optional(Reason::UnknownEmployee);
        // A proposed code equal to or below lastCode is CodeTaken: PJM-0004 is refused against a
        // last code of PJM-0004 and against PJM-0005 alike.
        QTest::newRow("the last code itself")
            << true << QString() << u"PJM-0004"_s << u"PJM-0004"_s << qint64(3) << std::optional(Reason::CodeTaken);
        QTest::newRow("below the last code")
            << true << QString() << u"PJM-0005"_s << u"PJM-0004"_s << qint64(3) << std::optional(Reason::CodeTaken);
        QTest::newRow("tenor 0") << true << QString() << QString() << u"PJM-0001"_s << qint64(0)
                                 << std::optional(Reason::BadTenor);
        QTest::newRow("tenor below 0") << true << QString() << QString() << u"PJM-0001"_s << qint64(-3)
                                       << std::optional(Reason::BadTenor);
        // The tenor column is qint64 so that INT_MAX + 1, which no int can hold, reaches the
        // decision and is expected as BadTenor.
        QTest::newRow("tenor beyond a count")
            << true << QString() << QString() << u"PJM-0001"_s << qint64(std::numeric_limits<int>::max()) + 1
            << std::optional(Reason::BadTenor);
    }
    void newLoan()
    {
        QFETCH(bool, employee);
        QFETCH(QString, owed);
        QFETCH(QString, lastCode);
        QFETCH(QString, kode);
        QFETCH(qint64, tenor);
        QFETCH(std::optional<Reason>, refused);
        // Facts start default; only the non-empty columns set owed and lastCode.
        NewLoanFacts facts;
        facts.employeeExists = employee;
        if (!owed.isEmpty())
            facts.owed = owed;
        if (!lastCode.isEmpty())
            facts.lastCode = lastCode;
        // The request carries kode, Ani, Today, 1000000, the tenor and SEKOLAH, and the checks
        // below expect each one back in the accepted row.
        const LoanDecision decision = decideNewLoan(facts, {kode, Ani, Today, 1000000, tenor, u"SEKOLAH"_s});
        QCOMPARE(reasonOf(decision.refused), refused);
        if (refused)
            return;
        QCOMPARE(decision.row.kode, kode);
        QCOMPARE(decision.row.nip, Ani);
        QCOMPARE(decision.row.tanggal, Today);
        // The period comes from Today; the request gives none of its own.
        QCOMPARE(decision.row.period.text(), u"Maret 2026"_s);
        QCOMPARE(decision.row.jumlah, 1000000);
        // Accepted tenors fit in an int, so this narrowing cast is exact.
        QCOMPARE(decision.row.tenor, int(tenor));
        // The instalment is kept as an unrounded double quotient, e.g. 1000000 / 3 gives
        // 333333.33….
        QCOMPARE(decision.row.angsuran, 1000000.0 / double(tenor));
        // A new loan owes its whole amount, so sisa starts equal to jumlah.
        QCOMPARE(decision.row.sisa, 1000000);
        QCOMPARE(decision.row.alasan, u"SEKOLAH"_s);
    }

    // A loan of 1.000.000 from which salaries deducted `deducted`, edited to `amount`.
    void loanEdit_data()
    {
        QTest::addColumn<qint64>("deducted");
        QTest::addColumn<bool>("otherOwed");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<std::optional<Reason>>("refused");
        QTest::addColumn<qint64>("balance");
        const std::optional<Reason> ok;
        // Raised to 1500000 with 400000 deducted, the balance is the new amount less the
        // deductions: 1500000 - 400000 = 1100000.
        QTest::newRow("raised: the deductions stay")
            << qint64(400000) << false << qint64(1500000) << ok << qint64(1100000);
        QTest::newRow("lowered to what was deducted: settled")
            << qint64(400000) << false << qint64(400000) << ok << qint64(0);
        // 399999 is one below the 400000 deducted and is refused, while 400000 itself gives a zero
        // balance.
        QTest::newRow("below what was deducted")
            << qint64(400000) << false << qint64(399999) << std::optional(Reason::BelowDeducted) << qint64(0);
        // A fully deducted loan raised to 1200000 would owe 200000 again. With another loan owed
        // this is refused as Owes; alone it passes with a balance of 200000.
        QTest::newRow("settled, owed again beside another loan")
            << qint64(1000000) << true << qint64(1200000) << std::optional(Reason::Owes) << qint64(0);
        // Keeping 1000000 leaves the loan settled, so the other loan does not block the edit.
        QTest::newRow("settled, unchanged beside another loan")
            << qint64(1000000) << true << qint64(1000000) << ok << qint64(0);
        QTest::newRow("settled, owed again alone")
            << qint64(1000000) << false << qint64(1200000) << ok << qint64(200000);
        // A loan that is still owed may be edited even while another loan is owed.
        QTest::newRow("owed, beside another loan") << qint64(0) << true << qint64(900000) << ok << qint64(900000);
    }
    void loanEdit()
    {
        QFETCH(qint64, deducted);
        QFETCH(bool, otherOwed);
        QFETCH(qint64, amount);
        QFETCH(std::optional<Reason>, refused);
        QFETCH(qint64, balance);
        StoredLoanFacts facts;
        // The stored loan is PJM-0001 for Ani, November 2025, 1000000 over 10 at 100000, with its
        // balance already reduced by the deducted amount.
        facts.stored = LoanRow{u"PJM-0001"_s, Ani, QDate(2025, 11, 3), period(u"November 2025"_s), 1000000, 10, 100000,
            1000000 - deducted, u"SEKOLAH"_s};
        facts.deducted = deducted;
        facts.otherOwed = otherOwed;
        // The request's code and employee do not move the loan: the stored ones stay.
        const LoanDecision decision
            = decideLoanEdit(facts, {u"PJM-0009"_s, u"01240002"_s, Today, amount, 4, u"RUMAH"_s});
        QCOMPARE(reasonOf(decision.refused), refused);
        // A BelowDeducted refusal must report the deducted total it was measured against.
        if (refused == Reason::BelowDeducted)
            QCOMPARE(decision.refused->deducted, deducted);
        if (refused)
            return;
        // Code and nip come from the stored loan, date and period from Today, and the amount from
        // the request.
        QCOMPARE(decision.row.kode, u"PJM-0001"_s);
        QCOMPARE(decision.row.nip, Ani);
        QCOMPARE(decision.row.tanggal, Today);
        QCOMPARE(decision.row.period.text(), u"Maret 2026"_s);
        QCOMPARE(decision.row.jumlah, amount);
        // The instalment is the amount divided by the request's tenor of 4, not by the stored 10.
        QCOMPARE(decision.row.angsuran, double(amount) / 4);
        QCOMPARE(decision.row.sisa, balance);
        // Every accepted edit keeps this rule: the balance plus the deductions equals the new
        // amount.
        QCOMPARE(decision.row.sisa + deducted, decision.row.jumlah);
    }

    void goneLoan()
    {
        // Empty facts hold no stored row, so both edit and delete are expected to refuse as Gone
        // even for an otherwise valid request.
        QCOMPARE(reasonOf(decideLoanEdit({}, {u"PJM-0001"_s, Ani, Today, 100, 1, {}}).refused), Reason::Gone);
        QCOMPARE(reasonOf(decideLoanDelete({}).refused), Reason::Gone);
    }

    // The periods of the salaries' records, oldest first and each once, name the refusal.
    void deleteAfterDeductions_data()
    {
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("none: deleted") << QStringList() << QStringList();
        QTest::newRow("one") << QStringList{u"September 2026"_s} << QStringList{u"September 2026"_s};
        // Desember 2025 comes before Januari 2026 although its name sorts later, so the order is
        // by year and then by month.
        QTest::newRow("out of order, across a year") << QStringList{u"Februari 2026"_s, u"Desember 2025"_s,
            u"Januari 2026"_s} << QStringList{u"Desember 2025"_s, u"Januari 2026"_s, u"Februari 2026"_s};
        // Months that differ only in letter case count as one period and are named once, here as
        // "Juni 2026".
        QTest::newRow("the same month in another case")
            << QStringList{u"Juni 2026"_s, u"JUNI 2026"_s} << QStringList{u"Juni 2026"_s};
    }
    void deleteAfterDeductions()
    {
        QFETCH(QStringList, records);
        QFETCH(QStringList, named);
        // Any record at all refuses the delete with Deducted; no records let it through.
        const std::optional<Reason> expected = named.isEmpty() ? std::nullopt : std::optional(Reason::Deducted);

        // Loans and advances are held to the same rule, so one table drives both delete decisions.
        StoredLoanFacts loan;
        loan.stored = LoanRow{u"PJM-0001"_s, Ani, Today, period(u"Maret 2026"_s), 1000000, 4, 250000, 1000000, {}};
        loan.deductedIn = periods(records);
        const LoanDecision loanDecision = decideLoanDelete(loan);
        QCOMPARE(reasonOf(loanDecision.refused), expected);
        if (loanDecision.refused)
            QCOMPARE(loanDecision.refused->periods, named);
        else
            QCOMPARE(loanDecision.row.kode, u"PJM-0001"_s);

        StoredAdvanceFacts advance;
        // The stored advance is for Ani, dated Today, in Maret 2026, with an amount of 0.
        advance.stored = AdvanceRow{Ani, Today, period(u"Maret 2026"_s), 0};
        advance.clearedBy = periods(records);
        const AdvanceDecision advanceDecision = decideAdvanceDelete(advance);
        QCOMPARE(reasonOf(advanceDecision.refused), expected);
        if (advanceDecision.refused)
            QCOMPARE(advanceDecision.refused->periods, named);
        else
            QCOMPARE(advanceDecision.from.text(), u"Maret 2026"_s);
    }

    void advanceSlots_data()
    {
        QTest::addColumn<std::optional<qint64>>("stored");
        QTest::addColumn<int>("slot");
        // The stored amount of the employee's advance row in the period picks the slot: no row
        // means Insert, 0 means ReuseSettled and a positive amount such as 1 means StillOwed.
        QTest::newRow("no row of the period") << std::optional<qint64>() << int(AdvanceSlot::Insert);
        QTest::newRow("settled row") << std::optional<qint64>(0) << int(AdvanceSlot::ReuseSettled);
        QTest::newRow("owed row") << std::optional<qint64>(1) << int(AdvanceSlot::StillOwed);
    }
    void advanceSlots()
    {
        QFETCH(std::optional<qint64>, stored);
        QFETCH(int, slot);
        // The slot is compared as an int, which is also the type of the table column.
        QCOMPARE(int(advanceSlot(stored)), slot);
    }

    // The employee's rows are given as "yyyy-MM-dd=amount"; `upper` writes their month names in
    // capitals, as another program may have.
    void newAdvance_data()
    {
        QTest::addColumn<bool>("employee");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("upper");
        QTest::addColumn<std::optional<Reason>>("refused");
        QTest::addColumn<bool>("reuse");
        QTest::addColumn<QDate>("date");
        const std::optional<Reason> ok;
        QTest::newRow("no row") << true << QStringList() << false << ok << false << Today;
        QTest::newRow("settled row of another month: a new row")
            << true << QStringList{u"2026-02-03=0"_s} << false << ok << false << Today;
        // The settled March row is reused, and its own date of 2026-03-02 is kept instead of
        // Today.
        QTest::newRow("settled row of the month: reused, its date kept")
            << true << QStringList{u"2026-02-03=0"_s, u"2026-03-02=0"_s} << false << ok << true << QDate(2026, 3, 2);
        // Month names are matched regardless of case, so a row whose month text is in capitals is
        // still the row of Maret 2026.
        QTest::newRow("the month's row in capitals")
            << true << QStringList{u"2026-03-02=0"_s} << true << ok << true << QDate(2026, 3, 2);
        // A January row still holding 100000 blocks a new advance in March.
        QTest::newRow("owes an advance of another month")
            << true << QStringList{u"2026-01-05=100000"_s} << false << std::optional(Reason::Owes) << false << QDate();
        QTest::newRow("not on record") << false << QStringList() << false << std::optional(Reason::UnknownEmployee)
                                       << false << QDate();
    }
    void newAdvance()
    {
        QFETCH(bool, employee);
        QFETCH(QStringList, rows);
        QFETCH(bool, upper);
        QFETCH(std::optional<Reason>, refused);
        QFETCH(bool, reuse);
        QFETCH(QDate, date);
        NewAdvanceFacts facts;
        facts.employeeExists = employee;
        for (const QString& row : rows) {
            // Each "yyyy-MM-dd=amount" entry splits at '=': the date part parses as ISO and the
            // rest as the amount, e.g. "2026-03-02=0" gives a settled row dated 2 March.
            const QDate day = QDate::fromString(row.section(u'=', 0, 0), Qt::ISODate);
            // Period::of derives the period from the date, so upper changes only the case of the
            // month text.
            Period p = Period::of(day);
            if (upper)
                p.periode = p.periode.toUpper();
            facts.rows << AdvanceRow{Ani, day, p, row.section(u'=', 1).toLongLong()};
        }
        const AdvanceDecision decision = decideNewAdvance(facts, Ani, Today, 750000);
        QCOMPARE(reasonOf(decision.refused), refused);
        if (refused)
            return;
        QCOMPARE(decision.reuse, reuse);
        QCOMPARE(decision.row.nip, Ani);
        QCOMPARE(decision.row.tanggal, date);
        // sameAs accepts a reused period whose month is in capitals, where a comparison of exact
        // text would depend on its spelling.
        QVERIFY(decision.row.period.sameAs(period(u"Maret 2026"_s)));
        QCOMPARE(decision.row.jumlah, 750000);
    }

    // An advance of `from` holding `stored`, shown as `shown`, edited on the screen's day in March.
    void advanceEdit_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<qint64>("shown");
        QTest::addColumn<QStringList>("clearedBy");
        QTest::addColumn<bool>("targetTaken");
        QTest::addColumn<std::optional<Reason>>("refused");
        const std::optional<Reason> ok;
        const std::optional<Reason> deducted = Reason::Deducted;
        const QStringList none;
        const QStringList march{u"Maret 2026"_s};
        const QStringList february{u"Februari 2026"_s};
        QTest::newRow("owed, same month") << u"Maret 2026"_s << qint64(500000) << qint64(500000) << none << false << ok;
        // Moving from Februari to the month of Today is accepted, and the decision's from still
        // reports Februari.
        QTest::newRow("owed, moved to the screen's month")
            << u"Februari 2026"_s << qint64(500000) << qint64(500000) << none << false << ok;
        // targetTaken says the employee already has a row in the destination month, so moving onto
        // it is refused as PeriodTaken.
        QTest::newRow("moved onto a month that has a row") << u"Februari 2026"_s << qint64(500000) << qint64(500000)
                                                           << none << true << std::optional(Reason::PeriodTaken);
        // A stored 0 against a shown 500000 means the row was cleared after the screen read it,
        // which gives Changed.
        QTest::newRow("cleared since it was shown")
            << u"Maret 2026"_s << qint64(0) << qint64(500000) << march << false << std::optional(Reason::Changed);
        // A cleared row, with both amounts at 0 and a clearing period, is refused as Deducted
        // whether it gets an amount again or moves. Deducted is expected even when the target
        // month is also taken.
        QTest::newRow("cleared row given an amount again")
            << u"Maret 2026"_s << qint64(0) << qint64(0) << march << false << deducted;
        QTest::newRow("cleared row moved")
            << u"Februari 2026"_s << qint64(0) << qint64(0) << february << false << deducted;
        QTest::newRow("cleared row moved onto a month that has a row")
            << u"Februari 2026"_s << qint64(0) << qint64(0) << february << true << deducted;
        // A row cleared in March that again holds 3000000 may be edited in place, but moving it to
        // another month is refused.
        QTest::newRow("a later advance in a cleared row, same month")
            << u"Maret 2026"_s << qint64(3000000) << qint64(3000000) << march << false << ok;
        QTest::newRow("a later advance in a cleared row, moved")
            << u"Februari 2026"_s << qint64(3000000) << qint64(3000000) << february << false << deducted;
        // A zero amount with no clearing period is not refused.
        QTest::newRow("settled without a record, same month")
            << u"Maret 2026"_s << qint64(0) << qint64(0) << none << false << ok;
    }
    void advanceEdit()
    {
        QFETCH(QString, from);
        QFETCH(qint64, stored);
        QFETCH(qint64, shown);
        QFETCH(QStringList, clearedBy);
        QFETCH(bool, targetTaken);
        QFETCH(std::optional<Reason>, refused);
        StoredAdvanceFacts facts;
        // The stored row is dated 10 February whatever from names, so only the period decides
        // whether the edit is a move.
        facts.stored = AdvanceRow{Ani, QDate(2026, 2, 10), period(from), stored};
        facts.clearedBy = periods(clearedBy);
        facts.targetTaken = targetTaken;
        // shown is the amount the screen displayed, Today is the screen's day and 650000 is the
        // new amount.
        const AdvanceDecision decision = decideAdvanceEdit(facts, shown, Today, 650000);
        QCOMPARE(reasonOf(decision.refused), refused);
        // A Deducted refusal names exactly the clearing periods that were given.
        if (refused == Reason::Deducted)
            QCOMPARE(decision.refused->periods, clearedBy);
        if (refused)
            return;
        // from reports the period the advance leaves, while the row carries the period of Today.
        QCOMPARE(decision.from.text(), from);
        QCOMPARE(decision.row.nip, Ani);
        QCOMPARE(decision.row.tanggal, Today);
        QCOMPARE(decision.row.period.text(), u"Maret 2026"_s);
        QCOMPARE(decision.row.jumlah, 650000);
    }

    void goneAdvance()
    {
        // Empty facts mean no stored advance, so both the edit and the delete refuse as Gone.
        QCOMPARE(reasonOf(decideAdvanceEdit({}, 0, Today, 1).refused), Reason::Gone);
        QCOMPARE(reasonOf(decideAdvanceDelete({}).refused), Reason::Gone);
    }
};

PG_TEST(TestLoanRules)
#include "tst_loanrules.moc"
