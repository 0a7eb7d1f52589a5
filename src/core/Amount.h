// Amounts of money: the one reader of typed and imported amounts, the bound, sums that never wrap.

#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

// Amounts of money as the clerk types them and as a sheet holds them: one reader for every box
// and every imported cell, one upper bound, and sums that refuse instead of wrapping.
namespace pg::amount {

// No salary, loan, advance or THR comes near a trillion rupiah, and fourteen amounts of this size
// added up stay far inside 64 bits, so a salary's totals cannot wrap.
constexpr qint64 Max = 999'999'999'999;

enum class Fault
{
    None,
    NotANumber, // letters, a misplaced separator, a separator that could mean two things
    Fraction, // a part below one rupiah that is not zero
    TooLarge, // above Max
    Negative, // a minus sign where only amounts of zero and up are taken
};

enum class Sign
{
    Positive, // a leading minus is refused as Negative
    Any, // a leading minus gives a negative amount (bounded by -Max)
};

struct Reading
{
    std::optional<qint64> value;
    Fault fault = Fault::NotANumber;

    explicit operator bool() const { return value.has_value(); }
};

// Reads a whole-rupiah amount. Blanks around it are ignored. Accepted:
//  - plain digits: "5500000";
//  - digits grouped in exact groups of three by the regional thousands separator, by '.' or by ','
//    (a sheet made elsewhere): "5.500.000", "5,500,000";
//  - either of those followed by a decimal part of zeros after the other one of '.' and ',':
//    "5500000.00", "5.500.000,00", "5,500,000.00".
// One separator followed by exactly three digits ("1.500") is a thousands separator only when it
// is the regional one; otherwise it could be either and is refused as not a number. A decimal
// part that is not all zeros is refused as a fraction; anything else as not a number. Empty text
// is not a number: a caller that takes a blank box as 0 says so itself.
Reading read(QStringView text, Sign sign = Sign::Positive);
inline Reading read(const QString& text, Sign sign = Sign::Positive)
{
    return read(QStringView(text), sign);
}

// Whether the amount lies in 0..Max.
constexpr bool inBounds(qint64 value)
{
    return value >= 0 && value <= Max;
}

// Why a field's text was refused, as the screens and the import check say it:
// "Gaji Pokok \"3500000x\" bukan angka."
QString refusalText(Fault fault, const QString& caption, const QString& text);

// a + b and a * b, none when the result does not fit 64 bits.
std::optional<qint64> add(qint64 a, qint64 b);
std::optional<qint64> subtract(qint64 a, qint64 b);
std::optional<qint64> multiply(qint64 a, qint64 b);

// A running total over any number of amounts (a report's column, an export's total) that
// remembers an overflow instead of wrapping: once a step does not fit, the total has no value.
class Sum
{
public:
    Sum& operator+=(qint64 value)
    {
        if (m_value)
            m_value = add(*m_value, value);
        return *this;
    }
    Sum& operator-=(qint64 value)
    {
        if (m_value)
            m_value = subtract(*m_value, value);
        return *this;
    }
    std::optional<qint64> value() const { return m_value; }

private:
    std::optional<qint64> m_value = 0;
};

} // namespace pg::amount
