// The report request: its settings reset and set, and the document made from them.

#include "reports/engine/ReportRequest.h"

#include "core/AppPaths.h"
#include "reports/engine/Formula.h"
#include "reports/engine/QueryText.h"
#include "reports/engine/ReportDefinition.h"
#include "reports/engine/ReportDocument.h"
#include "reports/engine/ReportError.h"

using namespace Qt::StringLiterals;

namespace pg::reports {

ReportRequest::ReportRequest(const QString& directory)
    : m_directory(directory)
{ }

// Clears only the three per-report settings; the directory given to the constructor is kept, so
// the same request serves the next report.
void ReportRequest::reset()
{
    m_reportFile.clear();
    m_queryText.clear();
    m_formula.clear();
}

void ReportRequest::setReportFile(const QString& name)
{
    m_reportFile = name;
}

void ReportRequest::setQueryText(const QString& text)
{
    m_queryText = text;
}

void ReportRequest::setSelectionFormula(const QString& formula)
{
    m_formula = formula;
}

std::unique_ptr<ReportDocument> ReportRequest::run() const
{
    // A name of only spaces counts as unset and fails here, before any directory is searched.
    if (m_reportFile.trimmed().isEmpty())
        throw ReportError(u"File laporan belum ditentukan."_s);
    // The fallback is chosen on each run, so a request built with no directory looks beside the
    // program.
    const QString directory = m_directory.isEmpty() ? AppPaths::programDir() : m_directory;
    const ReportDefinition definition = ReportDefinition::load(ReportDefinition::find(directory, m_reportFile));

    std::optional<QueryJoin> join;
    // Blank query text or a blank formula leaves its optional empty, so the document is built with
    // no join or no filter; non-blank text is passed on untrimmed.
    if (!m_queryText.trimmed().isEmpty())
        join = QueryJoin::fromText(m_queryText);
    std::optional<Formula> formula;
    if (!m_formula.trimmed().isEmpty())
        formula = Formula::parse(m_formula);
    return std::make_unique<ReportDocument>(definition, join, formula);
}

} // namespace pg::reports
