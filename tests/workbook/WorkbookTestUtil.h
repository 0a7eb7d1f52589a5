#pragma once

#include "workbook/Cell.h"
#include "workbook/CellText.h"
#include "workbook/WorkbookReader.h"

#include <QStringList>

namespace pg::workbook::test {

// A row as "kind:text" items, so that a failed comparison shows what differs.
inline QStringList describe(const Row& row)
{
    static const char* const kinds[] = {"empty", "text", "number", "date", "formula"};
    QStringList items;
    for (const Cell& cell : row)
        items.append(QLatin1String(kinds[int(cell.kind())]) + QLatin1Char(':') + displayText(cell));
    return items;
}

// Every data row the reader gives, described.
inline QList<QStringList> readAll(WorkbookReader& reader)
{
    QList<QStringList> rows;
    Row row;
    while (reader.next(row))
        rows.append(describe(row));
    return rows;
}

} // namespace pg::workbook::test
