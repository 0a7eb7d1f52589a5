// Cells made as text, number, date or a formula without value; compared; read past a row's end.

#include "workbook/Cell.h"

#include <utility>

namespace pg::workbook {

Cell Cell::text(QString value)
{
    Cell cell;
    // Empty text keeps the default Empty kind, so Cell::text of an empty string equals Cell() and
    // reads like a missing cell.
    if (!value.isEmpty()) {
        cell.m_text = std::move(value);
        cell.m_kind = Kind::Text;
    }
    return cell;
}

Cell Cell::number(double value)
{
    Cell cell;
    cell.m_number = value;
    cell.m_kind = Kind::Number;
    return cell;
}

Cell Cell::date(QDate value)
{
    Cell cell;
    // An invalid date stays Empty; a valid one is stored as its Julian day, in the union it shares
    // with m_number.
    if (value.isValid()) {
        cell.m_day = value.toJulianDay();
        cell.m_kind = Kind::Date;
    }
    return cell;
}

Cell Cell::formulaWithoutValue()
{
    Cell cell;
    cell.m_kind = Kind::FormulaWithoutValue;
    return cell;
}

bool operator==(const Cell& a, const Cell& b)
{
    if (a.m_kind != b.m_kind)
        return false;
    // Only the union member that the shared kind selects is compared; Empty and
    // FormulaWithoutValue carry no value, so any two cells of either kind are equal.
    switch (a.m_kind) {
    case Cell::Kind::Empty:
    case Cell::Kind::FormulaWithoutValue:
        return true;
    case Cell::Kind::Text:
        return a.m_text == b.m_text;
    case Cell::Kind::Number:
        return a.m_number == b.m_number;
    case Cell::Kind::Date:
        return a.m_day == b.m_day;
    }
    return false;
}

const Cell& cellAt(const Row& row, qsizetype column)
{
    static const Cell empty{};
    // A negative column also gets the static empty cell, which outlives any row passed in.
    return column >= 0 && column < row.size() ? row.at(column) : empty;
}

} // namespace pg::workbook
