// An employee's number (NIP): its length, and the leading zeros a spreadsheet dropped.

#pragma once

#include <QString>
#include <QStringView>

namespace pg {

// An employee's number: eight characters of text, digits as a rule, compared and stored as text
// so that its leading zeros stay ("00230003"). Everything that checks or sizes an NIP asks here.
struct Nip
{
    static constexpr int Length = 8;
    // The largest number a spreadsheet may have made of an NIP: Length nines.
    static constexpr qint64 Largest = [] {
        qint64 limit = 1;
        for (int i = 0; i < Length; ++i)
            limit *= 10;
        return limit - 1;
    }();

    // Whether the text has the full length of an NIP.
    static bool isFull(QStringView text) { return text.size() == Length; }
    // Digits of an NIP whose leading zeros a spreadsheet dropped, given them back: "230003" is
    // "00230003". Text longer than an NIP stays as it is.
    static QString withLeadingZeros(const QString& digits) { return digits.rightJustified(Length, u'0'); }
};

} // namespace pg
