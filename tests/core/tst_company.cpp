/*
 * Checks the company settings that share one settings file with the regional settings, under the
 * data folder set through AppPaths. The cases cover defaults when no file exists, the save and
 * reload of every offered option and of both places of signing, refusal of bad input, and the size
 * limit on the file. Each case points AppPaths at a fresh temporary folder, changes a
 * CompanySettings value, saves it with the static save, then reloads it into the process-wide
 * current settings before comparing. cleanup undoes that shared state after every case.
 */
#include "TestRegistry.h"

#include "core/AppPaths.h"
#include "core/CompanySettings.h"
#include "core/RegionalSettings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace pg;
using namespace Qt::StringLiterals;

class TestCompanySettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every case, so a data folder or a current setting left by one case cannot reach
    // the next through current() or settingsFile().
    void cleanup()
    {
        AppPaths::setDataDir(QString());
        CompanySettings::setCurrent(CompanySettings());
        RegionalSettings::setCurrent(RegionalSettings());
    }

    void defaultIsTheThreeMonthRule()
    {
        QTemporaryDir dir;
        AppPaths::setDataDir(dir.path());
        // The temporary folder is empty, so whatever reload yields here must be the built-in
        // default, not a value read from a file.
        CompanySettings::reload();
        QCOMPARE(CompanySettings::current().aturanThr(), AturanThr::TigaBulan);
        QCOMPARE(CompanySettings::current().value(CompanySettings::AturanThrKey), u"TigaBulan"_s);
        // Only a save may create the file; reading the defaults must leave none behind.
        QVERIFY(!QFile::exists(AppPaths::settingsFile()));
    }

    // Every option of every setting comes back from the file as it was saved.
    void everyOptionRoundTrips_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Rows come from choices() itself, so a newly offered option is covered without editing
        // this table, with each row named key=value.
        for (const CompanyChoice& choice : CompanySettings::choices()) {
            for (const CompanyChoice::Option& option : choice.options)
                QTest::addRow("%s=%s", qPrintable(choice.key), qPrintable(option.value)) << choice.key << option.value;
        }
    }
    void everyOptionRoundTrips()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QTemporaryDir dir;
        AppPaths::setDataDir(dir.path());
        CompanySettings settings;
        QVERIFY(settings.setValue(key, value));
        QVERIFY(CompanySettings::save(settings));
        // The mask keeps only the group and other read bits; equality with empty Permissions
        // requires the saved file to be unreadable by anyone but its owner.
        QCOMPARE(QFile::permissions(AppPaths::settingsFile()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
            QFileDevice::Permissions());

        // Resetting current first ensures the value compared after reload came from the file, not
        // from memory left by the save.
        CompanySettings::setCurrent(CompanySettings());
        CompanySettings::reload();
        QCOMPARE(CompanySettings::current().value(key), value);
    }

    void placesOfSigningDefault()
    {
        const CompanySettings settings;
        // These two defaults are what the refused rows below expect to remain.
        QCOMPARE(settings.tempatSlipGaji(), u"Bandung"_s);
        QCOMPARE(settings.tempatSlipThr(), u"Bogor"_s);
    }

    // A place is any line of printable text up to its length, kept without the blanks around
    // it; anything else leaves the setting as it was.
    void placeOfSigningIsOneLine_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("kept");
        QTest::newRow("town") << u"Cimahi"_s << true << u"Cimahi"_s;
        QTest::newRow("blanks around") << u"  Kota Bogor "_s << true << u"Kota Bogor"_s;
        QTest::newRow("40 characters") << QString(40, u'x') << true << QString(40, u'x');
        // 40 characters are taken and 41 refused, so the limit is 40 after trimming.
        QTest::newRow("41 characters") << QString(41, u'x') << false << u"Bandung"_s;
        QTest::newRow("empty") << QString() << false << u"Bandung"_s;
        QTest::newRow("only blanks") << u"   "_s << false << u"Bandung"_s;
        QTest::newRow("line break") << u"Bandung\nJakarta"_s << false << u"Bandung"_s;
        // A control character inside the text is refused even though the rest is printable.
        QTest::newRow("tab") << u"Ban\tdung"_s << false << u"Bandung"_s;
    }
    void placeOfSigningIsOneLine()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        QFETCH(QString, kept);
        CompanySettings settings;
        // setValue reports whether it took the text; on refusal the place stays at its default
        // "Bandung".
        QCOMPARE(settings.setValue(CompanySettings::TempatSlipGajiKey, typed), taken);
        QCOMPARE(settings.tempatSlipGaji(), kept);
        // Setting one place never touches the other.
        QCOMPARE(settings.tempatSlipThr(), u"Bogor"_s);
    }

    void placesOfSigningRoundTrip()
    {
        QTemporaryDir dir;
        AppPaths::setDataDir(dir.path());
        CompanySettings settings;
        QVERIFY(settings.setValue(CompanySettings::TempatSlipGajiKey, u"Bandung, Jawa Barat"_s));
        QVERIFY(settings.setValue(CompanySettings::TempatSlipThrKey, u"Sukabumi"_s));
        QVERIFY(CompanySettings::save(settings));
        CompanySettings::setCurrent(CompanySettings());
        CompanySettings::reload();
        QCOMPARE(CompanySettings::current().tempatSlipGaji(), u"Bandung, Jawa Barat"_s);
        QCOMPARE(CompanySettings::current().tempatSlipThr(), u"Sukabumi"_s);

        // A hand-edited file with a place too long counts as none.
        {
            QSettings file(AppPaths::settingsFile(), QSettings::IniFormat);
            // Writes straight into the Perusahaan group, past setValue's checks; the block ends so
            // QSettings writes the file before reload reads it.
            file.setValue(u"Perusahaan/TempatSlipThr"_s, QString(200, u'x'));
        }
        CompanySettings::reload();
        // 200 characters exceed the 40-character limit, so only this key falls back to "Bogor"
        // while the other place loads as saved.
        QCOMPARE(CompanySettings::current().tempatSlipThr(), u"Bogor"_s);
        QCOMPARE(CompanySettings::current().tempatSlipGaji(), u"Bandung, Jawa Barat"_s);
    }

    void theRuleAsTheComputationTakesIt()
    {
        QTemporaryDir dir;
        AppPaths::setDataDir(dir.path());
        CompanySettings settings;
        settings.setAturanThr(AturanThr::SatuBulan);
        QVERIFY(CompanySettings::save(settings));
        CompanySettings::reload();
        QCOMPARE(CompanySettings::current().aturanThr(), AturanThr::SatuBulan);
        QSettings file(AppPaths::settingsFile(), QSettings::IniFormat);
        // The rule is stored as the text of its option name, not as a number.
        QCOMPARE(file.value(u"Perusahaan/AturanThr"_s).toString(), u"SatuBulan"_s);
    }

    // The regional and the company settings share the file; saving one keeps the other.
    void regionalAndCompanySettingsShareTheFile()
    {
        QTemporaryDir dir;
        AppPaths::setDataDir(dir.path());
        CompanySettings company;
        company.setAturanThr(AturanThr::SatuBulan);
        QVERIFY(CompanySettings::save(company));
        RegionalSettings regional;
        regional.thousandsSeparator = u',';
        QVERIFY(RegionalSettings::save(regional));
        // Saving the company settings again after the regional save must not drop the regional
        // separator that is already in the file.
        QVERIFY(CompanySettings::save(company));

        CompanySettings::reload();
        RegionalSettings::reload();
        QCOMPARE(CompanySettings::current().aturanThr(), AturanThr::SatuBulan);
        QCOMPARE(RegionalSettings::current().thousandsSeparator, u',');
    }

    void unknownValuesAreRefused()
    {
        CompanySettings settings;
        // "DuaBulan" is no option of the rule, and "TidakAda" is no key; both are refused and the
        // rule keeps TigaBulan.
        QVERIFY(!settings.setValue(CompanySettings::AturanThrKey, u"DuaBulan"_s));
        QVERIFY(!settings.setValue(u"TidakAda"_s, u"TigaBulan"_s));
        QCOMPARE(settings.aturanThr(), AturanThr::TigaBulan);
        QCOMPARE(settings.value(u"TidakAda"_s), QString());

        // A hand-edited file with a value no option has counts as the default.
        QTemporaryDir dir;
        AppPaths::setDataDir(dir.path());
        {
            QSettings file(AppPaths::settingsFile(), QSettings::IniFormat);
            file.setValue(u"Perusahaan/AturanThr"_s, u"DuaBulan"_s);
        }
        CompanySettings::reload();
        QCOMPARE(CompanySettings::current().aturanThr(), AturanThr::TigaBulan);
    }

    // A file larger than any settings file is not read at all.
    void oversizedFileCountsAsNone()
    {
        QTemporaryDir dir;
        AppPaths::setDataDir(dir.path());
        {
            QSettings file(AppPaths::settingsFile(), QSettings::IniFormat);
            file.setValue(u"Perusahaan/AturanThr"_s, u"SatuBulan"_s);
            // MaxFileSize characters of text alone make the file larger than MaxFileSize bytes, so
            // reload ignores the whole file, including the valid SatuBulan line.
            file.setValue(u"Catatan/Isi"_s, QString(RegionalSettings::MaxFileSize, u'x'));
        }
        CompanySettings::reload();
        QCOMPARE(CompanySettings::current().aturanThr(), AturanThr::TigaBulan);
    }

    // A save that does not reach the file leaves the settings in force as they were.
    void failedSaveChangesNothing()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(u"file"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The data folder sits below a regular file, so it cannot be created and the save must
        // fail.
        AppPaths::setDataDir(blocker.fileName() + u"/data"_s);
        CompanySettings settings;
        settings.setAturanThr(AturanThr::SatuBulan);
        QVERIFY(!CompanySettings::save(settings));
        // current() is compared to show that a failed save left the settings in force at their
        // default.
        QCOMPARE(CompanySettings::current().aturanThr(), AturanThr::TigaBulan);
    }
};

PG_TEST(TestCompanySettings)
#include "tst_company.moc"
