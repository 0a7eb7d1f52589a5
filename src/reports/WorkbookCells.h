// What the exported workbooks share when they lay out their cells.

#pragma once

#include <QString>
#include <QtGlobal>

// What the exported workbooks share when they lay out their cells.
namespace pg::reports::workbookCells {

// How wide a text shows in the sheet's default font, in the widths of a digit, for a column's
// width. Capitals are wider than digits, separators and blanks narrower.
double displayWidth(const QString& text);

// An amount as "#,##0" shows it.
QString grouped(qint64 value);

// "H" for column 7 (from 0).
QString columnLetter(int column);

} // namespace pg::reports::workbookCells
