#include "Scenarios.h"

namespace pg::bench {

// The scenarios of penggajian_bench, in the order of its table.
//
// Adding one is a function and a line. Write `Scenario something(int size)` in a new file under
// scenarios/, name the file in CMakeLists.txt (with the library of a screen it opens) and
// declare the function in Scenarios.h. Fill in
// the name, the size, the setup (usually company({.employees = size, ...})), the program's work,
// the baseline (the same rows through context.raw) and, when needed, prepare (untimed, before
// each run: open a window, type its fields) and restore (untimed, after each run: drop the saved
// row, close the window). Then add `something(10'000),` below; one function may give several
// lines at different sizes. scenarios/OfficeScreen.cpp shows a screen that opens,
// scenarios/SalaryInsert.cpp a scenario that writes. Check it alone with
// `build/penggajian_bench something`; the whole table must stay under two minutes.
QList<Scenario> allScenarios()
{
    return {
        employeeList(1'000),
        employeeList(10'000),
        employeeScreenOpen(1'000),
        employeeScreenOpen(10'000),
        employeeSave(10'000),
        salaryList(10'000),
        bankFile(10'000),
        salaryInsert(5'000),
        salarySave(10'000),
        salarySave(10'000, true),
        massPayroll(5'000),
        massPayroll(5'000, true),
        massPayrollWithOvertime(5'000),
        // The two on a PostgreSQL server over its socket; skipped when none is named.
        salarySaveOnServer(10'000),
        massPayrollOnServer(5'000),
        // The same across a branch office's link of a 30 ms round trip; the mass run of 500 lines
        // (its windows grow to 256 lines, each still a few dozen round trips).
        salarySaveAcrossTheLink(10'000, std::chrono::milliseconds(15)),
        massPayrollAcrossTheLink(5000, std::chrono::milliseconds(15)),
        employeeScreenOpenAcrossTheLink(10'000, std::chrono::milliseconds(15)),
        salaryImportAcrossTheLink(10'000, std::chrono::milliseconds(15)),
        officeScreenOpen(),
        loanScreenOpen(10'000),
        salaryReportPreview(),
        salaryReportPdf(),
        // Every cell of a sheet by the reader alone, against inflating the part it streams.
        workbookRead(10'000, SheetFormat::Xlsx),
        workbookRead(10'000, SheetFormat::Ods),
        workbookRead(10'000, SheetFormat::Csv),
        salaryImport(10'000, SheetFormat::Xlsx),
        salaryImport(10'000, SheetFormat::Csv),
        // The peak memory of a long sheet, listed, checked and imported.
        salaryImport(100'000, SheetFormat::Xlsx),
        // The peak memory of a sheet of a million lines listed on the import screen.
        importListPeak(1'000'000, SheetFormat::Csv),
        salarySlipsPdf(1'000),
        salarySlipFiles(1'000),
        passwordSlips(1'000),
        bpmpExport(10'000),
    };
}

} // namespace pg::bench
