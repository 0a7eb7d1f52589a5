// The commands --slips and --slips-thr, run without a window, and their exit statuses.

#pragma once

#include <QString>
#include <QStringList>

namespace pg::slips {

// The exit statuses of --slips and --slips-thr, after those of --copy-to-server (16, 17).
enum SlipStatus
{
    SlipsNotWritten = 18, // some slips were listed and not written (no password, a file refused)
    SlipsFailed = 19, // no slip written: the database, the folder, or no slip of that period
};

// Whether the command line asks for --slips or --slips-thr.
bool isSlipCommand(const QStringList& arguments);

// `--slips PERIODE TAHUN [--kantor KANTOR] --out DIR` writes the salary slips of the month
// (PERIODE a month's name or number) and `--slips-thr TAHUN [--kantor KANTOR] --out DIR` the THR
// slips of the year, of one office or of every office, as password-locked PDF files in DIR, by
// the company's password rule, on the database the program opens (the settings store's, with
// --data-dir and the --db-* options over it). Each file written on standard output; each slip
// not written, with its reason, on standard error. No window and no display (the offscreen
// platform draws the slips). Returns the exit status.
int runSlipCommand(int argc, char** argv);

// The lines of the two commands in --help.
QString slipCommandHelp();

} // namespace pg::slips
