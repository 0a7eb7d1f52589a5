/*
 * Checks two helpers that handle a failed server connection against fixed texts. classify sorts a
 * libpq message into a Failure value, and explainMessage turns a message plus the connection
 * settings into the sentence the clerk reads. Each check is data-driven through QTest: the _data
 * slot builds named rows and the matching slot fetches them by column name. A new wording is
 * therefore covered by adding one row.
 */
#include "TestRegistry.h"

#include "db/ServerConnection.h"

#include <QTest>

using namespace pg;
using namespace pg::db::server;
using namespace Qt::StringLiterals;

// libpq's words for a connection that did not come about, as the server and libpq 15 write
// them, sorted into what the clerk is told.
class TestServerFailures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void classify_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("failure");
        // Each Failure is cast to int so that it fits the int column. classify's result is cast
        // the same way at the comparison, so the two sides always match in type.
        const auto row = [](const char* name, const QString& message, Failure failure) {
            QTest::newRow(name) << message << int(failure);
        };
        // The four rows that expect Unreachable use different wordings: a missing socket file, a
        // refused TCP connection, a failed name lookup and a timeout. Classification must not
        // depend on which of these paths was taken.
        row("socket missing",
            u"connection to server on socket \"/tmp/x/.s.PGSQL.5432\" failed: No such file or directory\n\tIs the "
            u"server running locally and accepting connections on that socket?"_s,
            Failure::Unreachable);
        row("tcp refused",
            u"connection to server at \"10.0.0.5\", port 5432 failed: Connection refused\n\tIs the server running on "
            u"that host and accepting TCP/IP connections?"_s,
            Failure::Unreachable);
        row("unknown host", u"could not translate host name \"db.kantor\" to address: Name or service not known"_s,
            Failure::Unreachable);
        row("time-out", u"connection to server at \"10.0.0.5\", port 5432 failed: timeout expired"_s,
            Failure::Unreachable);
        // This is a client-side fe_sendauth text with no FATAL in it, so it expects
        // PasswordNeeded. The server's FATAL rejection on the next row expects WrongPassword
        // instead.
        row("no password", u"connection to server at \"db\", port 5432 failed: fe_sendauth: no password supplied"_s,
            Failure::PasswordNeeded);
        row("wrong password",
            u"connection to server at \"db\", port 5432 failed: FATAL:  password authentication failed for user "
            u"\"kasir\""_s,
            Failure::WrongPassword);
        // These texts are bare FATAL lines without the "connection to server" prefix, so matching
        // cannot rely on that prefix.
        row("unknown role", u"FATAL:  role \"kasir\" does not exist"_s, Failure::UnknownUser);
        row("database missing", u"FATAL:  database \"payroll\" does not exist"_s, Failure::DatabaseMissing);
        row("no connect right",
            u"FATAL:  permission denied for database \"payroll\"\nDETAIL:  User does not have CONNECT privilege."_s,
            Failure::NoRight);
        // Both a missing CONNECT right and a refusal by pg_hba.conf expect NoRight.
        row("not admitted by the server's rules",
            u"FATAL:  no pg_hba.conf entry for host \"10.0.0.9\", user \"kasir\", database \"payroll\", no encryption"_s,
            Failure::NoRight);
        // Any text that matches none of the patterns above falls to Other.
        row("anything else", u"FATAL:  sorry, too many clients already"_s, Failure::Other);
    }
    void classify()
    {
        QFETCH(QString, message);
        QFETCH(int, failure);
        QCOMPARE(int(db::server::classify(message)), failure);
    }

    // The clerk reads the plain sentence; only where it has nothing particular to say do the
    // server's own words follow, so that a refusal nobody foresaw still reaches whoever helps.
    void explainMessage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("sentence");
        // The known refusal yields its own sentence, built from the user and host. The server's
        // words are left out of it.
        const QString refused = u"FATAL:  password authentication failed for user \"kasir\""_s;
        QTest::newRow("known") << refused
                               << u"Password user kasir ditolak oleh server db:5432. Periksa password (atau file "
                                  u"password ~/.pgpass)."_s;
        // The trailing newline of the server text does not appear in the expected sentence.
        QTest::newRow("unforeseen") << u"FATAL:  sorry, too many clients already\n"_s
                                    << u"Koneksi ke database payroll di db:5432 gagal. Pesan server: FATAL:  sorry, "
                                       u"too many clients already"_s;
    }
    void explainMessage()
    {
        QFETCH(QString, message);
        QFETCH(QString, sentence);
        // The settings set no port. The 5432 in both sentences therefore comes from a default, not
        // from the settings.
        db::ConnectionSettings settings;
        settings.engine = db::ConnectionSettings::Engine::Postgres;
        settings.host = u"db"_s;
        settings.database = u"payroll"_s;
        settings.user = u"kasir"_s;
        QCOMPARE(db::server::explainMessage(message, settings), sentence);
    }
};

PG_TEST(TestServerFailures)
#include "tst_serverconnection.moc"
