// The allowances waiting to be printed on the THR slip screen, one row each.

#pragma once

#include "db/Thr.h"

#include <QAbstractTableModel>
#include <QList>

namespace pg::thr {

// The allowances waiting to be printed on the THR slip screen, one row each: NIP, name,
// position, months of service, base salary and allowance. An office can list a thousand.
class ThrListModel : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThrListModel)

public:
    explicit ThrListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void append(const QList<db::Thr>& rows);
    void removeAt(int row);
    void clear();
    const QList<db::Thr>& rows() const { return m_rows; }

private:
    QList<db::Thr> m_rows;
};

} // namespace pg::thr
