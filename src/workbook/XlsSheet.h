// Sheet1 of an .xls workbook, read through freexl.

#pragma once

#include "workbook/ReadOptions.h"
#include "workbook/SheetSource.h"

#include <QString>

namespace pg::workbook {

// Sheet1 of an .xls workbook through freexl. freexl reads the whole workbook when it opens it;
// the format itself stops at 65,536 rows and 256 columns, so that stays small.
class XlsSheet : public SheetSource
{
public:
    XlsSheet(const QString& path, const ReadOptions& options);
    ~XlsSheet() override;
    Q_DISABLE_COPY_MOVE(XlsSheet)

    bool open();
    bool nextRow(Row& row, qint64& index) override;

private:
    bool readCell(unsigned row, unsigned short column, Cell& cell);

    QString m_path;
    ReadOptions m_options;
    const void* m_handle = nullptr;
    unsigned m_rows = 0;
    unsigned short m_columns = 0;
    unsigned m_nextRow = 0;
};

} // namespace pg::workbook
