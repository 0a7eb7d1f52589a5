#pragma once

#include "import/ImportConfig.h"
#include "workbook/Cell.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSet>

namespace pg::importer {

// The rows of the sheets opened so far, as the import list shows them: "No" and then the
// screen's columns. The cells keep the kind the workbook gave them; their texts are made only
// for the rows the view paints, so a list of many thousand rows costs its cells and no more.
class ImportList : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImportList)

public:
    struct Row
    {
        workbook::Row cells;
        qint64 number = 0; // the row's place in its sheet, shown in "No"; 0 shows nothing
    };

    explicit ImportList(QList<ImportColumn> columns, QObject* parent = nullptr);

    const QList<ImportColumn>& columns() const { return m_columns; }
    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const Row& at(qsizetype row) const { return m_rows.at(row); }

    // Makes the row's texts share the storage of equal texts the list holds already. A sheet
    // repeats its months, offices and common amounts on every row; a .csv, whose every field is
    // a text of its own, would otherwise keep each copy apart.
    void shareTexts(workbook::Row& cells);
    // Adds rows at the end in one step, so that a view redraws once for all of them.
    void append(QList<Row> rows);
    // Drops the rows from `size` on (the rows of a sheet refused half-way).
    void truncate(qsizetype size);
    void clear();

    // The text of a list cell; column 0 is "No".
    QString text(qsizetype row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ImportColumn> m_columns;
    QList<Row> m_rows;
    QSet<QString> m_texts; // the short texts of the rows, each once
};

} // namespace pg::importer
