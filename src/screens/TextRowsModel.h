// A list of many rows read as text, shown through a view without an item per row.

#pragma once

#include "db/TextRows.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <functional>

namespace pg::screens {

// A list of many rows read as text (db::TextRows) shown through a view without an item per
// row: the running number "No" first, then one column per text column. A cell becomes the text
// the view shows only when the view asks for it, so a list of ten thousand employees costs no
// more to show than the rows on screen.
class TextRowsModel : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextRowsModel)

public:
    struct Column
    {
        QString heading;
        Qt::Alignment align = Qt::AlignLeft;
        // Turns the stored text into what the list shows (a date, an amount); none shows it as read.
        std::function<QString(const QString&)> format;
    };

    explicit TextRowsModel(QObject* parent = nullptr);

    // The columns after "No", which every list has first.
    void setColumns(const QList<Column>& columns);
    // The rows, each with one text for each column after "No"; the first text is the row's key,
    // given under Qt::UserRole.
    void setRows(db::TextRows rows);
    const db::TextRows& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<Column> m_columns; // "No" included
    db::TextRows m_rows;
};

} // namespace pg::screens
