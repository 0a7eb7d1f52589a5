#pragma once

#include "Scenario.h"
#include "Scenarios.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

struct sqlite3;

namespace pg::bench {

// One line of the salary sheet: an employee's month with its fourteen amounts.
struct SheetLine
{
    QString nip;
    int month = 0;
    QString kantor;
    std::array<qint64, 14> amounts{};
};

constexpr int Year = 2024;

// Where the scenario keeps its sheet of that format, in its data directory.
QString sheetPath(const Context& context, SheetFormat format);

// The lines of the sheet: every employee on the payroll, in NIP order, for January, then again
// for February and so on until there are `rows`, so that no employee has two lines of a month.
QList<SheetLine> sheetLines(sqlite3* db, int rows);

// The month's name as the sheet spells it, 1 for January.
QByteArray monthName(int month);

// The sheet as a spreadsheet program saves it in that format (the heading row first).
void writeXlsx(const QString& path, const QList<SheetLine>& lines);
void writeOds(const QString& path, const QList<SheetLine>& lines);
void writeCsv(const QString& path, const QList<SheetLine>& lines);
void writeSheet(const QString& path, SheetFormat format, const QList<SheetLine>& lines);

} // namespace pg::bench
