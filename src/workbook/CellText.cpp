// Cells read as display texts, NIPs with their zeros, written dates and whole-rupiah amounts.

#include "workbook/CellText.h"

#include "core/Format.h"
#include "core/Nip.h"
#include "core/RegionalSettings.h"

#include <cfloat>
#include <cmath>

using namespace Qt::StringLiterals;

namespace pg::workbook {

namespace {

// Whole numbers up to here are exact in a double and fit a qint64.
constexpr double WholeLimit = 9007199254740992.0; // 2^53

QString numberText(double value)
{
    if (!std::isfinite(value))
        return {};
    if (value == std::trunc(value) && std::fabs(value) < WholeLimit)
        return QString::number(static_cast<qint64>(value));
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    // The decimal sign is the one the thousands separator leaves free.
    if (RegionalSettings::current().thousandsSeparator == u'.')
        text.replace(u'.', u',');
    return text;
}

} // namespace

bool isDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString displayText(const Cell& cell)
{
    switch (cell.kind()) {
    case Cell::Kind::Empty:
    case Cell::Kind::FormulaWithoutValue:
        return {};
    case Cell::Kind::Text:
        return cell.textValue();
    case Cell::Kind::Number:
        return numberText(cell.numberValue());
    case Cell::Kind::Date:
        return Format::textDate(cell.dateValue());
    }
    return {};
}

QString nipText(const Cell& cell)
{
    if (cell.kind() == Cell::Kind::Number) {
        const double value = cell.numberValue();
        if (value >= 0 && value == std::trunc(value) && value <= double(Nip::Largest))
            return Nip::withLeadingZeros(QString::number(static_cast<qint64>(value)));
    } else if (cell.kind() == Cell::Kind::Text) {
        const QString trimmed = cell.textValue().trimmed();
        if (isDigits(trimmed) && trimmed.size() < Nip::Length)
            return Nip::withLeadingZeros(trimmed);
    }
    return displayText(cell);
}

namespace {

// The day, month and year of a text of the shape "dd-mm-yyyy", valid or not; none for a text of
// another shape.
std::optional<QDate> writtenDate(QStringView text)
{
    if (text.size() != 10 || text[2] != u'-' || text[5] != u'-')
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    const qsizetype starts[3] = {0, 3, 6};
    const qsizetype lengths[3] = {2, 2, 4};
    for (int part = 0; part < 3; ++part) {
        for (qsizetype i = starts[part]; i < starts[part] + lengths[part]; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return std::nullopt;
            parts[part] = parts[part] * 10 + (c - u'0');
        }
    }
    return QDate(parts[2], parts[1], parts[0]);
}

} // namespace

std::optional<QDate> dateOf(const Cell& cell)
{
    if (cell.kind() == Cell::Kind::Date)
        return cell.dateValue();
    if (cell.kind() != Cell::Kind::Text)
        return std::nullopt;
    const QString text = cell.textValue().trimmed();
    // "dd-mm-yyyy", as the program writes dates, read without parsing a format for every cell;
    // a date of that shape that does not exist (31-02-2024) fits none of the formats below either.
    if (const std::optional<QDate> written = writtenDate(text))
        return written->isValid() ? written : std::nullopt;
    for (const QString& format : {u"dd-MM-yyyy"_s, u"d-M-yyyy"_s, u"dd/MM/yyyy"_s, u"d/M/yyyy"_s, u"yyyy-MM-dd"_s}) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

std::optional<qint64> amountOf(const Cell& cell, AmountFault* why)
{
    auto refuse = [why](AmountFault fault) -> std::optional<qint64> {
        if (why)
            *why = fault;
        return std::nullopt;
    };
    if (why)
        *why = AmountFault::None;
    switch (cell.kind()) {
    case Cell::Kind::Empty:
        return 0;
    case Cell::Kind::FormulaWithoutValue:
        // The import check names such a cell in every column before it asks for an amount.
        return refuse(AmountFault::NotANumber);
    case Cell::Kind::Date:
        return refuse(AmountFault::NotANumber);
    case Cell::Kind::Number: {
        const double value = cell.numberValue();
        if (!std::isfinite(value))
            return refuse(AmountFault::NotANumber);
        const double whole = std::round(value);
        // A formula such as =A2*10% leaves 150000.00000000003: the last bits of the double, not
        // a fraction anyone typed.
        if (std::fabs(value - whole) > std::max(1e-6, std::fabs(value) * 4 * DBL_EPSILON))
            return refuse(AmountFault::Fraction);
        if (whole < 0)
            return refuse(AmountFault::Negative);
        if (whole > double(amount::Max))
            return refuse(AmountFault::TooLarge);
        return static_cast<qint64>(whole);
    }
    case Cell::Kind::Text: {
        if (cell.textValue().trimmed().isEmpty())
            return 0;
        const amount::Reading reading = amount::read(cell.textValue());
        if (!reading)
            return refuse(reading.fault);
        return reading.value;
    }
    }
    return refuse(AmountFault::NotANumber);
}

} // namespace pg::workbook
