// One list row as the import passes read it, cell by cell, with readings kept for the next rows.

#pragma once

#include "import/ImportConfig.h"
#include "import/ImportList.h"
#include "workbook/Cell.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace pg::importer {

// What the lines of one pass read of the cells of their first columns, kept for the lines after
// it: the lines of a sheet mostly repeat their date, period, year and office, whose reading (a
// month's name among twelve, a date's form, a year's text) is then done once. A reading is taken
// again only for a cell the list keeps alike (the same shared text, number, date or digits),
// which reads alike.
class LineMemo
{
    friend class ImportLine;

    struct Column
    {
        ImportList::Stored cell;
        bool known = false; // `cell` is set
        bool sound = false; // cellRefusal found nothing
        std::optional<QString> text;
        std::optional<QDate> date;
    };
    std::array<Column, 8> m_columns;
};

// One list row as the passes read it: each cell by the role of its column. The check reads
// every cell with cellRefusal first, so the import finds only values that can be read.
//
// A line of the list reads its cells as the list keeps them: a text of digits (an amount, an
// NIP, a year of a .csv) is read from its value, never made into text unless asked for as text,
// and any other cell is made once, when first asked for. Either way it reads as the cells would.
class ImportLine
{
public:
    // `sheetRow` is the row's number in its sheet, the heading row being 1.
    ImportLine(const QList<ImportColumn>& columns, const workbook::Row& cells, qint64 sheetRow);
    // Row `row` of the list, which must outlive the line; `memo`, when given, is shared by the
    // lines of one pass over the list, read with the same columns.
    ImportLine(const QList<ImportColumn>& columns, const ImportList& list, qsizetype row, LineMemo* memo = nullptr);
    Q_DISABLE_COPY_MOVE(ImportLine)

    qint64 sheetRow() const { return m_sheetRow; }
    const workbook::Cell& cell(int column) const;

    // A text column's trimmed text, an NIP with its leading zeros, a month as the period lists
    // spell it, a year, a date as dd-mm-yyyy, an amount or count as its digits.
    // Made once for the line; the reference lasts as long as the line.
    const QString& text(int column) const;
    const QString& nip() const;
    // 0 for a cell that is no amount or count; an invalid date for one that is no date.
    qint64 amount(int column) const;
    int count(int column) const;
    QDate date(int column) const;

    // Why the cell cannot be read as its column says (the first line of the check's message),
    // or none. An empty cell passes unless its column requires a value.
    std::optional<QString> cellRefusal(int column) const;

private:
    QString textOf(int column) const;
    std::optional<QString> refusalOf(int column) const;
    // The list's own form of the cell, when the line reads a list row and the cell is a text of
    // digits; none otherwise.
    const ImportList::Stored* digits(int column) const;
    // What the memo knows of the cell, made its own when it knew another cell; none without a
    // memo, past its columns, for an NIP and for a long text.
    LineMemo::Column* memo(int column) const;

    const QList<ImportColumn>& m_columns;
    const workbook::Row* m_cells = nullptr;
    const ImportList* m_list = nullptr;
    LineMemo* m_memo = nullptr;
    ImportList::StoredRow m_stored;
    // The cells of a list row made so far, by column.
    mutable QVarLengthArray<std::optional<workbook::Cell>, 32> m_made;
    qint64 m_sheetRow;
    // The texts of the columns once made: the steps of a pass ask for the NIP, the period and
    // the year of a line several times.
    mutable QVarLengthArray<std::optional<QString>, 32> m_texts;
};

// The text the list shows for a cell of that column: amounts grouped ("1.500.000", an empty
// cell as empty text), NIPs with their zeros, anything that cannot be read as it stands.
QString listText(const ImportColumn& column, const workbook::Cell& cell);

// The month number of a name of the period lists, in any letter case; none for another text.
std::optional<int> monthOf(const QString& name);

// An empty cell, or text of blanks only.
bool isBlank(const workbook::Cell& cell);

} // namespace pg::importer
