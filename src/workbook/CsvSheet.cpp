// The CSV reader: the delimiter chosen from the heading, fields read a chunk at a time.

#include "workbook/CsvSheet.h"

#include <utility>

namespace pg::workbook {

namespace {
constexpr qint64 ChunkBytes = 64 * 1024;
// How far ahead the heading line is looked for to choose the delimiter.
constexpr qint64 HeadBytes = 1024 * 1024;
} // namespace

CsvSheet::CsvSheet(std::unique_ptr<QIODevice> device, const ReadOptions& options)
    : m_device(std::move(device))
    , m_options(options)
{ }

// Reads the heading line (up to its first line break outside quotes) and takes as delimiter the
// one it uses most: a spreadsheet program saving with Indonesian settings writes semicolons,
// since the comma is the decimal sign there.
bool CsvSheet::start()
{
    m_started = true;
    m_bytes.resize(ChunkBytes);
    bool quoted = false;
    qsizetype scanned = 0;
    int commas = 0;
    int semicolons = 0;
    int tabs = 0;
    bool lineEnd = false;
    while (!lineEnd && m_head.size() < HeadBytes) {
        const qint64 n = m_device->read(m_bytes.data(), ChunkBytes);
        if (n < 0)
            return fail(Fault::Unreadable);
        if (n == 0)
            break;
        m_head.append(m_bytes.constData(), n);
        for (; scanned < m_head.size() && !lineEnd; ++scanned) {
            switch (m_head.at(scanned)) {
            case '"':
                quoted = !quoted;
                break;
            case ',':
                commas += quoted ? 0 : 1;
                break;
            case ';':
                semicolons += quoted ? 0 : 1;
                break;
            case '\t':
                tabs += quoted ? 0 : 1;
                break;
            case '\n':
            case '\r':
                lineEnd = !quoted;
                break;
            default:
                break;
            }
        }
    }
    if (m_head.startsWith("\xEF\xBB\xBF"))
        m_head.remove(0, 3);
    else if (m_head.startsWith("\xFF\xFE") || m_head.startsWith("\xFE\xFF"))
        return fail(Fault::Encoding); // UTF-16, as "Unicode text" is saved
    if (semicolons > commas && semicolons >= tabs)
        m_delimiter = QLatin1Char(';');
    else if (tabs > commas && tabs > semicolons)
        m_delimiter = QLatin1Char('\t');
    return true;
}

bool CsvSheet::fill()
{
    QByteArray bytes;
    qint64 n = 0;
    if (!m_head.isEmpty()) {
        bytes = std::exchange(m_head, QByteArray());
        n = bytes.size();
    } else {
        n = m_device->read(m_bytes.data(), ChunkBytes);
        if (n < 0)
            return fail(Fault::Unreadable);
    }
    if (n == 0) {
        m_end = true;
        return m_decoder.complete() ? false : fail(Fault::Encoding);
    }
    m_text.resize(0);
    m_pos = 0;
    const QByteArrayView view = bytes.isEmpty() ? QByteArrayView(m_bytes.constData(), n) : QByteArrayView(bytes);
    if (!m_decoder.decode(view, m_text))
        return fail(Fault::Encoding);
    return true;
}

bool CsvSheet::appendToField(QStringView text)
{
    if (!m_field) {
        // A field read into a cell is written straight into its column's buffer.
        if (m_column < m_options.columns) {
            QList<QString>& texts = m_texts[size_t(m_textSet)];
            if (texts.size() <= m_column)
                texts.resize(m_column + 1);
            m_field = &texts[m_column];
        } else {
            m_field = &m_dropped;
        }
        m_field->resize(0);
    }
    if (m_field->size() + text.size() > m_options.limits.cellChars)
        return fail(Fault::CellTooLong);
    m_field->append(text);
    return true;
}

bool CsvSheet::endField(Row& row)
{
    if (m_field && !m_field->isEmpty()) {
        if (m_column >= m_options.limits.columns)
            return fail(Fault::ColumnOutOfRange);
        if (m_column < m_options.columns) {
            // A line break inside quotes keeps the one form the other formats give.
            if (m_fieldQuoted && m_field->contains(QLatin1Char('\r'))) {
                m_field->replace(QLatin1String("\r\n"), QLatin1String("\n"));
                m_field->replace(QLatin1Char('\r'), QLatin1Char('\n'));
            }
            row.resize(m_column);
            row.append(Cell::text(*m_field));
        }
    }
    m_field = nullptr;
    ++m_column;
    m_fieldStarted = false;
    m_fieldQuoted = false;
    return true;
}

bool CsvSheet::nextRow(Row& row, qint64& index)
{
    // Dropping the cells of the row given back frees the buffers of the set this row uses.
    row.clear();
    m_textSet ^= 1;
    if (fault() != Fault::None || m_end)
        return false;
    if (!m_started && !start())
        return false;
    const QChar delimiter = m_delimiter;
    m_column = 0;
    for (;;) {
        if (m_pos >= m_text.size()) {
            if (!fill()) {
                if (fault() != Fault::None)
                    return false;
                // The end of the file ends the last record, unless a quote is still open.
                if (m_inQuotes && !m_quoteSeen)
                    return fail(Fault::Damaged);
                m_inQuotes = false;
                m_quoteSeen = false;
                if (m_column == 0 && !m_fieldStarted)
                    return false;
                if (!endField(row))
                    return false;
                if (row.isEmpty())
                    return false;
                if (m_row >= m_options.limits.rows)
                    return fail(Fault::RowOutOfRange);
                index = m_row++;
                return true;
            }
            continue;
        }
        const QChar c = m_text.at(m_pos);
        if (m_skipLineFeed) {
            m_skipLineFeed = false;
            if (c == QLatin1Char('\n')) {
                ++m_pos;
                continue;
            }
        }
        if (m_inQuotes) {
            if (m_quoteSeen) {
                m_quoteSeen = false;
                if (c == QLatin1Char('"')) {
                    ++m_pos;
                    if (!appendToField(u"\""))
                        return false;
                    continue;
                }
                // The closing quote: what follows is read as unquoted text.
                m_inQuotes = false;
                continue;
            }
            qsizetype end = m_pos;
            while (end < m_text.size() && m_text.at(end) != QLatin1Char('"'))
                ++end;
            if (!appendToField(QStringView(m_text).sliced(m_pos, end - m_pos)))
                return false;
            m_pos = end;
            if (m_pos < m_text.size()) {
                m_quoteSeen = true;
                ++m_pos;
            }
            continue;
        }
        ++m_pos;
        if (c == delimiter) {
            if (!endField(row))
                return false;
            continue;
        }
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            m_skipLineFeed = c == QLatin1Char('\r');
            if (!endField(row))
                return false;
            const qint64 position = m_row++;
            if (!row.isEmpty()) {
                if (position >= m_options.limits.rows)
                    return fail(Fault::RowOutOfRange);
                index = position;
                return true;
            }
            m_column = 0;
            continue;
        }
        if (c == QLatin1Char('"') && !m_fieldStarted) {
            m_inQuotes = true;
            m_fieldStarted = true;
            m_fieldQuoted = true;
            continue;
        }
        // A run of plain text up to the next character that means something.
        qsizetype end = m_pos;
        while (end < m_text.size()) {
            const QChar d = m_text.at(end);
            if (d == delimiter || d == QLatin1Char('\n') || d == QLatin1Char('\r'))
                break;
            ++end;
        }
        m_fieldStarted = true;
        if (!appendToField(QStringView(m_text).sliced(m_pos - 1, end - m_pos + 1)))
            return false;
        m_pos = end;
    }
}

} // namespace pg::workbook
