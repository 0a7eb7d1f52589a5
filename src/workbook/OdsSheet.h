// Sheet1 of an .ods package, streamed from content.xml a row at a time.

#pragma once

#include "workbook/ReadOptions.h"
#include "workbook/SheetSource.h"
#include "workbook/XmlPart.h"
#include "workbook/ZipPackage.h"

#include <memory>

namespace pg::workbook {

// Sheet1 of an .ods package, streamed from content.xml one <table:table-row> at a time. Each
// cell carries its kind (office:value-type) and value itself; runs of equal cells and rows are
// written once with a repeat count, which is honoured for cells with a value and only counted
// for empty ones (a sheet ends in a million empty rows).
class OdsSheet : public SheetSource
{
public:
    OdsSheet(std::unique_ptr<ZipPackage> package, const ReadOptions& options);

    // Finds the table named Sheet1; false with fault().
    bool open();
    bool nextRow(Row& row, qint64& index) override;

private:
    bool readRow(Row& row);
    bool readCell(Row& row, qint64& column);
    // The text of the cell from where the reader stands, added to `text`: the cell's first
    // `paragraphs` (0 or 1) are in it already.
    bool readCellText(std::string& text, int paragraphs);
    bool failPart();

    // Declared before content.xml, which may read it on a thread of its own until it is
    // destroyed: the part goes first.
    std::unique_ptr<ZipPackage> m_package;
    ReadOptions m_options;
    XmlPart m_content;
    std::string m_text; // the text of the cell being read, kept to reuse its memory
    Row m_repeated; // a row with values still to be given again
    qint64 m_repeats = 0;
    qint64 m_nextRow = 0; // position of the next row in the sheet
    int m_depth = 0; // depth inside the table, for row groups
    bool m_end = false;
};

} // namespace pg::workbook
