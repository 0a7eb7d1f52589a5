// The report document: group totals, row heights, pages composed from streamed rows, printing.

#include "reports/engine/ReportDocument.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "db/Audit.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Sql.h"
#include "reports/engine/ChangeText.h"
#include "reports/engine/FilterCaption.h"
#include "reports/engine/PagePainter.h"
#include "reports/engine/PageText.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace pg::reports {

namespace {

// The chain's length and the first half of its last hash: enough to tell on paper whether the
// trail was later cut short or written again.
QString anchorLabel()
{
    // The trail's end is read once, when the document is built (only when auditAnchor is set), so
    // every page shows the same anchor.
    const db::audit::ChainEnd end = db::audit::chainEnd(db::connection());
    if (end.hash.isEmpty())
        return u"Jejak audit: %1 entri"_s.arg(end.length);
    // Only the first 32 characters of the hash are printed. When the hash is empty, the branch
    // above prints the length alone.
    return u"Jejak audit: %1 entri, %2"_s.arg(end.length).arg(end.hash.left(32));
}

using Kind = ReportLayout::Line::Kind;

// Printing reads every row once, in order: a forward-only query, so that the driver keeps no
// copy of the rows already drawn.
// `precision`, when given, is how the driver gives decimal numbers.
QSqlQuery streamed(const Statement& statement, std::optional<QSql::NumericalPrecisionPolicy> precision = {})
{
    const QSqlDatabase db = pg::db::connection();
    db::engine::sendHeldStatements(db);
    QSqlQuery query(db);
    // The cursor can then only move forward with next(). That is why compose keeps reading from
    // one cursor across pages instead of going back to a row.
    query.setForwardOnly(true);
    if (precision)
        query.setNumericalPrecisionPolicy(*precision);
    // Both failures append the SQL text to the driver's message, so a faulty definition shows
    // which statement it produced.
    if (!query.prepare(statement.sql))
        throw db::DbError(u"%1\n[%2]"_s.arg(query.lastError().text(), statement.sql));
    // Values are bound by position, in the order the statement lists them.
    for (const QVariant& value : statement.values)
        query.addBindValue(value);
    if (!query.exec())
        throw db::DbError(u"%1\n[%2]"_s.arg(query.lastError().text(), statement.sql));
    return query;
}

QString formatted(const ReportColumn& column, const QVariant& value)
{
    // A null value gives an empty cell in every format, so a missing amount prints blank rather
    // than 0.
    if (value.isNull())
        return {};
    switch (column.format) {
    case ReportColumn::Format::Text:
        return value.toString();
    case ReportColumn::Format::Date: {
        const QString text = value.toString();
        const QDate date = QDate::fromString(text, Qt::ISODate);
        // Text that does not parse as an ISO date is printed as it stands rather than dropped.
        return date.isValid() ? Format::tanggal(date) : text;
    }
    case ReportColumn::Format::Amount:
        // A double keeps its fraction through the double overload of Format::amount. Every other
        // type goes through a whole-number path.
        if (value.typeId() == QMetaType::Double)
            return Format::amount(value.toDouble(), column.mask);
        if (value.typeId() == QMetaType::QString) {
            // A column of another type holding text (a text column shown as a number).
            bool ok = false;
            // For example, " 1500 " trims to "1500" and prints as the amount 1500, while "12,5"
            // fails toLongLong and prints as the raw text.
            const qint64 whole = value.toString().trimmed().toLongLong(&ok);
            return ok ? Format::amount(whole, column.mask) : value.toString();
        }
        return Format::amount(value.toLongLong(), column.mask);
    }
    return {};
}

QString countText(qint64 count)
{
    // Counts (row numbers and {count}) always use the grouped mask, whatever mask the column
    // carries.
    return Format::amount(count, Mask::Grouped);
}

// The texts of the current row of `rows` in the columns `columns` (every column when empty), in
// a list of one per column of the definition; the running number is left empty.
QStringList rowTexts(
    const ReportDefinition& definition, const ReportQuery& query, const QSqlQuery& rows, const QList<int>& columns = {})
{
    // There is one slot per definition column, so indices match definition.columns even when only
    // `columns` are filled. Slots not filled stay empty strings.
    QStringList cells(definition.columns.size());
    // The three columns of one change read it once.
    QHash<int, ChangeText::Lines> changes;
    // resultIndex maps definition column i to its position in the query's result row.
    const auto fill = [&](int i) {
        const ReportColumn& column = definition.columns.at(i);
        const int at = query.resultIndex(i);
        // Counter cells are left empty here. compose fills them from the layout's rowInGroup, not
        // from the query.
        if (column.kind == ReportColumn::Kind::Counter)
            return;
        if (column.kind != ReportColumn::Kind::Change) {
            cells[i] = formatted(column, rows.value(at));
            return;
        }
        // The cache is keyed by result index. The Column, Before and After parts of one change
        // share `at`, so ChangeText::of parses the two JSON texts once per row.
        auto change = changes.constFind(at);
        if (change == changes.cend())
            change = changes.insert(at, ChangeText::of(rows.value(at).toString(), rows.value(at + 1).toString()));
        switch (column.part) {
        case ReportColumn::ChangePart::Column:
            cells[i] = change->columns;
            break;
        case ReportColumn::ChangePart::Before:
            cells[i] = change->before;
            break;
        case ReportColumn::ChangePart::After:
            cells[i] = change->after;
            break;
        }
    };
    // An empty list means every column. readRowHeights passes only the wrapping columns, so the
    // other columns are not formatted.
    if (columns.isEmpty()) {
        for (int i = 0; i < definition.columns.size(); ++i)
            fill(i);
    } else {
        for (int i : columns)
            fill(i);
    }
    return cells;
}

} // namespace

void ReportDocument::Total::add(const QVariant& value)
{
    // Null adds nothing, so a group whose sum is null totals 0.
    if (value.isNull())
        return;
    // A total that wrapped would print a wrong figure; the report is refused instead.
    const auto addWhole = [this](qint64 part) {
        // qAddOverflow stores the wrapped sum in `whole` and returns true. Throwing means that
        // wrapped value is never printed.
        if (qAddOverflow(whole, part, &whole))
            throw db::DbError(u"A report total is beyond 64 bits"_s);
    };
    if (value.typeId() == QMetaType::QString) {
        // A sum the engine gives as an exact decimal (PostgreSQL's sum of whole numbers, read in
        // high precision), which may lie beyond 64 bits.
        const QString text = value.toString().trimmed();
        bool read = false;
        // A text such as "123" fits a qint64 and joins the exact whole sum.
        const qint64 part = text.toLongLong(&read);
        if (read)
            return addWhole(part);
        // This catches digits that toLongLong refused, such as a 20-digit sum. Such a sum lies
        // beyond 64 bits and is refused rather than added as a rounded double.
        static const QRegularExpression wholeNumber(u"^[-+]?[0-9]+$"_s);
        if (wholeNumber.match(text).hasMatch())
            throw db::DbError(u"A report total is beyond 64 bits"_s);
        // Any other numeric text, such as "12.50", is added to the fractional part as a double.
        const double number = text.toDouble(&read);
        if (!read)
            throw db::DbError(u"A report total is not a number: %1"_s.arg(text));
        // The whole and fractional parts are kept apart, so whole sums stay exact until value()
        // combines them.
        fraction += number;
        hasFraction = true;
    } else if (value.typeId() == QMetaType::Double) {
        fraction += value.toDouble();
        hasFraction = true;
    } else {
        addWhole(value.toLongLong());
    }
}

namespace {

// The definition without the columns printed only when used that no row of this report uses:
// a column that is 0 (or empty) in every row is left out before the page is laid out.
ReportDefinition withUsedColumns(
    const ReportDefinition& definition, const std::optional<QueryJoin>& join, const std::optional<Formula>& formula)
{
    QList<int> optional;
    for (int i = 0; i < definition.columns.size(); ++i)
        if (definition.columns.at(i).onlyWhenUsed)
            optional.append(i);
    // With no optional column, no extra query runs and the definition is returned unchanged.
    if (optional.isEmpty())
        return definition;
    // This query is built on the full definition, so resultIndex(i) refers to the original column
    // indices used in `optional`.
    const ReportQuery query(
        definition, join, formula, ReportQuery::catalogOf(ReportQuery::tablesRead(definition, join)));
    QList<bool> used(definition.columns.size(), false);
    // This is a full pass over the report's rows before the groups are read, made only when some
    // column is onlyWhenUsed.
    QSqlQuery rows = streamed(query.rows());
    qsizetype unused = optional.size();
    // The loop stops as soon as every optional column has been seen used. For example, with two
    // optional columns both non-zero in the first row, only that row is read.
    while (unused > 0 && rows.next()) {
        for (int i : std::as_const(optional)) {
            if (used.at(i))
                continue;
            const QVariant value = rows.value(query.resultIndex(i));
            if (!value.isNull() && value.toDouble() != 0) {
                used[i] = true;
                --unused;
            }
        }
    }
    // The copy keeps every other field. Kept columns stay in their original order.
    ReportDefinition kept = definition;
    kept.columns.clear();
    for (int i = 0; i < definition.columns.size(); ++i)
        if (!definition.columns.at(i).onlyWhenUsed || used.at(i))
            kept.columns.append(definition.columns.at(i));
    return kept;
}

} // namespace

QVariant ReportDocument::Total::value() const
{
    // With any fraction the result is a double, for example whole 100 plus fraction 0.5 gives
    // 100.5. Otherwise the exact qint64 is returned.
    if (hasFraction)
        return double(whole) + fraction;
    return whole;
}

// Members are initialised in declaration order, and each initializer below uses those before it.
// The query, filter, totals and layout all see the pruned definition, not the one passed in.
ReportDocument::ReportDocument(
    const ReportDefinition& definition, const std::optional<QueryJoin>& join, const std::optional<Formula>& formula)
    : m_definition(withUsedColumns(definition, join, formula))
    , m_geometry(PageGeometry::of(m_definition))
    , m_query(m_definition, join, formula, ReportQuery::catalogOf(ReportQuery::tablesRead(m_definition, join)))
    , m_filter(filterCaption(m_definition, formula))
    , m_printedOn(u"Tanggal Cetak : %1"_s.arg(Format::tanggal(Clock::today())))
    , m_anchorLabel(m_definition.auditAnchor ? anchorLabel() : QString())
    , m_totalColumns([&] {
        QList<int> columns;
        for (int i = 0; i < m_definition.columns.size(); ++i)
            if (m_definition.columns.at(i).total)
                columns.append(i);
        return columns;
    }())
    , m_groups(readGroups())
    , m_grandTotals([&] {
        QList<Total> totals(m_totalColumns.size());
        // Grand totals are the sums of the group totals, so they need no query of their own.
        // Without a group, the single result row of readGroups is the whole report.
        for (const Group& group : std::as_const(m_groups))
            for (int i = 0; i < m_totalColumns.size(); ++i)
                totals[i].add(group.totals.at(i).value());
        return totals;
    }())
    , m_layout(groupRows(), m_definition.group.has_value(), m_geometry.bodyLines, fitTotals(), m_definition.rowLines,
          readRowHeights())
{ }

int ReportDocument::fitTotals()
{
    // fit(text, width) tells whether a text fits in a width in characters.
    const PagePainter::TotalFit fit(m_geometry);
    const int labelRoom = PageText::labelWidth(m_definition, m_geometry);
    bool totalsFit = true;
    bool labelsFit = true;
    const auto check = [&](const QString& label, const QList<Total>& totals) {
        labelsFit = labelsFit && fit(label, labelRoom);
        // The figure checks stop at the first figure that does not fit. The label checks go on,
        // but the && keeps labelsFit false once it fails.
        for (int i = 0; i < m_totalColumns.size() && totalsFit; ++i) {
            const ReportColumn& column = m_definition.columns.at(m_totalColumns.at(i));
            totalsFit = fit(formatted(column, totals.at(i).value()), column.width);
        }
    };
    if (m_definition.group)
        for (int group = 0; group < m_groups.size(); ++group)
            check(groupLabel(group), m_groups.at(group).totals);
    // The grand total's label and figures are checked too, with or without groups.
    check(grandTotalLabel(), m_grandTotals);
    // withTotals picks the geometry for the two flags. The number of lines it gives for a total is
    // what the layout reserves.
    m_geometry = m_geometry.withTotals(totalsFit, labelsFit);
    return m_geometry.totalLines;
}

QString ReportDocument::groupLabel(int group) const
{
    QString label = m_definition.group->footer;
    // With a footer "{key} ({count})", a group "CABANG BANDUNG" of 12 rows reads "CABANG BANDUNG
    // (12)".
    label.replace(u"{key}"_s, groupKey(group));
    label.replace(u"{count}"_s, countText(m_groups.at(group).rows));
    return label;
}

QString ReportDocument::grandTotalLabel() const
{
    QString label = m_definition.grandTotal;
    // Here {count} is the report's total row count, summed over the groups.
    label.replace(u"{count}"_s, countText(groupRowsTotal()));
    return label;
}

QList<ReportDocument::Group> ReportDocument::readGroups() const
{
    const Statement statement = m_query.groups();
    // The sums come exactly: PostgreSQL adds whole numbers into a decimal of any size, which the
    // driver would otherwise round to a double.
    QSqlQuery query = streamed(statement, QSql::HighPrecision);
    QList<Group> groups;
    // With a group, column 0 holds the key, then the row count, then one sum per entry of
    // m_totalColumns. Without a group, everything shifts one place left.
    const int first = m_definition.group ? 1 : 0;
    while (query.next()) {
        Group group;
        if (m_definition.group)
            group.key = query.value(0);
        group.rows = query.value(first).toLongLong();
        for (int i = 0; i < m_totalColumns.size(); ++i) {
            Total total;
            total.add(query.value(first + 1 + i));
            group.totals.append(total);
        }
        groups.append(group);
    }
    return groups;
}

QList<quint16> ReportDocument::readRowHeights() const
{
    // With one line per row, no heights are measured and the layout gets an empty list.
    if (m_definition.rowLines <= 1)
        return {};
    QList<int> wrapping;
    for (int i = 0; i < m_definition.columns.size(); ++i)
        if (PageText::wraps(m_definition, i))
            wrapping.append(i);
    if (wrapping.isEmpty())
        return {};
    qint64 total = 0;
    for (const Group& group : m_groups)
        total += group.rows;
    QList<quint16> heights;
    // A report with no rows reads nothing more.
    if (total == 0)
        return heights;
    heights.reserve(total);
    const PagePainter::RowHeights measure(m_definition, m_geometry);
    QSqlQuery rows = streamed(m_query.rows());
    // Reading stops at the row count read with the groups. Rows added since are ignored; rows
    // removed since leave the list shorter.
    while (rows.next() && heights.size() < total)
        heights.append(quint16(measure.of(rowTexts(m_definition, m_query, rows, wrapping))));
    return heights;
}

qint64 ReportDocument::groupRowsTotal() const
{
    qint64 total = 0;
    for (const Group& group : m_groups)
        total += group.rows;
    return total;
}

QList<qint64> ReportDocument::groupRows() const
{
    QList<qint64> rows;
    for (const Group& group : m_groups)
        rows.append(group.rows);
    return rows;
}

QString ReportDocument::groupKey(int group) const
{
    const QString key = m_groups.at(group).key.toString();
    // A null or empty key shows the group's `empty` text instead.
    return key.isEmpty() ? m_definition.group->empty : key;
}

PageLine ReportDocument::totalLine(Kind kind, const QString& label, const QList<Total>& totals) const
{
    PageLine line;
    line.kind = kind;
    line.label = label;
    // One empty cell per column; only the total columns get a figure below.
    for (int i = 0; i < m_definition.columns.size(); ++i)
        line.cells.append(QString());
    for (int i = 0; i < m_totalColumns.size(); ++i) {
        const int column = m_totalColumns.at(i);
        line.cells[column] = formatted(m_definition.columns.at(column), totals.at(i).value());
    }
    return line;
}

ReportPage ReportDocument::compose(int index, QSqlQuery& rows, bool onRow) const
{
    ReportPage page;
    // Page numbers are 1-based, while `index` is 0-based.
    page.number = index + 1;
    page.count = pageCount();
    page.company = m_definition.company;
    page.title = m_definition.title;
    page.filter = m_filter;
    page.printedOn = m_printedOn;
    page.pageLabel = u"Halaman %1 dari %2"_s.arg(page.number).arg(page.count);
    page.anchorLabel = m_anchorLabel;

    for (const ReportLayout::Line& line : m_layout.lines(index)) {
        switch (line.kind) {
        case Kind::GroupHeading:
        case Kind::GroupContinued: {
            PageLine heading;
            heading.kind = line.kind;
            // With the header's example this reads "Kantor : CABANG BANDUNG".
            heading.label = u"%1 : %2"_s.arg(m_definition.group->heading, groupKey(line.group));
            if (line.kind == Kind::GroupContinued)
                heading.label += u" (lanjutan)"_s;
            page.lines.append(heading);
            break;
        }
        case Kind::Row: {
            PageLine row;
            row.height = line.height;
            row.skip = line.skip;
            // A row gone since the report was counted leaves its line empty. A row that goes on
            // from the page before is the one read last when the pages are read together.
            const bool read = line.skip > 0 && onRow ? rows.isValid() : rows.next();
            // When the cursor has no row, the line still gets one empty cell per column.
            row.cells = read ? rowTexts(m_definition, m_query, rows) : QStringList(m_definition.columns.size());
            for (int i = 0; i < m_definition.columns.size(); ++i)
                if (m_definition.columns.at(i).kind == ReportColumn::Kind::Counter)
                    row.cells[i] = countText(line.rowInGroup + 1);
            page.lines.append(row);
            break;
        }
        case Kind::GroupTotal:
            page.lines.append(totalLine(line.kind, groupLabel(line.group), m_groups.at(line.group).totals));
            break;
        case Kind::GrandTotal:
            page.lines.append(totalLine(line.kind, grandTotalLabel(), m_grandTotals));
            break;
        }
    }
    return page;
}

ReportPage ReportDocument::page(int index) const
{
    Q_ASSERT(index >= 0 && index < pageCount());
    const qint64 count = m_layout.rowCount(index);
    QSqlQuery rows;
    // A page without rows runs no query. The default QSqlQuery then gives false from next(), and
    // any row line prints empty.
    if (count > 0) {
        const Statement statement = m_query.rows(m_layout.firstRow(index), count);
        rows = db::exec(statement.sql, statement.values);
    }
    return compose(index, rows, false);
}

template <typename Visit> void ReportDocument::forEachPage(int first, int last, Visit visit) const
{
    // A negative `last`, or one past the end, means through the final page. `first` is clamped to
    // 0.
    if (last < 0 || last >= pageCount())
        last = pageCount() - 1;
    first = std::max(first, 0);
    if (first > last)
        return;
    const qint64 from = m_layout.firstRow(first);
    // One query covers the whole range. For example, pages starting at rows 0 and 40, with 40 rows
    // on the last page, read rows(0, 80).
    const qint64 to = m_layout.firstRow(last) + m_layout.rowCount(last);
    QSqlQuery rows;
    if (to > from)
        rows = streamed(m_query.rows(from, to - from));
    for (int index = first; index <= last; ++index)
        visit(compose(index, rows, index > first));
}

void ReportDocument::renderPage(int index, QPainter& painter, const QRectF& target) const
{
    PagePainter::render(page(index), m_definition, m_geometry, painter, target);
}

QString ReportDocument::pageText(int index) const
{
    return PageText::render(page(index), m_definition, m_geometry);
}

QString ReportDocument::text() const
{
    QStringList pages;
    forEachPage(0, -1, [&](const ReportPage& page) { pages.append(PageText::render(page, m_definition, m_geometry)); });
    // A form feed separates the pages of the text.
    return pages.join(u"\f\n"_s);
}

bool ReportDocument::print(QPagedPaintDevice& device, int first, int last) const
{
    // Paper and orientation one by one: a printer that cannot print to the edge refuses the
    // margins of 0, and with them the whole layout.
    device.setPageSize(pageLayout().pageSize());
    device.setPageOrientation(pageLayout().orientation());
    // With margins of 0, the painter's rectangle is the whole sheet, and PageGeometry places
    // everything on it.
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    QPainter painter;
    // If painting cannot begin, nothing is printed and the caller gets false.
    if (!painter.begin(&device))
        return false;
    bool firstPage = true;
    forEachPage(first, last, [&](const ReportPage& page) {
        // A new sheet is started before every page but the first.
        if (!firstPage)
            device.newPage();
        firstPage = false;
        PagePainter::render(page, m_definition, m_geometry, painter, QRectF(0, 0, device.width(), device.height()));
    });
    // A failure when painting ends also makes the print fail.
    return painter.end();
}

bool ReportDocument::writePdf(const QString& path, QString* error) const
{
    QPdfWriter writer(path);
    writer.setTitle(m_definition.title);
    writer.setCreator(u"Penggajian"_s);
    // Positions at 300 dots per inch are fine enough for text and rules.
    writer.setResolution(300);
    // Any failure of print on the writer is reported as a file that cannot be written, naming only
    // the file, not its folder.
    if (!print(writer)) {
        if (error)
            *error = u"File PDF \"%1\" tidak dapat ditulis."_s.arg(QFileInfo(path).fileName());
        return false;
    }
    return true;
}

} // namespace pg::reports
