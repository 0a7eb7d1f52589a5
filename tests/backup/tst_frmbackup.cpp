#include "BackupFixture.h"
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "TestRegistry.h"

#include "backup/Drives.h"
#include "backup/FrmBackup.h"
#include "backup/ServerBackup.h"
#include "backup/TargetName.h"
#include "core/Clock.h"
#include "db/Database.h"
#include "db/ServerConnection.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTreeView>

#include <memory>

using namespace pg;
using namespace pg::test;
using namespace Qt::StringLiterals;

namespace {

// A folder of a folder list chosen with the keys, which change the list's current entry.
void chooseFolder(const ScreenUnderTest& s, const char* list, const QString& path)
{
    auto* view = s.get<QTreeView>(list);
    auto* folders = qobject_cast<QSortFilterProxyModel*>(view->model());
    auto* files = qobject_cast<QFileSystemModel*>(folders->sourceModel());
    const QModelIndex index = folders->mapFromSource(files->index(path));
    QVERIFY2(index.isValid(), qPrintable(path));
    view->setCurrentIndex(index);
}

} // namespace

// The backup screen driven through its lists and buttons, on the fifth of August 2024.
class TestFrmBackup : public ScreenTestCase
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_folder;

    QString folder(const QString& name) const
    {
        const QString path = m_folder->filePath(name);
        QDir().mkpath(path);
        return path;
    }
    QString dataFile(const QString& name) const { return QDir(m_data->path()).filePath(name); }

    // The files File1 offers, once it has read its folder.
    static QStringList offered(const ScreenUnderTest& s)
    {
        auto* view = s.get<QListView>("File1");
        QStringList names;
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            names.append(view->model()->index(row, 0, view->rootIndex()).data().toString());
        names.sort(Qt::CaseInsensitive);
        return names;
    }

    // A click on a file of File1, as the user picks the source.
    static void clickFile(const ScreenUnderTest& s, const QString& name)
    {
        auto* view = s.get<QListView>("File1");
        QTRY_VERIFY(offered(s).contains(name));
        const QModelIndex root = view->rootIndex();
        QModelIndex index;
        for (int row = 0; row < view->model()->rowCount(root); ++row) {
            if (view->model()->index(row, 0, root).data().toString() == name)
                index = view->model()->index(row, 0, root);
        }
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

    static void chooseDrive(const ScreenUnderTest& s, const char* list, const QString& root)
    {
        auto* drives = s.get<QComboBox>(list);
        const int row = drives->findData(root);
        QVERIFY(row >= 0);
        drives->setCurrentIndex(row);
        Q_EMIT drives->activated(row);
    }

private Q_SLOTS:
    void init()
    {
        startTest();
        m_folder = std::make_unique<QTemporaryDir>();
        Clock::setFixed(QDateTime(QDate(2024, 8, 5), QTime(9, 30)));
    }
    void cleanup()
    {
        Clock::reset();
        m_folder.reset();
        endTest();
    }

    // The source lists start at the database, the target name is empty, and the caption reads
    // "&Tutup" once the screen has loaded.
    void startsAtTheDatabase()
    {
        SKIP_ON_SERVER("the screen offers database files only while the program works on one");
        ScreenUnderTest s(new backup::FrmBackup);
        QCOMPARE(s.widget()->windowTitle(), u"Back Up Database"_s);
        QCOMPARE(s.text("cmdBatal"), u"&Tutup"_s);
        QCOMPARE(s.text("cmdBackUp"), u"&BackUp"_s);
        QCOMPARE(s.text("Text1"), QString());
        QCOMPARE(s.text("Text2"), QString());
        QCOMPARE(s.get<QComboBox>("Drive1")->currentData().toString(), backup::driveOf(m_data->path()));
        QTRY_COMPARE(offered(s), QStringList{u"QLV.Mdb"_s});
        QCOMPARE(s.get<QComboBox>("Drive1")->count(), int(backup::mountedDrives().size()));
    }

    void offersDatabaseFilesWhateverTheCase()
    {
        SKIP_ON_SERVER("the screen offers database files only while the program works on one");
        for (const QString& name : {u"lama.MDB"_s, u"arsip.mdb"_s, u"catatan.txt"_s, u"QLV.Mdb.bak"_s, u"mdb"_s})
            QFile(dataFile(name)).open(QIODevice::WriteOnly);
        ScreenUnderTest s(new backup::FrmBackup);
        QTRY_COMPARE(offered(s), (QStringList{u"arsip.mdb"_s, u"lama.MDB"_s, u"QLV.Mdb"_s}));
        // Another folder shows its own files.
        const QString other = folder(u"lain"_s);
        // The unfinished copy a killed backup or restore leaves is no database to offer.
        for (const QString& name : {u"DATA.Mdb"_s, u"BackUp_05-Agu-2024_DATA.Mdb.aB3xYz"_s, u"QLV.Mdb.pulih-Qw12Er"_s})
            QFile(QDir(other).filePath(name)).open(QIODevice::WriteOnly);
        chooseFolder(s, "Dir1", other);
        QTRY_COMPARE(offered(s), QStringList{u"DATA.Mdb"_s});
        QCOMPARE(s.text("cmdBatal"), u"&Batal"_s);
    }

    // The name is built when the target folder changes: a target chosen first ends in "_", a file
    // chosen afterwards leaves it, a new target folder or drive takes the file's name.
    void targetNameBuiltOnTargetChange()
    {
        SKIP_ON_SERVER("the screen offers database files only while the program works on one");
        ScreenUnderTest s(new backup::FrmBackup);
        const QString first = folder(u"pertama"_s);
        chooseFolder(s, "Dir2", first);
        QCOMPARE(s.text("Text2"), first + u"/BackUp_05-Agu-2024_"_s);
        QCOMPARE(s.text("cmdBatal"), u"&Tutup"_s);

        clickFile(s, u"QLV.Mdb"_s);
        QCOMPARE(s.text("Text1"), dataFile(u"QLV.Mdb"_s));
        QCOMPARE(s.text("Text2"), first + u"/BackUp_05-Agu-2024_"_s);
        QCOMPARE(s.text("cmdBatal"), u"&Batal"_s);

        const QString second = folder(u"kedua"_s);
        chooseFolder(s, "Dir2", second);
        QCOMPARE(s.text("Text2"), second + u"/BackUp_05-Agu-2024_QLV.Mdb"_s);

        chooseDrive(s, "Drive2", u"/"_s);
        QCOMPARE(s.text("Text2"), u"/BackUp_05-Agu-2024_QLV.Mdb"_s);
    }

    void missingField_data()
    {
        QTest::addColumn<bool>("chooseSource");
        QTest::addColumn<QString>("message");
        QTest::newRow("no source") << false << u"Anda belum memilih file yang akan dicopy"_s;
        QTest::newRow("no target") << true << u"Anda tidak memilih direktori tujuan peng-Copy-an"_s;
    }
    void missingField()
    {
        SKIP_ON_SERVER("the screen offers database files only while the program works on one");
        QFETCH(bool, chooseSource);
        QFETCH(QString, message);
        ScreenUnderTest s(new backup::FrmBackup);
        if (chooseSource)
            clickFile(s, u"QLV.Mdb"_s);
        s.click("cmdBackUp");
        verifyLastBox(message, Icon::Information, u"Informasi"_s);
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(s.text("Text1"), chooseSource ? dataFile(u"QLV.Mdb"_s) : QString());
    }

    // The open database backed up while a salary is being saved, then again the same day into
    // the same folder: the question comes, No keeps the morning's copy, Yes replaces it.
    void backUpTwiceOnTheSameDay()
    {
        SKIP_ON_SERVER("the screen offers database files only while the program works on one");
        {
            db::Transaction committed;
            addSalaries(db::connection(), 1, 20);
            committed.commit();
        }
        const QStringList committedRows = rowsOf(m_data->databaseFile(), u"Gaji"_s);
        const QString target = folder(u"arsip"_s);
        const QString copy = target + u"/BackUp_05-Agu-2024_QLV.Mdb"_s;

        ScreenUnderTest s(new backup::FrmBackup);
        {
            db::Transaction saving;
            addSalaries(db::connection(), 21, 3);
            clickFile(s, u"QLV.Mdb"_s);
            chooseFolder(s, "Dir2", target);
            QCOMPARE(s.text("Text2"), copy);
            s.click("cmdBackUp");
            verifyLastBox(u"File berhasil di copy ke:\n%1"_s.arg(QDir::toNativeSeparators(copy)), Icon::Information,
                u"Informasi"_s);
            saving.commit();
        }
        QCOMPARE(s.text("Text1"), QString());
        QCOMPARE(s.text("Text2"), QString());
        QCOMPARE(rowsOf(copy, u"Gaji"_s), committedRows);
        QVERIFY(ownerOnly(copy));
        // Where the restore looks for a backup first.
        QCOMPARE(backup::backupFolder(), QDir(target).absolutePath());

        const QString question = u"File %1 sudah ada.\nApakah file tersebut akan diganti ?"_s.arg(copy);
        const auto backUpAgain = [&] {
            clickFile(s, u"QLV.Mdb"_s);
            chooseFolder(s, "Dir2", m_folder->path());
            chooseFolder(s, "Dir2", target);
            QCOMPARE(s.text("Text2"), copy);
            s.click("cmdBackUp");
        };
        m_dialogs->answer(question, Answer::No);
        backUpAgain();
        verifyLastBox(
            u"File tidak di copy.\nFile tujuan sudah ada dan tidak diganti."_s, Icon::Information, u"Informasi"_s);
        QCOMPARE(rowsOf(copy, u"Gaji"_s), committedRows);
        QCOMPARE(entriesOf(target), QStringList{u"BackUp_05-Agu-2024_QLV.Mdb"_s});

        m_dialogs->answer(question, Answer::Yes);
        backUpAgain();
        verifyLastBox(
            u"File berhasil di copy ke:\n%1"_s.arg(QDir::toNativeSeparators(copy)), Icon::Information, u"Informasi"_s);
        QCOMPARE(rowsOf(copy, u"Gaji"_s).size(), 23);
    }

    void failedCopyReportedAsFailed()
    {
        SKIP_ON_SERVER("the screen offers database files only while the program works on one");
        const QString target = readOnlyFolder(m_folder->path());
        ScreenUnderTest s(new backup::FrmBackup);
        clickFile(s, u"QLV.Mdb"_s);
        chooseFolder(s, "Dir2", target);
        s.click("cmdBackUp");
        for (const QString& text : m_dialogs->texts())
            QVERIFY2(!text.startsWith(u"File berhasil di copy"_s), qPrintable(text));
        QVERIFY(m_dialogs->last().text.startsWith(u"File gagal di copy.\nDirektori tujuan tidak dapat ditulisi.\n("_s));
        verifyLastBox(m_dialogs->last().text, Icon::Critical, u"Informasi"_s);
        QVERIFY(!QFile::exists(target + u"/BackUp_05-Agu-2024_QLV.Mdb"_s));
    }

    // The chosen target folder goes away (a drive pulled out) and the folder list moves on to
    // another folder by itself: the target stays the one shown, and the copy fails with the reason
    // instead of going elsewhere. A folder chosen afterwards is the target again.
    void targetFolderGoneBeforeTheClick()
    {
        SKIP_ON_SERVER("the screen offers database files only while the program works on one");
        const QString stick = folder(u"usb/arsip"_s);
        const QString other = folder(u"usb/lain"_s);
        const QString copy = stick + u"/BackUp_05-Agu-2024_QLV.Mdb"_s;
        ScreenUnderTest s(new backup::FrmBackup);
        clickFile(s, u"QLV.Mdb"_s);
        chooseFolder(s, "Dir2", stick);
        QCOMPARE(s.text("Text2"), copy);
        auto* view = s.get<QTreeView>("Dir2");
        QVERIFY(QDir(stick).removeRecursively());
        // The list has moved away from the folder that is gone.
        QTRY_VERIFY(view->currentIndex().data(QFileSystemModel::FilePathRole).toString() != stick);
        QTest::qWait(50);
        QCOMPARE(s.text("Text2"), copy);
        s.click("cmdBackUp");
        verifyLastBox(u"File gagal di copy.\nDirektori tujuan tidak ditemukan."_s, Icon::Critical, u"Informasi"_s);
        QCOMPARE(entriesOf(other), QStringList());
        QCOMPARE(entriesOf(m_folder->filePath(u"usb"_s)), QStringList{u"lain"_s});

        clickFile(s, u"QLV.Mdb"_s);
        chooseFolder(s, "Dir2", other);
        QCOMPARE(s.text("Text2"), other + u"/BackUp_05-Agu-2024_QLV.Mdb"_s);
    }

    // "&Batal" empties the boxes and turns back into "&Tutup", which closes the screen.
    void batalThenTutup()
    {
        SKIP_ON_SERVER("the screen offers database files only while the program works on one");
        ScreenUnderTest s(new backup::FrmBackup);
        clickFile(s, u"QLV.Mdb"_s);
        chooseFolder(s, "Dir2", folder(u"tujuan"_s));
        QCOMPARE(s.text("cmdBatal"), u"&Batal"_s);
        s.click("cmdBatal");
        QCOMPARE(s.text("Text1"), QString());
        QCOMPARE(s.text("Text2"), QString());
        QCOMPARE(s.text("cmdBatal"), u"&Tutup"_s);
        QVERIFY(s.isOpen());
        s.click("cmdBatal");
        QVERIFY(!s.isOpen());
    }
};

PG_TEST(TestFrmBackup)

// The backup screen while the program works on a server: the source is the server's database,
// dumped into the chosen folder with the questions and messages of a copied file.
class TestFrmBackupServer : public ScreenTestCase
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    // Stand-ins for the server's tools, found first on the search path.
    std::unique_ptr<QTemporaryDir> m_tools;
    QByteArray m_path;

    QString server() const
    {
        const db::ConnectionSettings open = *backup::server::serverOf(db::connection());
        return u"%1 di %2"_s.arg(open.database, db::server::serverName(open));
    }
    QString dumpName() const { return u"BackUp_05-Agu-2024_%1.dump"_s.arg(db::connection().databaseName()); }

    // A pg_dump that writes `content` where it was told to and ends with `status`.
    void fakeDump(const QByteArray& content, int status)
    {
        m_tools = std::make_unique<QTemporaryDir>();
        const QString script = m_tools->filePath(u"pg_dump"_s);
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nwhile [ $# -gt 0 ]; do [ \"$1\" = --file ] && out=\"$2\"; shift; done\n"
                   "printf '%s' '"
            + content + "' > \"$out\"\necho kaput >&2\nexit " + QByteArray::number(status) + "\n");
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", m_tools->path().toLocal8Bit() + ':' + m_path);
    }

private Q_SLOTS:
    void init()
    {
        if (!onServer())
            QSKIP("the program works on a database file in this run");
        startTest();
        m_folder = std::make_unique<QTemporaryDir>();
        m_path = qgetenv("PATH");
        Clock::setFixed(QDateTime(QDate(2024, 8, 5), QTime(9, 30)));
    }
    void cleanup()
    {
        if (!onServer())
            return;
        qputenv("PATH", m_path);
        m_tools.reset();
        Clock::reset();
        m_folder.reset();
        endTest();
    }

    // The server's database is the source; the dump goes to the exact path shown, whole and for
    // its owner only; a second one the same day asks first: No keeps the first, Yes replaces it.
    void backedUpIntoTheChosenFolder()
    {
        {
            db::Transaction committed;
            addSalaries(db::connection(), 1, 3);
            committed.commit();
        }
        ScreenUnderTest s(new backup::FrmBackup);
        QCOMPARE(s.text("Text1"), server());
        for (const char* list : {"Drive1", "Dir1", "File1"})
            QVERIFY2(!s.get<QWidget>(list)->isEnabled(), list);
        QCOMPARE(s.text("cmdBatal"), u"&Tutup"_s);

        const QString target = QDir(m_folder->path()).filePath(u"arsip"_s);
        QVERIFY(QDir().mkpath(target));
        const QString copy = target + u'/' + dumpName();
        chooseFolder(s, "Dir2", target);
        QCOMPARE(s.text("Text2"), copy);
        s.click("cmdBackUp");
        verifyLastBox(
            u"File berhasil di copy ke:\n%1"_s.arg(QDir::toNativeSeparators(copy)), Icon::Information, u"Informasi"_s);
        QCOMPARE(entriesOf(target), QStringList{dumpName()});
        QVERIFY(ownerOnly(copy));
        QCOMPARE(backup::server::inspectDump(copy).salaries, 3);
        // The source stays the server, ready for the next backup.
        QCOMPARE(s.text("Text1"), server());
        QCOMPARE(s.text("Text2"), QString());

        {
            db::Transaction committed;
            addSalaries(db::connection(), 4, 1);
            committed.commit();
        }
        const QString question = u"File %1 sudah ada.\nApakah file tersebut akan diganti ?"_s.arg(copy);
        const auto backUpAgain = [&] {
            chooseFolder(s, "Dir2", m_folder->path());
            chooseFolder(s, "Dir2", target);
            QCOMPARE(s.text("Text2"), copy);
            s.click("cmdBackUp");
        };
        m_dialogs->answer(question, Answer::No);
        backUpAgain();
        verifyLastBox(
            u"File tidak di copy.\nFile tujuan sudah ada dan tidak diganti."_s, Icon::Information, u"Informasi"_s);
        QCOMPARE(backup::server::inspectDump(copy).salaries, 3);

        m_dialogs->answer(question, Answer::Yes);
        backUpAgain();
        verifyLastBox(
            u"File berhasil di copy ke:\n%1"_s.arg(QDir::toNativeSeparators(copy)), Icon::Information, u"Informasi"_s);
        QCOMPARE(entriesOf(target), QStringList{dumpName()});
        QCOMPARE(backup::server::inspectDump(copy).salaries, 4);
    }

    // A dump that fails, or that does not read back, is reported with its reason and leaves
    // nothing in the folder; so does a target folder that went away.
    void failedDumpLeavesNothing_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("pg_dump fails") << u"fails"_s
                                       << u"File gagal di copy.\npg_dump gagal membuat backup database %1.\n(kaput)"_s;
        QTest::newRow("dump unreadable")
            << u"unreadable"_s
            << u"File gagal di copy.\nSalinan tidak dapat dibaca kembali sebagai backup yang utuh."_s;
        QTest::newRow("folder gone") << u"gone"_s << u"File gagal di copy.\nDirektori tujuan tidak ditemukan."_s;
    }
    void failedDumpLeavesNothing()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        if (failure == u"fails"_s)
            fakeDump("PGDMP setengah", 1);
        else if (failure == u"unreadable"_s)
            fakeDump("bukan backup", 0);
        const QString target = QDir(m_folder->path()).filePath(u"arsip"_s);
        QVERIFY(QDir().mkpath(target));
        ScreenUnderTest s(new backup::FrmBackup);
        chooseFolder(s, "Dir2", target);
        if (failure == u"gone"_s)
            QVERIFY(QDir(target).removeRecursively());
        s.click("cmdBackUp");
        QVERIFY(m_dialogs->last().text.startsWith(message.arg(db::connection().databaseName())));
        verifyLastBox(m_dialogs->last().text, Icon::Critical, u"Informasi"_s);
        QCOMPARE(entriesOf(m_folder->path()), failure == u"gone"_s ? QStringList() : QStringList{u"arsip"_s});
        if (failure != u"gone"_s)
            QCOMPARE(entriesOf(target), QStringList());
    }
};

PG_TEST(TestFrmBackupServer)
#include "tst_frmbackup.moc"
