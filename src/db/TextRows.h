// Rows of text kept in one UTF-8 buffer, for lists of thousands of rows.

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariantList>

namespace pg::db {

class RowView;

// Rows of text in a fixed number of columns, kept compactly: one UTF-8 buffer for every cell
// and the end of each cell in it, instead of a QString or QVariant per cell. A list of ten
// thousand employees is then one allocation that grows, and a cell becomes a QString only when
// a view asks for it.
class TextRows
{
public:
    TextRows() = default;
    explicit TextRows(int columns);

    int columnCount() const { return m_columns; }
    qsizetype rowCount() const { return m_columns > 0 ? m_ends.size() / m_columns : 0; }
    bool isEmpty() const { return m_ends.isEmpty(); }

    // Appends the row's first columnCount() values as text (NULL as the empty text).
    void append(const RowView& row);
    // Appends one row of the given texts; missing cells are empty, extra ones are dropped.
    void append(const QStringList& cells);

    QByteArrayView utf8(qsizetype row, int column) const;
    QString text(qsizetype row, int column) const { return QString::fromUtf8(utf8(row, column)); }

private:
    int m_columns = 0;
    QByteArray m_bytes;
    QList<quint32> m_ends;
};

// Every row of a statement as text rows of all its columns (forEachRow). Throws DbError.
TextRows readTextRows(const QString& statement, const QVariantList& values = {});

} // namespace pg::db
