#include "MassCompany.h"
#include "PayrollFixture.h"
#include "TestRegistry.h"

#include "TempDataDir.h"

#include "core/AppPaths.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Sql.h"
#include "payroll/SalaryPosting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <array>
#include <cmath>
#include <memory>
#include <optional>

using namespace pg;
using namespace pg::test::payroll;
using pg::test::onServer;
using namespace Qt::StringLiterals;

namespace {

const QString Periode = u"Juni"_s;
const QString Tahun = u"2024"_s;
const QString Tanggal = u"2024-06-25"_s;
// A few hundred lines: long enough a run for kills to land anywhere in it, short enough for
// dozens of runs in a few seconds.
constexpr int Lines = 300;
constexpr int Kills = 24;

const QStringList Tables{u"Gaji"_s, u"Pinjaman"_s, u"Kendaraan"_s, u"Kasbon"_s, u"Pot_Pinjaman"_s, u"Pot_Kendaraan"_s,
    u"Pot_Kasbon"_s, u"Gaji_temp"_s, u"Pegawai"_s};

QString integrity()
{
    QSqlQuery query = db::exec(u"PRAGMA integrity_check"_s);
    QStringList found;
    while (query.next())
        found.append(query.value(0).toString());
    return found.join(u"; "_s);
}

// A copy of the generated company for one run of the child: the database file in a data
// directory of its own, or on a server a database of its own, dropped when the copy goes away.
class CompanyCopy
{
public:
    // A copy of the file in `pristineDir`, or of the server database `pristine`.
    CompanyCopy(const QString& pristineDir, const std::optional<db::ConnectionSettings>& pristine)
    {
        static int made = 0;
        if (pristine) {
            m_server = test::serverDatabase(u"massmati_%1"_s.arg(++made));
            db::copyServerDatabase(*m_server, pristine->database);
            return;
        }
        for (const QString& suffix : {QString(), u"-wal"_s}) {
            const QString source = QDir(pristineDir).filePath(AppPaths::DatabaseFileName + suffix);
            if (QFile::exists(source))
                QVERIFY(QFile::copy(source, m_dir.filePath(AppPaths::DatabaseFileName + suffix)));
        }
    }
    ~CompanyCopy()
    {
        db::closeConnection();
        db::chooseDatabase({});
        if (!m_server)
            return;
        // The server ends the session of a killed child once it finds the socket closed; until
        // then the database is still in use.
        for (int attempt = 1;; ++attempt) {
            try {
                db::dropServerDatabase(*m_server);
                return;
            } catch (const db::DbError& e) {
                if (attempt == 50) {
                    qWarning("the copy %s was not dropped: %s", qPrintable(m_server->database), qPrintable(e.text()));
                    return;
                }
                QThread::msleep(100);
            }
        }
    }
    Q_DISABLE_COPY_MOVE(CompanyCopy)

    QString dir() const { return m_dir.path(); }
    // The server database as the child takes it, "-" for the data directory's file.
    QString server() const { return m_server ? m_server->database : u"-"_s; }
    // Opens the copy as the shared connection.
    void open() const
    {
        AppPaths::setDataDir(dir());
        db::chooseDatabase(m_server.value_or(db::ConnectionSettings()));
        db::BukaKoneksi();
    }

private:
    QTemporaryDir m_dir;
    std::optional<db::ConnectionSettings> m_server;
};

// The first row where two table dumps part, for a failure message.
QString firstDifference(const QList<QVariantList>& a, const QList<QVariantList>& b)
{
    const auto text = [](const QVariantList& row) {
        QStringList cells;
        for (const QVariant& cell : row)
            cells.append(cell.toString());
        return cells.join(u" | "_s);
    };
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a.at(i) != b.at(i))
            return text(a.at(i)) + u"  <>  "_s + text(b.at(i));
    }
    return u"%1 rows against %2"_s.arg(a.size()).arg(b.size());
}

} // namespace

// The mass run killed at random moments in a process of its own. After every kill the file is
// sound, every rupiah is accounted for, each salary is whole or absent with the staging in step,
// and running again finishes the office exactly as a run that was never interrupted.
class TestMassRunKilled : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_pristine;
    // On a server: the generated company copied into a database of its own, of which each run
    // gets a copy.
    std::optional<db::ConnectionSettings> m_pristineServer;
    QString m_kantor;
    // What was put into each advance (NIP, period and year), before any salary cleared it.
    QHash<QString, qint64> m_putIn;
    // The staged lines' NIPs: those the run saves, and those it must leave staged.
    QStringList m_saveable;
    QStringList m_refused;
    QList<QVariantList> m_reference;
    qint64 m_runMicros = 0;

    // Runs the child on the data directory; with `killAfter` microseconds from the start of its
    // run, kills it then. True when it was killed (rather than done first), or, without a kill,
    // when it finished its run.
    bool runChild(const CompanyCopy& copy, qint64 killAfter, qint64* runMicros = nullptr)
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(
            QStringLiteral(PENGGAJIAN_MASSRUN_CHILD), {copy.dir(), copy.server(), Periode, Tahun, m_kantor, Tanggal});
        if (!child.waitForStarted(10000))
            return false;
        while (!child.canReadLine()) {
            if (!child.waitForReadyRead(10000))
                return false;
        }
        if (child.readLine() != "running\n")
            return false;
        QElapsedTimer clock;
        clock.start();
        if (killAfter < 0) {
            const bool finished
                = child.waitForFinished(60000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
            if (runMicros)
                *runMicros = clock.nsecsElapsed() / 1000;
            return finished;
        }
        QThread::usleep(quint64(killAfter));
        child.kill();
        child.waitForFinished(10000);
        return child.exitStatus() == QProcess::CrashExit;
    }

    // The money and the staging as a kill may leave them; empty when all is well.
    QString invariants() const
    {
        QString error;
        for (const auto& [table, rows, sisa, jumlah] :
            {std::array{u"Pinjaman"_s, u"Pot_Pinjaman"_s, u"Sisa_Pinjaman"_s, u"Jml_Pinjaman"_s},
                std::array{u"Kendaraan"_s, u"Pot_Kendaraan"_s, u"Sisa_Kendaraan"_s, u"Jml_Kendaraan"_s}}) {
            db::select(u"SELECT l.Kode, l.%3, l.%4, (SELECT COALESCE(SUM(p.Jml_Angsuran), 0) FROM %2 p "
                       "WHERE p.Kode = l.Kode) FROM %1 l"_s.arg(table, rows, sisa, jumlah),
                {}, [&error](const QSqlQuery& q) {
                    const qint64 balance = q.value(1).toLongLong();
                    if (balance < 0 || balance + std::llround(q.value(3).toDouble()) != q.value(2).toLongLong())
                        error += u"%1: %2 owed, %3 paid, %4 lent; "_s.arg(q.value(0).toString())
                                     .arg(balance)
                                     .arg(q.value(3).toDouble())
                                     .arg(q.value(2).toLongLong());
                });
        }
        db::select(u"SELECT k.NIP, k.Periode, k.Tahun, k.Jml_Kasbon, (SELECT COALESCE(SUM(c.Jml_Kasbon), 0) "
                   "FROM Pot_Kasbon c WHERE c.NIP = k.NIP AND c.Kasbon_Periode = k.Periode "
                   "AND c.Kasbon_Tahun = k.Tahun) FROM Kasbon k"_s,
            {}, [&](const QSqlQuery& q) {
                const QString key = q.value(0).toString() + q.value(1).toString() + q.value(2).toString();
                const qint64 left = q.value(3).toLongLong();
                if (left < 0 || left + q.value(4).toLongLong() != m_putIn.value(key, -1))
                    error += u"advance %1: %2 left, %3 cleared, %4 put in; "_s.arg(key)
                                 .arg(left)
                                 .arg(q.value(4).toLongLong())
                                 .arg(m_putIn.value(key, -1));
            });
        // Each salary holds what its rows record, and no row of the month is without its salary.
        db::select(u"SELECT g.NIP, g.Pinjaman - (SELECT COALESCE(SUM(p.Jml_Angsuran), 0) FROM Pot_Pinjaman p "
                   "WHERE p.NIP = g.NIP AND p.Periode = g.Periode AND p.Tahun = g.Tahun), "
                   "g.PotonganKendaraan - (SELECT COALESCE(SUM(p.Jml_Angsuran), 0) FROM Pot_Kendaraan p "
                   "WHERE p.NIP = g.NIP AND p.Periode = g.Periode AND p.Tahun = g.Tahun), "
                   "g.Kasbon - (SELECT COALESCE(SUM(c.Jml_Kasbon), 0) FROM Pot_Kasbon c "
                   "WHERE c.NIP = g.NIP AND c.Periode = g.Periode AND c.Tahun = g.Tahun) FROM Gaji g"_s,
            {}, [&error](const QSqlQuery& q) {
                if (q.value(1).toDouble() != 0 || q.value(2).toDouble() != 0 || q.value(3).toLongLong() != 0)
                    error += u"salary of %1 and its rows differ; "_s.arg(q.value(0).toString());
            });
        for (const QString& rows : {u"Pot_Pinjaman"_s, u"Pot_Kendaraan"_s, u"Pot_Kasbon"_s}) {
            // The company's older instalment rows are of salaries it does not keep.
            QSqlQuery orphans = db::exec(u"SELECT COUNT(*) FROM %1 r WHERE r.Periode = ? AND r.Tahun = ? AND NOT "
                                         "EXISTS (SELECT 1 FROM Gaji g WHERE g.NIP = r.NIP AND g.Periode = r.Periode "
                                         "AND g.Tahun = r.Tahun)"_s.arg(rows),
                {Periode, Tahun});
            if (orphans.next() && orphans.value(0).toInt() != 0)
                error += u"%1 rows without their salary; "_s.arg(rows);
        }
        // A line stays staged exactly while its employee has no salary of the month.
        QHash<QString, int> staged;
        db::select(u"SELECT NIP FROM Gaji_temp WHERE Periode = ? AND Tahun = ?"_s, {Periode, Tahun},
            [&staged](const QSqlQuery& q) { ++staged[q.value(0).toString()]; });
        for (const QString& nip : m_saveable) {
            if (db::gaji::find(nip, Periode, Tahun).has_value() == staged.contains(nip))
                error += u"%1 is %2 and %3; "_s.arg(nip,
                    db::gaji::find(nip, Periode, Tahun) ? u"saved"_s : u"not saved"_s,
                    staged.contains(nip) ? u"staged"_s : u"not staged"_s);
        }
        for (const QString& nip : m_refused) {
            if (!staged.contains(nip))
                error += u"the line of %1 is gone; "_s.arg(nip);
        }
        return error;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_pristine.isValid());
        AppPaths::setDataDir(m_pristine.path());
        m_kantor = bench::generateMassCompany(AppPaths::databaseFile(), Lines, 11).kantor;
        if (onServer()) {
            m_pristineServer = test::serverDatabase(u"massmati"_s);
            const QString failure = copyCompanyToServer(AppPaths::databaseFile(), *m_pristineServer);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            db::chooseDatabase(*m_pristineServer);
        }
        db::BukaKoneksi();
        // Lines the run leaves staged, and one employee whose salary of the month exists already.
        for (const QString& nip : {u"1234567"_s, u"99999999"_s}) {
            db::Gaji line = stagedLine(nip);
            line.kantor = m_kantor;
            stage(line);
            m_refused.append(nip);
        }
        const QStringList nips = stagedNips();
        QCOMPARE(nips.size(), Lines + 2);
        payroll::saveSalary(db::gajiTemp::listOfOffice(Periode, Tahun, m_kantor).first());
        for (const QString& nip : nips) {
            if (nip != nips.first() && !m_refused.contains(nip))
                m_saveable.append(nip);
        }
        db::select(u"SELECT k.NIP || k.Periode || k.Tahun, k.Jml_Kasbon + (SELECT COALESCE(SUM(c.Jml_Kasbon), 0) "
                   "FROM Pot_Kasbon c WHERE c.NIP = k.NIP AND c.Kasbon_Periode = k.Periode "
                   "AND c.Kasbon_Tahun = k.Tahun) FROM Kasbon k"_s,
            {}, [this](const QSqlQuery& q) { m_putIn.insert(q.value(0).toString(), q.value(1).toLongLong()); });
        QCOMPARE(invariants(), QString());
        db::closeConnection();

        // The office run once without interruption.
        const CompanyCopy reference(m_pristine.path(), m_pristineServer);
        QVERIFY(runChild(reference, -1, &m_runMicros));
        reference.open();
        QCOMPARE(invariants(), QString());
        QCOMPARE(countOf(u"Gaji"_s), Lines);
        QCOMPARE(stagedNips(), m_refused);
        m_reference = rowsOf(Tables);
        db::closeConnection();
        qInfo("an uninterrupted run of %d lines: %lld ms", Lines + 2, m_runMicros / 1000);
    }
    void cleanupTestCase()
    {
        db::closeConnection();
        db::chooseDatabase({});
        AppPaths::setDataDir(QString());
        if (m_pristineServer) {
            try {
                db::dropServerDatabase(*m_pristineServer);
            } catch (const db::DbError& e) {
                qWarning("the generated company was not dropped: %s", qPrintable(e.text()));
            }
        }
    }

    void killedAtRandomMoments()
    {
        const quint32 seed = 20240625;
        QRandomGenerator random(seed);
        int kills = 0;
        int round = 0;
        while (kills < Kills) {
            ++round;
            const CompanyCopy work(m_pristine.path(), m_pristineServer);
            // One to three kills in a row, each run starting where the last one was killed.
            for (int times = 1 + int(random.bounded(3)); times > 0; --times) {
                // Now and then past the end of the run, where there is nothing left to kill.
                const qint64 after = random.bounded(m_runMicros + m_runMicros / 10 + 1);
                if (!runChild(work, after))
                    continue;
                ++kills;
                work.open();
                const QString where = u"seed %1, round %2, killed after %3 us: "_s.arg(seed).arg(round).arg(after);
                // The file's own check of its structure; a server keeps its own.
                if (!onServer())
                    QCOMPARE(integrity(), u"ok"_s);
                const QString broken = invariants();
                QVERIFY2(broken.isEmpty(), (where + broken).toLocal8Bit().constData());
                db::closeConnection();
            }
            QVERIFY(runChild(work, -1));
            work.open();
            const QList<QVariantList> finished = rowsOf(Tables);
            QVERIFY2(finished == m_reference,
                u"round %1: %2"_s.arg(round).arg(firstDifference(finished, m_reference)).toLocal8Bit().constData());
            db::closeConnection();
        }
        qInfo("%d kills in %d rounds", kills, round);
    }
};

PG_TEST(TestMassRunKilled)
#include "tst_masskilled.moc"
