// What the commands share: a line on standard output or error, month and year arguments, options.

#pragma once

// What the program's commands (--import, --export, --slips, --mass-run, ...) share when they
// talk to the shell that ran them: a line on standard output or error, and the month and year
// their arguments name.

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace pg::command {

// A line on `stream`. Standard output is written in blocks when it goes to a file or a pipe: a
// line for standard error waits for it, so that it does not land inside one of its lines when
// both go to the same log.
void say(std::FILE* stream, const QString& text);

// The month's name of "3", "03" or "maret" (any letter case); none for anything else.
std::optional<QString> monthName(const QString& text);

// A year of four digits, from 1900.
bool isYear(const QString& text);

// Whether the command line `arguments` (the program's name first) gives one of the options
// `names`, with one dash or two, its value after it or after "=".
bool givesOption(const QStringList& arguments, const QStringList& names);

} // namespace pg::command
