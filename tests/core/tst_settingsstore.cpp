#include "TestRegistry.h"

#include "core/AppPaths.h"
#include "core/SettingsStore.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace pg;
using namespace Qt::StringLiterals;

namespace {

int mode(const QString& path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

} // namespace

// The one writer of the settings file that the regional and company settings and the dialogs'
// last folder share.
class TestSettingsStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        AppPaths::setDataDir(m_dir.path());
    }
    void cleanup()
    {
        QFile::remove(AppPaths::settingsFile());
        AppPaths::setDataDir(QString());
    }

    // A group written keeps every other group's values, and reads back as written.
    void groupsKeepEachOther()
    {
        QVERIFY(SettingsStore::write(u"Regional"_s, {{u"ShortDate"_s, u"dd-MM-yyyy"_s}}));
        QVERIFY(SettingsStore::write(u"Folder"_s, {{u"Terakhir"_s, u"/home/kasir"_s}}));
        QVERIFY(SettingsStore::write(u"Regional"_s, {{u"ThousandsSeparator"_s, u"."_s}}));
        QCOMPARE(SettingsStore::read(u"Regional"_s),
            (QVariantMap{{u"ShortDate"_s, u"dd-MM-yyyy"_s}, {u"ThousandsSeparator"_s, u"."_s}}));
        QCOMPARE(SettingsStore::read(u"Folder"_s), (QVariantMap{{u"Terakhir"_s, u"/home/kasir"_s}}));
        QVERIFY(SettingsStore::read(u"Perusahaan"_s).isEmpty());
    }

    // Owner-only from the first write on, and a file an older version left readable by
    // everybody is closed at the next write, whichever group it is.
    void fileIsOwnerOnly_data()
    {
        QTest::addColumn<QString>("group");
        QTest::newRow("Regional") << u"Regional"_s;
        QTest::newRow("Perusahaan") << u"Perusahaan"_s;
        QTest::newRow("Folder") << u"Folder"_s;
    }
    void fileIsOwnerOnly()
    {
        QFETCH(QString, group);
        QVERIFY(SettingsStore::write(group, {{u"Kunci"_s, u"nilai"_s}}));
        QCOMPARE(mode(AppPaths::settingsFile()), 0600);
        QVERIFY(::chmod(QFile::encodeName(AppPaths::settingsFile()).constData(), 0644) == 0);
        QVERIFY(SettingsStore::write(group, {{u"Kunci"_s, u"lain"_s}}));
        QCOMPARE(mode(AppPaths::settingsFile()), 0600);
    }

    // A file larger than any settings file is read as none, and no file as none.
    void oversizedOrMissingFileReadsAsNone()
    {
        QVERIFY(SettingsStore::read(u"Regional"_s).isEmpty());
        {
            QSettings file(AppPaths::settingsFile(), QSettings::IniFormat);
            file.setValue(u"Regional/ShortDate"_s, u"dd-MM-yyyy"_s);
            file.setValue(u"Catatan/Isi"_s, QString(SettingsStore::MaxFileSize, u'x'));
        }
        QVERIFY(SettingsStore::read(u"Regional"_s).isEmpty());
    }

    // A folder where the file cannot be is a failed write, not a silent one.
    void unwritableFileFails()
    {
        QFile blocker(m_dir.filePath(u"file"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        AppPaths::setDataDir(blocker.fileName() + u"/data"_s);
        QVERIFY(!SettingsStore::write(u"Regional"_s, {{u"ShortDate"_s, u"dd-MM-yyyy"_s}}));
    }

private:
    QTemporaryDir m_dir;
};

PG_TEST(TestSettingsStore)
#include "tst_settingsstore.moc"
