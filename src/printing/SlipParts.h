// What the salary and THR slips share: font, rules, amount fields, dates, logo and signatures.

#pragma once

#include <QDate>
#include <QImage>
#include <QString>

namespace pg {
class LinePrinter;
}

// What the salary slip and the THR slip share: the printer font, the rules, the amount
// fields, the date of signing, the logo and the signature block.
namespace pg::slip {

// The slips ask for this face; it is drawn with a monospaced stand-in where it is missing.
inline const QString Face = QStringLiteral("Best Report");
// The widest line of both slips ends in this column of the 11 pt font.
constexpr int LastColumn = 127;

// The rule across the slip: 123 hyphens from column 5.
QString rule();
// An income or deduction amount: 11 characters, 0 shown as "0".
QString amount(qint64 value);
// A net amount or a balance: 11 characters, 0 shown as blanks.
QString net(double value);
// "05 Maret 2024": the day, the month name of the regional settings and the year.
QString signingDate(const QDate& date);
// "#Dua Juta Rupiah#": the amount in words between hashes, every word capitalised.
QString words(const QString& text);

// The company logo printed at the top left of every slip.
QImage logo();

// Sets the layout width of the slip and begins its page with the position at the top left.
// The width is that of the rules, or of the amount in words where those run further (from
// column 9), so that a page shrunk to fit its sheet never cuts the words off.
bool begin(LinePrinter& printer, const QString& words);
// "Keuangan, " and "Pegawai, " over their two signature lines, on four lines.
void signatures(LinePrinter& printer);

} // namespace pg::slip
