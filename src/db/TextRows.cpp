// TextRows: cells appended into one UTF-8 buffer with their ends, and a statement read into them.

#include "db/TextRows.h"

#include "db/DbError.h"
#include "db/RowReader.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace pg::db {

TextRows::TextRows(int columns)
    : m_columns(columns)
{ }

// Ends are cumulative: cell i spans ends[i-1] to ends[i], so a missing column just repeats the
// last end and reads as empty.
void TextRows::append(const RowView& row)
{
    const int available = row.columnCount();
    for (int column = 0; column < m_columns; ++column) {
        if (column < available)
            m_bytes.append(row.utf8(column));
        // Ends are kept as quint32, so the buffer must not outgrow that type before its end is
        // stored.
        if (quint64(m_bytes.size()) > std::numeric_limits<quint32>::max())
            throw DbError(u"A list of more than 4 GB of text"_s);
        m_ends.append(quint32(m_bytes.size()));
    }
}

void TextRows::append(const QStringList& cells)
{
    for (int column = 0; column < m_columns; ++column) {
        if (column < cells.size())
            m_bytes.append(cells.at(column).toUtf8());
        m_ends.append(quint32(m_bytes.size()));
    }
}

QByteArrayView TextRows::utf8(qsizetype row, int column) const
{
    // Cells lie row after row: with 3 columns, row 2 column 1 is cell 7, starting at ends[6].
    const qsizetype cell = row * m_columns + column;
    // A position outside the rows read gives an empty view.
    if (row < 0 || column < 0 || column >= m_columns || cell >= m_ends.size())
        return {};
    const quint32 begin = cell > 0 ? m_ends.at(cell - 1) : 0;
    return QByteArrayView(m_bytes.constData() + begin, qsizetype(m_ends.at(cell) - begin));
}

TextRows readTextRows(const QString& statement, const QVariantList& values)
{
    TextRows rows;
    bool first = true;
    forEachRow(statement, values, [&rows, &first](const RowView& row) {
        if (first) {
            // The width comes from the first row; a statement with no rows leaves a TextRows of 0
            // columns and 0 rows.
            rows = TextRows(row.columnCount());
            first = false;
        }
        rows.append(row);
    });
    return rows;
}

} // namespace pg::db
