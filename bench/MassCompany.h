#pragma once

#include "CompanyGenerator.h"

#include <QString>

namespace pg::bench {

// What generateMassCompany wrote.
struct MassCompany
{
    QString kantor; // the office's name, as the staged lines hold it
    int lines = 0; // staged lines of today's month, all of that office
    int debtors = 0; // employees of those lines given a loan, a vehicle loan and an advance
};

// A company for the mass payroll: generateCompany's company with `lines` staged salary lines of
// today's month, all of them for the head office KTR001, whose staff their employees become; and
// every third of those employees by NIP owes a loan, a vehicle loan and an advance of today's
// month (a loan or vehicle loan is given only to one who owes none of that kind yet, so no one
// owes two). The new loans are fresh: their balance is their amount, as the ledger's accounts
// expect of a loan without instalment rows. Refuses an existing file; throws std::runtime_error.
MassCompany generateMassCompany(const QString& databaseFile, int lines, quint64 seed = 1);

} // namespace pg::bench
