// --export KIND: a file for an outside party made from the database without a window.

#pragma once

#include <QString>
#include <QStringList>

// --export KIND: a file for an outside party (the bank's transfer file, ...) made from the
// database without a window. Each kind is one entry of the table in ExportCommand.cpp, with its
// own arguments after the kind; the options of every kind (--data-dir, the --db-* server options,
// --out) are read once here.
namespace pg::app {

// The exit statuses of --export, after those of the other commands.
enum ExportStatus
{
    ExportRefused = 23, // the file was not made (the reasons are listed); nothing was written
    ExportFailed = 24, // the database could not be opened or read, or the file could not be written
};

// Whether the command line asks for --export.
bool isExportCommand(const QStringList& arguments);

// Runs --export with its kind's arguments; no display. Returns the exit status: 0, 1 for a wrong
// command line, ExportRefused or ExportFailed.
int runExportCommand(int argc, char** argv);

// The lines of --export in --help.
QString exportCommandHelp();

} // namespace pg::app
