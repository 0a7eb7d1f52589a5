// An audit change made readable: one line per column, its value before and after, side by side.

#pragma once

#include <QString>

namespace pg::reports {

// A change as the audit trail keeps it (the columns a write changed, before and after, each a
// JSON object of names and values, another row's columns under "Table[key]") made readable: one
// line per changed column, its name, its value before and its value after, the three texts' lines
// side by side. The columns stand in the order the entry names them, those after first; another
// row's columns follow a line with that row's "Table[key]". Amounts show with their thousands
// separators; a text that is no JSON object shows as it is.
namespace ChangeText {

struct Lines
{
    // Lines separated by "\n"; a side without a value for a column has an empty line there.
    QString columns;
    QString before;
    QString after;
};

Lines of(const QString& before, const QString& after);

} // namespace ChangeText

} // namespace pg::reports
