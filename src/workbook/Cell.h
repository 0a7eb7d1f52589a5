// One worksheet cell with the kind of value the workbook gave it, and a row of them.

#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace pg::workbook {

// One cell of a worksheet with the kind of value the workbook gave it. Text stays text even when
// it looks like a number (an amount typed as "1.500"), so the reader of a column decides what a
// text means; a number stays a number (an NIP the spreadsheet stored as 123).
class Cell
{
public:
    enum class Kind : quint8
    {
        Empty,
        Text,
        Number,
        Date,
        // A formula saved without the value it computes: the cell shows something the file
        // does not hold, so it cannot be read as empty.
        FormulaWithoutValue,
    };

    Cell() = default;
    // Empty text makes an empty cell.
    static Cell text(QString value);
    static Cell number(double value);
    // An invalid date makes an empty cell.
    static Cell date(QDate value);
    static Cell formulaWithoutValue();

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::Empty; }
    // The value of a text cell; empty for every other kind.
    const QString& textValue() const { return m_text; }
    // The value of a number cell; 0 for every other kind.
    double numberValue() const { return m_kind == Kind::Number ? m_number : 0.0; }
    // The value of a date cell; invalid for every other kind.
    QDate dateValue() const { return m_kind == Kind::Date ? QDate::fromJulianDay(m_day) : QDate(); }

    friend bool operator==(const Cell& a, const Cell& b);

private:
    QString m_text;
    union {
        double m_number = 0.0;
        qint64 m_day;
    };
    Kind m_kind = Kind::Empty;
};

// The cells of one sheet row from the first column on. A row ends at its last cell with a
// value; cells past the end are empty.
using Row = QList<Cell>;

// The cell at the given column, an empty cell past the end of the row.
const Cell& cellAt(const Row& row, qsizetype column);

} // namespace pg::workbook
