// The commands --mass-run and --recompute, run without a window, and their exit statuses.

#pragma once

#include <QString>
#include <QStringList>

namespace pg::payroll {

// The exit statuses of --mass-run and --recompute, after those of --slips (18, 19).
enum PayrollCommandStatus
{
    MassRunLinesLeft = 25, // some lines were not saved and stay staged (listed); the others were saved
    MassRunFailed = 26, // the run did not start or stopped part way; what it saved before stays
    RecomputeRefused = 27, // some employees' years were left as they were (listed); the others were done
    RecomputeFailed = 28, // nothing was computed again
};

// Whether the command line asks for --mass-run or --recompute.
bool isPayrollCommand(const QStringList& arguments);

// `--mass-run KANTOR PERIODE TAHUN` runs the staged salary lines of the office and month as the
// mass payroll screen does, each salary dated today, printing every line (saved, already
// processed, not saved and why) and the screen's closing message.
// `--recompute TAHUN [--nip NIP | --kantor KANTOR]` computes the statutory amounts of the year
// again month by month, of one employee, of the employees of one office or of every employee,
// printing each employee's changed months or why his year was left as it was.
// Both on the database the program opens (the settings store's, with --data-dir and the --db-*
// options over it); no window and no display. Returns the exit status.
int runPayrollCommand(int argc, char** argv);

// The lines of the two commands in --help.
QString payrollCommandHelp();

} // namespace pg::payroll
