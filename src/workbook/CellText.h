// What the imports make of a cell: the text a list shows, an NIP, a date, an amount.

#pragma once

#include "core/Amount.h"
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
// or a text of digits only, shorter than an NIP gets its leading zeros back. Anything else is
// its display text.
QString nipText(const Cell& cell);

// The date a cell holds: a date cell's date, or a text in the form dd-mm-yyyy, dd/mm/yyyy or
// yyyy-mm-dd. A number is no date: without its style nothing says it was one.
std::optional<QDate> dateOf(const Cell& cell);

// Why a cell is no amount: not a number (also a date), a fraction, above amount::Max, negative.
using AmountFault = amount::Fault;

// An amount in whole rupiah, from 0 to amount::Max. A number cell is taken as it stands and
// refused with a fraction (beyond the last bits of a computed formula's rounding); a text cell is
// read as a typed amount is (amount::read: "1.500" is 1500, "5500000.00" is 5500000, "1.5" a
// fraction); an empty cell, or blank text, is 0. On refusal gives none and sets why.
std::optional<qint64> amountOf(const Cell& cell, AmountFault* why = nullptr);

} // namespace pg::workbook
