#include "PgTestServer.h"
#include "TestRegistry.h"

#include "ServerConnection.h"

#include <QTest>

#include <stdexcept>

using namespace pg;
using namespace Qt::StringLiterals;

// The bare replay of the PostgreSQL lines: what it writes and reads must be what it was given on
// every run, unprepared and prepared alike, or the baseline it times is not the program's work.
class TestServerReplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        const std::optional<db::ConnectionSettings> server = test::testServer();
        if (!server)
            QSKIP(test::serverMissing);
        m_database = std::make_unique<test::ServerDatabase>(*server);
        QVERIFY2(m_database->error().isEmpty(), qPrintable(m_database->error()));
        QVERIFY(m_database->exec(u"CREATE TABLE Baris (Kode TEXT, Jumlah BIGINT, Pecahan DOUBLE PRECISION)"_s));
    }
    void cleanup() { m_database.reset(); }

    // Each value in the place of its ?, text in UTF-8 and amounts beyond 32 bits as they are,
    // before and after the statement is prepared on the server.
    void writesAndReadsEveryRun()
    {
        const bench::ServerConnection connection(m_database->settings().database);
        const int runs = bench::ServerStatement::PrepareFromRun + 2;
        bench::ServerStatement insert(
            connection.handle(), "INSERT INTO Baris (Jumlah, Kode, Pecahan) VALUES (?, ?, ?)");
        for (int i = 1; i <= runs; ++i)
            insert.run(qint64(-3'000'000'000) * i, u"PJM-%1 é"_s.arg(i), 0.25 + i);

        bench::ServerStatement select(
            connection.handle(), "SELECT Kode, Jumlah, Pecahan FROM Baris WHERE Jumlah <= ? ORDER BY Jumlah DESC");
        for (int round = 1; round <= runs; ++round) {
            select.bindAll(qint64(-3'000'000'000) * round);
            int rows = 0;
            while (select.step()) {
                const int i = round + rows;
                QCOMPARE(select.text(0), u"PJM-%1 é"_s.arg(i));
                QCOMPARE(select.integer(1), qint64(-3'000'000'000) * i);
                QCOMPARE(select.real(2), 0.25 + i);
                ++rows;
            }
            select.reset();
            QCOMPARE(rows, runs - round + 1);
        }
    }

    // A statement the server refuses throws with the server's reason, and the connection goes on.
    void refusesWithTheServersReason()
    {
        const bench::ServerConnection connection(m_database->settings().database);
        bench::ServerStatement missing(connection.handle(), "SELECT * FROM Tidak_Ada WHERE Kode = ?");
        missing.bindAll(u"A"_s);
        try {
            missing.step();
            QFAIL("a statement on a missing table ran");
        } catch (const std::runtime_error& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(u"tidak_ada"_s), e.what());
        }
        bench::ServerStatement count(connection.handle(), "SELECT COUNT(*) FROM Baris");
        QVERIFY(count.step());
        QCOMPARE(count.integer(0), 0);
    }

private:
    std::unique_ptr<test::ServerDatabase> m_database;
};

PG_TEST(TestServerReplay)
#include "tst_serverreplay.moc"
