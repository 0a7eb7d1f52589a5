/*
 * Checks Format's text conversions, which follow RegionalSettings::current(): amounts written by
 * mask and parsed back to qint64, fixed-width slip fields, dates, month and year lists, and
 * capitalisation of words. init restores the default regional settings before every case. With
 * those defaults the thousands separator is '.' and dates read dd-MM-yyyy.
 * separatorFollowsSettings and datesAndPeriods install other settings and rely on that reset.
 */
#include "TestRegistry.h"

#include "core/Format.h"
#include "core/RegionalSettings.h"

#include <QTest>

#include <limits>

using namespace pg;

class TestFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each case, so a separator or date format set by an earlier case does not change
    // the expected texts.
    void init() { RegionalSettings::setCurrent(RegionalSettings()); }

    void amount_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("expected");
        // Masks pass through an int column and are cast back in amount(). Grouped and List group
        // in threes, Slip shows 0, SlipBlank and Count show nothing for zero, and Count is not
        // grouped.
        QTest::newRow("grouped") << 1500000.0 << int(Mask::Grouped) << QStringLiteral("1.500.000");
        QTest::newRow("grouped zero") << 0.0 << int(Mask::Grouped) << QStringLiteral("0");
        QTest::newRow("grouped negative") << -250000.0 << int(Mask::Grouped) << QStringLiteral("-250.000");
        QTest::newRow("list small") << 999.0 << int(Mask::List) << QStringLiteral("999");
        QTest::newRow("slip zero") << 0.0 << int(Mask::Slip) << QStringLiteral("0");
        QTest::newRow("slip blank zero") << 0.0 << int(Mask::SlipBlank) << QString();
        QTest::newRow("slip blank") << 1234567.0 << int(Mask::SlipBlank) << QStringLiteral("1.234.567");
        QTest::newRow("count zero") << 0.0 << int(Mask::Count) << QString();
        QTest::newRow("count ungrouped") << 1234.0 << int(Mask::Count) << QStringLiteral("1234");
        // Amounts are rounded to whole numbers with halves away from zero: 333333.5 gives 333334,
        // -2.5 gives -3, and 333333.33 gives 333333.
        QTest::newRow("half up") << 333333.5 << int(Mask::List) << QStringLiteral("333.334");
        QTest::newRow("half away from zero") << -2.5 << int(Mask::Grouped) << QStringLiteral("-3");
        QTest::newRow("below half") << 333333.33 << int(Mask::List) << QStringLiteral("333.333");
        // 0.4 rounds to 0, so SlipBlank leaves it blank just as it does an exact zero.
        QTest::newRow("slip blank rounds to zero") << 0.4 << int(Mask::SlipBlank) << QString();
        // A division by a tenor of 0 has no value to show.
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << int(Mask::List) << QString();
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << int(Mask::Grouped) << QString();
        // NaN, infinity and 1e300, which is too large for a whole amount, all give empty text
        // rather than a wrong number.
        QTest::newRow("beyond whole numbers") << 1e300 << int(Mask::Grouped) << QString();
    }
    void amount()
    {
        QFETCH(double, value);
        QFETCH(int, mask);
        QFETCH(QString, expected);
        QCOMPARE(Format::amount(value, Mask(mask)), expected);
    }

    void parseAmount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("value");
        // Both grouped and plain digits are accepted, with an optional leading minus and with
        // blanks around trimmed.
        QTest::newRow("grouped") << QStringLiteral("1.500.000") << true << qint64(1500000);
        QTest::newRow("plain") << QStringLiteral("3500000") << true << qint64(3500000);
        QTest::newRow("negative") << QStringLiteral("-250.000") << true << qint64(-250000);
        QTest::newRow("blanks around") << QStringLiteral(" 12 ") << true << qint64(12);
        QTest::newRow("zero") << QStringLiteral("0") << true << qint64(0);
        QTest::newRow("empty") << QString() << false << qint64(0);
        QTest::newRow("separator only") << QStringLiteral(".") << false << qint64(0);
        QTest::newRow("letters") << QStringLiteral("12a") << false << qint64(0);
        // A decimal part is refused because amounts are whole numbers.
        QTest::newRow("decimal comma") << QStringLiteral("1.500,50") << false << qint64(0);
        QTest::newRow("inner minus") << QStringLiteral("1-2") << false << qint64(0);
        QTest::newRow("overflow") << QStringLiteral("99999999999999999999") << false << qint64(0);
        // 2^64 + 4: a magnitude that wraps around instead of overflowing visibly.
        QTest::newRow("overflow past 2^64") << QStringLiteral("18446744073709551620") << false << qint64(0);
        QTest::newRow("largest") << QStringLiteral("999.999.999.999") << true << qint64(999999999999);
        // 999999999999 is accepted while qint64's maximum 9223372036854775807 is refused, so
        // parseAmount keeps its own bound below the type's limit.
        QTest::newRow("above the bound") << QStringLiteral("9.223.372.036.854.775.807") << false << qint64(0);
        QTest::newRow("most negative") << QStringLiteral("-999.999.999.999") << true << qint64(-999999999999);
    }
    void parseAmount()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, value);
        const auto parsed = Format::parseAmount(text);
        QCOMPARE(parsed.has_value(), valid);
        // The value column is compared only for valid rows; the 0 in refused rows is never read.
        if (valid)
            QCOMPARE(*parsed, value);
    }

    void separatorFollowsSettings()
    {
        RegionalSettings s;
        s.thousandsSeparator = QLatin1Char(',');
        RegionalSettings::setCurrent(s);
        QCOMPARE(Format::amount(qint64(1500000)), QStringLiteral("1,500,000"));
        // value_or(-1) makes a refused parse fail the comparison instead of matching a value.
        QCOMPARE(Format::parseAmount(QStringLiteral("1,500,000")).value_or(-1), qint64(1500000));
        // '.' in exact groups of three can only be a thousands separator; alone before three
        // digits it is the decimal sign that goes with ','.
        QCOMPARE(Format::parseAmount(QStringLiteral("1.500.000")).value_or(-1), qint64(1500000));
        QVERIFY(!Format::parseAmount(QStringLiteral("1.500")).has_value());
        QCOMPARE(Format::parseAmount(QStringLiteral("1,500")).value_or(-1), qint64(1500));
    }

    void formatAngka()
    {
        // Slip fields are right-aligned to 11 characters: "1.500.000" has 9, so two blanks lead.
        QCOMPARE(Format::formatAngka(1500000.0, Mask::Slip), QStringLiteral("  1.500.000"));
        QCOMPARE(Format::formatAngka(0.0, Mask::SlipBlank), QString(11, QLatin1Char(' ')));
        // A text argument is padded like the number it reads as; an empty text gives the same
        // blank field as a zero under SlipBlank.
        QCOMPARE(Format::formatAngka(QStringLiteral("1.500.000"), Mask::Slip), QStringLiteral("  1.500.000"));
        QCOMPARE(Format::formatAngka(QString(), Mask::Slip), QString(11, QLatin1Char(' ')));
        // Count fields are 3 characters wide and blank for zero.
        QCOMPARE(Format::formatAngka(7.0, Mask::Count), QStringLiteral("  7"));
        QCOMPARE(Format::formatAngka(0.0, Mask::Count), QStringLiteral("   "));
        // The largest amount that fits the slip's masks fills them exactly.
        QCOMPARE(Format::formatAngka(999999999.0, Mask::Slip), QStringLiteral("999.999.999"));
        // A negative net keeps its sign inside the width.
        QCOMPARE(Format::formatAngka(-250000.0, Mask::SlipBlank), QStringLiteral("   -250.000"));
        QCOMPARE(Format::formatAngka(QStringLiteral("0"), Mask::SlipBlank), QString(11, QLatin1Char(' ')));
        // A text that is no number is padded as it stands.
        QCOMPARE(Format::formatAngka(QStringLiteral("--"), Mask::Slip), QStringLiteral("         --"));
        // Too long for the mask: printed whole rather than cut.
        QCOMPARE(Format::formatAngka(1000000000.0, Mask::Slip), QStringLiteral("1.000.000.000"));
    }

    void datesAndPeriods()
    {
        const QDate d(2023, 7, 5);
        // With the default settings, tanggal and textDate both write dd-MM-yyyy, and fromTextDate
        // reads that form back.
        QCOMPARE(Format::tanggal(d), QStringLiteral("05-07-2023"));
        QCOMPARE(Format::isoDate(d), QStringLiteral("2023-07-05"));
        QCOMPARE(Format::fromIsoDate(QStringLiteral("2023-07-05")), d);
        QCOMPARE(Format::textDate(d), QStringLiteral("05-07-2023"));
        QCOMPARE(Format::fromTextDate(QStringLiteral("05-07-2023")), d);
        QCOMPARE(Format::namaBulan(1), QStringLiteral("Januari"));
        QCOMPARE(Format::namaBulan(12), QStringLiteral("Desember"));
        QCOMPARE(Format::daftarBulan().size(), 12);
        // The year list is the given date's year and the two before it, in rising order: 2026
        // gives 2024, 2025, 2026.
        QCOMPARE(Format::daftarTahun(QDate(2026, 12, 13)),
            QStringList({QStringLiteral("2024"), QStringLiteral("2025"), QStringLiteral("2026")}));

        // A host-like format shows the difference the login's date check looks for.
        RegionalSettings s;
        s.shortDateFormat = QStringLiteral("dd/MM/yy");
        RegionalSettings::setCurrent(s);
        QCOMPARE(Format::tanggal(d), QStringLiteral("05/07/23"));
        s.shortDateFormat = QStringLiteral("dd MMMM yyyy");
        RegionalSettings::setCurrent(s);
        // The full month name under MMMM matches namaBulan's naming ("Juli") rather than the
        // English name.
        QCOMPARE(Format::tanggal(d), QStringLiteral("05 Juli 2023"));
    }

    void properCase()
    {
        QCOMPARE(Format::properCase(QStringLiteral("dua juta lima ratus ribu rupiah")),
            QStringLiteral("Dua Juta Lima Ratus Ribu Rupiah"));
        // Each word starts with a capital letter, and a word that is already capitalised stays as
        // it is.
        QCOMPARE(Format::properCase(QStringLiteral("dua puluh Satu rupiah")), QStringLiteral("Dua Puluh Satu Rupiah"));
        QCOMPARE(Format::properCase(QStringLiteral("rupiah")), QStringLiteral("Rupiah"));
    }
};

PG_TEST(TestFormat)
#include "tst_format.moc"
