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
// A text broken between words over at most `lines` lines, each one that `fits` while a word
// can be added to it; the last line takes what remains. A word too long for a line stands on
// a line of its own.
QStringList wrap(const QString& text, int lines, const std::function<bool(const QString&)>& fits);
// Whether a row's text in `column` goes on over the row's lines rather than staying on one.
bool wraps(const ReportDefinition& definition, int column);
} // namespace PageText

} // namespace pg::reports
