// A report produced for one request: counts and totals read at once, pages read when asked.

#pragma once

#include "reports/engine/Formula.h"
#include "reports/engine/PageGeometry.h"
#include "reports/engine/QueryText.h"
#include "reports/engine/ReportDefinition.h"
#include "reports/engine/ReportLayout.h"
#include "reports/engine/ReportPage.h"
#include "reports/engine/ReportQuery.h"

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QVariant>

#include <optional>

class QPagedPaintDevice;
class QPainter;
class QSqlQuery;

namespace pg::reports {

// A report produced for one request. Creating it reads only the number of rows and the
// totals of each group, and for a report whose rows take as many lines as their texts need,
// those texts (to lay the rows out); a page's rows are read when the page is asked for, and printing
// reads the rows once, in order, page after page. Nothing is kept between calls but the
// counts, so a long report costs little memory and page 1 shows at once.
//
// The rows are read from the shared connection at each call; a change of the data since the
// report was produced shows in the pages drawn after it (the page breaks stay as counted).
class ReportDocument
{
public:
    // Throws ReportError for a definition, query text or formula the engine refuses, and
    // DbError when the database fails.
    ReportDocument(const ReportDefinition& definition, const std::optional<QueryJoin>& join,
        const std::optional<Formula>& formula);

    const ReportDefinition& definition() const { return m_definition; }
    const PageGeometry& geometry() const { return m_geometry; }
    const ReportQuery& query() const { return m_query; }
    // The paper and its orientation, without margins: the pages draw their own.
    QPageLayout pageLayout() const { return m_geometry.layout; }
    int pageCount() const { return m_layout.pageCount(); }
    qint64 rowCount() const { return m_layout.totalRows(); }
    const QString& filter() const { return m_filter; }

    // Page `index` (from 0), its rows read now. The calls that read rows throw DbError when
    // the database fails.
    ReportPage page(int index) const;
    void renderPage(int index, QPainter& painter, const QRectF& target) const;
    QString pageText(int index) const;
    // Every page as text, pages separated by a form feed line.
    QString text() const;

    // Pages `first` to `last` (from 0; -1 for the last page) on a printer or PDF writer, which
    // is set to the report's paper and orientation; each page is fitted to what the device can
    // paint. False when the device cannot be painted on.
    bool print(QPagedPaintDevice& device, int first = 0, int last = -1) const;
    // The whole report as a PDF file; false (and the reason in Indonesian) when the file
    // cannot be written.
    bool writePdf(const QString& path, QString* error = nullptr) const;

private:
    struct Total
    {
        qint64 whole = 0;
        double fraction = 0; // sums of columns that keep a fraction
        bool hasFraction = false;
        void add(const QVariant& value);
        QVariant value() const;
    };
    struct Group
    {
        QVariant key;
        qint64 rows = 0;
        QList<Total> totals; // one for each total column, in column order
    };

    // Runs `visit` for every page from `first` to `last`, reading their rows with one query.
    template <typename Visit> void forEachPage(int first, int last, Visit visit) const;
    // `onRow`: `rows` stands on the row the page before ended with (the pages read together).
    ReportPage compose(int index, QSqlQuery& rows, bool onRow) const;
    PageLine totalLine(ReportLayout::Line::Kind kind, const QString& label, const QList<Total>& totals) const;
    QString groupKey(int group) const;
    QString groupLabel(int group) const;
    QString grandTotalLabel() const;
    // Lays the total lines out for the report's labels and figures (PageGeometry::withTotals),
    // once the groups are read and before the pages are; the lines a total line takes. Nothing
    // the rows' heights are measured with changes.
    int fitTotals();

    QList<Group> readGroups() const;
    QList<qint64> groupRows() const;
    qint64 groupRowsTotal() const;
    // The lines each row takes, in report order; empty when every row takes one line.
    QList<quint16> readRowHeights() const;

    // In this order: each is built from those before it.
    ReportDefinition m_definition;
    PageGeometry m_geometry;
    ReportQuery m_query;
    QString m_filter;
    QString m_printedOn;
    QString m_anchorLabel;
    QList<int> m_totalColumns;
    QList<Group> m_groups;
    QList<Total> m_grandTotals;
    ReportLayout m_layout;
};

} // namespace pg::reports
