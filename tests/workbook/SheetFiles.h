#pragma once

#include "workbook/Cell.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// Writers of small workbooks for the tests: the same rows as .xlsx, .ods and .csv, and zip
// packages of hand-made parts for the hostile files.
namespace pg::workbook::test {

struct SheetContent
{
    QList<Row> rows; // the first is the heading row; an empty Row is an empty sheet row
    QString sheetName = QStringLiteral("Sheet1");
    bool notesSheetFirst = true; // another sheet before Sheet1
    bool inlineStrings = false; // .xlsx: text in the cells instead of the shared strings
};

using Entries = QList<std::pair<QString, QByteArray>>;

// A zip package of the entries in order; "mimetype" is stored, the others deflated.
QByteArray zipPackage(const Entries& entries);

// A field of an entry's headers that a package declares twice, in the entry's local header and
// in the central directory.
enum class EntryField
{
    Checksum,
    PackedSize,
    Size,
};
// Changes that field in both places, leaving the packed data as it is.
QByteArray withEntryField(QByteArray package, const QByteArray& name, EntryField field, quint32 value);

QByteArray xlsxFile(const SheetContent& content);
// The parts of an .xlsx package around the given sheet part (and shared strings part, when not
// empty).
Entries xlsxParts(const QByteArray& sheetXml, const QByteArray& sharedStringsXml = {});

QByteArray odsFile(const SheetContent& content);
// An .ods package around the given content.xml.
Entries odsParts(const QByteArray& contentXml);
// The opening and closing of content.xml around tables.
QByteArray odsContent(const QByteArray& tables);

QByteArray csvFile(const SheetContent& content, QChar delimiter, bool byteOrderMark, bool crlf);

// The rows of the standard sheet: numeric and text NIPs, an empty first cell, dates, a duplicate
// of the first data row's NIP in the third, an empty row, a gap, a fraction, quotes, a line
// break, a delimiter inside text and non-ASCII letters. tests/workbook/data/make-fixtures.sh
// writes the same rows.
QList<Row> standardRows();

} // namespace pg::workbook::test
