#include "TestRegistry.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/RegionalSettings.h"
#include "core/Timing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Writes a settings file by hand, as an editor or another program would.
void writeSettingsFile(const QByteArray& content)
{
    QFile file(pg::AppPaths::settingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The file's permission bits as `ls -l` shows them.
int mode(const QString& path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

} // namespace

using namespace pg;

class TestRegional : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        AppPaths::setDataDir(QString());
        RegionalSettings::setCurrent(RegionalSettings());
        Clock::reset();
    }

    void defaultsAreIndonesianAndIgnoreTheHost()
    {
        QTemporaryDir dir;
        AppPaths::setDataDir(dir.path());
        RegionalSettings::reload();
        const RegionalSettings& s = RegionalSettings::current();
        QCOMPARE(s.shortDate(QDate(2026, 12, 13)), QStringLiteral("13-12-2026"));
        QCOMPARE(s.thousandsSeparator, QLatin1Char('.'));
        QCOMPARE(s.monthNames.first(), QStringLiteral("Januari"));
        QVERIFY(!QFile::exists(AppPaths::settingsFile()));
    }

    void savedSettingsLiveBesideTheDatabase()
    {
        QTemporaryDir dir;
        AppPaths::setDataDir(dir.path());
        RegionalSettings s;
        s.shortDateFormat = QStringLiteral("dd/MM/yy");
        s.thousandsSeparator = QLatin1Char(',');
        s.monthNames[0] = QStringLiteral("Jan");
        QVERIFY(RegionalSettings::save(s));
        QCOMPARE(AppPaths::settingsFile(), dir.filePath(QStringLiteral("penggajian.ini")));

        RegionalSettings::setCurrent(RegionalSettings());
        RegionalSettings::reload();
        const RegionalSettings& loaded = RegionalSettings::current();
        QCOMPARE(loaded.shortDateFormat, QStringLiteral("dd/MM/yy"));
        QCOMPARE(loaded.thousandsSeparator, QLatin1Char(','));
        QCOMPARE(loaded.monthNames.first(), QStringLiteral("Jan"));
        QCOMPARE(loaded.monthNames.size(), 12);
    }

    // A save that does not reach the file must leave the settings in force as they were,
    // or the program would run on settings its dialog reported as not saved.
    void failedSaveChangesNothing()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        AppPaths::setDataDir(blocker.fileName() + QStringLiteral("/data"));
        RegionalSettings s;
        s.thousandsSeparator = QLatin1Char(',');
        QVERIFY(!RegionalSettings::save(s));
        QCOMPARE(RegionalSettings::current().thousandsSeparator, QLatin1Char('.'));
    }

    // Settings that would break amounts or dates are neither saved nor taken from a hand-edited file.
    void unusableSettingsAreRefused()
    {
        QTemporaryDir dir;
        AppPaths::setDataDir(dir.path());
        RegionalSettings digit;
        digit.thousandsSeparator = QLatin1Char('5');
        QVERIFY(!RegionalSettings::save(digit));
        QVERIFY(!QFile::exists(AppPaths::settingsFile()));
        QCOMPARE(RegionalSettings::current().thousandsSeparator, QLatin1Char('.'));

        QFile file(AppPaths::settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Regional]\nShortDate=\nThousandsSeparator=-\n");
        file.close();
        RegionalSettings::reload();
        QCOMPARE(RegionalSettings::current().shortDate(QDate(2026, 12, 13)), QStringLiteral("13-12-2026"));
        QCOMPARE(RegionalSettings::current().thousandsSeparator, QLatin1Char('.'));
    }

    // A value no one would type falls back to its default; a short date format of a few hundred
    // kilobytes would otherwise freeze every screen that shows a date.
    void overlongValuesFallBackToTheDefaults_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("shortDate");
        QTest::addColumn<QString>("firstMonth");
        const QByteArray months = "MonthNames=Jan, Feb, Mar, Apr, Mei, Jun, Jul, Agu, Sep, Okt, Nov, Des\n";
        QTest::newRow("short date of 300 KB")
            << QByteArray("[Regional]\nShortDate=" + QByteArray(300 * 1024, 'd') + "\n") << QStringLiteral("13-12-2026")
            << QStringLiteral("Januari");
        QTest::newRow("short date one too long")
            << QByteArray("[Regional]\nShortDate=dd/MM/yyyy'" + QByteArray(21, 'x') + "'\n" + months)
            << QStringLiteral("13-12-2026") << QStringLiteral("Jan");
        QTest::newRow("short date at the limit")
            << QByteArray("[Regional]\nShortDate=dd/MM/yyyy'" + QByteArray(20, 'x') + "'\n")
            << QStringLiteral("13/12/2026") + QString(20, QLatin1Char('x')) << QStringLiteral("Januari");
        QTest::newRow("month name too long") << QByteArray("[Regional]\nShortDate=dd/MM/yy\nMonthNames="
            + QByteArray(21, 'J') + ", Feb, Mar, Apr, Mei, Jun, Jul, Agu, Sep, Okt, Nov, Des\n")
                                             << QStringLiteral("13/12/26") << QStringLiteral("Januari");
        QTest::newRow("file larger than any settings file")
            << QByteArray("[Regional]\nShortDate=dd/MM/yy\n[Lain]\nCatatan=" + QByteArray(70 * 1024, 'x') + "\n")
            << QStringLiteral("13-12-2026") << QStringLiteral("Januari");
    }

    void overlongValuesFallBackToTheDefaults()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, shortDate);
        QFETCH(QString, firstMonth);
        QTemporaryDir dir;
        AppPaths::setDataDir(dir.path());
        writeSettingsFile(content);
        RegionalSettings::reload();
        const RegionalSettings& loaded = RegionalSettings::current();
        QVERIFY(loaded.shortDateFormat.size() <= RegionalSettings::MaxShortDateLength);
        QCOMPARE(loaded.shortDate(QDate(2026, 12, 13)), shortDate);
        QCOMPARE(loaded.monthNames.first(), firstMonth);
    }

    void overlongValuesAreNotSaved()
    {
        QTemporaryDir dir;
        AppPaths::setDataDir(dir.path());
        RegionalSettings format;
        format.shortDateFormat = QStringLiteral("dd-MM-yyyy'") + QString(22, QLatin1Char('x')) + QLatin1Char('\'');
        QVERIFY(!RegionalSettings::save(format));
        RegionalSettings month;
        month.monthNames[4] = QString(RegionalSettings::MaxMonthNameLength + 1, QLatin1Char('M'));
        QVERIFY(!RegionalSettings::save(month));
        QVERIFY(!QFile::exists(AppPaths::settingsFile()));
    }

    // The settings file and a data folder made for it are readable by their owner only.
    void savedFileIsOwnerOnly()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("kantor/data"));
        AppPaths::setDataDir(data);
        QVERIFY(RegionalSettings::save(RegionalSettings()));
        QCOMPARE(mode(data), 0700);
        QCOMPARE(mode(dir.filePath(QStringLiteral("kantor"))), 0700);
        QCOMPARE(mode(AppPaths::settingsFile()), 0600);

        // A file left readable by an older version is closed at the next save.
        QVERIFY(::chmod(QFile::encodeName(AppPaths::settingsFile()).constData(), 0644) == 0);
        QVERIFY(RegionalSettings::save(RegionalSettings()));
        QCOMPARE(mode(AppPaths::settingsFile()), 0600);
    }

    void dataDirectoryAndDatabaseName()
    {
        QTemporaryDir dir;
        AppPaths::setDataDir(dir.path());
        QCOMPARE(AppPaths::databaseFile(), dir.filePath(QStringLiteral("QLV.Mdb")));
        AppPaths::setDataDir(QString());
        qputenv("PENGGAJIAN_DATA_DIR", dir.path().toUtf8());
        QCOMPARE(AppPaths::dataDir(), dir.path());
        qunsetenv("PENGGAJIAN_DATA_DIR");
        QCOMPARE(AppPaths::dataDir(), AppPaths::programDir());
    }

    void clockCanBeFixed()
    {
        const QDateTime moment(QDate(2024, 2, 29), QTime(8, 30));
        Clock::setFixed(moment);
        QCOMPARE(Clock::today(), QDate(2024, 2, 29));
        QCOMPARE(Clock::now(), moment);
        Clock::reset();
        QCOMPARE(Clock::today(), QDate::currentDate());
    }

    void pausesScale()
    {
        const double before = Timing::scale();
        Timing::setScale(0.5);
        QCOMPARE(Timing::ms(1500), 750);
        Timing::setScale(0.0);
        QCOMPARE(Timing::ms(1500), 0);
        Timing::setScale(before);
    }
};

PG_TEST(TestRegional)
#include "tst_regional.moc"
