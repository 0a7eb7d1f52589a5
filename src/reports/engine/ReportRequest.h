// What a report screen hands the engine: report file, query text and formula, then run.

#pragma once

#include <QString>

#include <memory>

namespace pg::reports {

class ReportDocument;

// What a report screen hands the engine, in the order the screens make their calls:
//
//     ReportRequest request;
//     request.reset();
//     request.setReportFile(u"\\Lap Gaji All.rpt"_s);
//     request.setSelectionFormula(u"{QGaji.Periode}="_s + Formula::quote(periode) + ...);
//     std::unique_ptr<ReportDocument> report = request.run();
//
// The report reads the shared connection; the screens run their existence test before.
// The same request serves the next report after a new reset.
class ReportRequest
{
public:
    // Definitions are looked for in `directory`; by default beside the program.
    explicit ReportRequest(const QString& directory = QString());

    // Forgets the file, query text and formula of the previous report.
    void reset();
    // The definition's file name ("\Lap Gaji All.rpt"), matched without regard to letter case.
    void setReportFile(const QString& name);
    // One of the two query texts the engine knows; adds the join it names.
    void setQueryText(const QString& text);
    // Empty (or blank) for no filter.
    void setSelectionFormula(const QString& formula);

    const QString& reportFile() const { return m_reportFile; }
    const QString& queryText() const { return m_queryText; }
    const QString& selectionFormula() const { return m_formula; }

    // Reads the definition, checks the query text and the formula and counts the rows.
    // Throws ReportError (its text is fit to show) or DbError.
    std::unique_ptr<ReportDocument> run() const;

private:
    QString m_directory;
    QString m_reportFile;
    QString m_queryText;
    QString m_formula;
};

} // namespace pg::reports
