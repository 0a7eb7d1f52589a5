// A report page as plain text, and the wrapping of row texts shared with the painted page.

#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace pg::reports {

struct PageGeometry;
struct ReportDefinition;
struct ReportPage;

// A page as plain text, one character per column width, lines without trailing blanks. It
// shows what the painted page shows, line for line; tests compare it with golden files.
namespace PageText {
QString render(const ReportPage& page, const ReportDefinition& definition, const PageGeometry& geometry);
// The width, in characters, left of the first summed column: where a total line's label goes.
int labelWidth(const ReportDefinition& definition, const PageGeometry& geometry);
// The lines a total line's label may take: its total line's, but the first alone when the totals
// are staggered (the second holds a total below the label).
int labelLines(const PageGeometry& geometry);
// A text broken between words over at most `lines` lines, each one that `fits` while a word
// can be added to it; the last line takes what remains. A word too long for a line stands on a
// line of its own; one of more than `longWord` characters (when given) is broken where the line
// is full.
QStringList wrap(
    const QString& text, int lines, const std::function<bool(const QString&)>& fits, qsizetype longWord = 0);
// Whether a row's text in `column` goes on over the row's lines rather than staying on one.
bool wraps(const ReportDefinition& definition, int column);
// The lines of a row's texts, for each column from the row's first line ("" where a column has
// none), at most `lines`. A text that wraps is broken into lines that `fits` its column; one
// holding line breaks (a change's columns, values before and after) is broken there first, and
// the texts of the row that hold line breaks keep their parts side by side: the k-th part of each
// begins on one line.
QList<QStringList> rowLines(const ReportDefinition& definition, const QStringList& cells, int lines,
    const std::function<bool(int column, const QString&)>& fits);
// The first of a column's lines that a page shows, the row's first `skip` lines being on the
// pages before: a column that goes on goes on from there; one whose lines were all shown (the
// entry's number, its time) shows them again, so that the page tells whose lines it holds.
qsizetype shownFrom(const QStringList& lines, int skip);
// The lines rowLines gives the row: those of its tallest column.
int heightOf(const QList<QStringList>& lines);
} // namespace PageText

} // namespace pg::reports
