// Reading Sheet1 of an .xls, .xlsx, .ods or .csv file row by row, streamed.

#pragma once

#include "workbook/Cell.h"
#include "workbook/Fault.h"
#include "workbook/ReadOptions.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace pg::workbook {

class SheetSource;

// The filter of the open-file dialog for workbooks to import: first every file the reader takes,
// named as such, then each format on its own.
inline const QString OpenFileFilter = QStringLiteral("Semua workbook (*.xls *.xlsx *.ods *.csv);;Excel (*.xls *.xlsx);;"
                                                     "OpenDocument (*.ods);;CSV (*.csv)");

// Reads the worksheet named "Sheet1" of a workbook (.xls, .xlsx, .ods, or a .csv as its only
// sheet) row by row, by position: the first sheet row holds the headings, every later row up to
// the last one with a value is a data row, empty rows in between included. The sheet is streamed,
// never held whole, so memory stays flat whatever the file's size.
//
//     ReadOptions options;
//     options.columns = 19; // the cells the screen takes
//     WorkbookReader reader;
//     if (!reader.open(path, options))
//         return showStatus(reader.errorText());
//     Row row;
//     while (reader.next(row))
//         addToList(row);
//     if (reader.fault() != Fault::None)
//         clearListAndShowStatus(reader.errorText());
//
// A fault can come after some rows were given (a file cut short, a hostile cell): the caller
// drops what it took, since a refused file lists nothing.
class WorkbookReader
{
public:
    enum class Format
    {
        None,
        Xls,
        Xlsx,
        Ods,
        Csv,
    };

    WorkbookReader();
    ~WorkbookReader();
    Q_DISABLE_COPY_MOVE(WorkbookReader)

    // Opens the file and reads its heading row. The format comes from the file's first bytes; a
    // file that has none of a workbook's is read as .csv when its name ends in ".csv".
    bool open(const QString& path, const ReadOptions& options = {});
    // The same for a file's bytes in memory, the name giving only its extension.
    bool openData(const QByteArray& data, const QString& fileName, const ReadOptions& options = {});
    void close();

    // The next data row; false at the end of the sheet or at a fault.
    bool next(Row& row);

    Format format() const { return m_format; }
    const Row& headings() const { return m_headings; }
    // Data rows given so far: the position of the last row given, 1 for the first data row.
    qint64 rowsRead() const { return m_rowsRead; }
    Fault fault() const { return m_fault; }
    QString errorText() const { return faultText(m_fault); }

private:
    bool start(const QString& path, const QByteArray* data, const QString& fileName, const ReadOptions& options);
    bool refuse(Fault fault);
    bool take(Row& row);

    // Declared before the source, which reads from them, so that they outlive it.
    QByteArray m_data; // the bytes an in-memory package is read from
    std::unique_ptr<SheetSource> m_source;
    ReadOptions m_options;
    Format m_format = Format::None;
    Fault m_fault = Fault::None;
    Row m_headings;
    Row m_pending; // a row read ahead while the empty rows before it are given
    qint64 m_pendingIndex = -1;
    qint64 m_lastIndex = 0; // sheet position of the last row given, the heading row being 0
    qint64 m_rowsRead = 0;
    qint64 m_cells = 0;
};

} // namespace pg::workbook
