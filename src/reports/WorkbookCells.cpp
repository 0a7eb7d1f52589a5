// Display widths of texts, amounts grouped as "#,##0" shows them, column letters.

#include "reports/WorkbookCells.h"

namespace pg::reports::workbookCells {

double displayWidth(const QString& text)
{
    // Example: "Gaji 12" counts G 1.2, a, j and i 3.0, the blank 0.6 and the two digits 2.0, which
    // makes 6.8.
    double width = 0;
    for (const QChar c : text) {
        if (c.isUpper())
            width += 1.2;
        else if (c.isDigit() || c.isLower())
            width += 1.0;
        else
            width += 0.6;
    }
    return width;
}

QString grouped(qint64 value)
{
    QString digits = QString::number(value < 0 ? -value : value);
    // Commas go in from the right every three digits: "1234567" takes one at index 4, then one at
    // index 1, giving "1,234,567". The loop stops above 0, so no leading comma is ever added.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return value < 0 ? u'-' + digits : digits;
}

QString columnLetter(int column)
{
    QString letters;
    // This counts in base 26 without a zero, from a 1-based n. Column 27 gives n 28, so (28-1)%26
    // is 1 and the letter is 'B'; then n becomes 1, which gives 'A'; the result is "AB".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

} // namespace pg::reports::workbookCells
