// The commands --check-import and --import, run without a window, and their exit statuses.

#pragma once

#include <QString>
#include <QStringList>

namespace pg::importer {

// The exit statuses of --check-import and --import, after those the program had before them.
enum ImportStatus
{
    ImportRowsRefused = 11, // rows of the sheet must not be imported; nothing was written
    ImportFileRefused = 12, // the file cannot be read as a workbook with a Sheet1
    ImportFailed = 13, // the database could not be opened or written; nothing was written
};

// Whether the command line asks for --check-import or --import.
bool isImportCommand(const QStringList& arguments);

// `--check-import gaji|kasbon|thr FILE [--data-dir DIR] [--db-...]` reads the sheet as the import
// screen does and runs its check against the database the program opens (the settings store's,
// with the --db-* options over it), printing every row that must not be imported (sheet row,
// column, reason) and the rows to heed; `--import ...` does the same and, when every row is sound,
// writes them as the screen's import does, in one transaction, and prints how many and into which
// database. No window and no display: the application object is a core one. Returns the exit
// status.
int runImportCommand(int argc, char** argv);

// The lines of the two commands in --help.
QString importCommandHelp();

} // namespace pg::importer
