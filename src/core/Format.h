// The number masks, amounts, dates and month names as the screens, lists and slips show them.

#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace pg {

// The number masks the screens, lists and slips use.
enum class Mask
{
    Grouped, // "#,##0": entry fields and totals
    List, // "#,###,##0": lists and loan amounts
    Slip, // "###,###,##0": slip amounts
    SlipBlank, // "###,###,###": slip net amounts and balances; 0 prints as nothing
    Count, // "###": counts such as months of service; 0 prints as nothing
};

namespace Format {

QString maskText(Mask mask);

// The value formatted with the mask and the thousands separator of the regional settings.
// Fractions are rounded to whole numbers, halves away from zero.
QString amount(double value, Mask mask = Mask::Grouped);
QString amount(qint64 value, Mask mask = Mask::Grouped);
inline QString amount(int value, Mask mask = Mask::Grouped)
{
    return amount(static_cast<qint64>(value), mask);
}

// The amount a text holds as amount::read takes it, a leading minus sign allowed ("1.500.000",
// "-250.000", "0"); none for a text that it refuses.
std::optional<qint64> parseAmount(const QString& text);

// FormatAngka: the formatted value padded on the left with blanks to the length of the mask.
QString formatAngka(double value, Mask mask);
// A text holding a number is formatted as that number; empty text stays empty before padding,
// and a text that is no number is padded as it stands.
QString formatAngka(const QString& value, Mask mask);

// Dates: shown in the short date format of the regional settings, stored as ISO text.
QString tanggal(const QDate& date);
QString isoDate(const QDate& date);
QDate fromIsoDate(const QString& text);
// The "dd-mm-yyyy" text kept in the text-date columns.
QString textDate(const QDate& date);
QDate fromTextDate(const QString& text);

// Month names of the regional settings, "Januari" .. "Desember".
QString namaBulan(int month);
QStringList daftarBulan();
// The period a date falls in, as the tables store one: the month's name in Periode ("Maret")
// and the year's four digits in Tahun ("2026").
QString periodeOf(const QDate& date);
QString tahunOf(const QDate& date);
// The years offered by the period lists: two years back up to the given date's year.
QStringList daftarTahun(const QDate& today);

// "dua juta lima ratus" -> "Dua Juta Lima Ratus": first letter of every word upper case.
QString properCase(const QString& text);

} // namespace Format
} // namespace pg
