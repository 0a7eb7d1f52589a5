/*
 * Drives the user and password setup screens through ScreenUnderTest the way a person would,
 * clicking buttons and typing into boxes by object name. It then checks the Login table through
 * db::login and the boxes recorded by the scripted dialogs. TestUserScreens follows the screens'
 * flow: upper-casing names, which boxes open after each Enter, saving, cancelling and the failure
 * messages. TestUserRules covers the rules kept for every user: a non-empty name, a level matched
 * to the list, and a manager left after any delete or level change. This holds even when a
 * SecondCopy on the same database file changes the table between a check and its write. LoggedIn
 * puts a logged-in user name where the screens read it.
 */
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "SecondCopy.h"
#include "TestRegistry.h"

#include "db/DbError.h"
#include "db/Sql.h"
#include "db/Users.h"
#include "screens/MainFrame.h"
#include "setup/FrmPassword.h"
#include "setup/FrmUser.h"

#include <memory>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

// The main window as the screens see it, with a user logged in.
class LoggedIn : public frame::MainFrame
{
public:
    // Registered through install in the constructor and cleared in the destructor, so the screens
    // see this user only while the object lives; it must outlive any screen that reads it.
    explicit LoggedIn(QString user)
        : m_user(std::move(user))
    {
        install(this);
    }
    ~LoggedIn() override { install(nullptr); }
    // The other frame calls return nothing and setPanel drops its text, so userName is the only
    // member that carries information.
    QWidget* window() override { return nullptr; }
    QMdiArea* mdiArea() const override { return nullptr; }
    void setPanel(int, const QString&) override { }
    QString panel(int) const override { return {}; }
    QString userName() const override { return m_user; }

private:
    QString m_user;
};

} // namespace

class TestUserScreens : public ScreenTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // A name typed in lower case is stored upper case and found again however it is typed;
    // an existing user is shown rather than added twice, without the stored password.
    void userNameUpperCase()
    {
        // Another manager, so that SITI may become a plain user.
        db::login::insert(u"KEPALA"_s, u"x"_s, db::LevelManager);
        // cmdTambah starts a new entry. type() only types without Enter, so the upper-casing is
        // seen in the box while typing, before Enter moves on.
        ScreenUnderTest s(new setup::FrmUser);
        s.click("cmdTambah");
        s.type("txtUser", u"siti"_s);
        QCOMPARE(s.text("txtUser"), u"SITI"_s);
        s.enter("txtUser");
        // typeEnter on the combo box types the level text and presses Enter, the same way as in
        // the line boxes.
        s.typeEnter("txtPassword", u"Rahasia"_s);
        s.typeEnter("cmbLevel", u"Menejer"_s);
        s.click("cmdSimpan");
        // find reads back the stored row, and check compares a plain password with the stored one,
        // so the test never reads the password column itself.
        const auto stored = db::login::find(u"SITI"_s);
        QVERIFY(stored);
        QCOMPARE(stored->userName, u"SITI"_s);
        QCOMPARE(stored->level, u"Menejer"_s);
        QVERIFY(db::login::check(u"SITI"_s, u"Rahasia"_s));

        // Same name typed again in lower case, then Enter: the existing row is found and shown
        // read-only. Focus goes to cmdEdit, and cmdTambah turns into &Batal so the lookup can be
        // left.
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
        // After cmdEdit, Enter on the empty password box moves focus straight to cmbLevel. Ctrl+A
        // selects the shown level so the typing replaces it rather than appending.
        s.enter("txtPassword");
        QVERIFY(s.get("cmbLevel")->hasFocus());
        QTest::keyClick(s.get("cmbLevel"), Qt::Key_A, Qt::ControlModifier);
        s.typeEnter("cmbLevel", u"User"_s);
        s.click("cmdSimpan");
        QCOMPARE(m_dialogs->last().text, u"Data user telah berhasil di edit.."_s);
        QCOMPARE(db::login::find(u"SITI"_s)->level, u"User"_s);
        QVERIFY(db::login::check(u"SITI"_s, u"Rahasia"_s));
    }

    // Enter on an empty name gives the 'belum diisi' box and keeps focus in txtUser. For a new
    // name, the password must be entered before cmbLevel opens, and an empty level keeps cmdSimpan
    // off.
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

    // Takes FrmPassword through one full change: name lookup, old password check, new password
    // with confirmation, save. cmdTutup stays enabled before and after cmdTambah, so the screen
    // can be closed mid-entry.
    void passwordRules()
    {
        db::login::insert(u"BUDI"_s, u"lama"_s, db::LevelUser);
        ScreenUnderTest s(new setup::FrmPassword);
        QVERIFY(s.enabled("cmdTutup"));
        s.click("cmdTambah");
        QVERIFY(s.enabled("cmdTutup"));
        s.enter("txtUser");
        verifyLastBox(u"User Name belum diisi.."_s, Icon::Information);
        // An unknown name keeps focus in txtUser with its text still there, hence the Ctrl+A
        // before the next name.
        s.typeEnter("txtUser", u"tono"_s);
        verifyLastBox(u"User Name tidak terdaftar.."_s, Icon::Information);
        QVERIFY(s.get("txtUser")->hasFocus());

        QTest::keyClick(s.get("txtUser"), Qt::Key_A, Qt::ControlModifier);
        s.typeEnter("txtUser", u"budi"_s);
        QCOMPARE(s.text("txtUser"), u"BUDI"_s);
        QVERIFY(s.button("cmdEdit")->hasFocus());
        QVERIFY(!s.enabled("cmdSimpan"));
        m_dialogs->clear();

        // cmdEdit disables itself and relabels cmdTambah to &Batal; cmdSimpan stays off until the
        // whole chain of password boxes has been entered.
        s.click("cmdEdit");
        QVERIFY(!s.enabled("cmdEdit"));
        QVERIFY(!s.enabled("cmdSimpan"));
        QCOMPARE(s.text("cmdTambah"), u"&Batal"_s);
        // A wrong old password gives a Critical box, keeps txtPassword2 disabled and leaves focus
        // in txtPassword for another try.
        s.typeEnter("txtPassword", u"salah"_s);
        verifyLastBox(u"Password lama salah.."_s, Icon::Critical);
        QVERIFY(!s.enabled("txtPassword2"));
        QVERIFY(s.get("txtPassword")->hasFocus());

        // The old password compares without regard to letter case.
        s.typeEnter("txtPassword", u"LAMA"_s);
        QVERIFY(s.get("txtPassword2")->hasFocus());
        // Baru1 and baru1 differ only in case, yet the confirmation is refused, so unlike the old
        // password the confirmation compares case-sensitively.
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
        // check accepts baru1 for the saved Baru1, and the old password no longer passes.
        QVERIFY(db::login::check(u"BUDI"_s, u"baru1"_s));
        QVERIFY(!db::login::check(u"BUDI"_s, u"lama"_s));
        // A successful save puts the screen back at its start: cmdTambah reads &Baru again, the
        // name is emptied and the later boxes are disabled.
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
        // cmdTambah, labelled &Batal at this point, cancels after the old and new password but
        // before the confirmation. No box is shown and the old password still checks.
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
        // Dropping the Login table after every check has passed makes only the save itself fail.
        // The screen shows its edit-failure box with no icon and still resets to its start.
        db::exec(u"DROP TABLE Login"_s);
        s.click("cmdSimpan");
        verifyLastBox(u"Data tidak bisa di edit.., ada data yang salah.."_s, Icon::None);
        QCOMPARE(s.text("cmdTambah"), u"&Baru"_s);
        QCOMPARE(s.text("txtUser"), QString());
        QVERIFY(!s.enabled("cmdSimpan"));

        // A new lookup on the missing table fails too, with its own box. The count of two shows
        // that no other box came up during either failure.
        s.click("cmdTambah");
        s.typeEnter("txtUser", u"budi"_s);
        verifyLastBox(u"Data user tidak bisa di tampilkan.."_s, Icon::Information);
        QCOMPARE(m_dialogs->shown.size(), 2);
    }
};

PG_TEST(TestUserScreens)

// A user always has a name and a listed level, and there is always a manager who can log in.
class TestUserRules : public ScreenTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // The name check on Enter is not the only one: a name cleared after cmdSimpan was enabled is
    // caught again at save, nothing is written and focus returns to txtUser.
    void nameEmptiedAfterItsCheckIsRefusedAtSave()
    {
        ScreenUnderTest s(new setup::FrmUser);
        s.click("cmdTambah");
        s.typeEnter("txtUser", u"budi"_s);
        s.typeEnter("txtPassword", u"pw"_s);
        s.typeEnter("cmbLevel", u"User"_s);
        QVERIFY(s.enabled("cmdSimpan"));
        s.get<QLineEdit>("txtUser")->clear();
        s.click("cmdSimpan");
        verifyLastBox(u"User Name belum diisi.."_s, Icon::Information);
        QVERIFY(db::login::isEmpty());
        QVERIFY(s.get("txtUser")->hasFocus());
    }

    // A typed level is matched against the two listed levels without regard to case and stored in
    // the list's spelling; any other text is refused. For example, 'menejer' stores 'Menejer',
    // 'USER' stores 'User' and 'admin' stores nothing.
    void typedLevel_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("as listed") << u"User"_s << u"User"_s;
        QTest::newRow("lower case") << u"menejer"_s << u"Menejer"_s;
        QTest::newRow("upper case") << u"USER"_s << u"User"_s;
        QTest::newRow("not a level") << u"admin"_s << QString();
    }
    void typedLevel()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        ScreenUnderTest s(new setup::FrmUser);
        s.click("cmdTambah");
        s.typeEnter("txtUser", u"budi"_s);
        s.typeEnter("txtPassword", u"pw"_s);
        s.typeEnter("cmbLevel", typed);
        s.click("cmdSimpan");
        const std::optional<db::User> user = db::login::find(u"BUDI"_s);
        // An empty stored column marks the refused row: the level message is shown, there is no
        // row for BUDI, and focus is back in cmbLevel.
        if (stored.isEmpty()) {
            verifyLastBox(u"Level user harus Menejer atau User.."_s, Icon::Information);
            QVERIFY(!user);
            QVERIFY(s.get("cmbLevel")->hasFocus());
        } else {
            QVERIFY(user);
            QCOMPARE(user->level, stored);
        }
    }

    // Columns: who is logged in, BUDI's level, whether ANI is a manager too, and the expected
    // refusal text, which is empty when the delete goes ahead. For example, with ANI logged in,
    // BUDI a manager and ANI a plain user, BUDI is the only manager, so the 'Menejer terakhir'
    // refusal is expected.
    void deleteRefusals_data()
    {
        QTest::addColumn<QString>("loggedIn");
        QTest::addColumn<QString>("level"); // of BUDI, the user to delete
        QTest::addColumn<bool>("otherManager");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("own account") << u"BUDI"_s << db::LevelUser << true
                                     << u"User BUDI sedang login; user sendiri tidak dapat di hapus.."_s;
        QTest::newRow("last manager") << u"ANI"_s << db::LevelManager << false
                                      << u"User BUDI adalah Menejer terakhir dan tidak dapat di hapus.."_s;
        QTest::newRow("a manager among others") << u"ANI"_s << db::LevelManager << true << QString();
        QTest::newRow("a plain user") << u"ANI"_s << db::LevelUser << false << QString();
    }
    void deleteRefusals()
    {
        QFETCH(QString, loggedIn);
        QFETCH(QString, level);
        QFETCH(bool, otherManager);
        QFETCH(QString, refusal);
        // Declared before the screen, so the screen can read this name through the frame, and
        // destroyed after the screen at the end of scope.
        const LoggedIn session(loggedIn);
        db::login::insert(u"BUDI"_s, u"pw"_s, level);
        db::login::insert(u"ANI"_s, u"pw"_s, otherManager ? db::LevelManager : db::LevelUser);
        ScreenUnderTest s(new setup::FrmUser);
        // cmdFind asks for the code through an input box, and BUDI is scripted as the reply. The
        // Yes to the delete question is scripted only for the rows expected to delete.
        m_dialogs->answerInput(u"Masukkan Kode yang akan di cari.."_s, u"BUDI"_s);
        if (refusal.isEmpty())
            m_dialogs->answer(u"Data User BUDI Akan di hapus..?"_s, Answer::Yes);
        s.click("cmdFind");
        s.click("cmdHapus");
        if (refusal.isEmpty()) {
            QVERIFY(!db::login::find(u"BUDI"_s));
        } else {
            verifyLastBox(refusal, Icon::Information);
            QVERIFY(db::login::find(u"BUDI"_s));
        }
    }

    // Two copies of the program on one database, each deleting one of the last two managers
    // while its question is open: the copy that writes second is refused and says why, so a
    // manager is always left.
    void lastManagerDeletedByTwoCopies()
    {
        db::login::insert(u"BUDI"_s, u"pw"_s, db::LevelManager);
        db::login::insert(u"ANI"_s, u"pw"_s, db::LevelManager);
        // SecondCopy is given the same database file and runs raw SQL on it, past this program's
        // data layer.
        SecondCopy other(m_data->databaseFile());
        ScreenUnderTest s(new setup::FrmUser);
        m_dialogs->answerInput(u"Masukkan Kode yang akan di cari.."_s, u"BUDI"_s);
        s.click("cmdFind");
        const QString question = u"Data User BUDI Akan di hapus..?"_s;
        m_dialogs->answer(question, Answer::Yes);
        // onShow runs while the delete question is open, before Yes is returned. The other copy
        // deletes ANI then, so the screen's earlier lookup saw two managers while its write finds
        // BUDI the last. The 1 confirms that exactly one row went.
        m_dialogs->onShow = [&](const ShownBox& box) {
            if (box.text == question)
                QCOMPARE(other.run(u"DELETE FROM Login WHERE \"user name\" = ?"_s, {u"ANI"_s}), 1);
        };
        s.click("cmdHapus");
        verifyLastBox(u"User BUDI adalah Menejer terakhir dan tidak dapat di hapus.."_s, Icon::Information);
        QCOMPARE(db::login::find(u"BUDI"_s)->level, db::LevelManager);
        // A manager count of 1, with BUDI still a manager, shows that BUDI is the one left.
        QCOMPARE(db::login::managerCount(), 1);
    }

    // The data layer holds the rule itself, whatever a caller checked before: taking the manager
    // level from, or deleting, the last manager is refused, also when another copy of the
    // program made him the last one after the caller looked.
    void lastManagerRefusedByTheDataLayer_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::newRow("delete") << true;
        QTest::newRow("level changed") << false;
    }
    // ANI is demoted through the second copy after isLastManager has answered false, so that
    // answer is stale by the time remove or update runs. Both calls pass 'budi' in lower case and
    // still reach BUDI's row, since the refusal names the last manager.
    void lastManagerRefusedByTheDataLayer()
    {
        QFETCH(bool, remove);
        db::login::insert(u"BUDI"_s, u"pw"_s, db::LevelManager);
        db::login::insert(u"ANI"_s, u"pw"_s, db::LevelManager);
        QVERIFY(!db::login::isLastManager(u"BUDI"_s));
        SecondCopy other(m_data->databaseFile());
        other.run(u"UPDATE Login SET \"level\" = ? WHERE \"user name\" = ?"_s, {db::LevelUser, u"ANI"_s});
        try {
            if (remove)
                db::login::remove(u"budi"_s);
            else
                db::login::update(u"budi"_s, u"baru"_s, db::LevelUser);
            // Reached only if neither call threw.
            QFAIL("the last manager lost the level");
        } catch (const db::Refused& refused) {
            QCOMPARE(refused.reason(), db::Refused::Reason::LastManager);
        }
        // The row keeps both its level and the old password, so the refused update wrote neither
        // the new level nor 'baru'.
        QCOMPARE(db::login::find(u"BUDI"_s)->level, db::LevelManager);
        QVERIFY(db::login::check(u"BUDI"_s, u"pw"_s));
    }

    // With BUDI the only user and a manager, changing his level to User on the screen is refused
    // at save with its own message, and the stored level stays Menejer.
    void lastManagerKeepsTheLevel()
    {
        db::login::insert(u"BUDI"_s, u"pw"_s, db::LevelManager);
        ScreenUnderTest s(new setup::FrmUser);
        m_dialogs->answerInput(u"Masukkan Kode yang akan di cari.."_s, u"BUDI"_s);
        s.click("cmdFind");
        s.click("cmdEdit");
        s.enter("txtPassword");
        QTest::keyClick(s.get("cmbLevel"), Qt::Key_A, Qt::ControlModifier);
        s.typeEnter("cmbLevel", u"User"_s);
        s.click("cmdSimpan");
        verifyLastBox(u"User BUDI adalah Menejer terakhir; levelnya tidak dapat diubah.."_s, Icon::Information);
        QCOMPARE(db::login::find(u"BUDI"_s)->level, db::LevelManager);
    }
};

PG_TEST(TestUserRules)
#include "tst_users.moc"
