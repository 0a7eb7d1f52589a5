// A report definition file: the JSON layout of a report's source, columns, groups and totals.

#pragma once

#include "core/Format.h"
#include "reports/engine/FieldRef.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace pg::reports {

// A join of the report's data source: `table` joined on left = right.
struct ReportJoin
{
    enum class Type
    {
        Inner,
        Left,
    };
    QString table;
    Type type = Type::Left;
    FieldRef left;
    FieldRef right;
};

// A name the formulas use for a field that lives in another table of the source (the
// transfer report's formulas name {QPegawai.Cab_Mut_1}, a column of Mutasi_Peg).
struct FieldAlias
{
    FieldRef name;
    FieldRef target;
};

struct ReportColumn
{
    enum class Kind
    {
        Field, // one field of the source
        Sum, // the sum of `plus` less the sum of `minus` (income, deductions, net salary)
        Counter, // the running number of the row within its group
        // A change recorded as two JSON objects, `field` before and `after` after (the audit
        // trail's): one line per changed column, showing `part` of it.
        Change,
    };
    enum class ChangePart
    {
        Column, // the column's name
        Before,
        After,
    };
    enum class Format
    {
        Text,
        Amount, // with `mask`
        Date, // a date kept as ISO text, shown in the short date format
    };
    enum class Align
    {
        Left,
        Right,
        Center,
    };

    QString heading;
    Kind kind = Kind::Field;
    FieldRef field;
    QList<FieldRef> plus;
    QList<FieldRef> minus;
    FieldRef after; // Change: the field holding the values after
    ChangePart part = ChangePart::Column;
    int width = 10; // in characters
    Align align = Align::Left;
    Format format = Format::Text;
    Mask mask = Mask::List;
    bool total = false; // summed into the group's subtotal and the grand total
    // Printed only when a row of the report has a value other than 0 in it: amounts most
    // salaries never carry (the statutory ones, computed only when the company turns them on).
    bool onlyWhenUsed = false;
};

struct ReportGroup
{
    FieldRef field;
    QString heading; // "Kantor": the group line reads "Kantor : CABANG BANDUNG"
    QString footer; // "{key}" and "{count}" stand for the group's value and its number of rows
    QString empty; // shown for a group whose value is empty
};

struct SortKey
{
    FieldRef field;
    bool descending = false;
};

// A field whose value, when the formula asks for exactly one, the page header shows:
// "Kantor: CABANG BANDUNG". `all` is shown when the formula does not restrict the field.
struct FilterLabel
{
    FieldRef field;
    QString label;
    QString all;
};

// A report definition file ("Lap Gaji All.rpt"): a JSON object of our own layout, read and
// checked at once so that a mistake shows when the report is asked for, not half-way
// through printing.
struct ReportDefinition
{
    enum class Orientation
    {
        Portrait,
        Landscape,
    };
    enum class Paper
    {
        A4,
        Folio,
    };

    QString name; // the file's name
    QString company;
    QString title;
    Orientation orientation = Orientation::Portrait;
    Paper paper = Paper::A4;
    // Lines a row takes at most (1 to MaxRowLines): a text too long for its column goes on over
    // the row's next lines, broken between words. Numbers stay on the first line.
    static constexpr int MaxRowLines = 500;
    int rowLines = 1;
    QString table;
    QList<ReportJoin> joins;
    QList<FieldAlias> aliases;
    std::optional<ReportGroup> group;
    QList<SortKey> sort;
    QList<ReportColumn> columns;
    QList<FilterLabel> filters;
    QString grandTotal; // "{count}" stands for the number of rows
    // The footer says where the audit trail's chain stood when the report was made: the paper
    // then anchors the chain outside the database.
    bool auditAnchor = false;

    // The file of the report in `dir`, its name compared without regard to letter case; a
    // leading "\" or "/" (as the screens write "\Lap Gaji All.rpt") is ignored. A name with a
    // path in it, or no such file, throws ReportError.
    static QString find(const QString& dir, const QString& name);
    static ReportDefinition load(const QString& path);
    static ReportDefinition fromJson(const QByteArray& json, const QString& name);

    // Every table the source reads: the main table, then the joined ones.
    QStringList tables() const;
    // Whether any column is summed into subtotals and the grand total.
    bool hasTotals() const;
};

} // namespace pg::reports
