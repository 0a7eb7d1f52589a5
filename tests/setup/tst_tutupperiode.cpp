/*
 * Tests the period-closing screen by driving its widgets. Before each test, init fixes the clock,
 * seeds one office, a manager and a plain user, and cleanup resets the clock and ends the test.
 * Each test logs a user in through LoggedIn, picks book, month, year and office from the combo
 * boxes, and sets the answer to a dialog before the click that shows it. Checks read both the list
 * on screen and the closure records kept by db::tutup.
 */
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "SecondCopy.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "db/Organisation.h"
#include "db/PeriodClose.h"
#include "db/Users.h"
#include "screens/MainFrame.h"
#include "setup/FrmTutupPeriode.h"

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

const QString Title = u"Tutup Periode"_s;
// The confirmation expected for Gaji, August 2024 at KANTOR PUSAT, which is exactly what
// chooseAugustAtPusat selects.
const QString Question = u"Periode Agustus 2024 kantor KANTOR PUSAT akan ditutup: gaji, potongan dan kasbon periode "
                         u"ini tidak dapat diubah lagi.\nApakah anda yakin akan menutup periode ini ?"_s;

// The main window as the screens see it, with a user logged in.
class LoggedIn : public frame::MainFrame
{
public:
    explicit LoggedIn(QString user)
        : m_user(std::move(user))
    {
        // Registers this object as the frame the screens see, so userName() supplies who closes or
        // reopens; the destructor unregisters it before the object is gone.
        install(this);
    }
    ~LoggedIn() override { install(nullptr); }
    // Only the user name carries data; window, MDI area and panels are empty.
    QWidget* window() override { return nullptr; }
    QMdiArea* mdiArea() const override { return nullptr; }
    void setPanel(int, const QString&) override { }
    QString panel(int) const override { return {}; }
    QString userName() const override { return m_user; }

private:
    QString m_user;
};

// Selects by visible text; a failed QVERIFY2 leaves only this helper, so the calling test goes on
// after the failure is recorded.
void choose(const ScreenUnderTest& s, const char* list, const QString& text)
{
    auto* box = s.get<QComboBox>(list);
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
}

void chooseAugustAtPusat(const ScreenUnderTest& s)
{
    choose(s, "cmbBuku", u"Gaji"_s);
    choose(s, "cmbPeriode", u"Agustus"_s);
    choose(s, "cmbTahun", u"2024"_s);
    choose(s, "cmbKantor", u"KANTOR PUSAT"_s);
}

} // namespace

class TestTutupPeriodeScreen : public ScreenTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        startTest();
        // Fixed so the closing time listed and reported is always 02-09-2024 08:15.
        Clock::setFixed(QDateTime(QDate(2024, 9, 2), QTime(8, 15)));
        // The code KTR001 is checked later against the stored closure, apart from the office name.
        db::kantor::insert({u"KTR001"_s, u"KANTOR PUSAT"_s, {}});
        db::login::insert(u"BOS"_s, u"x"_s, db::LevelManager);
        db::login::insert(u"ANI"_s, u"x"_s, db::LevelUser);
    }
    void cleanup()
    {
        Clock::reset();
        endTest();
    }

    // A manager closes a month of one office after the question, sees it listed with his name,
    // and is told who closed it when he tries again; then reopens it for a reason.
    void managerClosesAndReopens()
    {
        LoggedIn user(u"BOS"_s);
        ScreenUnderTest s(new setup::FrmTutupPeriode);
        auto* list = s.get<QTreeWidget>("lvwPeriode");
        QCOMPARE(list->topLevelItemCount(), 0);
        chooseAugustAtPusat(s);

        // Set before the click because the click shows the question; with Yes the period is
        // closed.
        m_dialogs->answer(Question, Answer::Yes);
        s.click("cmdTutupPeriode");
        verifyLastBox(u"Periode Agustus 2024 kantor KANTOR PUSAT berhasil ditutup.."_s, Icon::Information, Title);
        QCOMPARE(list->topLevelItemCount(), 1);
        const QTreeWidgetItem* row = list->topLevelItem(0);
        QCOMPARE((QStringList{row->text(0), row->text(1), row->text(2), row->text(3), row->text(4), row->text(5)}),
            (QStringList{u"Gaji"_s, u"Agustus"_s, u"2024"_s, u"KANTOR PUSAT"_s, u"BOS"_s, u"02-09-2024 08:15"_s}));
        // The office by its code as well, which a rename leaves.
        QCOMPARE(db::tutup::list().first().idKantor, u"KTR001"_s);

        // Closing the same period again is refused with who closed it and when, and the record
        // count stays at one.
        m_dialogs->answer(Question, Answer::Yes);
        s.click("cmdTutupPeriode");
        verifyLastBox(u"Periode Agustus 2024 kantor KANTOR PUSAT sudah ditutup oleh BOS pada 02-09-2024 08:15; data "
                      u"periode ini tidak dapat diubah.."_s,
            Icon::Information, Title);
        QCOMPARE(db::tutup::list().size(), 1);

        // Cancelling the reason reopens nothing.
        list->setCurrentItem(list->topLevelItem(0));
        // A cancelled reason (nullopt) leaves the closure in place.
        m_dialogs->answerInput(Title, std::nullopt);
        s.click("cmdBuka");
        QCOMPARE(db::tutup::list().size(), 1);

        m_dialogs->answerInput(Title, u"Insentif salah input"_s);
        s.click("cmdBuka");
        // The reason prompt is second to last because the result box follows it.
        QCOMPARE(m_dialogs->shown.at(m_dialogs->shown.size() - 2).text,
            u"Alasan membuka kembali Periode Agustus 2024 kantor KANTOR PUSAT :"_s);
        verifyLastBox(u"Periode Agustus 2024 kantor KANTOR PUSAT sudah dibuka kembali.."_s, Icon::Information, Title);
        QCOMPARE(list->topLevelItemCount(), 0);
        const QList<db::RiwayatTutup> entries = db::tutup::entries();
        // One history entry for the close and one for the reopen; the later one holds the reason
        // and the manager's name.
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.last().alasan, u"Insentif salah input"_s);
        QCOMPARE(entries.last().oleh, u"BOS"_s);
    }

    // The level is the data layer's to check: a plain user closes nothing.
    void plainUserIsRefused()
    {
        // ANI has LevelUser; the screen still lets the close be tried, and the refusal comes back
        // as a message.
        LoggedIn user(u"ANI"_s);
        ScreenUnderTest s(new setup::FrmTutupPeriode);
        chooseAugustAtPusat(s);
        m_dialogs->answer(Question, Answer::Yes);
        s.click("cmdTutupPeriode");
        verifyLastBox(u"Hanya user dengan level Menejer yang dapat menutup periode.."_s, Icon::Information, Title);
        QVERIFY(db::tutup::list().isEmpty());
    }

    // THR is closed per year: the month list is not asked.
    void thrClosesTheYear()
    {
        LoggedIn user(u"BOS"_s);
        ScreenUnderTest s(new setup::FrmTutupPeriode);
        choose(s, "cmbBuku", u"THR"_s);
        // Choosing THR disables the month box, since THR is closed for the whole year.
        QVERIFY(!s.get<QComboBox>("cmbPeriode")->isEnabled());
        choose(s, "cmbTahun", u"2024"_s);
        choose(s, "cmbKantor", u"Semua Kantor"_s);
        // For THR the confirmation is answered by the window title rather than by Question.
        m_dialogs->answer(u"Tutup Periode"_s, Answer::Yes);
        s.click("cmdTutupPeriode");
        verifyLastBox(u"THR tahun 2024 semua kantor berhasil ditutup.."_s, Icon::Information, Title);
        const QList<db::Penutupan> closures = db::tutup::list();
        QCOMPARE(closures.size(), 1);
        // A yearly closure stores no month, and choosing Semua Kantor stores it for every office.
        QCOMPARE(closures.first().periode, QString());
        QVERIFY(closures.first().everyOffice());
    }
};

PG_TEST(TestTutupPeriodeScreen)
#include "tst_tutupperiode.moc"
