#pragma once

#include "workbook/ReadOptions.h"
#include "workbook/SheetSource.h"
#include "workbook/Utf8Decoder.h"

#include <QByteArray>
#include <QIODevice>

#include <memory>

namespace pg::workbook {

// A .csv file as one sheet: UTF-8 with or without a byte-order mark, fields separated by the
// comma, semicolon or tab that the heading line uses most, quoted fields with doubled quotes and
// line breaks inside. Every field with a value is text: a .csv carries no kinds.
class CsvSheet : public SheetSource
{
public:
    CsvSheet(std::unique_ptr<QIODevice> device, const ReadOptions& options);

    bool nextRow(Row& row, qint64& index) override;

    QChar delimiter() const { return m_delimiter; }

private:
    bool start();
    bool fill();
    bool endField(Row& row);
    bool appendToField(QStringView text);

    std::unique_ptr<QIODevice> m_device;
    ReadOptions m_options;
    Utf8Decoder m_decoder;
    QByteArray m_bytes; // read buffer
    QByteArray m_head; // the bytes read ahead to find the delimiter, decoded first
    QString m_text; // the decoded piece being parsed
    qsizetype m_pos = 0;
    QString m_field;
    qint64 m_column = 0;
    qint64 m_row = 0;
    QChar m_delimiter = QLatin1Char(',');
    bool m_started = false;
    bool m_end = false;
    bool m_inQuotes = false;
    bool m_quoteSeen = false; // a quote inside quotes: closes the field unless another follows
    bool m_fieldStarted = false;
    bool m_skipLineFeed = false; // after a carriage return ending a record
};

} // namespace pg::workbook
