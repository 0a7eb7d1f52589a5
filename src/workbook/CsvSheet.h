// A .csv file as one sheet: UTF-8, the delimiter its heading line uses most, quoted fields.

#pragma once

#include "workbook/ReadOptions.h"
#include "workbook/SheetSource.h"
#include "workbook/Utf8Decoder.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

#include <array>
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
    // The field being read, none before its first character: the buffer of its column in the
    // set this row uses, or the one of the fields no cell takes. The cells of the last two rows
    // share the texts of the two sets: a row's cells take a copy of their buffers while the
    // other set is still shared with the row made before. The reader gives back the row made
    // two calls ago, whose cells go before this row's are read, so a field is mostly written
    // into a buffer of its own, and no text is allocated for a cell.
    QString* m_field = nullptr;
    std::array<QList<QString>, 2> m_texts;
    int m_textSet = 0;
    QString m_dropped;
    bool m_fieldQuoted = false; // the field had quotes, so may hold a line break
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
