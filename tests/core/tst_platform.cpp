#include "TestRegistry.h"

#include "core/Platform.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace pg;
using namespace Qt::StringLiterals;

namespace {

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(kosong)");
}

bool appendFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(content) == content.size();
}

constexpr auto OwnerOnlyFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

} // namespace

Q_DECLARE_METATYPE(platform::Refusal)
Q_DECLARE_METATYPE(platform::Access)
Q_DECLARE_METATYPE(QFileDevice::Permissions)

// The program's one seam to the operating system: what its callers rely on, on this system.
class TestPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every case in a folder of its own, removed after it.
    void init()
    {
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() { m_dir.reset(); }

    // A finished file takes its name only where none is; a file that appeared there meanwhile
    // stays as it is, and so does the unfinished one.
    void moveNoReplaceRefusesATakenName()
    {
        const QString from = path(u"baru"_s);
        const QString to = path(u"QLV.Mdb"_s);
        QVERIFY(writeFile(from, "baru"));
        QVERIFY(writeFile(to, "lama"));

        const platform::Outcome taken = platform::moveNoReplace(from, to);
        QCOMPARE(taken.refusal, platform::Refusal::Exists);
        QVERIFY(!taken.error.isEmpty());
        QCOMPARE(readFile(to), QByteArray("lama"));
        QCOMPARE(readFile(from), QByteArray("baru"));

        QVERIFY(QFile::remove(to));
        QVERIFY(platform::moveNoReplace(from, to).ok());
        QCOMPARE(readFile(to), QByteArray("baru"));
        QVERIFY(!QFile::exists(from));
    }

    // A missing source is a refusal with the system's words, never taken for a taken name.
    void moveNoReplaceOfAMissingFile()
    {
        const platform::Outcome missing = platform::moveNoReplace(path(u"tidak-ada"_s), path(u"QLV.Mdb"_s));
        QCOMPARE(missing.refusal, platform::Refusal::Other);
        QVERIFY(!missing.error.isEmpty());
        QVERIFY(!QFile::exists(path(u"QLV.Mdb"_s)));
    }

    // Replacing puts the new file under the name in one step, whatever was there.
    void replaceTakesTheNameOver()
    {
        const QString from = path(u"pulih"_s);
        const QString to = path(u"QLV.Mdb"_s);
        QVERIFY(writeFile(from, "cadangan"));
        QVERIFY(writeFile(to, "rusak"));
        QVERIFY(platform::replace(from, to).ok());
        QCOMPARE(readFile(to), QByteArray("cadangan"));
        QVERIFY(!QFile::exists(from));

        const platform::Outcome missing = platform::replace(from, to);
        QVERIFY(!missing.ok());
        QVERIFY(!missing.error.isEmpty());
        QCOMPARE(readFile(to), QByteArray("cadangan"));
    }

    // A second name is the same file, not a copy of it; a taken name is refused as such.
    void addNameIsTheSameFile()
    {
        const QString from = path(u"QLV.Mdb"_s);
        const QString to = path(u"SebelumRestore_QLV.Mdb"_s);
        QVERIFY(writeFile(from, "isi"));
        QVERIFY(platform::addName(from, to).ok());
        QVERIFY(appendFile(from, " lagi"));
        QCOMPARE(readFile(to), QByteArray("isi lagi"));

        QVERIFY(writeFile(path(u"lain"_s), "lain"));
        const platform::Outcome taken = platform::addName(path(u"lain"_s), to);
        QCOMPARE(taken.refusal, platform::Refusal::Exists);
        QCOMPARE(readFile(to), QByteArray("isi lagi"));
    }

    void syncOfPaths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("synced");
        QTest::newRow("a file") << u"file"_s << true;
        QTest::newRow("a folder") << u"folder"_s << true;
        QTest::newRow("nothing") << u"tidak-ada"_s << false;
    }
    // A file and a folder's names reach the disk; a path that is not there says so.
    void syncOfPaths()
    {
        QFETCH(QString, name);
        QFETCH(bool, synced);
        QVERIFY(writeFile(path(u"file"_s), "isi"));
        QVERIFY(QDir(m_dir->path()).mkdir(u"folder"_s));
        QCOMPARE(platform::sync(path(name)), synced);
    }

    // An open file is synced through its handle; one that is not open is a refusal, not a success.
    void syncOfAnOpenFile()
    {
        QFile file(path(u"salinan"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("isi") == 3);
        QVERIFY(file.flush());
        QVERIFY(platform::sync(file).ok());
        file.close();
        const platform::Outcome closed = platform::sync(file);
        QVERIFY(!closed.ok());
        QVERIFY(!closed.error.isEmpty());
    }

    void access_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<platform::Access>("wanted");
        QTest::addColumn<platform::Refusal>("refusal");
        QTest::newRow("read a file") << u"file"_s << platform::Access::Read << platform::Refusal::None;
        QTest::newRow("write a file") << u"file"_s << platform::Access::Write << platform::Refusal::None;
        QTest::newRow("create in a folder") << u"folder"_s << platform::Access::CreateIn << platform::Refusal::None;
        QTest::newRow("read nothing") << u"tidak-ada"_s << platform::Access::Read << platform::Refusal::Other;
        QTest::newRow("write a read-only file")
            << u"hanya-baca"_s << platform::Access::Write << platform::Refusal::Denied;
        QTest::newRow("create in a closed folder")
            << u"tertutup"_s << platform::Access::CreateIn << platform::Refusal::Denied;
    }
    void access()
    {
        QFETCH(QString, name);
        QFETCH(platform::Access, wanted);
        QFETCH(platform::Refusal, refusal);
        QVERIFY(writeFile(path(u"file"_s), "isi"));
        QVERIFY(writeFile(path(u"hanya-baca"_s), "isi"));
        QVERIFY(QFile::setPermissions(path(u"hanya-baca"_s), QFileDevice::ReadOwner));
        QVERIFY(QDir(m_dir->path()).mkdir(u"folder"_s));
        QVERIFY(QDir(m_dir->path()).mkdir(u"tertutup"_s));
        QVERIFY(QFile::setPermissions(path(u"tertutup"_s), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const auto reopen = qScopeGuard([this] {
            QFile::setPermissions(path(u"hanya-baca"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QFile::setPermissions(path(u"tertutup"_s), OwnerOnlyFolder);
        });
        if (refusal == platform::Refusal::Denied && QFile(path(u"hanya-baca"_s)).open(QIODevice::WriteOnly))
            QSKIP("the super-user may write whatever the file's mode");

        const platform::Outcome outcome = platform::access(path(name), wanted);
        QCOMPARE(outcome.refusal, refusal);
        QCOMPARE(outcome.error.isEmpty(), refusal == platform::Refusal::None);
    }

    void isPrivateFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QFileDevice::Permissions>("permissions");
        QTest::addColumn<bool>("isPrivate");
        QTest::newRow("owner only") << u"folder"_s << QFileDevice::Permissions(OwnerOnlyFolder) << true;
        QTest::newRow("group may read") << u"folder"_s
                                        << (OwnerOnlyFolder | QFileDevice::ReadGroup | QFileDevice::ExeGroup) << false;
        QTest::newRow("others may enter") << u"folder"_s << (OwnerOnlyFolder | QFileDevice::ExeOther) << false;
        QTest::newRow("a link to an owner-only folder")
            << u"link"_s << QFileDevice::Permissions(OwnerOnlyFolder) << false;
        QTest::newRow("a file") << u"file"_s << QFileDevice::Permissions(OwnerOnlyFolder) << false;
        QTest::newRow("nothing") << u"tidak-ada"_s << QFileDevice::Permissions(OwnerOnlyFolder) << false;
    }
    // Another user could make or answer in place of a folder that is not this user's alone.
    void isPrivateFolder()
    {
        QFETCH(QString, name);
        QFETCH(QFileDevice::Permissions, permissions);
        QFETCH(bool, isPrivate);
        QVERIFY(QDir(m_dir->path()).mkdir(u"folder"_s));
        QVERIFY(QFile::setPermissions(path(u"folder"_s), permissions));
        QVERIFY(QFile::link(path(u"folder"_s), path(u"link"_s)));
        QVERIFY(writeFile(path(u"file"_s), "isi"));
        QVERIFY(QFile::setPermissions(path(u"file"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(platform::isPrivateFolder(path(name)), isPrivate);
    }

    void nodeAt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("node");
        QTest::newRow("nothing") << u"tidak-ada"_s << int(platform::Node::Missing);
        QTest::newRow("own socket") << u"soket"_s << int(platform::Node::OwnSocket);
        QTest::newRow("a link to the socket") << u"link"_s << int(platform::Node::Other);
        QTest::newRow("a file") << u"file"_s << int(platform::Node::Other);
        QTest::newRow("a folder") << u"folder"_s << int(platform::Node::Other);
    }
    // Only a socket of this user's own is taken for a running copy of the program.
    void nodeAt()
    {
        QFETCH(QString, name);
        QFETCH(int, node);
        QLocalServer server;
        QVERIFY(server.listen(path(u"soket"_s)));
        QVERIFY(QFile::link(path(u"soket"_s), path(u"link"_s)));
        QVERIFY(writeFile(path(u"file"_s), "isi"));
        QVERIFY(QDir(m_dir->path()).mkdir(u"folder"_s));
        QCOMPARE(int(platform::nodeAt(path(name))), node);
    }

    // The account the process runs under, not what the environment claims.
    void userNameIsTheAccount()
    {
        QProcess id;
        id.start(u"id"_s, {u"-un"_s});
        QVERIFY(id.waitForFinished());
        const QString account = QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
        QVERIFY(!account.isEmpty());

        const QByteArray before = qgetenv("USER");
        const auto restore = qScopeGuard([&before] { qputenv("USER", before); });
        qputenv("USER", "penyamar");
        QCOMPARE(platform::userName(), account);
    }

    // A function of a library the process has loaded is found; a library it has not loaded is
    // not loaded by asking.
    void loadedSymbol()
    {
        QVERIFY(platform::loadedSymbol("libc.so.6", "getpid") != nullptr);
        QVERIFY(platform::loadedSymbol("libc.so.6", "fungsi_yang_tidak_ada") == nullptr);
        QVERIFY(platform::loadedSymbol("libpenggajian-tidak-ada.so", "getpid") == nullptr);
        // Installed with the program's own dependencies, but used only by the report screens.
        const char* unused = "libxlsxwriter.so.4";
        QVERIFY(platform::loadedSymbol(unused, "workbook_new") == nullptr);
        QVERIFY(platform::loadedSymbol(unused, "workbook_new") == nullptr);
    }

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }

    std::optional<QTemporaryDir> m_dir;
};

PG_TEST(TestPlatform)
#include "tst_platform.moc"
