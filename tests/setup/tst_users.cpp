#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "TestRegistry.h"

#include "db/Sql.h"
#include "db/Users.h"
#include "setup/FrmPassword.h"
#include "setup/FrmUser.h"

#include <memory>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

class TestUserScreens : public ScreenTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // A name typed in lower case is stored upper case and found again however it is typed;
    // an existing user is shown rather than added twice, without the stored password.
    void userNameUpperCase()
    {
        ScreenUnderTest s(new setup::FrmUser);
        s.click("cmdTambah");
        s.type("txtUser", u"siti"_s);
        QCOMPARE(s.text("txtUser"), u"SITI"_s);
        s.enter("txtUser");
        s.typeEnter("txtPassword", u"Rahasia"_s);
        s.typeEnter("cmbLevel", u"Menejer"_s);
        s.click("cmdSimpan");
        const auto stored = db::login::find(u"SITI"_s);
        QVERIFY(stored);
        QCOMPARE(stored->userName, u"SITI"_s);
        QCOMPARE(stored->level, u"Menejer"_s);
        QVERIFY(db::login::check(u"SITI"_s, u"Rahasia"_s));

        s.click("cmdTambah");
        QTest::keyClicks(s.get("txtUser"), u"siti"_s, Qt::NoModifier);
        s.enter("txtUser");
        QCOMPARE(s.text("txtUser"), u"SITI"_s);
        QCOMPARE(s.text("txtPassword"), QString());
        QCOMPARE(s.text("cmbLevel"), u"Menejer"_s);
        QVERIFY(!s.enabled("txtUser"));
        QVERIFY(!s.enabled("txtPassword"));
        QVERIFY(!s.enabled("cmbLevel"));
        QVERIFY(!s.enabled("cmdSimpan"));
        QVERIFY(s.enabled("cmdHapus"));
        QVERIFY(s.button("cmdEdit")->hasFocus());
        QCOMPARE(s.text("cmdTambah"), u"&Batal"_s);

        // An edit with the password box left empty keeps the stored password.
        s.click("cmdEdit");
        s.enter("txtPassword");
        QVERIFY(s.get("cmbLevel")->hasFocus());
        QTest::keyClick(s.get("cmbLevel"), Qt::Key_A, Qt::ControlModifier);
        s.typeEnter("cmbLevel", u"User"_s);
        s.click("cmdSimpan");
        QCOMPARE(m_dialogs->last().text, u"Data user telah berhasil di edit.."_s);
        QCOMPARE(db::login::find(u"SITI"_s)->level, u"User"_s);
        QVERIFY(db::login::check(u"SITI"_s, u"Rahasia"_s));
    }

    void userEmptyName()
    {
        ScreenUnderTest s(new setup::FrmUser);
        s.click("cmdTambah");
        s.enter("txtUser");
        verifyLastBox(u"User Name belum diisi.."_s, Icon::Information);
        QVERIFY(s.get("txtUser")->hasFocus());
        // A new user needs a password before the level.
        s.typeEnter("txtUser", u"ani"_s);
        s.enter("txtPassword");
        QVERIFY(!s.enabled("cmbLevel"));
        s.typeEnter("txtPassword", u"x"_s);
        s.enter("cmbLevel");
        verifyLastBox(u"Level user terisi.."_s, Icon::Information);
        QVERIFY(!s.enabled("cmdSimpan"));
    }

    void passwordRules()
    {
        db::login::insert(u"BUDI"_s, u"lama"_s, db::LevelUser);
        ScreenUnderTest s(new setup::FrmPassword);
        QVERIFY(s.enabled("cmdTutup"));
        s.click("cmdTambah");
        QVERIFY(s.enabled("cmdTutup"));
        s.enter("txtUser");
        verifyLastBox(u"User Name belum diisi.."_s, Icon::Information);
        s.typeEnter("txtUser", u"tono"_s);
        verifyLastBox(u"User Name tidak terdaftar.."_s, Icon::Information);
        QVERIFY(s.get("txtUser")->hasFocus());

        QTest::keyClick(s.get("txtUser"), Qt::Key_A, Qt::ControlModifier);
        s.typeEnter("txtUser", u"budi"_s);
        QCOMPARE(s.text("txtUser"), u"BUDI"_s);
        QVERIFY(s.button("cmdEdit")->hasFocus());
        QVERIFY(!s.enabled("cmdSimpan"));
        m_dialogs->clear();

        s.click("cmdEdit");
        QVERIFY(!s.enabled("cmdEdit"));
        QVERIFY(!s.enabled("cmdSimpan"));
        QCOMPARE(s.text("cmdTambah"), u"&Batal"_s);
        s.typeEnter("txtPassword", u"salah"_s);
        verifyLastBox(u"Password lama salah.."_s, Icon::Critical);
        QVERIFY(!s.enabled("txtPassword2"));
        QVERIFY(s.get("txtPassword")->hasFocus());

        // The old password compares without regard to letter case.
        s.typeEnter("txtPassword", u"LAMA"_s);
        QVERIFY(s.get("txtPassword2")->hasFocus());
        s.typeEnter("txtPassword2", u"Baru1"_s);
        s.typeEnter("txtPassword3", u"baru1"_s);
        verifyLastBox(u"Konfirmasi Password tidak sesuai..!"_s, Icon::Information);
        QVERIFY(!s.enabled("cmdSimpan"));
        s.typeEnter("txtPassword3", u"Baru1"_s);
        QVERIFY(s.button("cmdSimpan")->hasFocus());
        // Changing the new password after its confirmation asks for the confirmation again.
        s.type("txtPassword2", u"x"_s);
        QVERIFY(!s.enabled("cmdSimpan"));
        QTest::keyClick(s.get("txtPassword2"), Qt::Key_Backspace);
        s.enter("txtPassword2");
        s.enter("txtPassword3");
        QVERIFY(s.enabled("cmdSimpan"));

        s.click("cmdSimpan");
        verifyLastBox(u"Password user telah berhasil di edit.."_s, Icon::Information);
        QVERIFY(db::login::check(u"BUDI"_s, u"baru1"_s));
        QVERIFY(!db::login::check(u"BUDI"_s, u"lama"_s));
        QCOMPARE(s.text("cmdTambah"), u"&Baru"_s);
        QCOMPARE(s.text("txtUser"), QString());
        QVERIFY(!s.enabled("txtPassword2"));
    }

    // "&Edit" alone leaves nothing to save, and "&Batal" writes nothing.
    void passwordBatal()
    {
        db::login::insert(u"BUDI"_s, u"lama"_s, db::LevelUser);
        ScreenUnderTest s(new setup::FrmPassword);
        s.click("cmdTambah");
        s.typeEnter("txtUser", u"budi"_s);
        s.click("cmdEdit");
        QVERIFY(!s.enabled("cmdSimpan"));
        s.typeEnter("txtPassword", u"lama"_s);
        s.typeEnter("txtPassword2", u"baru"_s);
        s.click("cmdTambah");
        QCOMPARE(s.text("cmdTambah"), u"&Baru"_s);
        QVERIFY(!s.enabled("cmdSimpan"));
        QVERIFY(db::login::check(u"BUDI"_s, u"lama"_s));
        QVERIFY(m_dialogs->shown.isEmpty());
    }

    // The password screen's own failure boxes, with the user table gone from under it.
    void passwordFailures()
    {
        db::login::insert(u"BUDI"_s, u"lama"_s, db::LevelUser);
        ScreenUnderTest s(new setup::FrmPassword);
        s.click("cmdTambah");
        s.typeEnter("txtUser", u"budi"_s);
        s.click("cmdEdit");
        s.typeEnter("txtPassword", u"lama"_s);
        s.typeEnter("txtPassword2", u"baru"_s);
        s.typeEnter("txtPassword3", u"baru"_s);
        db::exec(u"DROP TABLE Login"_s);
        s.click("cmdSimpan");
        verifyLastBox(u"Data tidak bisa di edit.., ada data yang salah.."_s, Icon::None);
        QCOMPARE(s.text("cmdTambah"), u"&Baru"_s);
        QCOMPARE(s.text("txtUser"), QString());
        QVERIFY(!s.enabled("cmdSimpan"));

        s.click("cmdTambah");
        s.typeEnter("txtUser", u"budi"_s);
        verifyLastBox(u"Data user tidak bisa di tampilkan.."_s, Icon::Information);
        QCOMPARE(m_dialogs->shown.size(), 2);
    }
};

PG_TEST(TestUserScreens)
#include "tst_users.moc"
