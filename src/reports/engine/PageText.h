#pragma once

#include <QString>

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
} // namespace PageText

} // namespace pg::reports
