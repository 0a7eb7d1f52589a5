// The office lists of the report screens, read from the data the reports show.

#pragma once

#include <QStringList>

// The office lists of the report screens, read from the data the reports show. Each throws
// DbError.
namespace pg::reports::lists {

// Every office an employee is placed in (QPegawai), once each, by name.
QStringList officesOfEmployees();
// The office of every employee with a transfer record, by name: an office is listed once for
// each of its transferred employees.
QStringList officesOfTransfers();
// Every office that has a processed salary (QGaji), once each, by name.
QStringList officesOfSalaries();
// Every office that has a holiday allowance (THR), once each, by name.
QStringList officesOfAllowances();

} // namespace pg::reports::lists
