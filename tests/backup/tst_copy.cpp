#include "BackupFixture.h"
#include "ScreenTestCase.h"
#include "TestRegistry.h"

#include "backup/Copy.h"
#include "backup/Drives.h"
#include "backup/TargetName.h"
#include "core/AppPaths.h"
#include "db/Database.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace pg;
using namespace pg::backup;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

} // namespace

// The copy without a window: the dated name, a database copied while it is written, the question
// before replacing, and copies that fail or are stopped leaving nothing behind.
class TestBackupCopy : public ScreenTestCase
{
    Q_OBJECT

private:
    // The folder the copies go to, fresh for each test.
    std::unique_ptr<QTemporaryDir> m_folder;
    QString targetFile(const QString& name = u"BackUp_QLV.Mdb"_s) const { return m_folder->filePath(name); }

private Q_SLOTS:
    void init()
    {
        startTest();
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
    }
    void cleanup()
    {
        m_folder.reset();
        endTest();
    }

    void targetName_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        QTest::newRow("august") << QDate(2024, 8, 5) << u"/media/budi/FLASHDISK"_s << u"QLV.Mdb"_s
                                << u"/media/budi/FLASHDISK/BackUp_05-Agu-2024_QLV.Mdb"_s;
        QTest::newRow("drive root") << QDate(2025, 5, 31) << u"/"_s << u"QLV.Mdb"_s << u"/BackUp_31-Mei-2025_QLV.Mdb"_s;
        QTest::newRow("folder with slash")
            << QDate(2023, 12, 1) << u"/srv/arsip/"_s << u"lama.MDB"_s << u"/srv/arsip/BackUp_01-Des-2023_lama.MDB"_s;
        QTest::newRow("no file chosen") << QDate(2024, 10, 17) << u"/srv/arsip"_s << QString()
                                        << u"/srv/arsip/BackUp_17-Okt-2024_"_s;
    }
    void targetName()
    {
        QFETCH(QDate, date);
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QFETCH(QString, expected);
        QCOMPARE(targetPath(folder, file, date), expected);
    }

    // Indonesian abbreviations whatever the machine's language.
    void monthAbbreviations()
    {
        QStringList months;
        for (int month = 1; month <= 12; ++month)
            months.append(backupPrefix(QDate(2024, month, 9)));
        QCOMPARE(months.join(u' '),
            u"BackUp_09-Jan-2024_ BackUp_09-Feb-2024_ BackUp_09-Mar-2024_ BackUp_09-Apr-2024_ BackUp_09-Mei-2024_ "
            "BackUp_09-Jun-2024_ BackUp_09-Jul-2024_ BackUp_09-Agu-2024_ BackUp_09-Sep-2024_ BackUp_09-Okt-2024_ "
            "BackUp_09-Nov-2024_ BackUp_09-Des-2024_"_s);
    }

    void drivesHoldTheDataFolder()
    {
        const QString root = driveOf(m_data->path());
        QVERIFY(m_data->path().startsWith(root));
        bool listed = false;
        for (const Drive& drive : mountedDrives())
            listed = listed || (drive.rootPath == root && drive.name.startsWith(root));
        QVERIFY(listed);
    }

    // A salary saved in the open database while the backup runs: the copy has what was committed
    // and nothing of the save, opens cleanly, and opens as the program opens its database.
    void openDatabaseWhileSalaryIsSaved()
    {
        SKIP_ON_SERVER("copies the database file of the data directory, which a server has none of");
        const QString source = m_data->databaseFile();
        {
            db::Transaction committed;
            addSalaries(db::connection(), 1, 50);
            committed.commit();
        }
        const QStringList before = rowsOf(source, u"Gaji"_s);
        QCOMPARE(before.size(), 50);

        const QString target = targetFile(u"QLV.Mdb"_s);
        {
            db::Transaction saving;
            addSalaries(db::connection(), 51, 5);
            const CopyResult result = copyFile(source, target);
            QCOMPARE(result.reason, QString());
            QCOMPARE(result.outcome, CopyResult::Copied);
            saving.commit();
        }
        QCOMPARE(rowsOf(source, u"Gaji"_s).size(), 55);
        QCOMPARE(rowsOf(target, u"Gaji"_s), before);
        QCOMPARE(entriesOf(m_folder->path()), QStringList{u"QLV.Mdb"_s});
        QVERIFY(ownerOnly(target));
        db::verifyDatabase(target);

        // The copy is a database the program opens as its own.
        AppPaths::setDataDir(m_folder->path());
        db::BukaKoneksi();
        {
            QSqlQuery count = db::exec(u"SELECT count(*) FROM Gaji"_s);
            QVERIFY(count.next());
            QCOMPARE(count.value(0).toInt(), 50);
        }
        db::closeConnection();
        AppPaths::setDataDir(m_data->path());
    }

    // Another copy of the program commits salaries while the pages are copied: the copy goes on
    // from the state it started with instead of mixing old and new pages.
    void copyKeepsItsSnapshotWhileAnotherProgramCommits()
    {
        SKIP_ON_SERVER("copies the database file of the data directory, which a server has none of");
        const QString source = m_data->databaseFile();
        {
            db::Transaction committed;
            // A few megabytes, so the copy takes several steps.
            addSalaries(db::connection(), 1, 12000);
            committed.commit();
        }
        const QStringList before = rowsOf(source, u"Gaji"_s);
        const OtherConnection other(source);
        int next = 100000;
        int writesDuringCopy = 0;
        CopyHooks hooks;
        hooks.progress = [&](qint64 done, qint64 total) {
            // A copy that starts over at every write would never end.
            if (writesDuringCopy > 100)
                return false;
            if (done > 0 && done < total) {
                db::Transaction write(other.db());
                addSalaries(other.db(), next, 200);
                write.commit();
                next += 200;
                ++writesDuringCopy;
            }
            return true;
        };
        const CopyResult result = copyFile(source, targetFile(), hooks);
        QCOMPARE(result.reason, QString());
        QCOMPARE(result.outcome, CopyResult::Copied);
        QVERIFY(writesDuringCopy > 1);
        QCOMPARE(rowsOf(source, u"Gaji"_s).size(), before.size() + writesDuringCopy * 200);
        QCOMPARE(rowsOf(targetFile(), u"Gaji"_s), before);
        db::verifyDatabase(targetFile());
    }

    // The question comes before anything is written; No keeps the earlier copy as it was, Yes
    // replaces it with a sound one.
    void replaceOnlyWhenAnsweredYes()
    {
        SKIP_ON_SERVER("copies the database file of the data directory, which a server has none of");
        db::Transaction committed;
        addSalaries(db::connection(), 1, 3);
        committed.commit();
        const QByteArray earlier("salinan pagi ini");
        writeFile(targetFile(), earlier);

        QStringList asked;
        CopyHooks hooks;
        hooks.confirmReplace = [&asked](const QString& target) {
            asked.append(target);
            return false;
        };
        bool copied = false;
        hooks.progress = [&copied](qint64, qint64) { return copied = true; };
        CopyResult result = copyFile(m_data->databaseFile(), targetFile(), hooks);
        QCOMPARE(result.outcome, CopyResult::Cancelled);
        QCOMPARE(result.reason, u"File tujuan sudah ada dan tidak diganti."_s);
        QCOMPARE(asked, QStringList{targetFile()});
        QVERIFY(!copied);
        QCOMPARE(contentOf(targetFile()), earlier);
        QCOMPARE(entriesOf(m_folder->path()), QStringList{u"BackUp_QLV.Mdb"_s});

        hooks.confirmReplace = [](const QString&) { return true; };
        result = copyFile(m_data->databaseFile(), targetFile(), hooks);
        QCOMPARE(result.outcome, CopyResult::Copied);
        QCOMPARE(rowsOf(targetFile(), u"Gaji"_s), rowsOf(m_data->databaseFile(), u"Gaji"_s));
        QVERIFY(ownerOnly(targetFile()));
        QCOMPARE(entriesOf(m_folder->path()), QStringList{u"BackUp_QLV.Mdb"_s});

        // Without anyone to ask, an existing file is never replaced.
        const QByteArray replaced = contentOf(targetFile());
        result = copyFile(m_data->databaseFile(), targetFile());
        QCOMPARE(result.outcome, CopyResult::Cancelled);
        QCOMPARE(contentOf(targetFile()), replaced);
    }

    void readOnlyTargetFails()
    {
        SKIP_ON_SERVER("copies the database file of the data directory, which a server has none of");
        const QString folder = readOnlyFolder(m_folder->path());
        const QString target = QDir(folder).filePath(u"BackUp_QLV.Mdb"_s);
        const CopyResult result = copyFile(m_data->databaseFile(), target);
        QCOMPARE(result.outcome, CopyResult::Failed);
        QCOMPARE(result.reason, u"Direktori tujuan tidak dapat ditulisi."_s);
        QVERIFY(!result.detail.isEmpty());
        QVERIFY(!QFile::exists(target));
        if (folder != u"/proc"_s)
            QCOMPARE(entriesOf(folder), QStringList());
    }

    void refused_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no source") << u"tidak-ada.mdb"_s << u"BackUp_x.mdb"_s << u"File sumber tidak ditemukan."_s;
        QTest::newRow("no target folder")
            << u"arsip.mdb"_s << u"tidak-ada/BackUp_x.mdb"_s << u"Direktori tujuan tidak ditemukan."_s;
        QTest::newRow("target is a folder")
            << u"arsip.mdb"_s << u"."_s << u"Tujuan adalah sebuah direktori, bukan file."_s;
    }
    void refused()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, reason);
        writeFile(QDir(m_data->path()).filePath(u"arsip.mdb"_s), "arsip");
        const CopyResult result
            = copyFile(QDir(m_data->path()).filePath(source), QDir(m_folder->path()).filePath(target));
        QCOMPARE(result.outcome, CopyResult::Failed);
        QCOMPARE(result.reason, reason);
        QCOMPARE(entriesOf(m_folder->path()), QStringList());
    }

    void sourceIsTarget()
    {
        SKIP_ON_SERVER("copies the database file of the data directory, which a server has none of");
        CopyHooks hooks;
        hooks.confirmReplace = [](const QString&) { return true; };
        const CopyResult result = copyFile(m_data->databaseFile(), m_data->databaseFile(), hooks);
        QCOMPARE(result.outcome, CopyResult::Failed);
        QCOMPARE(result.reason, u"File sumber dan file tujuan sama."_s);
        db::verifyDatabase(m_data->databaseFile());
    }

    // Stopped from the progress window, while copying or while the copy is checked: no copy and
    // no temporary file, and an earlier copy the user agreed to replace is still there.
    void stoppedCopyLeavesNothing_data()
    {
        QTest::addColumn<bool>("database");
        QTest::addColumn<bool>("whileChecked");
        QTest::newRow("database") << true << false;
        QTest::newRow("database being checked") << true << true;
        QTest::newRow("other file") << false << false;
        QTest::newRow("other file being checked") << false << true;
    }
    void stoppedCopyLeavesNothing()
    {
        QFETCH(bool, database);
        QFETCH(bool, whileChecked);
        if (database)
            SKIP_ON_SERVER("copies the database file of the data directory, which a server has none of");
        QString source = m_data->databaseFile();
        if (!database) {
            source = QDir(m_data->path()).filePath(u"arsip.mdb"_s);
            writeFile(source, QByteArray(3 * 1024 * 1024, 'x'));
        }
        const QByteArray earlier("salinan kemarin");
        writeFile(targetFile(), earlier);
        CopyHooks hooks;
        hooks.confirmReplace = [](const QString&) { return true; };
        // The copy reports all done twice: when the last byte is written and once it was checked.
        int allDone = 0;
        hooks.progress = [&](qint64 done, qint64 total) {
            if (done > 0 && done == total)
                ++allDone;
            return whileChecked ? allDone < 2 : done == 0;
        };
        const CopyResult result = copyFile(source, targetFile(), hooks);
        QCOMPARE(result.outcome, CopyResult::Cancelled);
        QCOMPARE(result.reason, u"Copy file dihentikan."_s);
        QCOMPARE(allDone == 2, whileChecked);
        QCOMPARE(contentOf(targetFile()), earlier);
        QCOMPARE(entriesOf(m_folder->path()), QStringList{u"BackUp_QLV.Mdb"_s});
    }

    // What backups that were killed left in the folder goes with the next backup, once it is older
    // than any backup runs; a temporary file written lately may be another backup's at work, and
    // every other file is the user's.
    void leftoversOfKilledBackupsAreRemoved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("minutesAgo");
        QTest::addColumn<bool>("removed");
        QTest::newRow("killed copy") << u"BackUp_05-Agu-2024_QLV.Mdb.aB3xYz"_s << 90 << true;
        QTest::newRow("its journal") << u"BackUp_05-Agu-2024_QLV.Mdb.aB3xYz-journal"_s << 90 << true;
        QTest::newRow("killed copy of a week ago") << u"BackUp_29-Jul-2024_QLV.MDB.Qw12Er"_s << 7 * 24 * 60 << true;
        QTest::newRow("killed dump") << u"BackUp_server.dump.3f9a0c"_s << 61 << true;
        QTest::newRow("copy being written") << u"BackUp_05-Agu-2024_QLV.Mdb.Zx98Cv"_s << 5 << false;
        QTest::newRow("dump being written") << u"BackUp_server.dump.77aa01"_s << 0 << false;
        QTest::newRow("a backup") << u"BackUp_29-Jul-2024_QLV.Mdb"_s << 7 * 24 * 60 << false;
        QTest::newRow("a restore's work") << u"QLV.Mdb.pulih-Qw12Er"_s << 90 << false;
        QTest::newRow("the user's file") << u"laporan.mdb.lama"_s << 90 << false;
        QTest::newRow("a name of seven") << u"BackUp_QLV.Mdb.aB3xYz1"_s << 90 << false;
    }
    void leftoversOfKilledBackupsAreRemoved()
    {
        QFETCH(QString, name);
        QFETCH(int, minutesAgo);
        QFETCH(bool, removed);
        const QString leftover = m_folder->filePath(name);
        writeFile(leftover, QByteArray(4096, 'x'));
        {
            QFile file(leftover);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(
                QDateTime::currentDateTimeUtc().addSecs(-60 * qint64(minutesAgo)), QFileDevice::FileModificationTime));
        }
        const QString source = QDir(m_data->path()).filePath(u"arsip.txt"_s);
        writeFile(source, "arsip");
        const CopyResult result = copyFile(source, targetFile(u"arsip.txt"_s));
        QCOMPARE(result.outcome, CopyResult::Copied);
        QStringList expected{u"arsip.txt"_s};
        if (!removed)
            expected << name;
        expected.sort();
        QStringList found = entriesOf(m_folder->path());
        found.sort();
        QCOMPARE(found, expected);
    }

    // A file that is no database of ours (a workbook saved as .mdb, a file of another program)
    // is copied byte for byte, with progress up to its size.
    void otherFileCopiedByteForByte()
    {
        QByteArray content(5 * 1024 * 1024 + 123, Qt::Uninitialized);
        QRandomGenerator generator(16);
        for (char& byte : content)
            byte = char(generator.bounded(256));
        const QString source = QDir(m_data->path()).filePath(u"LAMA.MDB"_s);
        writeFile(source, content);

        QList<qint64> seen;
        CopyHooks hooks;
        hooks.progress = [&seen, &content](qint64 done, qint64 total) {
            if (total != content.size())
                return false;
            seen.append(done);
            return true;
        };
        const CopyResult result = copyFile(source, targetFile(), hooks);
        QCOMPARE(result.outcome, CopyResult::Copied);
        QCOMPARE(contentOf(targetFile()), content);
        QVERIFY(ownerOnly(targetFile()));
        QVERIFY(seen.size() > 2);
        QVERIFY(std::is_sorted(seen.cbegin(), seen.cend()));
        QCOMPARE(seen.constLast(), qint64(content.size()));
    }

    // A file that claims to be a database and is not: reported, never copied as it stands.
    void damagedDatabaseFails()
    {
        QByteArray content("SQLite format 3", 16);
        content.append(QByteArray(8192, '\x5a'));
        const QString source = QDir(m_data->path()).filePath(u"rusak.mdb"_s);
        writeFile(source, content);
        const CopyResult result = copyFile(source, targetFile());
        QCOMPARE(result.outcome, CopyResult::Failed);
        QCOMPARE(result.reason, u"Database tidak dapat di copy."_s);
        QVERIFY(!result.detail.isEmpty());
        QCOMPARE(entriesOf(m_folder->path()), QStringList());
    }

    // A database no program has open, in another folder: copied through the engine all the same,
    // and the engine leaves no journal or log beside it.
    void closedDatabaseElsewhere()
    {
        QTemporaryDir elsewhere;
        const QString source = elsewhere.filePath(u"QLV.Mdb"_s);
        db::createDatabase(source);
        {
            const OtherConnection file(source);
            addSalaries(file.db(), 1, 7);
        }
        const QStringList rows = rowsOf(source, u"Gaji"_s);
        const CopyResult result = copyFile(source, targetFile());
        QCOMPARE(result.outcome, CopyResult::Copied);
        QCOMPARE(rowsOf(targetFile(), u"Gaji"_s), rows);
        QCOMPARE(entriesOf(elsewhere.path()), QStringList{u"QLV.Mdb"_s});
    }
};

PG_TEST(TestBackupCopy)
#include "tst_copy.moc"
