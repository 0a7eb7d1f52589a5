#pragma once

#include "Scenario.h"

#include <QList>

namespace pg::bench {

// Every scenario of the table, in its order (Registry.cpp).
QList<Scenario> allScenarios();

enum class SheetFormat
{
    Xlsx,
    Ods,
    Csv,
};

// The scenario functions, one file each under scenarios/.
Scenario employeeList(int employees);
Scenario employeeScreenOpen(int employees);
Scenario employeeSave(int employees);
Scenario salaryList(int employees);
// Last month's net pay of every office written as the bank's transfer file (10,000 salaries).
Scenario bankFile(int salaries);
Scenario salaryInsert(int lines);
// With `statutory`, in a company whose BPJS and PPh 21 are computed with every salary.
Scenario massPayroll(int lines, bool statutory = false);
// The same run, each employee with overtime entries of the month that his salary takes.
Scenario massPayrollWithOvertime(int lines);
Scenario salarySave(int employees, bool statutory = false);
// The same on a PostgreSQL server (Scenario::onServer), against a libpq replay.
Scenario massPayrollOnServer(int lines);
// The same two lines with the server behind a delaying proxy: a branch office's link, `oneWay`
// each way.
Scenario salarySaveAcrossTheLink(int employees, std::chrono::milliseconds oneWay);
Scenario massPayrollAcrossTheLink(int lines, std::chrono::milliseconds oneWay);
Scenario employeeScreenOpenAcrossTheLink(int employees, std::chrono::milliseconds oneWay);
Scenario salarySaveOnServer(int employees);
Scenario officeScreenOpen();
Scenario loanScreenOpen(int employees);
Scenario salaryReportPreview();
Scenario salaryReportPdf();
Scenario salaryImport(int rows, SheetFormat format);
Scenario salaryImportAcrossTheLink(int rows, std::chrono::milliseconds oneWay);
Scenario workbookRead(int rows, SheetFormat format);
Scenario importListPeak(int rows, SheetFormat format);
Scenario salarySlipsPdf(int slips);
Scenario salarySlipFiles(int slips);
Scenario passwordSlips(int slips);
Scenario bpmpExport(int salaries);

} // namespace pg::bench
