// terbilang: the digits read in threes with the words of ones, teens, tens and groups.

#include "core/Terbilang.h"

namespace pg {

namespace {

// The group words reach trilyun, so fifteen digits (up to 999 trilyun) is the most that can be
// read.
constexpr int MaxDigits = 15;

// Zero says nothing here. A one is worded in the loop instead, as "se", "satu ", "Satu " or a
// teen.
const char* const DigitWords[]
    = {"", "", "dua ", "tiga ", "empat ", "lima ", "enam ", "tujuh ", "delapan ", "sembilan "};
const char* const TeenWords[] = {"sepuluh ", "sebelas ", "dua belas ", "tiga belas ", "empat belas ", "lima belas ",
    "enam belas ", "tujuh belas ", "delapan belas ", "sembilan belas "};

// Positions count from the right, starting at 1: in "250" the 2 is at position 3 (hundreds), the 5
// at 2 (tens) and the 0 at 1.
bool isTens(int position)
{
    return position % 3 == 2;
}

bool isHundreds(int position)
{
    return position % 3 == 0;
}

// Positions 4, 7, 10 and 13 close the thousands, millions, billions and trillions.
const char* groupWord(int position)
{
    switch (position) {
    case 4:
        return "ribu ";
    case 7:
        return "juta ";
    case 10:
        return "milyar ";
    case 13:
        return "trilyun ";
    default:
        return nullptr;
    }
}

} // namespace

std::optional<QString> terbilang(const QString& amount, const QString& unit)
{
    for (const QChar c : amount) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    if (amount.isEmpty())
        return QString();
    if (amount.size() > MaxDigits)
        return QStringLiteral("(maksimal 15 digit)");

    const int length = int(amount.size());
    QString result;
    // Without this, a group of all zeros would still get its word. In "1000000", sum is reset at
    // "juta" and stays 0 through position 4, so no "ribu" follows.
    int sum = 0; // digits seen since the last group word
    for (int i = 0; i < length; ++i) {
        int digit = amount.at(i).unicode() - '0';
        int position = length - i;
        sum += digit;

        QString word;
        if (digit >= 2) {
            word = QLatin1String(DigitWords[digit]);
        } else if (digit == 1) {
            // Leading digit: "1500" gives "seribu lima ratus ". Otherwise: "21000" gives "dua
            // puluh satu ribu ".
            if (position == 4) {
                word = i == 0 ? QStringLiteral("se") : QStringLiteral("satu ");
            } else if (isTens(position)) {
                // A teen takes the next digit with it and speaks for its position.
                ++i;
                // For "15" the 5 is taken at position 1 and gives "lima belas " with no suffix.
                // sum already holds the 1, so a teen at position 5, as in "15000", still gets
                // "ribu ".
                digit = amount.at(i).unicode() - '0';
                position = length - i;
                word = QLatin1String(TeenWords[digit]);
            } else if (isHundreds(position)) {
                // A one followed by "ratus " reads as "seratus ".
                word = QStringLiteral("se");
            } else {
                // A one at the units or at the juta, milyar or trilyun position: "1000000" gives
                // "Satu juta ".
                word = QStringLiteral("Satu ");
            }
        }

        QString suffix;
        if (digit != 0) {
            if (isTens(position))
                suffix = QStringLiteral("puluh ");
            else if (isHundreds(position))
                suffix = QStringLiteral("ratus ");
        }
        if (sum > 0) {
            if (const char* group = groupWord(position)) {
                suffix += QLatin1String(group);
                sum = 0;
            }
        }
        result += word + suffix;
    }
    // Every word and suffix ends in a blank, so the unit follows one directly. "0" gives the unit
    // alone.
    return result + unit;
}

} // namespace pg
