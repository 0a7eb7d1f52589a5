// The command --export bpmp, bpa1 or bpjs, run without a window, and its exit statuses.

#pragma once

#include <QString>
#include <QStringList>

namespace pg::reports {

// The exit statuses of --export bpmp, bpa1 and bpjs, after those the program had before them.
enum ExportStatus
{
    ExportRefused = 20, // data is missing (listed) or the month is none to file; no file was written
    ExportFailed = 21, // the database could not be opened or read; no file was written
    ExportNotWritten = 22, // the file could not be written (or nothing to report); no file was written
};

// Whether the command line asks for --export bpmp, bpa1 or bpjs.
bool isCoretaxCommand(const QStringList& arguments);

// `--export bpmp|bpjs PERIODE TAHUN [--kantor KANTOR] --out FILE`, `--export bpa1 TAHUN
// [--kantor KANTOR] --out FILE`, with --data-dir and the --db-* options: the file the "Laporan >
// File Coretax dan Rekap BPJS" screen writes, without a window. A BPJS file is a PDF when FILE ends
// in .pdf, else a workbook. Returns the exit status.
int runCoretaxCommand(int argc, char** argv);

// The lines of the command in --help.
QString coretaxCommandHelp();

} // namespace pg::reports
