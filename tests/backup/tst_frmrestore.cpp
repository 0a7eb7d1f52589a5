/*
 * Tests the restore screen through its buttons, with each file pick and each answer to a question
 * scripted on m_dialogs before the click that brings it up. The clock is fixed at 09:30 on 5
 * August 2024, so the copy of the replaced database gets a name that can be predicted.
 * SessionFrame stands in for the main window and counts the requests to end the session, and
 * salariesInTheDatabase counts rows through the program's own connection to show which database it
 * is on after a restore.
 */
#include "BackupFixture.h"
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "TestRegistry.h"

#include "backup/FrmRestore.h"
#include "backup/Restore.h"
#include "backup/TargetName.h"
#include "core/Clock.h"
#include "db/Database.h"
#include "db/PeriodClose.h"
#include "db/Sql.h"
#include "db/Users.h"
#include "screens/MainFrame.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

// Counts Gaji through the shared connection; -1 when the query yields no row, which keeps a failed
// query apart from an empty table.
int salariesInTheDatabase()
{
    QSqlQuery query = db::execOn(db::connection(), u"SELECT COUNT(*) FROM Gaji"_s);
    return query.next() ? query.value(0).toInt() : -1;
}

// The main window as the screens see it, counting the sessions it was asked to end.
class SessionFrame : public frame::MainFrame
{
public:
    // Installed as the main frame for as long as it lives; the destructor installs nullptr so no
    // later test reaches a destroyed frame.
    SessionFrame() { install(this); }
    ~SessionFrame() override { install(nullptr); }
    // There is no real window or MDI area behind it, so both return null.
    QWidget* window() override { return nullptr; }
    QMdiArea* mdiArea() const override { return nullptr; }
    void setPanel(int, const QString&) override { }
    QString panel(int) const override { return {}; }
    QString userName() const override { return u"ANI"_s; }
    // Ending a session only counts, so a test can check that it was asked for exactly once.
    void endSession() override { ++ended; }

    int ended = 0;
};

} // namespace

// The restore screen wired to the restore: the pick, the facts, the question, and the program's
// connection on the restored database afterwards.
class TestFrmRestore : public ScreenTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        startTest();
        // A fixed time makes the date and time in the kept copy's name predictable.
        Clock::setFixed(QDateTime(QDate(2024, 8, 5), QTime(9, 30)));
    }
    void cleanup()
    {
        Clock::reset();
        endTest();
    }

    void restoresThePickedBackup()
    {
        SKIP_ON_SERVER("the screen restores database files only while the program works on one");
        QTemporaryDir folder;
        const QString text = folder.filePath(u"catatan.mdb"_s);
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("bukan database\n");
        file.close();
        const QString backup = folder.filePath(u"BackUp_01-Agu-2024_QLV.Mdb"_s);
        // The backup holds 3 salaries and the current database 5, so the count shows which of the
        // two is in place.
        db::createDatabase(backup, [](const QSqlDatabase& db) { addSalaries(db, 1, 3); });
        addSalaries(db::connection(), 10, 5);

        ScreenUnderTest s(new backup::FrmRestore);
        QCOMPARE(s.widget()->windowTitle(), u"Restore Database"_s);
        QVERIFY(!s.enabled("cmdRestore"));

        // Queued before the click, because the click is what opens the file dialog.
        m_dialogs->answerFile(u"Pilih File Backup"_s, text);
        s.click("cmdPilih");
        verifyLastBox(u"File %1 tidak dapat di-restore.\nFile ini bukan database."_s.arg(text), Icon::Critical,
            u"Restore Database"_s);
        QCOMPARE(s.text("txtFile"), QString());
        QVERIFY(!s.enabled("cmdRestore"));

        m_dialogs->answerFile(u"Pilih File Backup"_s, backup);
        s.click("cmdPilih");
        QCOMPARE(s.text("txtFile"), backup);
        // Read straight from the file, so the label and the question can be compared with it.
        const QString facts = backup::inspectBackup(backup).summaryWithDate();
        QCOMPARE(s.get<QLabel>("lblKeterangan")->text(), facts);
        QVERIFY(s.enabled("cmdRestore"));

        const QString question = u"Database akan diganti dengan backup %1.\n\n%2\n\n"
                                 u"Database yang sekarang disimpan sebagai salinan di folder data.\n"
                                 u"Apakah anda yakin akan me-restore database ?"_s.arg(backup, facts);
        // No leaves the current database alone: it still has 5 salaries.
        m_dialogs->answer(question, Answer::No);
        s.click("cmdRestore");
        verifyLastBox(question, Icon::Question, u"Restore Database"_s, Buttons::YesNo);
        QCOMPARE(salariesInTheDatabase(), 5);

        // The login was checked against the users of the database that is gone: asked again.
        SessionFrame frame;
        m_dialogs->answer(question, Answer::Yes);
        s.click("cmdRestore");
        // The fixed 09:30:00 on 5 August gives 05-Agu-2024_093000, and the copy sits in the data
        // directory.
        const QString kept = QDir(m_data->path()).filePath(u"SebelumRestore_05-Agu-2024_093000_QLV.Mdb"_s);
        verifyLastBox(
            u"Database berhasil di restore.\nDatabase lama disimpan sebagai %1\nSilakan login kembali."_s.arg(kept),
            Icon::Information, u"Restore Database"_s);
        QCOMPARE(frame.ended, 1);
        QCOMPARE(salariesInTheDatabase(), 3);
        QCOMPARE(rowsOf(kept, u"Gaji"_s).size(), 5);
        // After a restore the pick is cleared and Restore is disabled until another file is
        // chosen.
        QCOMPARE(s.text("txtFile"), QString());
        QVERIFY(!s.enabled("cmdRestore"));
    }

    // The file dialog opens where the backups are: the folder the last backup was written to
    // while it exists, the data directory otherwise; never the home folder.
    void fileDialogStartsWhereTheBackupsAre()
    {
        QTemporaryDir folder;
        ScreenUnderTest s(new backup::FrmRestore);
        const auto startFolder = [&] {
            m_dialogs->answerFile(u"Pilih File Backup"_s, QString());
            s.click("cmdPilih");
            // Returns the folder the dialog was opened in, as the scripted dialogs recorded it.
            return m_dialogs->last().path;
        };
        QCOMPARE(startFolder(), QDir(m_data->path()).absolutePath());
        // Given a file's path; the dialog then starts in that file's folder.
        backup::rememberBackupFolder(folder.filePath(u"BackUp_05-Agu-2024_QLV.Mdb"_s));
        QCOMPARE(startFolder(), QDir(folder.path()).absolutePath());
        // Once that folder is removed, the data directory is used again.
        folder.remove();
        QCOMPARE(startFolder(), QDir(m_data->path()).absolutePath());
    }

    // The facts shown before a restore say when the backup was made, and the window in the main
    // window's area, opened before there were facts to show, grows to show them whole.
    void factsSayWhenTheBackupWasMade()
    {
        SKIP_ON_SERVER("the screen restores database files only while the program works on one");
        QTemporaryDir folder;
        const QString backup = folder.filePath(u"BackUp_14-Des-2026_QLV.Mdb"_s);
        db::createDatabase(backup, [](const QSqlDatabase& db) {
            addSalaries(db, 1, 3);
            db::execOn(db, u"UPDATE Gaji SET Periode = 'Desember', Tahun = '2025'"_s);
        });
        {
            QFile file(backup);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The facts take this time, so they read "14 Desember 2026, 16:45".
            QVERIFY(file.setFileTime(QDateTime(QDate(2026, 12, 14), QTime(16, 45)), QFileDevice::FileModificationTime));
        }
        QMdiArea area;
        // Leaves the sub-window room to grow inside the area.
        area.resize(1000, 700);
        area.show();
        auto* screen = new backup::FrmRestore;
        QMdiSubWindow* frame = area.addSubWindow(screen);
        frame->show();
        // Lets the sub-window show and lay out at its first size before there are facts in it.
        QApplication::processEvents();
        m_dialogs->answerFile(u"Pilih File Backup"_s, backup);
        QTest::mouseClick(screen->findChild<QPushButton*>(u"cmdPilih"_s), Qt::LeftButton);
        // Lets the growth take effect before the label is measured.
        QApplication::processEvents();
        auto* facts = screen->findChild<QLabel*>(u"lblKeterangan"_s);
        QVERIFY2(facts->text().startsWith(u"Backup dibuat: 14 Desember 2026, 16:45\n"_s), qPrintable(facts->text()));
        const QStringList lines = facts->text().split(u'\n');
        for (const QString& line : lines)
            QVERIFY2(facts->fontMetrics().horizontalAdvance(line) <= facts->contentsRect().width(), qPrintable(line));
        QVERIFY(facts->fontMetrics().lineSpacing() * lines.size() <= facts->contentsRect().height());
    }

    // The question says first what the restore undoes: a month closed since the backup (which
    // stays closed) and the audit entries made since (the new manager's and the close's, which the
    // restored database lacks), from the earliest to the latest.
    void questionSaysWhatTheRestoreUndoes()
    {
        SKIP_ON_SERVER("the screen restores database files only while the program works on one");
        QTemporaryDir folder;
        const QString backup = folder.filePath(u"BackUp_01-Agu-2024_QLV.Mdb"_s);
        db::createDatabase(backup, [](const QSqlDatabase& db) { addSalaries(db, 1, 3); });
        // Adding the manager at 09:30 on 5 August writes one audit entry.
        db::login::insert(u"BOS"_s, u"x"_s, db::LevelManager);
        // The clock goes back to 10:15 on 2 August, so the close's entry is the earlier of the
        // two; the question still lists them from 02-08-2024 10:15 to 05-08-2024 09:30.
        Clock::setFixed(QDateTime(QDate(2024, 8, 2), QTime(10, 15)));
        // An empty office closes July 2024 for every office, which the question words as "semua
        // kantor".
        db::tutup::close({db::tutup::BukuGaji, u"Juli"_s, u"2024"_s, {}, {}, {}}, u"BOS"_s);

        ScreenUnderTest s(new backup::FrmRestore);
        m_dialogs->answerFile(u"Pilih File Backup"_s, backup);
        s.click("cmdPilih");
        const QString question
            = u"Database akan diganti dengan backup %1.\n\n%2\n\nSejak backup ini dibuat:\n"
              u"1 periode ditutup sesudah backup dibuat (Periode Juli 2024 semua kantor); periode itu tetap ditutup.\n"
              u"2 catatan jejak audit sesudah backup dibuat (02-08-2024 10:15 s/d 05-08-2024 09:30) tidak ada di "
              u"database hasil restore; catatan itu tetap ada di salinan database yang sekarang.\n\n"
              u"Database yang sekarang disimpan sebagai salinan di folder data.\n"
              u"Apakah anda yakin akan me-restore database ?"_s.arg(
                  backup, backup::inspectBackup(backup).summaryWithDate());
        // No is enough, since only the question's text is checked.
        m_dialogs->answer(question, Answer::No);
        s.click("cmdRestore");
        verifyLastBox(question, Icon::Question, u"Restore Database"_s, Buttons::YesNo);
    }
};

PG_TEST(TestFrmRestore)
#include "tst_frmrestore.moc"
