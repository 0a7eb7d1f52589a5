// One employee's salary for a month, with totals, net and words always derived from the amounts.

#pragma once

#include "core/SalaryAmounts.h"

#include <QString>

namespace pg::payroll {

// One employee's salary for one month: the amounts of the salary catalogue in whole rupiah, each
// of income or of deductions. Totals, net and words are never stored; they are always derived from
// the amounts, so every screen and slip shows the same figures for the same salary.
struct Salary : SalaryAmounts
{
    // The income amounts added up.
    qint64 incomeTotal() const;
    // All the deductions added up. Every screen and every slip uses this one total, so a
    // salary never shows two different nets.
    qint64 deductionTotal() const;
    // Income minus deductions. Negative when the deductions exceed the income.
    qint64 net() const;
    // The net in words with every word capitalised ("Dua Juta Rupiah"); empty for a negative
    // net, which has no words.
    QString netInWords() const;

    friend bool operator==(const Salary&, const Salary&) = default;
};

// An amount of rupiah in words with every word capitalised: 2500000 gives
// "Dua Juta Lima Ratus Ribu Rupiah" and 0 gives "Rupiah". A negative amount has no words and
// gives the empty text.
QString rupiahInWords(qint64 amount);

} // namespace pg::payroll
