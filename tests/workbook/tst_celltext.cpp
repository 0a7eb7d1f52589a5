#include "TestRegistry.h"

#include "core/RegionalSettings.h"
#include "workbook/CellText.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;
using namespace pg;
using namespace pg::workbook;

namespace {
// The cases name their cell by a short form: "n:1500", "t:1.500", "d:2024-01-15" or "e".
Cell cellOf(const QString& form)
{
    const QString value = form.mid(2);
    switch (form.at(0).unicode()) {
    case u'n':
        return Cell::number(value.toDouble());
    case u't':
        return Cell::text(value);
    case u'd':
        return Cell::date(QDate::fromString(value, Qt::ISODate));
    default:
        return Cell();
    }
}
} // namespace

class TestCellText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { RegionalSettings::setCurrent(RegionalSettings()); }
    void cleanup() { RegionalSettings::setCurrent(RegionalSettings()); }

    void displayTexts_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole number without .0") << u"n:1500000"_s << u"."_s << u"1500000"_s;
        QTest::newRow("negative whole number") << u"n:-25"_s << u"."_s << u"-25"_s;
        QTest::newRow("fraction with a decimal comma") << u"n:2.5"_s << u"."_s << u"2,5"_s;
        QTest::newRow("fraction beside a comma separator") << u"n:2.5"_s << u","_s << u"2.5"_s;
        QTest::newRow("shortest digits") << u"n:0.1"_s << u"."_s << u"0,1"_s;
        QTest::newRow("large whole number in full") << u"n:1e15"_s << u"."_s << u"1000000000000000"_s;
        QTest::newRow("date as dd-mm-yyyy") << u"d:2024-02-29"_s << u"."_s << u"29-02-2024"_s;
        QTest::newRow("text as it stands") << u"t: 1.500 "_s << u"."_s << u" 1.500 "_s;
        QTest::newRow("empty") << u"e"_s << u"."_s << QString();
    }
    void displayTexts()
    {
        QFETCH(QString, cell);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        RegionalSettings settings;
        settings.thousandsSeparator = separator.at(0);
        RegionalSettings::setCurrent(settings);
        QCOMPARE(displayText(cellOf(cell)), expected);
    }

    void nips_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("expected");
        QTest::newRow("number short of 8 digits") << u"n:45678"_s << u"00045678"_s;
        QTest::newRow("number of 7 digits") << u"n:1240001"_s << u"01240001"_s;
        QTest::newRow("number of 8 digits") << u"n:12400010"_s << u"12400010"_s;
        QTest::newRow("zero") << u"n:0"_s << u"00000000"_s;
        QTest::newRow("number past 8 digits") << u"n:123456789"_s << u"123456789"_s;
        QTest::newRow("fraction stays") << u"n:12.5"_s << u"12,5"_s;
        QTest::newRow("negative stays") << u"n:-12"_s << u"-12"_s;
        QTest::newRow("digits as text, from a .csv") << u"t:45678"_s << u"00045678"_s;
        QTest::newRow("digits with blanks around") << u"t: 45678 "_s << u"00045678"_s;
        QTest::newRow("text with zeros kept") << u"t:00045678"_s << u"00045678"_s;
        QTest::newRow("text with letters stays") << u"t:A123"_s << u"A123"_s;
        QTest::newRow("empty") << u"e"_s << QString();
    }
    void nips()
    {
        QFETCH(QString, cell);
        QFETCH(QString, expected);
        QCOMPARE(nipText(cellOf(cell)), expected);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("date cell") << u"d:2024-01-15"_s << QDate(2024, 1, 15);
        QTest::newRow("dd-mm-yyyy text") << u"t:15-01-2024"_s << QDate(2024, 1, 15);
        QTest::newRow("d-m-yyyy text") << u"t:5-1-2024"_s << QDate(2024, 1, 5);
        QTest::newRow("dd/mm/yyyy text") << u"t:15/01/2024"_s << QDate(2024, 1, 15);
        QTest::newRow("iso text") << u"t:2024-01-15"_s << QDate(2024, 1, 15);
        QTest::newRow("no such day") << u"t:30-02-2024"_s << QDate();
        QTest::newRow("dd-mm-yyyy text with blanks around") << u"t: 15-01-2024 "_s << QDate(2024, 1, 15);
        QTest::newRow("day zero") << u"t:00-01-2024"_s << QDate();
        QTest::newRow("month thirteen") << u"t:15-13-2024"_s << QDate();
        QTest::newRow("29 February of a leap year") << u"t:29-02-2024"_s << QDate(2024, 2, 29);
        QTest::newRow("29 February of another year") << u"t:29-02-2023"_s << QDate();
        QTest::newRow("letter among the digits") << u"t:1a-01-2024"_s << QDate();
        QTest::newRow("dd-mm-yy text") << u"t:15-01-24"_s << QDate();
        QTest::newRow("month first is no day") << u"t:01/15/2024"_s << QDate();
        QTest::newRow("a number is no date") << u"n:45306"_s << QDate();
        QTest::newRow("empty") << u"e"_s << QDate();
    }
    void dates()
    {
        QFETCH(QString, cell);
        QFETCH(QDate, expected);
        QCOMPARE(dateOf(cellOf(cell)).value_or(QDate()), expected);
    }

    void amounts_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<int>("fault");
        const int ok = int(AmountFault::None);
        QTest::newRow("number") << u"n:1500000"_s << u"."_s << qint64(1500000) << ok;
        QTest::newRow("number from a formula's rounding")
            << u"n:150000.00000000003"_s << u"."_s << qint64(150000) << ok;
        QTest::newRow("number with a fraction") << u"n:1500.5"_s << u"."_s << qint64(-1) << int(AmountFault::Fraction);
        QTest::newRow("negative number") << u"n:-1"_s << u"."_s << qint64(-1) << int(AmountFault::Negative);
        QTest::newRow("grouped text") << u"t:1.500"_s << u"."_s << qint64(1500) << ok;
        QTest::newRow("grouped text with a comma separator") << u"t:1,500"_s << u","_s << qint64(1500) << ok;
        // The decimal point read as a thousands separator made these 15, 5 and 550.000.000.
        QTest::newRow("text with a fraction after a point")
            << u"t:1.5"_s << u"."_s << qint64(-1) << int(AmountFault::Fraction);
        QTest::newRow("half after a point") << u"t:0.5"_s << u"."_s << qint64(-1) << int(AmountFault::Fraction);
        QTest::newRow("zero decimals after a point") << u"t:5500000.00"_s << u"."_s << qint64(5500000) << ok;
        QTest::newRow("grouped with zero decimals") << u"t:5.500.000,00"_s << u"."_s << qint64(5500000) << ok;
        QTest::newRow("grouped by a sheet made elsewhere") << u"t:5,500,000"_s << u"."_s << qint64(5500000) << ok;
        QTest::newRow("largest number") << u"n:999999999999"_s << u"."_s << qint64(999999999999) << ok;
        QTest::newRow("number above the bound")
            << u"n:1000000000000"_s << u"."_s << qint64(-1) << int(AmountFault::TooLarge);
        QTest::newRow("number near 2^63")
            << u"n:9000000000000000000"_s << u"."_s << qint64(-1) << int(AmountFault::TooLarge);
        QTest::newRow("text above the bound")
            << u"t:9000000000000000000"_s << u"."_s << qint64(-1) << int(AmountFault::TooLarge);
        QTest::newRow("plain digits") << u"t: 2750000 "_s << u"."_s << qint64(2750000) << ok;
        // Texts of digits alone, as a .csv holds every amount, on either side of twelve digits.
        QTest::newRow("digits alone") << u"t:2750000"_s << u"."_s << qint64(2750000) << ok;
        QTest::newRow("zero as text") << u"t:0"_s << u"."_s << qint64(0) << ok;
        QTest::newRow("largest text") << u"t:999999999999"_s << u"."_s << qint64(999999999999) << ok;
        QTest::newRow("text just above the bound")
            << u"t:1000000000000"_s << u"."_s << qint64(-1) << int(AmountFault::TooLarge);
        QTest::newRow("twelve digits with leading zeros") << u"t:000001500000"_s << u"."_s << qint64(1500000) << ok;
        QTest::newRow("thirteen digits with leading zeros") << u"t:0000001500000"_s << u"."_s << qint64(1500000) << ok;
        QTest::newRow("digits then a letter") << u"t:150000O"_s << u"."_s << qint64(-1) << int(AmountFault::NotANumber);
        QTest::newRow("decimal comma refused") << u"t:1.500,50"_s << u"."_s << qint64(-1) << int(AmountFault::Fraction);
        QTest::newRow("words refused") << u"t:Rp 1.500"_s << u"."_s << qint64(-1) << int(AmountFault::NotANumber);
        QTest::newRow("negative text") << u"t:-1.500"_s << u"."_s << qint64(-1) << int(AmountFault::Negative);
        QTest::newRow("empty is 0") << u"e"_s << u"."_s << qint64(0) << ok;
        QTest::newRow("blank text is 0") << u"t:   "_s << u"."_s << qint64(0) << ok;
        QTest::newRow("date refused") << u"d:2024-01-15"_s << u"."_s << qint64(-1) << int(AmountFault::NotANumber);
        QTest::newRow("beyond whole numbers") << u"n:1e300"_s << u"."_s << qint64(-1) << int(AmountFault::TooLarge);
    }
    void amounts()
    {
        QFETCH(QString, cell);
        QFETCH(QString, separator);
        QFETCH(qint64, expected);
        QFETCH(int, fault);
        RegionalSettings settings;
        settings.thousandsSeparator = separator.at(0);
        RegionalSettings::setCurrent(settings);
        AmountFault why = AmountFault::Negative;
        QCOMPARE(amountOf(cellOf(cell), &why).value_or(-1), expected);
        QCOMPARE(int(why), fault);
    }

    void amountOfNotANumber()
    {
        QCOMPARE(amountOf(Cell::number(std::numeric_limits<double>::quiet_NaN())), std::nullopt);
        QCOMPARE(amountOf(Cell::number(std::numeric_limits<double>::infinity())), std::nullopt);
    }
};

PG_TEST(TestCellText)
#include "tst_celltext.moc"
