#include "PayrollFixture.h"
#include "SecondCopy.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/EngineLink.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "payroll/MassRun.h"
#include "payroll/SalaryPosting.h"

#include <QSqlQuery>
#include <QTest>

using namespace pg;
using namespace pg::test::payroll;
using namespace Qt::StringLiterals;

namespace {

const QString Loan = u"PJM0001"_s;

// The server ends the program's session, as a restarted server or a dropped VPN does: the
// program finds out on its next statement.
qint64 first(const QString& statement, const QVariantList& values = {})
{
    QSqlQuery query = db::exec(statement, values);
    return query.next() ? query.value(0).toLongLong() : -1;
}

void cutTheLink(const QString& databaseFile)
{
    const qint64 pid = first(u"SELECT pg_backend_pid()"_s);
    test::SecondCopy server(databaseFile);
    server.run(u"SELECT pg_terminate_backend(?)"_s, {pid});
}

} // namespace

// A server link lost in the middle of the work: the work is refused as a whole with LinkLost,
// the clerk is told once, and the same work run again goes through on a new link, with every
// deduction taken once.
class TestLinkLost : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDataDir> m_data;
    int m_told = 0;

private Q_SLOTS:
    void init()
    {
        if (!test::onServer())
            QSKIP("a database file has no link to lose");
        m_data = std::make_unique<test::TempDataDir>();
        addOrganisation();
        addEmployee({});
        addLoan(db::JenisPinjaman::Pinjaman, Loan, Employee().nip, 1'200'000, 12, 1'200'000);
        m_told = 0;
        db::engine::watchLinkLost([this] { ++m_told; });
    }
    void cleanup()
    {
        db::engine::watchLinkLost({});
        m_data.reset();
    }

    void salarySaveRunAgainAfterTheLinkCameBack()
    {
        const db::Gaji asked = salary(Employee().nip, u"Juni"_s, u"2024"_s, 100'000);
        const QString before = db::sharedConnectionName();
        cutTheLink(m_data->databaseFile());

        QVERIFY_THROWS_EXCEPTION(db::LinkLost, payroll::saveSalary(asked));
        QCOMPARE(m_told, 1);

        // The next piece of work asks for the connection and gets a new link.
        const payroll::PostingResult saved = payroll::saveSalary(asked);
        QVERIFY(db::sharedConnectionName() != before);
        QCOMPARE(m_told, 1);
        QCOMPARE(saved.salary.pinjaman, 100'000);
        QCOMPARE(countOf(u"Gaji"_s), 1);
        QCOMPARE(countOf(u"Pot_Pinjaman"_s), 1);
        QCOMPARE(balanceOf(db::JenisPinjaman::Pinjaman, Loan), 1'100'000);
    }

    // Lost in the middle of the transaction: what it wrote before the loss is not stored, and the
    // work fails as a whole rather than going on half on a new link.
    void lostInsideATransactionStoresNothing()
    {
        {
            db::Transaction transaction;
            db::exec(u"UPDATE Pinjaman SET Sisa_Pinjaman = 0 WHERE Kode = ?"_s, {Loan});
            cutTheLink(m_data->databaseFile());
            QVERIFY_THROWS_EXCEPTION(
                db::LinkLost, db::exec(u"UPDATE Pegawai SET GajiPokok = 1 WHERE NIP = ?"_s, {Employee().nip}));
            QVERIFY_THROWS_EXCEPTION(db::DbError, transaction.commit());
        }
        QCOMPARE(m_told, 1);
        QCOMPARE(balanceOf(db::JenisPinjaman::Pinjaman, Loan), 1'200'000);
        QCOMPARE(first(u"SELECT GajiPokok FROM Pegawai WHERE NIP = ?"_s, {Employee().nip}), Employee().gajiPokok);
    }

    // A mass run that loses the link stops; what its committed batches saved stays saved, the
    // rest stays staged, and a run started again on the new link saves the rest: every line once,
    // every loan deducted once.
    void massRunResumesWhereTheStoredBatchesEnd()
    {
        QStringList nips{Employee().nip};
        for (int i = 2; i <= 6; ++i) {
            Employee e;
            e.nip = u"0723000%1"_s.arg(i);
            e.nama = u"PEGAWAI %1"_s.arg(i);
            addEmployee(e);
            addLoan(db::JenisPinjaman::Pinjaman, u"PJM000%1"_s.arg(i), e.nip, 1'200'000, 12, 1'200'000);
            nips.append(e.nip);
        }
        for (const QString& nip : std::as_const(nips))
            stage(stagedLine(nip));

        int savedBefore = 0;
        {
            payroll::MassRun run(u"Juni"_s, u"2024"_s, NamaKantor, QDate(2024, 6, 25));
            QVERIFY(run.next());
            QVERIFY(run.next());
            QVERIFY(run.store());
            QVERIFY(run.next());
            cutTheLink(m_data->databaseFile());
            while (!run.atEnd())
                run.next();
            QCOMPARE(run.end(), payroll::MassRun::End::Stopped);
            savedBefore = run.counts().saved;
        }
        QVERIFY(m_told >= 1);
        QVERIFY2(savedBefore >= 2 && savedBefore < 6, qPrintable(QString::number(savedBefore)));
        QCOMPARE(countOf(u"Gaji"_s), savedBefore);
        QCOMPARE(stagedNips().size(), 6 - savedBefore);

        payroll::MassRun again(u"Juni"_s, u"2024"_s, NamaKantor, QDate(2024, 6, 25));
        while (!again.atEnd())
            again.next();
        QVERIFY(again.store());
        QCOMPARE(again.counts().saved, 6 - savedBefore);
        QCOMPARE(countOf(u"Gaji"_s), 6);
        QVERIFY(stagedNips().isEmpty());
        QCOMPARE(first(u"SELECT COUNT(DISTINCT NIP) FROM Gaji"_s), 6);
        // Each loan's balance is what its one salary deducted, and its one instalment row says so.
        QCOMPARE(first(u"SELECT COUNT(*) FROM Pinjaman p JOIN Gaji g ON g.NIP = p.NIP "
                       "WHERE p.Sisa_Pinjaman = 1200000 - g.Pinjaman"_s),
            6);
        QCOMPARE(first(u"SELECT COUNT(*) FROM Gaji WHERE Pinjaman > 0"_s), countOf(u"Pot_Pinjaman"_s));
    }
};

PG_TEST(TestLinkLost)
#include "tst_linklost.moc"
