#pragma once

#include "workbook/Cell.h"

#include <QDate>
#include <QString>

#include <optional>

// What the import screens make of a cell: the text a list shows, an employee number, an amount,
// a date. They follow the program's regional settings.
namespace pg::workbook {

// Whether the text is one or more of the digits 0 to 9 and nothing else.
bool isDigits(QStringView text);

// The text of a cell as a list shows it: a number without a trailing ".0" (a fraction with the
// decimal sign that goes with the thousands separator: "2,5" beside "1.500"), a date as
// dd-mm-yyyy, text as it stands, an empty cell as empty text.
QString displayText(const Cell& cell);

// An employee number: a spreadsheet keeps 00012345 typed as a number as 12345, so a whole number,
// or a text of digits only, shorter than 8 digits gets its leading zeros back. Anything else is
// its display text.
QString nipText(const Cell& cell);

// The date a cell holds: a date cell's date, or a text in the form dd-mm-yyyy, dd/mm/yyyy or
// yyyy-mm-dd. A number is no date: without its style nothing says it was one.
std::optional<QDate> dateOf(const Cell& cell);

enum class AmountFault
{
    None,
    NotANumber, // text that is no amount, or a date
    Fraction, // a number with a part below one rupiah
    Negative,
    FormulaWithoutValue, // see Cell::Kind::FormulaWithoutValue
};

// An amount in whole rupiah. A number cell is taken as it stands and refused with a fraction
// (beyond the last bits of a computed formula's rounding); a text cell is read with the thousands
// separator of the regional settings ("1.500" is 1500); an empty cell, or blank text, is 0. A
// negative amount is refused. On refusal gives none and sets why.
std::optional<qint64> amountOf(const Cell& cell, AmountFault* why = nullptr);

} // namespace pg::workbook
