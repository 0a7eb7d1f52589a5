#include "LoanFixture.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "db/Payroll.h"
#include "loans/posting/LoanPosting.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <functional>
#include <memory>

using namespace pg;
using namespace pg::loans;
using namespace pg::test;
using namespace pg::test::debt;
using namespace Qt::StringLiterals;

namespace {

using Jenis = db::JenisPinjaman;

const QDate Today(2026, 3, 16);

// What this clerk does: a check (before the question box) or the write (after it).
using Act = std::function<std::optional<Refusal>(Step)>;

std::optional<Reason> reasonOf(const std::optional<Refusal>& refusal)
{
    return refusal ? std::optional(refusal->reason) : std::nullopt;
}

// Every row of the debt tables, to tell that a refused write wrote nothing.
QString debtRows()
{
    QStringList rows;
    for (const QString& table :
        {u"Pinjaman"_s, u"Kendaraan"_s, u"Kasbon"_s, u"Pot_Pinjaman"_s, u"Pot_Kendaraan"_s, u"Pot_Kasbon"_s}) {
        QSqlQuery query = db::exec(u"SELECT * FROM %1 ORDER BY 1, 2, 3"_s.arg(table));
        while (query.next()) {
            QStringList cells{table};
            for (int i = 0; i < query.record().count(); ++i)
                cells << query.value(i).toString();
            rows << cells.join(u'|');
        }
    }
    return rows.join(u'\n');
}

// One interleaving: the rows both clerks see, this clerk's step, the other clerk's statements
// committed on a connection of their own between this clerk's check and write, and what the
// write then says.
struct Interleaving
{
    std::function<void()> setup;
    Act act;
    Statements other;
    std::optional<Reason> refused;
    // After a write that went through: what must hold.
    std::function<void()> verify = {};
};

QVariant day(const QDate& date)
{
    return date.toString(Qt::ISODate);
}

Statements otherAdvance(const QString& nip, const QDate& date, qint64 amount)
{
    return {{u"INSERT INTO Kasbon (NIP, Tgl_Kasbon, Periode, Tahun, Jml_Kasbon) VALUES (?, ?, ?, ?, ?)"_s,
        {nip, day(date), periodeOf(date), tahunOf(date), amount}}};
}

Statements otherLoan(Jenis jenis, const QString& kode, const QString& nip)
{
    const db::LoanColumns& c = db::loans::columns(jenis);
    return {{u"INSERT INTO %1 (Kode, NIP, %2, Periode, Tahun, %3, Tenor, Jml_Angsuran, %4, %5) "
             u"VALUES (?, ?, ?, ?, ?, 900000, 3, 300000, 900000, 'RUMAH')"_s.arg(
                 c.table, c.tanggal, c.jumlah, c.sisa, c.alasan),
        {kode, nip, day(Today), periodeOf(Today), tahunOf(Today)}}};
}

LoanRequest request(const QString& kode, qint64 amount)
{
    return {kode, Ani, Today, amount, 4, u"SEKOLAH"_s};
}

db::Kasbon shownAdvance(const QDate& date)
{
    return *db::kasbon::find(Ani, periodeOf(date), tahunOf(date));
}

Interleaving at(int index)
{
    const QDate february(2026, 2, 10);
    const QDate march(2026, 3, 1);
    const auto oneLoan = [](Jenis jenis) {
        return [jenis] { addLoan(jenis, loan(db::loans::columns(jenis).prefix + u"0001"_s, Ani, Today, 1000000, 4)); };
    };
    switch (index) {
    case 0: // the employee took a loan of the kind meanwhile
        return {{}, [](Step step) { return newLoan(Jenis::Pinjaman, request(u"PJM-0001"_s, 1000000), step).refused; },
            otherLoan(Jenis::Pinjaman, u"PJM-0001"_s, Ani), Reason::Owes};
    case 1: // the code was given to another employee's loan meanwhile
        return {{}, [](Step step) { return newLoan(Jenis::Kendaraan, request(u"KDR-0001"_s, 1000000), step).refused; },
            otherLoan(Jenis::Kendaraan, u"KDR-0001"_s, Budi), Reason::CodeTaken};
    case 2: // a salary deducted meanwhile, below which the edit's amount now lies
        return {[=] {
                    oneLoan(Jenis::Pinjaman)();
                    deduct(Jenis::Pinjaman, u"PJM-0001"_s, 250000, february);
                },
            [](Step step) { return editLoan(Jenis::Pinjaman, request(u"PJM-0001"_s, 400000), step).refused; },
            otherSalaryDeducts(Jenis::Pinjaman, u"PJM-0001"_s, 250000, march), Reason::BelowDeducted};
    case 3: // a salary deducted meanwhile: the edit's balance counts it
        return {[=] {
                    oneLoan(Jenis::Pinjaman)();
                    deduct(Jenis::Pinjaman, u"PJM-0001"_s, 250000, february);
                },
            [](Step step) { return editLoan(Jenis::Pinjaman, request(u"PJM-0001"_s, 1200000), step).refused; },
            otherSalaryDeducts(Jenis::Pinjaman, u"PJM-0001"_s, 250000, march), std::nullopt,
            [] {
                const db::Pinjaman row = *findLoan(Jenis::Pinjaman, u"PJM-0001"_s);
                QCOMPARE(row.jumlah, 1200000);
                QCOMPARE(row.sisa, 700000);
                QCOMPARE(row.sisa + db::loans::deducted(Jenis::Pinjaman, u"PJM-0001"_s), row.jumlah);
            }};
    case 4: // a salary deducted meanwhile from the loan being deleted
        return {oneLoan(Jenis::Pinjaman),
            [](Step step) { return deleteLoan(Jenis::Pinjaman, u"PJM-0001"_s, step).refused; },
            otherSalaryDeducts(Jenis::Pinjaman, u"PJM-0001"_s, 250000, march), Reason::Deducted};
    case 5: // the same for a vehicle loan
        return {oneLoan(Jenis::Kendaraan),
            [](Step step) { return deleteLoan(Jenis::Kendaraan, u"KDR-0001"_s, step).refused; },
            otherSalaryDeducts(Jenis::Kendaraan, u"KDR-0001"_s, 250000, march), Reason::Deducted};
    case 6: // the employee was given an advance meanwhile
        return {{}, [](Step step) { return newAdvance(Ani, Today, 500000, step).refused; },
            otherAdvance(Ani, february, 300000), Reason::Owes};
    case 7: // a salary cleared the advance being deleted
        return {[] { addAdvance(Ani, Today, 500000); },
            [shown = std::optional<db::Kasbon>()](Step step) mutable {
                if (!shown)
                    shown = shownAdvance(Today); // as the search showed it, before the other clerk
                return deleteAdvance(*shown, step).refused;
            },
            otherSalaryClears(Ani, Today, march), Reason::Deducted};
    case 8: // a salary cleared the advance being edited
        return {[] { addAdvance(Ani, Today, 500000); },
            [shown = std::optional<db::Kasbon>()](Step step) mutable {
                if (!shown)
                    shown = shownAdvance(Today); // as the search showed it, before the other clerk
                return editAdvance(*shown, Today, 600000, step).refused;
            },
            otherSalaryClears(Ani, Today, march), Reason::Changed};
    case 9: // an advance of the month the edit moves to was recorded meanwhile
        return {[=] { addAdvance(Ani, february, 400000); },
            [=, shown = std::optional<db::Kasbon>()](Step step) mutable {
                if (!shown)
                    shown = shownAdvance(february); // as the search showed it, before the other clerk
                return editAdvance(*shown, Today, 450000, step).refused;
            },
            otherAdvance(Ani, Today, 200000), Reason::PeriodTaken};
    default:
        return {};
    }
}

} // namespace

// Two clerks on two PCs share one database: between this clerk's check and the write (while the
// question box is open) the other clerk commits on a connection of their own. Every guard is
// asked again inside the write's transaction: the write is refused and writes nothing, or,
// when it may go on, writes what the rows now call for.
class TestTwoClerks : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempDataDir> m_data;

private Q_SLOTS:
    void init()
    {
        m_data = std::make_unique<TempDataDir>();
        addEmployees();
    }
    void cleanup() { m_data.reset(); }

    void guardsHoldUnderTheOtherClerk_data()
    {
        QTest::addColumn<int>("index");
        const char* names[] = {"new loan: the employee took one meanwhile", "new loan: its code was given meanwhile",
            "loan edit: a salary deducted past the new amount", "loan edit: a salary deducted, the balance counts it",
            "loan delete: a salary deducted", "vehicle loan delete: a salary deducted",
            "new advance: the employee was given one", "advance delete: a salary cleared it",
            "advance edit: a salary cleared it", "advance edit: the month it moves to got an advance"};
        for (int i = 0; i < int(std::size(names)); ++i)
            QTest::newRow(names[i]) << i;
    }
    void guardsHoldUnderTheOtherClerk()
    {
        QFETCH(int, index);
        const Interleaving interleaving = at(index);
        if (interleaving.setup)
            interleaving.setup();
        QVERIFY(!interleaving.act(Step::Check));

        QVERIFY(asOtherClerk(m_data->databaseFile(), interleaving.other));

        const QString before = debtRows();
        QCOMPARE(reasonOf(interleaving.act(Step::Write)), interleaving.refused);
        if (interleaving.refused) {
            QCOMPARE(debtRows(), before);
        } else {
            QVERIFY(debtRows() != before);
            interleaving.verify();
        }
    }
};

PG_TEST(TestTwoClerks)
#include "tst_twoclerks.moc"
