#pragma once

#include "Scenario.h"

#include <QList>

namespace pg::bench {

// Every scenario of the table, in its order (Registry.cpp).
QList<Scenario> allScenarios();

// The scenario functions, one file each under scenarios/.
Scenario employeeList(int employees);
Scenario salaryList(int employees);
Scenario salaryInsert(int lines);
Scenario massPayroll(int lines);
Scenario salarySave(int employees);
Scenario officeScreenOpen();
Scenario loanScreenOpen(int employees);
Scenario salaryReportPreview();
Scenario salaryReportPdf();

} // namespace pg::bench
