#include "PasswordServer.h"
#include "PgTestServer.h"
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "TestRegistry.h"

#include "core/AppPaths.h"
#include "db/ConnectionSettings.h"
#include "db/Database.h"
#include "db/ServerConnection.h"
#include "setup/FrmSettingDatabase.h"

#include <QFile>
#include <QGroupBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUuid>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

const QString Title = u"Setting Database"_s;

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

    // Opened from the message of a start-up that could not open its database, no database is
    // open: the setting saved is tried at once, and the box says so.
    void savesForNowWithoutAnOpenDatabase()
    {
        db::closeConnection();
        auto* window = new setup::FrmSettingDatabase;
        ScreenUnderTest s(window);
        s.get<QRadioButton>("optLokal")->setChecked(true);
        s.click("cmdSimpan");
        verifyLastBox(
            u"Setting database sudah di simpan. Program membuka database itu sekarang."_s, Icon::Information, Title);
        QCOMPARE(window->result(), int(QDialog::Accepted));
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
