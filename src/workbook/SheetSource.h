// The rows of Sheet1 as one file format stores them, each with its sheet position.

#pragma once

#include "workbook/Cell.h"
#include "workbook/Fault.h"

namespace pg::workbook {

// The rows of Sheet1 as one file format stores them. A source gives only rows with at least one
// cell holding a value, each with its sheet position (0 for the first sheet row), in rising
// order; the reader fills the gaps with empty rows.
class SheetSource
{
public:
    virtual ~SheetSource() = default;

    // The next row with a value into row (cleared first) and its position into index. False at
    // the end of the sheet, or at a fault, which fault() then tells.
    virtual bool nextRow(Row& row, qint64& index) = 0;

    Fault fault() const { return m_fault; }

protected:
    // Records the first fault and gives false, so that a parser can `return fail(...)`.
    bool fail(Fault fault)
    {
        if (m_fault == Fault::None)
            m_fault = fault;
        return false;
    }

private:
    Fault m_fault = Fault::None;
};

} // namespace pg::workbook
