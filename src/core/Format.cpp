// Formatting amounts with the regional separator, masks, dates, periods and proper case.

#include "core/Format.h"

#include "core/Amount.h"
#include "core/RegionalSettings.h"

#include <cmath>
#include <limits>

namespace pg::Format {

namespace {
QString grouped(qint64 value, QChar separator)
{
    const bool negative = value < 0;
    // Work on the unsigned magnitude so that the smallest qint64 does not overflow.
    quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    QString digits = QString::number(magnitude);
    // Separators go in from the right every three digits, and the loop stops before index 0 so
    // none leads: 1234567 becomes "1234.567", then "1.234.567" with a dot as separator.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, separator);
    // The minus sign is put on after grouping, so it never counts as a digit.
    return negative ? QLatin1Char('-') + digits : digits;
}

// Whole numbers beyond this do not fit the integer the masks format.
constexpr double Largest = 9.2e18;
} // namespace

QString maskText(Mask mask)
{
    switch (mask) {
    case Mask::Grouped:
        return QStringLiteral("#,##0");
    case Mask::List:
        return QStringLiteral("#,###,##0");
    case Mask::Slip:
        return QStringLiteral("###,###,##0");
    case Mask::SlipBlank:
        return QStringLiteral("###,###,###");
    case Mask::Count:
        return QStringLiteral("###");
    }
    return {};
}

QString amount(qint64 value, Mask mask)
{
    switch (mask) {
    case Mask::Grouped:
    case Mask::List:
    case Mask::Slip:
        // These three masks format alike and differ only in width, which formatAngka uses to pad.
        return grouped(value, RegionalSettings::current().thousandsSeparator);
    case Mask::SlipBlank:
        return value == 0 ? QString() : grouped(value, RegionalSettings::current().thousandsSeparator);
    case Mask::Count:
        // Count has no separator at all.
        return value == 0 ? QString() : QString::number(value);
    }
    return {};
}

QString amount(double value, Mask mask)
{
    // A value without a number (a division by a tenor of 0) shows as nothing rather than as
    // whatever llround makes of it.
    if (!std::isfinite(value) || std::fabs(value) >= Largest)
        return {};
    // llround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
    return amount(static_cast<qint64>(std::llround(value)), mask);
}

std::optional<qint64> parseAmount(const QString& text)
{
    return amount::read(text, amount::Sign::Any).value;
}

QString formatAngka(double value, Mask mask)
{
    const QString text = amount(value, mask);
    // rightJustified pads but never cuts: with the Slip mask (11 characters) "1.500.000" gets two
    // blanks in front, and a longer text stays whole.
    return text.rightJustified(maskText(mask).size(), QLatin1Char(' '));
}

QString formatAngka(const QString& value, Mask mask)
{
    const qsizetype width = maskText(mask).size();
    if (value.trimmed().isEmpty())
        return QString(width, QLatin1Char(' '));
    // Text that amount::read refuses is tried next as a plain double in the C locale and rounded
    // by the double overload.
    if (const auto number = parseAmount(value))
        return amount(*number, mask).rightJustified(width, QLatin1Char(' '));
    bool ok = false;
    const double plain = value.trimmed().toDouble(&ok);
    if (ok)
        return formatAngka(plain, mask);
    // Text that neither reading accepts is padded as given, blanks around it included.
    return value.rightJustified(width, QLatin1Char(' '));
}

QString tanggal(const QDate& date)
{
    return RegionalSettings::current().shortDate(date);
}

QString isoDate(const QDate& date)
{
    return date.toString(Qt::ISODate);
}

QDate fromIsoDate(const QString& text)
{
    return QDate::fromString(text, Qt::ISODate);
}

QString textDate(const QDate& date)
{
    return date.toString(QStringLiteral("dd-MM-yyyy"));
}

QDate fromTextDate(const QString& text)
{
    return QDate::fromString(text, QStringLiteral("dd-MM-yyyy"));
}

QString namaBulan(int month)
{
    // QList::value gives an empty name for a month outside the list, such as 0 or 13.
    return RegionalSettings::current().monthNames.value(month - 1);
}

QStringList daftarBulan()
{
    return RegionalSettings::current().monthNames;
}

QString periodeOf(const QDate& date)
{
    return namaBulan(date.month());
}

QString tahunOf(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy"));
}

QStringList daftarTahun(const QDate& today)
{
    const int year = today.year();
    // The oldest year comes first: 2026 gives 2024, 2025, 2026.
    return {QString::number(year - 2), QString::number(year - 1), QString::number(year)};
}

QString properCase(const QString& text)
{
    QString result = text.toLower();
    bool startOfWord = true;
    for (QChar& c : result) {
        if (c.isLetter()) {
            if (startOfWord)
                c = c.toUpper();
            startOfWord = false;
        } else {
            // A word only starts after whitespace, so "o'brien" becomes "O'brien" and "abc-def"
            // becomes "Abc-def".
            startOfWord = c.isSpace();
        }
    }
    return result;
}

} // namespace pg::Format
