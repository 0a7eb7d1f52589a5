// The filter line of a report's page header, from the definition's labels and the formula.

#pragma once

#include <QString>

#include <optional>

namespace pg::reports {

class Formula;
struct ReportDefinition;

// The filter line of the page header, from the definition's filter labels and the formula:
// "Kantor: CABANG BANDUNG   Periode: Januari   Tahun: 2024". A labelled field shows the
// value the formula asks it to equal, when that is the only thing the formula says about it
// and it stands alone (joined by "and" at the top); a field the formula does not name shows
// the label's "all" text; any other use of the field leaves it out, rather than claim a
// filter the rows do not have.
QString filterCaption(const ReportDefinition& definition, const std::optional<Formula>& formula);

} // namespace pg::reports
