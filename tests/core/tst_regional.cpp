#include "TestRegistry.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/RegionalSettings.h"
#include "core/Timing.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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
