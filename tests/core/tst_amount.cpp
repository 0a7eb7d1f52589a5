/*
 * Tests how amount::read turns the text of a sheet cell into a whole qint64 amount, bounded by
 * amount::Max, under the thousands separator of the current RegionalSettings, and which Fault it
 * reports when it refuses the text. The tests also cover the sentences amount::refusalText builds
 * for each fault, and the checked add, subtract, multiply and Sum helpers, which report overflow
 * instead of wrapping. RegionalSettings is process-wide state, so init and cleanup put the
 * defaults back around every test function.
 */
#include "TestRegistry.h"

#include "core/Amount.h"
#include "core/RegionalSettings.h"

#include <QTest>

#include <limits>

using namespace pg;
using amount::Fault;

// QTest::addColumn and QFETCH can carry Fault only once it is registered as a metatype.
Q_DECLARE_METATYPE(amount::Fault)

class TestAmount : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // read() installs a different separator for each data row, so without this reset a comma or
    // apostrophe row would change how signedReading and later functions read "-250.000".
    void init() { RegionalSettings::setCurrent(RegionalSettings()); }
    void cleanup() { RegionalSettings::setCurrent(RegionalSettings()); }

    void read_data()
    {
        // Only the first character is used as the separator, so each row gives exactly one.
        QTest::addColumn<QString>("separator"); // the regional thousands separator
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value"); // when fault is None
        QTest::addColumn<Fault>("fault");

        const QString dot = QStringLiteral(".");
        const QString comma = QStringLiteral(",");
        // The value column is only checked when the fault is None, so refused rows pass 0. The
        // text is decoded as UTF-8 so the arabic-indic row holds real non-ASCII digits.
        const auto row = [](const char* name, const QString& sep, const char* text, qint64 value, Fault fault) {
            QTest::newRow(name) << sep << QString::fromUtf8(text) << value << fault;
        };
        row("plain", dot, "5500000", 5500000, Fault::None);
        row("blanks around", dot, "  5500000 ", 5500000, Fault::None);
        row("zero", dot, "0", 0, Fault::None);
        row("leading zeros", dot, "000150", 150, Fault::None);
        row("regional groups", dot, "5.500.000", 5500000, Fault::None);
        row("one regional group", dot, "1.500", 1500, Fault::None);
        row("groups of a sheet made elsewhere", dot, "5,500,000", 5500000, Fault::None);
        row("zero decimals after point", dot, "5500000.00", 5500000, Fault::None);
        row("zero decimals after comma", dot, "5500000,00", 5500000, Fault::None);
        row("groups and zero decimals", dot, "5.500.000,00", 5500000, Fault::None);
        row("other groups and zero decimals", dot, "5,500,000.00", 5500000, Fault::None);
        // A four-digit first part cannot be a thousands group, so ".000" here is read as zero
        // decimals: "1500.000" gives 1500.
        row("three zero decimals, no groups", dot, "1500.000", 1500, Fault::None);
        row("the bound", dot, "999.999.999.999", amount::Max, Fault::None);

        // The decimal point read as a thousands separator made these 15.000.005, 550.000.000, 15, 5.
        row("fraction after point", dot, "1500000.5", 0, Fault::Fraction);
        // With one separator followed by a single digit, grouping is impossible, so the text is
        // refused as a fraction rather than read as 15.
        row("fraction of a sheet", dot, "1.5", 0, Fault::Fraction);
        row("half", dot, "0.5", 0, Fault::Fraction);
        row("fraction after comma", dot, "1.500,50", 0, Fault::Fraction);
        row("fraction after groups", dot, "5,500,000.25", 0, Fault::Fraction);

        row("empty", dot, "", 0, Fault::NotANumber);
        row("blank", dot, "   ", 0, Fault::NotANumber);
        row("letter at the end", dot, "3500000x", 0, Fault::NotANumber);
        row("separator alone", dot, ".", 0, Fault::NotANumber);
        row("leading separator", dot, ".5", 0, Fault::NotANumber);
        row("trailing separator", dot, "5.", 0, Fault::NotANumber);
        row("two separators together", dot, "5..500", 0, Fault::NotANumber);
        // Every group after the first must have exactly three digits, and the first group one to
        // three, so "1500.000.000" is refused while "0.001.500" is read.
        row("short group", dot, "1.50.000", 0, Fault::NotANumber);
        row("long group", dot, "1.5000.000", 0, Fault::NotANumber);
        row("long first group", dot, "1500.000.000", 0, Fault::NotANumber);
        row("mixed groups", dot, "1.500,000.00", 0, Fault::NotANumber);
        row("two decimal parts", dot, "1.500,00,00", 0, Fault::NotANumber);
        row("same sign twice, not in threes", dot, "5500000.00.00", 0, Fault::NotANumber);
        // A lone non-regional ',' before three digits could be a group (1500) or a decimal comma
        // (1.5), so it is refused. Two or more groups, as in "5,500,000", cannot be a decimal part
        // and are accepted.
        row("fifteen hundred or one and a half", dot, "1,500", 0, Fault::NotANumber);
        row("one thousand or one", dot, "1,000", 0, Fault::NotANumber);
        row("blank inside", dot, "1 500 000", 0, Fault::NotANumber);
        row("inner minus", dot, "1-2", 0, Fault::NotANumber);
        row("plus sign", dot, "+5", 0, Fault::NotANumber);
        row("exponent", dot, "1e6", 0, Fault::NotANumber);
        row("arabic-indic digits", dot, "\u0661\u0662", 0, Fault::NotANumber);

        row("above the bound", dot, "1.000.000.000.000", 0, Fault::TooLarge);
        // Digit strings past 64 bits are reported as TooLarge rather than wrapping into some other
        // value.
        row("largest 64-bit", dot, "9223372036854775807", 0, Fault::TooLarge);
        row("past 2^64", dot, "18446744073709551620", 0, Fault::TooLarge);
        row("many digits", dot, "999999999999999999999999999999", 0, Fault::TooLarge);
        // Zero decimals do not count towards the bound, so twelve nines with ",00" still reach
        // amount::Max exactly.
        row("bound with zero decimals", dot, "999999999999,00", amount::Max, Fault::None);
        row("above with zero decimals", dot, "1000000000000.00", 0, Fault::TooLarge);

        // Digits alone, without a separator, as most sheet cells hold them.
        row("twelve nines", dot, "999999999999", amount::Max, Fault::None);
        row("thirteen digits", dot, "1000000000000", 0, Fault::TooLarge);
        row("zeros before twelve digits", dot, "0000999999999999", amount::Max, Fault::None);
        row("only zeros", dot, "0000000000000000", 0, Fault::None);
        // By default the sign must not be negative, yet "-0" is accepted as 0 and a bare "-" is
        // not a number at all.
        row("negative digits", dot, "-5", 0, Fault::Negative);
        row("minus alone", dot, "-", 0, Fault::NotANumber);

        // Groups of one separator throughout, read in one pass, on either side of the bound.
        row("zeros before groups", dot, "0.001.500", 1500, Fault::None);
        row("zeros before the bound in groups", dot, "000.999.999.999.999", amount::Max, Fault::None);
        row("one group of zeros", dot, "0.000", 0, Fault::None);
        row("groups of a sheet made elsewhere at the bound", dot, "999,999,999,999", amount::Max, Fault::None);
        row("groups past the bound of a sheet made elsewhere", dot, "1,000,000,000,000", 0, Fault::TooLarge);
        row("point then comma groups", dot, "1.500,000,000", 0, Fault::NotANumber);

        row("negative", dot, "-250.000", 0, Fault::Negative);
        row("minus zero", dot, "-0", 0, Fault::None);

        // Under ',' as the regional separator '.' is the decimal sign that goes with it.
        row("comma region groups", comma, "1,500,000", 1500000, Fault::None);
        row("comma region one group", comma, "1,500", 1500, Fault::None);
        row("comma region point groups", comma, "1.500.000", 1500000, Fault::None);
        row("comma region ambiguous", comma, "1.500", 0, Fault::NotANumber);
        row("comma region fraction", comma, "1.5", 0, Fault::Fraction);
        row("comma region zero decimals", comma, "1,500,000.00", 1500000, Fault::None);

        // A separator that is neither '.' nor ',' groups; '.' and ',' alone before three digits
        // could then mean either.
        const QString apostrophe = QStringLiteral("'");
        row("apostrophe groups", apostrophe, "1'500'000", 1500000, Fault::None);
        row("apostrophe groups, zero decimals", apostrophe, "1'500'000.00", 1500000, Fault::None);
        row("apostrophe region, point", apostrophe, "1.500", 0, Fault::NotANumber);
        row("apostrophe region, fraction", apostrophe, "1.25", 0, Fault::Fraction);
    }
    void read()
    {
        QFETCH(QString, separator);
        QFETCH(QString, text);
        QFETCH(qint64, value);
        QFETCH(Fault, fault);
        RegionalSettings settings;
        settings.thousandsSeparator = separator.at(0);
        RegionalSettings::setCurrent(settings);

        const amount::Reading reading = amount::read(text);
        QCOMPARE(reading.fault, fault);
        // A reading carries a value exactly when it has no fault.
        QCOMPARE(reading.value.has_value(), fault == Fault::None);
        if (reading.value)
            QCOMPARE(*reading.value, value);
    }

    // With Sign::Any the bound applies to the magnitude: -Max is read, but one trillion below zero
    // is TooLarge. A negative fraction is still refused.
    void signedReading()
    {
        QCOMPARE(amount::read(QStringLiteral("-250.000"), amount::Sign::Any).value.value_or(0), qint64(-250000));
        QCOMPARE(amount::read(QStringLiteral("-999.999.999.999"), amount::Sign::Any).value.value_or(0), -amount::Max);
        QCOMPARE(amount::read(QStringLiteral("-1.000.000.000.000"), amount::Sign::Any).fault, Fault::TooLarge);
        QCOMPARE(amount::read(QStringLiteral("-1.5"), amount::Sign::Any).fault, Fault::Fraction);
    }

    void refusalText_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("expected");
        // Each sentence quotes the field name and the raw text. The too-large sentence also states
        // the bound written with '.' groups.
        QTest::newRow("not a number") << Fault::NotANumber << QStringLiteral("Gaji Pokok \"12x\" bukan angka.");
        QTest::newRow("fraction") << Fault::Fraction << QStringLiteral("Gaji Pokok \"12x\" tidak boleh pecahan.");
        QTest::newRow("too large") << Fault::TooLarge
                                   << QStringLiteral(
                                          "Gaji Pokok \"12x\" terlalu besar, paling banyak 999.999.999.999.");
        QTest::newRow("negative") << Fault::Negative << QStringLiteral("Gaji Pokok \"12x\" tidak boleh negatif.");
    }
    void refusalText()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, expected);
        QCOMPARE(amount::refusalText(fault, QStringLiteral("Gaji Pokok"), QStringLiteral("12x")), expected);
    }

    // The checked operations return an empty optional on overflow. 2 * Max, about 2e12, fits. Max
    // * 10,000,000 is about 1e19, which is past the qint64 top of about 9.22e18, whereas Max *
    // 9,000,000, about 9e18, still fits.
    void checkedArithmetic()
    {
        constexpr qint64 top = std::numeric_limits<qint64>::max();
        constexpr qint64 bottom = std::numeric_limits<qint64>::min();
        QCOMPARE(amount::add(amount::Max, amount::Max).value_or(0), 2 * amount::Max);
        QVERIFY(!amount::add(top, 1));
        QVERIFY(!amount::add(bottom, -1));
        // The lowest qint64 is one below -top, so 0 minus bottom overflows while 0 minus top does
        // not.
        QVERIFY(!amount::subtract(0, bottom));
        QCOMPARE(amount::subtract(0, top).value_or(0), -top);
        QVERIFY(!amount::multiply(amount::Max, 10'000'000));
        QCOMPARE(amount::multiply(amount::Max, 9'000'000).value_or(0), amount::Max * 9'000'000);

        // Two amounts of 9.000.000.000.000.000.000 wrapped the income total to a negative number.
        amount::Sum income;
        // The second addition makes 1.8e19, which is past the top, so the Sum loses its value.
        income += 9'000'000'000'000'000'000;
        income += 9'000'000'000'000'000'000;
        QVERIFY(!income.value());
        income += -9'000'000'000'000'000'000; // once lost, a total stays lost
        QVERIFY(!income.value());

        amount::Sum net;
        // -top is bottom + 1, so subtracting 2 more would land at bottom - 1, one past the range.
        net -= top;
        QCOMPARE(net.value().value_or(0), -top);
        net -= 2;
        QVERIFY(!net.value());
    }
};

PG_TEST(TestAmount)
#include "tst_amount.moc"
