// Two clerks writing at once, on the file and on the server alike: this process writes and holds
// its transaction open while a second clerk (payroll_clerk_child, a process of its own on the
// same database) tries a write that depends on the same rows. The second one must wait for the
// first one's commit and then decide on what it committed: refused by the program's own rule, or
// written on top of the first one's result, never on what it read before.

#include "DelayProxy.h"
#include "PayrollFixture.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "core/AppPaths.h"
#include "core/Format.h"
#include "db/Audit.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/PeriodClose.h"
#include "db/Sql.h"
#include "db/Thr.h"
#include "db/Transaction.h"
#include "db/Users.h"
#include "payroll/SalaryPosting.h"

#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace pg;
using namespace pg::test::payroll;
using namespace Qt::StringLiterals;
using db::JenisPinjaman;

namespace {

const QString Nip = u"07230001"_s;
const QString OtherNip = u"07230002"_s;
const QString Juni = u"Juni"_s;
const QString Tahun = u"2024"_s;
const QString Pjm1 = u"PJM-0001"_s;

// How long the second clerk is given to get as far as it can while the first one holds its
// transaction: it must still be waiting then.
constexpr int HeldMs = 700;

// The second clerk, started on the test's database.
class Clerk
{
public:
    // `environment`, when given, is the child's (libpq's variables pointed at another server).
    explicit Clerk(const QStringList& command, const QProcessEnvironment& environment = {})
    {
        const QString server = test::onServer() ? db::chosenDatabase().database : u"-"_s;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (!environment.isEmpty())
            m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(PENGGAJIAN_CLERK_CHILD), QStringList{AppPaths::dataDir(), server} + command);
    }
    ~Clerk()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    Q_DISABLE_COPY_MOVE(Clerk)

    // Whether it opened the database and is about to write.
    bool ready()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30000))
                return false;
        }
        return m_process.readLine().trimmed() == "ready";
    }
    bool running() const { return m_process.state() == QProcess::Running; }
    // What became of its write: its last line, once it ended within `ms`.
    QString outcome(int ms = 60000)
    {
        if (!m_process.waitForFinished(ms))
            return u"still running"_s;
        QString last;
        for (const QByteArray& line : m_process.readAllStandardOutput().split('\n')) {
            if (!line.trimmed().isEmpty())
                last = QString::fromUtf8(line.trimmed());
        }
        return last;
    }

private:
    QProcess m_process;
};

// Runs `first` in a transaction held open while the second clerk runs `second`: the clerk must be
// waiting for it. The clerk's outcome once the transaction is committed.
QString heldAgainst(const std::function<void()>& first, const QStringList& second)
{
    std::unique_ptr<Clerk> clerk;
    {
        db::Transaction held;
        first();
        clerk = std::make_unique<Clerk>(second);
        if (!clerk->ready())
            return u"not started"_s;
        QTest::qSleep(HeldMs);
        if (!clerk->running())
            return u"did not wait: "_s + clerk->outcome();
        held.commit();
    }
    return clerk->outcome();
}

qint64 count(const QString& statement, const QVariantList& values = {})
{
    QSqlQuery query = db::exec(statement, values);
    return query.next() ? query.value(0).toLongLong() : -1;
}

// The numbers of a mass run's or a load's line "saved N refused N failed N", by word.
QHash<QString, qint64> countsOf(const QString& line)
{
    QHash<QString, qint64> counts;
    const QStringList words = line.split(u' ');
    for (qsizetype i = 0; i + 1 < words.size(); i += 2)
        counts.insert(words.at(i), words.at(i + 1).toLongLong());
    return counts;
}

// `count` more employees of the office, each owing a loan of 10.000.000 in 100 instalments.
QStringList employeesWithLoans(int count)
{
    QStringList nips;
    for (int i = 0; i < count; ++i) {
        Employee employee;
        employee.nip = u"0724%1"_s.arg(i, 4, 10, QChar(u'0'));
        employee.nama = u"PEGAWAI %1"_s.arg(i);
        addEmployee(employee);
        addLoan(
            JenisPinjaman::Pinjaman, u"PJM-1%1"_s.arg(i, 3, 10, QChar(u'0')), employee.nip, 10000000, 100, 10000000);
        nips.append(employee.nip);
    }
    return nips;
}

// What the clerks of a load saved between them, once each has ended within the load's deadline
// (five minutes from `clock`'s start), having tried `tries` salaries, none of them failed; -1 when
// one did not.
qint64 savedByAll(const std::vector<std::unique_ptr<Clerk>>& clerks, int tries, const QElapsedTimer& clock)
{
    constexpr qint64 DeadlineMs = 300000;
    qint64 saved = 0;
    for (const auto& clerk : clerks) {
        if (!clerk->ready())
            return -1;
        const QString outcome = clerk->outcome(int(std::max<qint64>(1, DeadlineMs - clock.elapsed())));
        const QHash<QString, qint64> counts = countsOf(outcome);
        if (!counts.contains(u"saved"_s) || counts.value(u"failed"_s) != 0
            || counts.value(u"saved"_s) + counts.value(u"refused"_s) != tries) {
            qWarning("a clerk of the load ended with: %s", qPrintable(outcome));
            return -1;
        }
        saved += counts.value(u"saved"_s);
    }
    return saved;
}

// Every loan's balance is its amount less the instalments of the salaries that were saved, and
// each salary deducted once, what it says it deducted.
void verifyEveryLoanDeductedOnce()
{
    QSqlQuery loans = db::exec(u"SELECT Kode, NIP, Jml_Pinjaman, Sisa_Pinjaman FROM Pinjaman"_s);
    int checked = 0;
    while (loans.next()) {
        const QString kode = loans.value(0).toString();
        const QString nip = loans.value(1).toString();
        const qint64 deducted
            = count(u"SELECT COALESCE(SUM(Jml_Angsuran), 0) FROM Pot_Pinjaman WHERE Kode = ?"_s, {kode});
        const qint64 onSalaries = count(u"SELECT COALESCE(SUM(Pinjaman), 0) FROM Gaji WHERE NIP = ?"_s, {nip});
        QVERIFY2(loans.value(3).toLongLong() == loans.value(2).toLongLong() - deducted,
            qPrintable(u"%1: balance %2, amount %3, deducted %4"_s.arg(kode)
                           .arg(loans.value(3).toLongLong())
                           .arg(loans.value(2).toLongLong())
                           .arg(deducted)));
        QVERIFY2(deducted == onSalaries,
            qPrintable(u"%1: %2 deducted, %3 on salaries"_s.arg(kode).arg(deducted).arg(onSalaries)));
        ++checked;
    }
    QVERIFY(checked > 0);
    // One instalment row for each salary that deducted, never two.
    QCOMPARE(count(u"SELECT COUNT(*) FROM Pot_Pinjaman p LEFT JOIN Gaji g ON g.NIP = p.NIP AND g.Periode = p.Periode "
                   "AND g.Tahun = p.Tahun WHERE g.NIP IS NULL"_s),
        0);
    QCOMPARE(count(u"SELECT COUNT(*) FROM Pot_Pinjaman"_s), count(u"SELECT COUNT(*) FROM Gaji WHERE Pinjaman > 0"_s));
}

void verifyChain(qint64 atLeast)
{
    const db::audit::ChainCheck check = db::audit::verifyChain(db::connection());
    QVERIFY2(!check.fault, "the audit chain is broken");
    QVERIFY2(check.entries >= atLeast, qPrintable(u"%1 entries"_s.arg(check.entries)));
}

} // namespace

class TestConcurrentWrites : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempDataDir> m_data;

private slots:
    void init()
    {
        m_data = std::make_unique<test::TempDataDir>();
        addOrganisation();
        addEmployee({});
        Employee other;
        other.nip = OtherNip;
        other.nama = u"BUDI SANTOSO"_s;
        addEmployee(other);
        addLoan(JenisPinjaman::Pinjaman, Pjm1, Nip, 1000000, 10, 1000000);
    }
    void cleanup() { m_data.reset(); }

    // The same employee's salary of the same month from two clerks: the second is refused once the
    // first is committed, and the loan is deducted once.
    void salaryAgainstSalary()
    {
        const QString second = heldAgainst([] { payroll::saveSalary(salary(Nip, Juni, Tahun, 100000)); },
            {u"save"_s, Nip, Juni, Tahun, u"100000"_s, u"0"_s});
        QCOMPARE(second, u"refused"_s);
        QCOMPARE(count(u"SELECT COUNT(*) FROM Gaji"_s), 1);
        QCOMPARE(count(u"SELECT COUNT(*) FROM Pot_Pinjaman"_s), 1);
        QCOMPARE(balanceOf(JenisPinjaman::Pinjaman, Pjm1), 900000);
        verifyChain(1);
    }

    // A loan edited while a salary deducts from it: the edit waits and keeps the instalment the
    // salary committed (the new amount less what was deducted), rather than the balance it saw.
    void salaryAgainstLoanEdit()
    {
        const QString second = heldAgainst([] { payroll::saveSalary(salary(Nip, Juni, Tahun, 100000)); },
            {u"editloan"_s, Pjm1, Nip, u"2000000"_s, u"10"_s});
        QCOMPARE(second, u"saved"_s);
        QCOMPARE(count(u"SELECT COUNT(*) FROM Pot_Pinjaman"_s), 1);
        QCOMPARE(balanceOf(JenisPinjaman::Pinjaman, Pjm1), 1900000);
        verifyChain(2);
    }

    // A new advance while a salary clears the one still owed: the advance waits and sees it
    // cleared, instead of being refused for a debt the salary has paid.
    void advanceAgainstSalary()
    {
        addAdvance(Nip, u"Mei"_s, Tahun, 300000);
        const QString second = heldAgainst([] { payroll::saveSalary(salary(Nip, Juni, Tahun, 0, 0, 300000)); },
            {u"advance"_s, Nip, u"2024-06-10"_s, u"200000"_s});
        QCOMPARE(second, u"saved"_s);
        QCOMPARE(advanceOf(Nip, u"Mei"_s, Tahun), 0);
        QCOMPARE(advanceOf(Nip, Juni, Tahun), 200000);
        verifyChain(2);
    }

    // A month closed while a salary of it is being saved: the save waits for the close and is
    // refused, and nothing of it is written.
    void periodCloseAgainstSalary()
    {
        const QString second = heldAgainst(
            [] {
                db::Penutupan closure;
                closure.buku = db::tutup::BukuGaji;
                closure.periode = Juni;
                closure.tahun = Tahun;
                db::login::insert(u"ANI"_s, u"rahasia"_s, db::LevelManager);
                db::tutup::close(closure, u"ANI"_s);
            },
            {u"save"_s, Nip, Juni, Tahun, u"100000"_s, u"0"_s});
        QCOMPARE(second, u"refused"_s);
        QCOMPARE(count(u"SELECT COUNT(*) FROM Gaji"_s), 0);
        QCOMPARE(balanceOf(JenisPinjaman::Pinjaman, Pjm1), 1000000);
    }

    // A THR write whose transaction the server gives up for another's (a deadlock, a serialization
    // failure) is run again from its start, as a salary's is: written once, with one entry.
    void thrWriteGivenUpIsRunAgain_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("event");
        QTest::newRow("insert") << u"insert"_s << u"INSERT"_s;
        QTest::newRow("update") << u"update"_s << u"UPDATE"_s;
        QTest::newRow("remove") << u"remove"_s << u"DELETE"_s;
        QTest::newRow("removeOfYear") << u"removeOfYear"_s << u"DELETE"_s;
    }
    void thrWriteGivenUpIsRunAgain()
    {
        if (!test::onServer())
            QSKIP("the file engine takes its write lock at the begin, before anything can be given up");
        QFETCH(QString, write);
        QFETCH(QString, event);
        db::Thr row{Nip, u"SITI AMINAH"_s, {}, {}, {}, NamaKantor, 3000000, 3000000, u"Maret"_s, Tahun, 24};
        if (write != u"insert"_s)
            saveThr(row);
        const qint64 entriesBefore = count(u"SELECT COUNT(*) FROM Audit WHERE Tabel = ?"_s, {u"THR"_s});
        // The first time only: a sequence goes on when the transaction that took its number is
        // rolled back.
        db::exec(u"CREATE SEQUENCE thr_diberikan"_s);
        db::exec(u"CREATE FUNCTION thr_diberikan() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN "
                 u"IF nextval('thr_diberikan') = 1 THEN RAISE EXCEPTION 'diberikan' USING ERRCODE = '40001'; END IF; "
                 u"RETURN COALESCE(NEW, OLD); END $body$"_s);
        db::exec(u"CREATE TRIGGER thr_diberikan BEFORE %1 ON THR FOR EACH ROW EXECUTE FUNCTION thr_diberikan()"_s.arg(
            event));

        row.thr = 3500000;
        if (write == u"insert"_s)
            saveThr(row);
        else if (write == u"update"_s)
            editThr(row);
        else if (write == u"remove"_s)
            db::thr::remove(Nip);
        else
            deleteThr(Nip, Tahun);

        QCOMPARE(count(u"SELECT last_value FROM thr_diberikan"_s), 2);
        const bool kept = write == u"insert"_s || write == u"update"_s;
        QCOMPARE(count(u"SELECT COUNT(*) FROM THR WHERE NIP = ?"_s, {Nip}), kept ? 1 : 0);
        if (kept)
            QCOMPARE(count(u"SELECT THR FROM THR WHERE NIP = ?"_s, {Nip}), 3500000);
        QCOMPARE(count(u"SELECT COUNT(*) FROM Audit WHERE Tabel = ?"_s, {u"THR"_s}), entriesBefore + 1);
        verifyChain(entriesBefore + 1);
    }

    // Two writers of the audit trail, on different employees: both are stored, and the second
    // entry chains from the first rather than from the same previous entry.
    void twoWritersOfTheAuditChain()
    {
        const qint64 before = db::audit::verifyChain(db::connection()).entries;
        const QString second = heldAgainst([] { payroll::saveSalary(salary(Nip, Juni, Tahun, 100000)); },
            {u"save"_s, OtherNip, Juni, Tahun, u"0"_s, u"0"_s});
        QCOMPARE(second, u"saved"_s);
        QCOMPARE(count(u"SELECT COUNT(*) FROM Gaji"_s), 2);
        verifyChain(before + 2);
    }

    // Each of two managers demotes the other from a session of their own: the second is refused,
    // and one manager stays.
    void lastManagerFromTwoSessions()
    {
        db::login::insert(u"ANI"_s, u"rahasia"_s, db::LevelManager);
        db::login::insert(u"BUDI"_s, u"rahasia"_s, db::LevelManager);
        const QString second = heldAgainst(
            [] { db::login::update(u"ANI"_s, QString(), db::LevelUser); }, {u"level"_s, u"BUDI"_s, db::LevelUser});
        QCOMPARE(second, u"refused"_s);
        QCOMPARE(count(u"SELECT COUNT(*) FROM Login WHERE level = ?"_s, {db::LevelManager}), 1);
        verifyChain(1);
    }

    // Two mass runs of the same office and month at once: every staged line is saved by one of
    // them, the other counting it as processed already, and every loan is deducted once.
    void twoMassRunsOfOneOffice()
    {
        const QStringList nips = employeesWithLoans(40);
        for (const QString& nip : nips)
            stage(stagedLine(nip, Juni, Tahun));
        Clerk first({u"massrun"_s, Juni, Tahun, NamaKantor, u"2024-06-25"_s});
        Clerk second({u"massrun"_s, Juni, Tahun, NamaKantor, u"2024-06-25"_s});
        QVERIFY(first.ready());
        QVERIFY(second.ready());
        const QHash<QString, qint64> a = countsOf(first.outcome());
        const QHash<QString, qint64> b = countsOf(second.outcome());
        QVERIFY2(a.contains(u"saved"_s) && b.contains(u"saved"_s), "a mass run did not finish");
        QCOMPARE(a.value(u"failed"_s) + b.value(u"failed"_s), 0);
        QCOMPARE(a.value(u"saved"_s) + b.value(u"saved"_s), nips.size());
        QCOMPARE(count(u"SELECT COUNT(*) FROM Gaji"_s), nips.size());
        verifyEveryLoanDeductedOnce();
        verifyChain(nips.size());
    }

    // Ten clerks saving 500 salaries each, of the same office's 50 employees over the months of one
    // year, each starting at another slot, so that every salary is tried by several of them at
    // once: each is saved once, no loan loses or doubles an instalment, nobody hangs, and the
    // audit chain holds.
    void tenClerksUnderLoad()
    {
        constexpr int Clerks = 10;
        constexpr int Saves = 500;
        const QStringList nips = employeesWithLoans(50);
        const qint64 slotCount = qint64(nips.size()) * Format::daftarBulan().size();
        QElapsedTimer clock;
        clock.start();
        std::vector<std::unique_ptr<Clerk>> clerks;
        for (int i = 0; i < Clerks; ++i) {
            clerks.push_back(std::make_unique<Clerk>(
                QStringList{u"load"_s, QString::number(i * 50), QString::number(Saves), Tahun} + nips));
        }
        const qint64 saved = savedByAll(clerks, Saves, clock);
        qInfo("%d clerks saved %lld salaries of %d tries in %lld ms", Clerks, saved, Clerks * Saves,
            qint64(clock.elapsed()));
        // The slots the clerks started at cover every one of them.
        QCOMPARE(saved, slotCount);
        QCOMPARE(count(u"SELECT COUNT(*) FROM Gaji"_s), slotCount);
        verifyEveryLoanDeductedOnce();
        verifyChain(slotCount);
    }

    // The same load from ten branch offices, each clerk's server reached across a link of a 30 ms
    // round trip (the test proxy): each tries 60 salaries of 25 employees over the months of the
    // year, every salary tried by two of them at once. Each is saved once, every loan deducted
    // once, and the chain holds.
    void tenClerksAcrossTheLink()
    {
        if (!test::onServer())
            QSKIP("a database file has no link");
        constexpr int Clerks = 10;
        constexpr int Tries = 60;
        const QStringList nips = employeesWithLoans(25);
        const qint64 slotCount = qint64(nips.size()) * Format::daftarBulan().size();
        const db::ConnectionSettings direct = db::chosenDatabase();
        bench::DelayProxy link(
            qEnvironmentVariable("PGHOST"), direct.port > 0 ? direct.port : 5432, std::chrono::milliseconds(15));
        QProcessEnvironment through = QProcessEnvironment::systemEnvironment();
        through.insert(u"PGHOST"_s, u"127.0.0.1"_s);
        through.insert(u"PGPORT"_s, QString::number(link.port()));
        through.insert(u"PGSSLMODE"_s, u"disable"_s);
        through.insert(u"PGGSSENCMODE"_s, u"disable"_s);
        QElapsedTimer clock;
        clock.start();
        std::vector<std::unique_ptr<Clerk>> clerks;
        for (int i = 0; i < Clerks; ++i) {
            clerks.push_back(std::make_unique<Clerk>(
                QStringList{u"load"_s, QString::number(i * 30), QString::number(Tries), Tahun} + nips, through));
        }
        const qint64 saved = savedByAll(clerks, Tries, clock);
        qInfo("%d clerks across the link saved %lld salaries of %d tries in %lld ms, %lld round trips", Clerks, saved,
            Clerks * Tries, qint64(clock.elapsed()), link.roundTrips());
        QVERIFY(link.roundTrips() >= saved);
        QCOMPARE(saved, slotCount);
        QCOMPARE(count(u"SELECT COUNT(*) FROM Gaji"_s), slotCount);
        verifyEveryLoanDeductedOnce();
        verifyChain(slotCount);
    }
};

PG_TEST(TestConcurrentWrites)
#include "tst_concurrentwrites.moc"
