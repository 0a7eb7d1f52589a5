// The THR slip list's model: its columns, rows appended and taken out.

#include "thr/ThrListModel.h"

#include "core/Format.h"

using namespace Qt::StringLiterals;

namespace pg::thr {

namespace {

// The order here is the column order on screen. ColumnCount, kept last, equals the number of
// columns (six).
enum Column
{
    Nip,
    Nama,
    Jabatan,
    LamaKerja,
    GajiPokok,
    Jumlah,
    ColumnCount
};

} // namespace

ThrListModel::ThrListModel(QObject* parent)
    : QAbstractTableModel(parent)
{ }

int ThrListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ThrListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ThrListModel::data(const QModelIndex& index, int role) const
{
    // A stale index past the end gives an empty value instead of reading outside the list.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const db::Thr& row = m_rows[index.row()];
    if (role == Qt::TextAlignmentRole) {
        // LamaKerja, GajiPokok and Jumlah come from LamaKerja onward and are right-aligned; the
        // text columns are left-aligned.
        const bool number = index.column() >= LamaKerja;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Nip:
        return row.nip;
    case Nama:
        return row.namaPegawai;
    case Jabatan:
        return row.jabatan;
    case LamaKerja:
        return QString::number(row.lamaKerja);
    case GajiPokok:
        return Format::amount(row.gajiPokok);
    case Jumlah:
        return Format::amount(row.thr);
    }
    return {};
}

QVariant ThrListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The headings keep the blanks that centre them over their columns.
    static const QStringList headings{u"       NIP"_s, u"              Nama Pegawai"_s, u"              Jabatan"_s,
        u"Lama Kerja"_s, u"Gaji Pokok   "_s, u"Jumlah THR  "_s};
    // A section past the six headings gives an empty string.
    return headings.value(section);
}

void ThrListModel::append(const QList<db::Thr>& rows)
{
    // The guard is needed because with no rows the last index would be one before the first. For
    // example, with 3 rows present and 2 appended, the new rows are 3 to 4.
    if (rows.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows.append(rows);
    endInsertRows();
}

void ThrListModel::removeAt(int row)
{
    // An index out of range is ignored.
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void ThrListModel::clear()
{
    // A reset lets views drop all rows at once, whatever their number.
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

} // namespace pg::thr
