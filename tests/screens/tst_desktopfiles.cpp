#include "TestRegistry.h"

#include "core/AppPaths.h"
#include "core/RegionalSettings.h"
#include "screens/DesktopFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace pg;
using namespace Qt::StringLiterals;

// The folder the file dialogs start in, kept in the settings file beside the other settings.
class TestDesktopFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_data.isValid());
        QVERIFY(m_documents.isValid());
        AppPaths::setDataDir(m_data.path());
        screens::desktop::setDocumentsFolder(m_documents.path());
    }
    void cleanup()
    {
        QFile::remove(AppPaths::settingsFile());
        screens::desktop::setDocumentsFolder(QString());
        AppPaths::setDataDir(QString());
        RegionalSettings::setCurrent(RegionalSettings());
    }

    // The folder of a chosen file is where the next dialog starts, and noting it keeps the
    // regional settings of the same file.
    void chosenFolderIsTheNextStart()
    {
        QCOMPARE(screens::desktop::startFolder(), m_documents.path());
        RegionalSettings regional;
        regional.thousandsSeparator = u',';
        QVERIFY(RegionalSettings::save(regional));
        QDir(m_documents.path()).mkdir(u"laporan"_s);
        const QString folder = m_documents.filePath(u"laporan"_s);
        screens::desktop::rememberFolder(folder + u"/gaji.pdf"_s);
        QCOMPARE(screens::desktop::startFolder(), folder);
        RegionalSettings::reload();
        QCOMPARE(RegionalSettings::current().thousandsSeparator, u',');
    }

    // Noting a folder leaves the settings file owner-only, also one an older version left
    // readable by everybody.
    void notingAFolderKeepsTheFileOwnerOnly()
    {
        QVERIFY(RegionalSettings::save(RegionalSettings()));
        const QByteArray path = QFile::encodeName(AppPaths::settingsFile());
        QVERIFY(::chmod(path.constData(), 0644) == 0);
        screens::desktop::rememberFolder(m_documents.path());
        struct stat info
        {
        };
        QVERIFY(::stat(path.constData(), &info) == 0);
        QCOMPARE(int(info.st_mode & 07777), 0600);
    }

private:
    QTemporaryDir m_data;
    QTemporaryDir m_documents;
};

PG_TEST(TestDesktopFiles)
#include "tst_desktopfiles.moc"
