/*
 * Drives the slip-password screen through its named widgets as a clerk or a manager would. Before
 * each test, init sets up the fixture company, one manager and one clerk login, a fixed clock and
 * an empty output folder. A test opens FrmSlipPassword for one user, picks combo entries, answers
 * the folder dialog and presses the process button. It then checks the message box, the result
 * list and the files written. The answer to any dialog is queued on m_dialogs before the click
 * that opens that dialog.
 */
#include "LockedPdf.h"
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "SlipsFixture.h"
#include "TestRegistry.h"

#include "core/Clock.h"
#include "db/Pengaturan.h"
#include "db/Users.h"
#include "slips/FrmSlipPassword.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace pg;
using namespace pg::test;
using namespace pg::test::slips;
using namespace Qt::StringLiterals;

namespace {

const QString Info = u"Informasi System"_s;
const QString FolderDialog = u"Pilih Folder Slip PDF"_s;
const QString Manager = u"RINA"_s;
const QString Clerk = u"BUDI"_s;

// setCurrentIndex alone never emits activated, which Qt sends only for a user's choice, so it is
// emitted here to reach the screen's handler. A text that is missing fails the test, but QVERIFY2
// returns only from pick, so the caller goes on.
void pick(const ScreenUnderTest& s, const char* name, const QString& text)
{
    auto* list = s.get<QComboBox>(name);
    const int index = list->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    list->setCurrentIndex(index);
    Q_EMIT list->activated(index);
}

// Every entry in order, so a comparison also checks the order and that no other entry shows.
QStringList items(const ScreenUnderTest& s, const char* name)
{
    auto* list = s.get<QComboBox>(name);
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->itemText(i);
    return result;
}

// The result list as it shows: each row's cells joined by "|".
QStringList rows(const ScreenUnderTest& s)
{
    auto* list = s.get<QTreeWidget>("lstHasil");
    QStringList result;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(r)->text(c);
        result << cells.join(u'|');
    }
    return result;
}

} // namespace

// The screen of the slips sent by e-mail: an office's slips of a month or a year written locked
// into the folder chosen, the slips not written listed with the reason, and the password rule
// changed by a manager only.
class TestFrmSlipPassword : public ScreenTestCase
{
    Q_OBJECT

private:
    // One folder for the whole test object; init empties it so no test sees another's files.
    QTemporaryDir m_out;

    void chooseFolder(const ScreenUnderTest& s)
    {
        // Queued before the click, because the click opens the folder dialog at once.
        m_dialogs->answerFile(FolderDialog, m_out.path());
        s.click("cmdFolder");
        QCOMPARE(s.text("txtFolder"), QDir::toNativeSeparators(m_out.path()));
    }

private Q_SLOTS:
    void init()
    {
        startTest();
        // The opening test expects the screen to default to Maret 2024 on this fixed day.
        Clock::setFixed(QDateTime(Today, QTime(9, 0)));
        company();
        db::login::insert(Manager, u"rahasia"_s, db::LevelManager);
        db::login::insert(Clerk, u"rahasia"_s, db::LevelUser);
        // Without emptying, files from an earlier test would raise the overwrite question or break
        // the file lists.
        QDir(m_out.path()).removeRecursively();
        QDir().mkpath(m_out.path());
    }
    void cleanup()
    {
        Clock::reset();
        endTest();
    }

    void opensOnTheMonthWithTheCompanysRule()
    {
        // The second argument is the user whose level decides whether the rule can be changed.
        ScreenUnderTest s(new pg::slips::FrmSlipPassword(nullptr, Clerk));
        QCOMPARE(s.widget()->windowTitle(), u"Slip PDF Ber-password"_s);
        QCOMPARE(s.get<QComboBox>("cmbPeriode")->currentText(), Maret);
        QCOMPARE(s.get<QComboBox>("cmbTahun")->currentText(), Tahun);
        // Only offices with salaries in the period are offered: Bandung and Bogor, in that order.
        QCOMPARE(items(s, "cmbKantor"), (QStringList{Bandung, Bogor}));
        QCOMPARE(s.get<QComboBox>("cmbAturan")->currentText(), u"Tanggal lahir (ddmmyyyy)"_s);
        // A clerk sees the rule the files are locked by, and cannot change it.
        QVERIFY(!s.enabled("cmbAturan"));
        QVERIFY(!s.enabled("cmdSimpanAturan"));
    }

    void writesTheOfficesSlipsAndListsTheOthers()
    {
        ScreenUnderTest s(new pg::slips::FrmSlipPassword(nullptr, Clerk));
        pick(s, "cmbKantor", Bandung);
        chooseFolder(s);
        s.click("cmdProses");
        // Two of Bandung's three slips are written; Budi has no birth date, so under the default
        // rule he gets no password and is listed, with a warning icon.
        verifyLastBox(u"2 slip berhasil disimpan dengan password di folder %1\n1 slip tidak disimpan; lihat alasannya "
                      u"pada daftar.."_s.arg(m_out.path()),
            Icon::Warning, Info);
        QCOMPARE(rows(s),
            (QStringList{u"03150008|BUDI SANTOSO|Tidak disimpan|Tanggal lahir belum diisi"_s,
                u"03150007|Dewi Lestari|Disimpan|SlipGaji_03150007_2024-03.pdf"_s,
                u"03150009|RINA MARLINA|Disimpan|SlipGaji_03150009_2024-03.pdf"_s}));
        QCOMPARE(s.get<QLabel>("lblHasil")->text(), u"Disimpan: 2 slip. Tidak disimpan: 1 slip."_s);
        // Rina's file opens with her birth date in ddmmyyyy form.
        QVERIFY(openLockedFile(QDir(m_out.path()).filePath(u"SlipGaji_03150009_2024-03.pdf"_s), u"31121985"_s).opens);
        QVERIFY(!QFile::exists(QDir(m_out.path()).filePath(u"SlipGaji_03150008_2024-03.pdf"_s)));

        // Again into the same folder: the files there are replaced only when the clerk says so.
        m_dialogs->answer(
            u"Sebanyak 2 berkas slip sudah ada di folder %1. Apakah berkas tersebut akan ditimpa?"_s.arg(m_out.path()),
            Answer::No);
        // The two files are Dewi's and Rina's from the first run; after the No, only the question
        // is checked.
        s.click("cmdProses");
        verifyLastBox(
            u"Sebanyak 2 berkas slip sudah ada di folder %1. Apakah berkas tersebut akan ditimpa?"_s.arg(m_out.path()),
            Icon::Question, Info, Buttons::YesNo);
    }

    void thrSlipsOfTheYear()
    {
        ScreenUnderTest s(new pg::slips::FrmSlipPassword(nullptr, Clerk));
        // A THR slip is yearly, so the period combo is disabled.
        pick(s, "cmbJenis", u"Slip THR"_s);
        QVERIFY(!s.enabled("cmbPeriode"));
        // Only Bandung has THR this year.
        QCOMPARE(items(s, "cmbKantor"), QStringList{Bandung});
        pick(s, "cmbKantor", Bandung);
        chooseFolder(s);
        s.click("cmdProses");
        QCOMPARE(rows(s),
            (QStringList{u"03150008|BUDI SANTOSO|Tidak disimpan|Tanggal lahir belum diisi"_s,
                u"03150007|DEWI LESTARI|Disimpan|SlipTHR_03150007_2024.pdf"_s}));
        // Budi's THR slip is listed, not written, so one file is left.
        QCOMPARE(QDir(m_out.path()).entryList(QDir::Files), QStringList{u"SlipTHR_03150007_2024.pdf"_s});
    }

    // Each row leaves out one of the two choices the process needs.
    void nothingChosenSaysWhat_data()
    {
        QTest::addColumn<bool>("office");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("box");
        QTest::newRow("no office") << false << true << u"Pilih kantor terlebih dahulu.."_s;
        QTest::newRow("no folder") << true << false << u"Pilih folder slip terlebih dahulu.."_s;
    }
    void nothingChosenSaysWhat()
    {
        QFETCH(bool, office);
        QFETCH(bool, folder);
        QFETCH(QString, box);
        ScreenUnderTest s(new pg::slips::FrmSlipPassword(nullptr, Clerk));
        if (office)
            pick(s, "cmbKantor", Bandung);
        if (folder)
            chooseFolder(s);
        s.click("cmdProses");
        verifyLastBox(box, Icon::Information, Info);
        // A refused run writes nothing.
        QCOMPARE(QDir(m_out.path()).entryList(QDir::Files), QStringList());
    }

    // A manager changes the rule here, for every clerk; the next run locks by it.
    void managerChangesTheRule()
    {
        ScreenUnderTest s(new pg::slips::FrmSlipPassword(nullptr, Manager));
        QVERIFY(s.enabled("cmbAturan"));
        pick(s, "cmbAturan", u"NIP pegawai"_s);
        s.click("cmdSimpanAturan");
        verifyLastBox(u"Aturan password slip berhasil disimpan.."_s, Icon::Information, Info);
        // The choice is saved into the company's settings, where the slip functions read it.
        QCOMPARE(db::pengaturan::aturanPasswordSlip(), slipPassword::Aturan::Nip);

        pick(s, "cmbKantor", Bandung);
        chooseFolder(s);
        s.click("cmdProses");
        // The NIP rule needs no birth date, so all three are written, and the message has no
        // second line and an information icon.
        verifyLastBox(
            u"3 slip berhasil disimpan dengan password di folder %1"_s.arg(m_out.path()), Icon::Information, Info);
        // Budi's file opens with his NIP.
        QVERIFY(openLockedFile(QDir(m_out.path()).filePath(u"SlipGaji_03150008_2024-03.pdf"_s), Budi).opens);
    }
};

PG_TEST(TestFrmSlipPassword)
#include "tst_frmslippassword.moc"
