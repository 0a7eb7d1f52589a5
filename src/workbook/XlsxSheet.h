// Sheet1 of an .xlsx package: workbook, shared strings and styles read, rows streamed.

#pragma once

#include "workbook/ReadOptions.h"
#include "workbook/SheetSource.h"
#include "workbook/XlsxStyles.h"
#include "workbook/XmlPart.h"
#include "workbook/ZipPackage.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <string>
#include <string_view>

namespace pg::workbook {

// Sheet1 of an .xlsx package: the workbook part names the sheet, the shared strings and the
// styles are read whole (the cells refer to them by number), and the sheet's rows are then
// streamed one <row> at a time.
class XlsxSheet : public SheetSource
{
public:
    XlsxSheet(std::unique_ptr<ZipPackage> package, const ReadOptions& options);

    // Finds Sheet1 and reads what its cells refer to, up to the first row; false with fault().
    bool open();
    bool nextRow(Row& row, qint64& index) override;

private:
    struct Relationship
    {
        QString type;
        QString target;
    };
    enum class ValueType
    {
        Number,
        SharedString,
        InlineString,
        String,
        Boolean,
        Error,
        IsoDate,
    };

    bool readRelationships(const QString& sourcePart, QHash<QString, Relationship>& relationships);
    bool readWorkbook(const QString& part, QString& sheetRelationship);
    bool readSharedStrings(const QString& part);
    bool readRow(Row& row);
    bool readCell(Row& row, qint64& lastColumn);
    bool cellValue(ValueType type, qsizetype style, std::string_view value, Cell& cell);
    bool failPart(const XmlPart& part);

    // Declared before the sheet part, which may read it on a thread of its own until it is
    // destroyed: the part goes first.
    std::unique_ptr<ZipPackage> m_package;
    ReadOptions m_options;
    XmlPart m_sheet;
    XlsxStyles m_styles;
    QList<QString> m_strings;
    std::string m_value; // the UTF-8 text of the cell being read, kept to reuse its memory
    qint64 m_lastRow = -1;
    bool m_from1904 = false;
    bool m_end = false;
};

} // namespace pg::workbook
