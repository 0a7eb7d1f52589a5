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
    // Digits alone, as most cells of a sheet hold them: one run, nothing to take apart.
    if (!rest.isEmpty() && std::all_of(rest.begin(), rest.end(), isDigit))
        return valueOf(rest, {}, negative, sign);
    const QChar regional = RegionalSettings::current().thousandsSeparator;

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
