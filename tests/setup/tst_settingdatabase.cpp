#include "PgTestServer.h"
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "TestRegistry.h"

#include "core/AppPaths.h"
#include "db/ConnectionSettings.h"
#include "db/ServerConnection.h"
#include "setup/FrmSettingDatabase.h"

#include <QFile>
#include <QGroupBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUuid>

#include <atomic>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

const QString Title = u"Setting Database"_s;

// A server on the loopback that speaks just enough of PostgreSQL's protocol to ask for a
// password and refuse it, as a server with password authentication does when the password is
// wrong. It remembers the passwords it was sent.
class PasswordServer
{
public:
    PasswordServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_listener, 4) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~PasswordServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listener);
    }
    Q_DISABLE_COPY_MOVE(PasswordServer)

    int port() const { return m_port; }
    QStringList passwords() const
    {
        const std::lock_guard lock(m_mutex);
        return m_passwords;
    }

private:
    static bool readAll(int fd, char* into, size_t size)
    {
        size_t done = 0;
        while (done < size) {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, 5000) <= 0)
                return false;
            const ssize_t got = ::read(fd, into + done, size - done);
            if (got <= 0)
                return false;
            done += size_t(got);
        }
        return true;
    }
    static quint32 number(const char* at)
    {
        quint32 value = 0;
        std::memcpy(&value, at, 4);
        return ntohl(value);
    }
    static QByteArray message(char type, const QByteArray& body)
    {
        const quint32 length = htonl(quint32(body.size() + 4));
        return QByteArray(1, type) + QByteArray(reinterpret_cast<const char*>(&length), 4) + body;
    }
    static void send(int fd, const QByteArray& bytes) { (void)!::write(fd, bytes.constData(), size_t(bytes.size())); }

    void talk(int fd)
    {
        // The start: SSL or GSS encryption requests, answered "no", then the startup message.
        char head[8];
        for (;;) {
            if (!readAll(fd, head, 8))
                return;
            const quint32 length = number(head);
            const quint32 code = number(head + 4);
            if (length == 8 && (code == 80877103 || code == 80877104)) {
                send(fd, "N");
                continue;
            }
            QByteArray rest(int(length) - 8, '\0');
            if (!readAll(fd, rest.data(), size_t(rest.size())))
                return;
            break;
        }
        // AuthenticationCleartextPassword.
        send(fd, message('R', QByteArray("\0\0\0\3", 4)));
        char type[5];
        if (!readAll(fd, type, 5) || type[0] != 'p')
            return;
        QByteArray password(int(number(type + 1)) - 4, '\0');
        if (!readAll(fd, password.data(), size_t(password.size())))
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_passwords << QString::fromUtf8(password.constData());
        }
        QByteArray fields;
        for (const QByteArray& field : {QByteArray("SFATAL"), QByteArray("VFATAL"), QByteArray("C28P01"),
                 QByteArray("Mpassword authentication failed for user \"kasir\"")})
            fields += field + '\0';
        send(fd, message('E', fields + '\0'));
    }

    void serve()
    {
        while (!m_stop) {
            pollfd ready{m_listener, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0)
                continue;
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            talk(fd);
            ::close(fd);
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QStringList m_passwords;
};

db::ConnectionSettings serverRecord()
{
    db::ConnectionSettings settings;
    settings.engine = db::ConnectionSettings::Engine::Postgres;
    settings.host = u"db.kantor"_s;
    settings.port = 5433;
    settings.database = u"payroll"_s;
    settings.user = u"kasir"_s;
    return settings;
}

void fill(const ScreenUnderTest& s, const db::ConnectionSettings& settings)
{
    s.get<QRadioButton>("optServer")->setChecked(true);
    for (const auto& [box, text] :
        {std::pair{"txtHost", settings.host}, std::pair{"txtPort", QString::number(settings.port)},
            std::pair{"txtDatabase", settings.database}, std::pair{"txtUser", settings.user}}) {
        s.get<QLineEdit>(box)->clear();
        s.type(box, text);
    }
}

QByteArray settingsFile()
{
    QFile file(AppPaths::dataDir() + u"/penggajian.ini"_s);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSettingDatabaseScreen : public ScreenTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // The window starts from the record kept, and the server's boxes take input only while the
    // server is chosen.
    void showsTheRecordKept()
    {
        {
            ScreenUnderTest s(new setup::FrmSettingDatabase);
            QVERIFY(s.get<QRadioButton>("optLokal")->isChecked());
            QVERIFY(!s.get<QGroupBox>("fraServer")->isEnabled());
            QCOMPARE(s.text("txtPort"), u"5432"_s);
        }
        QVERIFY(serverRecord().save());
        ScreenUnderTest s(new setup::FrmSettingDatabase);
        QVERIFY(s.get<QRadioButton>("optServer")->isChecked());
        QVERIFY(s.get<QGroupBox>("fraServer")->isEnabled());
        QCOMPARE(s.text("txtHost"), u"db.kantor"_s);
        QCOMPARE(s.text("txtPort"), u"5433"_s);
        QCOMPARE(s.text("txtDatabase"), u"payroll"_s);
        QCOMPARE(s.text("txtUser"), u"kasir"_s);
        s.get<QRadioButton>("optLokal")->setChecked(true);
        QVERIFY(!s.get<QGroupBox>("fraServer")->isEnabled());
    }

    // "Simpan" keeps the choice for the next start and says that it takes effect only then; the
    // server's address typed while the local file was chosen last is not kept.
    void savesForTheNextStart()
    {
        auto* window = new setup::FrmSettingDatabase;
        ScreenUnderTest s(window);
        fill(s, serverRecord());
        s.click("cmdSimpan");
        verifyLastBox(u"Setting database sudah di simpan. Perubahan berlaku saat program dijalankan lagi."_s,
            Icon::Information, Title);
        QCOMPARE(window->result(), int(QDialog::Accepted));
        QCOMPARE(db::ConnectionSettings::load(), serverRecord());

        ScreenUnderTest again(new setup::FrmSettingDatabase);
        again.get<QRadioButton>("optLokal")->setChecked(true);
        again.click("cmdSimpan");
        QCOMPARE(db::ConnectionSettings::load(), db::ConnectionSettings());
    }

    // A box the server needs, left empty or wrong, is named and gets the focus; nothing is saved
    // and the window stays open.
    void refusesAnIncompleteServer_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("no port") << u"txtPort"_s << QString() << u"Port harus angka 1 sampai 65535 !"_s;
        QTest::newRow("port 0") << u"txtPort"_s << u"0"_s << u"Port harus angka 1 sampai 65535 !"_s;
        QTest::newRow("no database") << u"txtDatabase"_s << u"   "_s << u"Isi Nama Database !"_s;
        QTest::newRow("no user") << u"txtUser"_s << QString() << u"Isi User !"_s;
    }
    void refusesAnIncompleteServer()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        for (const char* button : {"cmdSimpan", "cmdTes"}) {
            ScreenUnderTest s(new setup::FrmSettingDatabase);
            fill(s, serverRecord());
            auto* edit = s.get<QLineEdit>(qPrintable(box));
            edit->clear();
            s.type(qPrintable(box), text);
            s.click(button);
            verifyLastBox(message, Icon::Information, Title);
            QVERIFY(s.isOpen());
            QTRY_COMPARE(QApplication::focusWidget(), edit);
            QVERIFY(!db::ConnectionSettings::load().isServer());
        }
    }

    // No server listens in an empty socket folder: the clerk reads that the server cannot be
    // reached, not the driver's words.
    void saysWhenNoServerAnswers()
    {
        QTemporaryDir folder;
        db::ConnectionSettings settings = serverRecord();
        settings.host = folder.path();
        ScreenUnderTest s(new setup::FrmSettingDatabase);
        fill(s, settings);
        s.click("cmdTes");
        verifyLastBox(db::server::explain(db::server::Failure::Unreachable, settings), Icon::Critical, Title);
        QVERIFY(verifyLastBoxMentions(folder.path()));
    }

    // A server that wants a password the password file does not give: the clerk types it in a
    // box that hides it, it goes to the server for this one try, and is kept nowhere.
    void asksThePasswordOnceAndKeepsItNowhere()
    {
        PasswordServer server;
        QVERIFY(server.port() > 0);
        db::ConnectionSettings settings = serverRecord();
        settings.host = u"127.0.0.1"_s;
        settings.port = server.port();
        ScreenUnderTest s(new setup::FrmSettingDatabase);
        fill(s, settings);

        const QString prompt = u"Password user kasir untuk server 127.0.0.1:%1 :"_s.arg(server.port());
        m_dialogs->answerInput(prompt, u"Rahasia-123"_s);
        s.click("cmdTes");
        const ShownBox asked = m_dialogs->shown.at(m_dialogs->shown.size() - 2);
        QCOMPARE(asked.kind, ShownBox::Input);
        QVERIFY(asked.hidden);
        QCOMPARE(asked.text, prompt);
        verifyLastBox(u"Password user kasir ditolak oleh server 127.0.0.1:%1. Periksa password (atau file password "
                      u"~/.pgpass)."_s.arg(server.port()),
            Icon::Critical, Title);
        QCOMPARE(server.passwords(), QStringList{u"Rahasia-123"_s});

        // Cancelled, the try ends without a second word.
        m_dialogs->clear();
        m_dialogs->answerInput(prompt, std::nullopt);
        s.click("cmdTes");
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(server.passwords().size(), 1);

        s.click("cmdSimpan");
        QVERIFY(!settingsFile().isEmpty());
        QVERIFY(!settingsFile().contains("Rahasia"));
    }

    // Against a real server: what the clerk reads for a database that is there, one that is
    // not, a user the server does not know and one without the right to connect.
    void triesTheServer_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("sound") << u"sound"_s;
        QTest::newRow("database missing") << u"missing"_s;
        QTest::newRow("unknown user") << u"user"_s;
        QTest::newRow("no right") << u"right"_s;
    }
    void triesTheServer()
    {
        QFETCH(QString, kind);
        const std::optional<db::ConnectionSettings> server = testServer();
        if (!server)
            QSKIP(serverMissing);
        ServerDatabase database(*server);
        QVERIFY2(database.error().isEmpty(), qPrintable(database.error()));
        db::ConnectionSettings settings = database.settings();
        const QString role = u"pgserver_r"_s + QUuid::createUuid().toString(QUuid::Id128).left(10);
        QString expected;
        if (kind == u"sound") {
            expected = db::server::explain(db::server::Failure::None, settings)
                + u"\nDatabase ini masih kosong: salin data ke server dengan perintah penggajian --copy-to-server."_s;
        } else if (kind == u"missing") {
            settings.database += u"_tidak_ada"_s;
            expected = db::server::explain(db::server::Failure::DatabaseMissing, settings);
        } else if (kind == u"user") {
            settings.user = role;
            expected = db::server::explain(db::server::Failure::UnknownUser, settings);
        } else {
            QVERIFY(database.execAdmin(u"CREATE ROLE %1 LOGIN"_s.arg(role)));
            QVERIFY(database.execAdmin(u"REVOKE CONNECT ON DATABASE %1 FROM PUBLIC"_s.arg(settings.database)));
            settings.user = role;
            expected = db::server::explain(db::server::Failure::NoRight, settings);
        }
        {
            ScreenUnderTest s(new setup::FrmSettingDatabase);
            fill(s, settings);
            s.click("cmdTes");
            verifyLastBox(expected, kind == u"sound" ? Icon::Information : Icon::Critical, Title);
        }
        if (kind == u"right")
            QVERIFY(database.execAdmin(u"DROP ROLE %1"_s.arg(role)));
    }

private:
    bool verifyLastBoxMentions(const QString& text) const { return m_dialogs->last().text.contains(text); }
};

PG_TEST(TestSettingDatabaseScreen)
#include "tst_settingdatabase.moc"
