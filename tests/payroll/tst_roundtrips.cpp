#include "CountedLink.h"
#include "PayrollFixture.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "db/Connection.h"
#include "db/Database.h"
#include "db/Engine.h"
#include "db/Pengaturan.h"
#include "db/Transaction.h"
#include "loans/posting/LoanPosting.h"
#include "payroll/MassRun.h"
#include "payroll/SalaryPosting.h"
#include "payroll/ThrPosting.h"

#include <QTest>

using namespace pg;
using namespace pg::test::payroll;
using namespace Qt::StringLiterals;

namespace {

const QStringList Months{u"Januari"_s, u"Februari"_s, u"Maret"_s, u"April"_s, u"Mei"_s, u"Juni"_s};

} // namespace

// How many times a clerk's action waits for the server, counted by a proxy between the program
// and the server, as a branch office's link would feel them.
class TestRoundTrips : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDataDir> m_data;
    std::unique_ptr<test::CountedLink> m_link;

    qint64 roundTripsOf(const std::function<void()>& work) { return m_link->roundTripsOf(work); }

private Q_SLOTS:
    void init()
    {
        if (!test::onServer())
            QSKIP("a database file has no link");
        m_data = std::make_unique<test::TempDataDir>();
        addOrganisation();
        m_link = std::make_unique<test::CountedLink>();
    }
    void cleanup()
    {
        m_link.reset();
        m_data.reset();
    }

    // Within one transaction the company's settings come from one read, and a named lock taken
    // once is not asked for again; a new transaction reads and takes them anew. A lock and the
    // transaction's begin are not waited for: they go with the next statement that is.
    void settingsAndLocksOncePerTransaction()
    {
        // The statements prepared on the connection first, which costs a round trip of its own.
        {
            db::Transaction warm;
            db::pengaturan::pajak();
            db::engine::holdLock(db::connection(), db::engine::NamedLock::Closures, true);
            db::engine::holdLock(db::connection(), db::engine::NamedLock::Closures);
            db::pengaturan::value(u"PajakBpjsOtomatis"_s);
            warm.commit();
        }
        db::pengaturan::value(u"PajakBpjsOtomatis"_s);
        for (int transaction = 0; transaction < 2; ++transaction) {
            db::Transaction write;
            QCOMPARE(roundTripsOf([] {
                db::pengaturan::pajak();
                db::pengaturan::kerja();
                db::pengaturan::pajak();
            }),
                1);
            QCOMPARE(roundTripsOf([] {
                db::engine::holdLock(db::connection(), db::engine::NamedLock::Closures, true);
                db::engine::holdLock(db::connection(), db::engine::NamedLock::Closures, true);
            }),
                0);
            // Held shared, taken alone: asked for, with the next statement.
            QCOMPARE(roundTripsOf([] {
                db::engine::holdLock(db::connection(), db::engine::NamedLock::Closures);
                db::engine::holdLock(db::connection(), db::engine::NamedLock::Closures, true);
                QVERIFY(db::engine::holdsStatements(db::connection()));
            }),
                0);
            QCOMPARE(roundTripsOf([&write] { write.commit(); }), 1);
        }
        // A transaction that asked the server nothing is rolled back without asking it.
        QCOMPARE(roundTripsOf([] {
            db::Transaction unsent;
            db::engine::holdLock(db::connection(), db::engine::NamedLock::Closures, true);
        }),
            0);
        // A savepoint keeps what its transaction took before it; what it took itself is asked for
        // again once it ends (rolled back, it gave it up).
        {
            db::Transaction write;
            const auto take = [](db::engine::NamedLock lock) { db::engine::holdLock(db::connection(), lock, true); };
            const auto sent = [] { db::engine::sendHeldStatements(db::connection()); };
            QCOMPARE(roundTripsOf([&] {
                take(db::engine::NamedLock::Closures);
                sent();
            }),
                1);
            {
                db::Transaction savepoint;
                QCOMPARE(roundTripsOf([&] {
                    take(db::engine::NamedLock::Closures);
                    take(db::engine::NamedLock::AuditChain);
                    sent();
                }),
                    1);
            }
            // Rolled back, the savepoint gave up the chain's lock: taken again, the closures not.
            QCOMPARE(roundTripsOf([&] {
                take(db::engine::NamedLock::Closures);
                take(db::engine::NamedLock::AuditChain);
                QVERIFY(db::engine::holdsStatements(db::connection()));
                sent();
            }),
                1);
            QCOMPARE(roundTripsOf([&] {
                take(db::engine::NamedLock::Closures);
                take(db::engine::NamedLock::AuditChain);
                QVERIFY(!db::engine::holdsStatements(db::connection()));
            }),
                0);
            write.commit();
        }
        // Outside a transaction every read asks.
        QCOMPARE(roundTripsOf([] { db::pengaturan::pajak(); }), 3);
    }

    // A mass run reads and writes a window of lines with each statement, and the windows grow,
    // also when every window is stored by itself: four times the lines cost far less than twice
    // the round trips.
    void massRunGrowsByWindowsNotLines()
    {
        qint64 trips[2] = {0, 0};
        const int lines[2] = {8, 32};
        for (int i = 0; i < 2; ++i) {
            for (int n = 1; n <= lines[i]; ++n) {
                Employee e;
                e.nip = u"07%1%2"_s.arg(i + 1).arg(n, 5, 10, QChar(u'0'));
                addEmployee(e);
                db::Gaji line = stagedLine(e.nip);
                line.periode = i == 0 ? u"Mei"_s : u"Juni"_s;
                stage(line);
            }
            const QString periode = i == 0 ? u"Mei"_s : u"Juni"_s;
            trips[i] = roundTripsOf([&periode] {
                payroll::MassRun run(periode, u"2024"_s, NamaKantor, QDate(2024, 6, 25));
                // Stored after every window, as the mass run's screen does across a slow link,
                // where each window outlasts the screen's refresh.
                while (!run.atEnd()) {
                    run.next();
                    if (run.betweenWindows())
                        QVERIFY(run.store());
                }
                QVERIFY(run.store());
            });
            QCOMPARE(stagedNips(periode, u"2024"_s).size(), 0);
        }
        qInfo("a mass run of 8 lines waited for %lld round trips, of 32 lines %lld", trips[0], trips[1]);
        QVERIFY2(trips[1] < 2 * trips[0], qPrintable(u"%1 and %2"_s.arg(trips[0]).arg(trips[1])));
    }

    // Today's count of a new cash advance, with its statements prepared on the connection by a
    // first one, as a ceiling.
    void advanceWrite()
    {
        qint64 trips = 0;
        for (const QString& nip : {u"07230101"_s, u"07230102"_s}) {
            Employee e;
            e.nip = nip;
            addEmployee(e);
            trips = roundTripsOf(
                [&nip] { QVERIFY(loans::newAdvance(nip, QDate(2024, 6, 10), 250'000, PostingStep::Write).ok()); });
        }
        qInfo("a new advance waited for %lld round trips", trips);
        QVERIFY2(trips <= 3, qPrintable(QString::number(trips)));
    }

    // The other writes of one employee's money, each counted on its second run (its statements
    // prepared by the first), with today's counts as ceilings.
    void otherWrites()
    {
        struct Write
        {
            const char* name;
            qint64 ceiling;
            std::function<void(const QString& nip)> run;
        };
        const auto saved = [](const QString& nip) {
            payroll::saveSalary(salary(nip, u"Juni"_s, u"2024"_s, 0, 0, 0));
        };
        const QList<Write> writes{
            {"salary edit", 5,
                [](const QString& nip) {
                    db::Gaji edited = salary(nip, u"Juni"_s, u"2024"_s, 0, 0, 0);
                    edited.bonus = 50'000;
                    payroll::editSalary(edited);
                }},
            {"salary delete", 5, [](const QString& nip) { payroll::deleteSalary({nip, u"Juni"_s, u"2024"_s}); }},
            {"new loan", 4,
                [](const QString& nip) {
                    const loans::LoanRequest request{loans::proposeLoanCode(db::JenisPinjaman::Pinjaman).value_or(QString()),
                        nip, QDate(2024, 6, 3), 1'200'000, 12, u"RUMAH"_s};
                    QVERIFY(loans::newLoan(db::JenisPinjaman::Pinjaman, request, PostingStep::Write).ok());
                }},
            {"new THR", 5,
                [](const QString& nip) {
                    db::Thr row;
                    row.nip = nip;
                    row.namaPegawai = u"SITI AMINAH"_s;
                    row.kantor = NamaKantor;
                    row.gajiPokok = 3'000'000;
                    row.thr = 3'000'000;
                    row.periode = u"Maret"_s;
                    row.tahun = u"2024"_s;
                    row.lamaKerja = 14;
                    QVERIFY(payroll::newThr(row, row.thr, PostingStep::Write).ok());
                }},
        };
        int next = 0;
        for (const Write& write : writes) {
            qint64 trips = 0;
            for (int run = 0; run < 2; ++run) {
                Employee e;
                e.nip = u"0724%1"_s.arg(++next, 4, 10, QChar(u'0'));
                addEmployee(e);
                if (QByteArray(write.name).startsWith("salary "))
                    saved(e.nip);
                trips = roundTripsOf([&] { write.run(e.nip); });
            }
            qInfo("%s waited for %lld round trips", write.name, trips);
            QVERIFY2(trips <= write.ceiling, qPrintable(u"%1: %2"_s.arg(QString::fromLatin1(write.name)).arg(trips)));
        }
    }

    // A salary save waits for three round trips, however many debts it deducts from and also
    // when it is the connection's first (its statements are prepared in the same round trips):
    // the begin, the locks and every read of the decision; the writes with the audit chain's
    // end; the entries with the commit.
    void salarySave()
    {
        for (int debts : {0, 6}) {
            Employee e;
            e.nip = u"0723000%1"_s.arg(debts + 1);
            addEmployee(e);
            if (debts > 0) {
                addLoan(db::JenisPinjaman::Pinjaman, u"PJM0001"_s, e.nip, 1'200'000, 12, 1'200'000);
                addLoan(db::JenisPinjaman::Kendaraan, u"KND0001"_s, e.nip, 2'400'000, 24, 2'400'000);
                for (int m = 0; m < debts - 2; ++m)
                    addAdvance(e.nip, Months.at(m), u"2024"_s, 50'000);
            }
            const db::Gaji asked = salary(e.nip, u"Juni"_s, u"2024"_s, debts ? 100'000 : 0, debts ? 100'000 : 0,
                debts ? 50'000 * (debts - 2) : 0);
            const qint64 trips = roundTripsOf([&] { payroll::saveSalary(asked); });
            qInfo("a salary save with %d debts waited for %lld round trips", debts, trips);
            QCOMPARE(trips, 3);
        }
    }
};

PG_TEST(TestRoundTrips)
#include "tst_roundtrips.moc"
