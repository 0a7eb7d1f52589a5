#include "import/ImportList.h"

#include "import/ImportLine.h"

using namespace Qt::StringLiterals;

namespace pg::importer {

ImportList::ImportList(QList<ImportColumn> columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_columns(std::move(columns))
{ }

void ImportList::shareTexts(workbook::Row& cells)
{
    // Long texts (names, remarks) seldom repeat; only the short ones are looked up.
    constexpr qsizetype Short = 40;
    for (workbook::Cell& cell : cells) {
        if (cell.kind() != workbook::Cell::Kind::Text || cell.textValue().size() > Short)
            continue;
        const auto known = m_texts.constFind(cell.textValue());
        if (known == m_texts.cend())
            m_texts.insert(cell.textValue());
        else if (!known->isSharedWith(cell.textValue()))
            cell = workbook::Cell::text(*known);
    }
}

void ImportList::append(QList<Row> rows)
{
    if (rows.isEmpty())
        return;
    const qsizetype first = m_rows.size();
    beginInsertRows({}, int(first), int(first + rows.size() - 1));
    if (m_rows.isEmpty())
        m_rows = std::move(rows);
    else
        m_rows.append(std::move(rows));
    endInsertRows();
}

void ImportList::truncate(qsizetype size)
{
    if (size >= m_rows.size())
        return;
    beginRemoveRows({}, int(size), int(m_rows.size() - 1));
    m_rows.resize(size);
    m_rows.squeeze();
    endRemoveRows();
}

void ImportList::clear()
{
    beginResetModel();
    m_rows = {};
    m_texts = {};
    endResetModel();
}

QString ImportList::text(qsizetype row, int column) const
{
    const Row& line = m_rows.at(row);
    if (column == 0)
        return line.number > 0 ? QString::number(line.number) : QString();
    return listText(m_columns.at(column - 1), workbook::cellAt(line.cells, column - 1));
}

int ImportList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ImportList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size() + 1);
}

QVariant ImportList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole) {
        // One line per row, as a report list shows it.
        QString shown = text(index.row(), index.column());
        if (shown.contains(u'\n'))
            shown.replace(u'\n', u' ');
        return shown;
    }
    if (role == Qt::TextAlignmentRole) {
        const bool amount = index.column() > 0 && m_columns.at(index.column() - 1).role == ColumnRole::Amount;
        return QVariant::fromValue(Qt::AlignVCenter | (amount ? Qt::AlignRight : Qt::AlignLeft));
    }
    return {};
}

QVariant ImportList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section > m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return section == 0 ? u"No"_s : m_columns.at(section - 1).heading;
    if (role == Qt::TextAlignmentRole) {
        // Over an amount column the heading stands on the side of its figures.
        const bool amount = section > 0 && m_columns.at(section - 1).role == ColumnRole::Amount;
        return QVariant::fromValue(Qt::AlignVCenter | (amount ? Qt::AlignRight : Qt::AlignLeft));
    }
    return {};
}

} // namespace pg::importer
