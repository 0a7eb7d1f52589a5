// The salary export as a workbook a clerk can sum.

#pragma once

#include "reports/SalaryExport.h"

#include <QList>
#include <QString>

// The salary export as a workbook a clerk can sum: the export's columns under a bold heading row that
// stays in view, NIP and grade as text (an NIP keeps its leading zeros), the amounts as numbers
// shown "#,##0", a total row that sums every amount column, the columns as wide as their
// contents. The sheet is named "Sheet1", as the program's own workbook import reads it.
namespace pg::reports::salaryWorkbook {

// Writes the rows to a new workbook at `path` (an existing file there is replaced). False, and
// the reason in Indonesian, when the file cannot be written.
bool write(const QString& path, const QList<SalaryExportRow>& rows, const QString& title, QString* error = nullptr);

} // namespace pg::reports::salaryWorkbook
