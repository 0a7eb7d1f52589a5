// Reading amounts: digits grouped by a separator, zero decimals, refusals, checked arithmetic.

#include "core/Amount.h"

#include "core/Format.h"
#include "core/RegionalSettings.h"

#include <QList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pg::amount {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The characters that may stand between two runs of digits.
bool isSeparator(QChar c, QChar regional)
{
    return c == regional || c == u'.' || c == u',';
}

// Whether runs [0, count) joined by the separators between them are one group of one to three
// digits followed by groups of exactly three, all joined by `separator`.
bool grouped(const QList<QStringView>& runs, const QList<QChar>& separators, qsizetype count, QChar separator)
{
    if (count < 2 || runs[0].size() > 3)
        return false;
    for (qsizetype i = 1; i < count; ++i) {
        if (separators[i - 1] != separator || runs[i].size() != 3)
            return false;
    }
    return true;
}

// The value of digits alone, or of digits grouped in threes by one separator throughout
// ("4.238.000", "1,500,000"), when that is certain: at most twelve digits after the leading
// zeros, and a single group joined by '.' or ',' only under that regional separator ("1,500"
// under '.' is left to the full reading, which refuses it). Read in one pass, as most cells of a
// sheet are, without taking the text apart; none for every other text.
std::optional<qint64> plainValue(QStringView text, QChar regional)
{
    constexpr int MostDigits = 12; // Max is twelve nines
    qint64 value = 0;
    int significant = 0;
    qsizetype run = 0; // digits of the run being read
    qsizetype runs = 1;
    QChar separator;
    for (const QChar c : text) {
        if (isDigit(c)) {
            if (value != 0 || c != u'0') {
                if (++significant > MostDigits)
                    return std::nullopt;
            }
            value = value * 10 + (c.unicode() - u'0');
            ++run;
            continue;
        }
        if (!isSeparator(c, regional) || run == 0 || (runs == 1 ? run > 3 : run != 3 || c != separator))
            return std::nullopt;
        separator = c;
        ++runs;
        run = 0;
    }
    if (run == 0 || (runs > 1 && run != 3))
        return std::nullopt;
    if (runs == 2 && separator != regional && (separator == u'.' || separator == u','))
        return std::nullopt;
    return value;
}

Reading refused(Fault fault)
{
    return {std::nullopt, fault};
}

// The amount of a whole part of digits and decimals of digits, once the separators are read.
Reading valueOf(QStringView whole, QStringView decimals, bool negative, Sign sign)
{
    for (const QChar c : decimals) {
        if (c != u'0')
            return refused(Fault::Fraction);
    }
    qsizetype lead = 0;
    while (lead + 1 < whole.size() && whole[lead] == u'0')
        ++lead;
    const QStringView digits = whole.mid(lead);
    // Max has twelve digits, all nines: any number of more digits is above it.
    if (digits.size() > 12)
        return refused(Fault::TooLarge);
    const qint64 magnitude = digits.toLongLong();
    if (negative && sign == Sign::Positive && magnitude != 0)
        return refused(Fault::Negative);
    return {negative ? -magnitude : magnitude, Fault::None};
}

} // namespace

Reading read(QStringView text, Sign sign)
{
    QStringView rest = text.trimmed();
    bool negative = false;
    if (rest.startsWith(u'-')) {
        negative = true;
        rest = rest.mid(1);
    }
    const QChar regional = RegionalSettings::current().thousandsSeparator;
    if (const std::optional<qint64> plain = plainValue(rest, regional)) {
        if (negative && sign == Sign::Positive && *plain != 0)
            return refused(Fault::Negative);
        return {negative ? -*plain : *plain, Fault::None};
    }
    // Digits alone past twelve: too large, unless all but twelve are leading zeros.
    if (!rest.isEmpty() && std::all_of(rest.begin(), rest.end(), isDigit))
        return valueOf(rest, {}, negative, sign);

    // Runs of digits, each pair joined by exactly one separator.
    QList<QStringView> runs;
    QList<QChar> separators;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= rest.size(); ++i) {
        if (i < rest.size() && isDigit(rest[i]))
            continue;
        if (i == start)
            return refused(Fault::NotANumber); // empty, or a separator at an end or beside another
        runs.append(rest.mid(start, i - start));
        if (i < rest.size()) {
            if (!isSeparator(rest[i], regional))
                return refused(Fault::NotANumber);
            separators.append(rest[i]);
        }
        start = i + 1;
    }

    const qsizetype count = runs.size();
    QString whole;
    QStringView decimals;
    if (count == 1) {
        whole = runs[0].toString();
    } else {
        const bool asThousands = grouped(runs, separators, count, separators[0]);
        // The last separator as a decimal sign: '.' or ',', different from every one before it,
        // which then group the whole part in threes.
        const QChar last = separators.last();
        const bool decimalSign = last == u'.' || last == u',';
        const bool asDecimal = decimalSign && !separators.first(count - 2).contains(last)
            && (count == 2 || grouped(runs, separators, count - 1, separators[0]));
        if (asThousands && asDecimal && last != regional)
            return refused(Fault::NotANumber); // "1,500" under '.': fifteen hundred, or one and a half?
        if (asThousands) {
            for (const QStringView run : runs)
                whole += run;
        } else if (asDecimal) {
            for (qsizetype i = 0; i + 1 < count; ++i)
                whole += runs[i];
            decimals = runs.last();
        } else {
            return refused(Fault::NotANumber);
        }
    }

    return valueOf(whole, decimals, negative, sign);
}

QString refusalText(Fault fault, const QString& caption, const QString& text)
{
    switch (fault) {
    case Fault::Fraction:
        return u"%1 \"%2\" tidak boleh pecahan."_s.arg(caption, text);
    case Fault::TooLarge:
        return u"%1 \"%2\" terlalu besar, paling banyak %3."_s.arg(caption, text, Format::amount(Max));
    case Fault::Negative:
        return u"%1 \"%2\" tidak boleh negatif."_s.arg(caption, text);
    case Fault::None:
    case Fault::NotANumber:
        break;
    }
    return u"%1 \"%2\" bukan angka."_s.arg(caption, text);
}

std::optional<qint64> add(qint64 a, qint64 b)
{
    qint64 result = 0;
    if (qAddOverflow(a, b, &result))
        return std::nullopt;
    return result;
}

std::optional<qint64> subtract(qint64 a, qint64 b)
{
    qint64 result = 0;
    if (qSubOverflow(a, b, &result))
        return std::nullopt;
    return result;
}

std::optional<qint64> multiply(qint64 a, qint64 b)
{
    qint64 result = 0;
    if (qMulOverflow(a, b, &result))
        return std::nullopt;
    return result;
}

} // namespace pg::amount
