// TextRowsModel: the running number and text columns, cells made when the view asks.

#include "screens/TextRowsModel.h"

using namespace Qt::StringLiterals;

namespace pg::screens {

TextRowsModel::TextRowsModel(QObject* parent)
    : QAbstractTableModel(parent)
{ }

void TextRowsModel::setColumns(const QList<Column>& columns)
{
    beginResetModel();
    // Column 0 of the model is always the running number "No", which is put in front of the
    // caller's columns, so model column n shows text column n-1 of the rows. The reset makes views
    // read the column count and headings again.
    m_columns = QList<Column>{{u"No"_s, Qt::AlignLeft, {}}} + columns;
    endResetModel();
}

void TextRowsModel::setRows(db::TextRows rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int TextRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.rowCount());
}

int TextRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TextRowsModel::data(const QModelIndex& index, int role) const
{
    // An index left over from before a reset can point past the current rows or columns; it gets
    // an empty value.
    if (!index.isValid() || index.row() >= m_rows.rowCount() || index.column() >= m_columns.size())
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        if (column == 0)
            return QString::number(index.row() + 1);
        // The shift past "No" means model column 1 reads text column 0, the key.
        QString text = m_rows.text(index.row(), column - 1);
        if (const auto& format = m_columns.at(column).format)
            text = format(text);
        // One line per row, as a report list shows it.
        return text.replace(u'\n', u' ');
    }
    case Qt::TextAlignmentRole:
        // Horizontal alignment comes from the column; vertical alignment is always centred.
        return int(m_columns.at(column).align | Qt::AlignVCenter);
    case Qt::UserRole:
        // Every cell of a row gives the same key, text column 0, whichever column was asked for.
        return m_rows.text(index.row(), 0);
    default:
        return {};
    }
}

QVariant TextRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).heading;
    if (role == Qt::TextAlignmentRole)
        return int(m_columns.at(section).align | Qt::AlignVCenter);
    return {};
}

} // namespace pg::screens
