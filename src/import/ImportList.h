// The rows of the sheets opened, packed a few bytes a cell, as the import list's model.

#pragma once

#include "import/ImportConfig.h"
#include "workbook/Cell.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QVarLengthArray>

#include <memory>
#include <vector>

namespace pg::importer {

// A text as the key of a hash, hashed without Qt's per-process seed, with which Qt 6.4 hashes a
// text more than ten times slower: the passes over a list look up texts of every row.
struct TextKey
{
    QString text;

    friend bool operator==(const TextKey& a, const TextKey& b) noexcept { return a.text == b.text; }
    friend size_t qHash(const TextKey& key, size_t seed = 0) noexcept { return qHash(QStringView(key.text), 0) ^ seed; }
};

// The rows of the sheets opened so far, as the import list shows them: "No" and then the
// screen's columns. The cells keep the kind the workbook gave them, packed into large blocks a
// few bytes each (a whole number in four, an amount of 0 in one, a text of digits as its value,
// a short text as the number of its one shared copy), so that a sheet of a million rows costs
// about a hundred bytes a row; a row is unpacked when a view paints it or a pass reads it.
class ImportList : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImportList)

public:
    struct Row
    {
        workbook::Row cells;
        qint64 number = 0; // shown in "No": the row's place in its sheet, or 0 to show nothing
        // The row's place among its sheet's data rows, 1 for the first (the sheet's row 2); 0 for
        // the same as `number`.
        qint64 position = 0;
    };

    // What a check found of a row: why it must not be imported, or what the clerk should know.
    struct Mark
    {
        QString text;
        bool refused = false;
    };

    // A cell as the list keeps it, read without making its text: the passes read most cells of
    // a sheet (amounts, years, NIPs) straight from their values, and make a workbook::Cell
    // (cellOf) of the others only.
    struct Stored
    {
        enum class Form : quint8
        {
            Empty,
            Number, // `number`
            Date, // `value` is the Julian day
            SharedText, // `value` is its number among the list's texts
            LongText, // `size` bytes of UTF-8 at `bytes`
            FormulaWithoutValue,
            Digits, // a text of `size` digits, leading zeros included, whose value is `value`
            Grouped, // digits grouped by threes with `separator`, the first not 0; their value is `value`
        };
        Form form = Form::Empty;
        char16_t separator = 0;
        quint32 size = 0;
        quint64 value = 0;
        double number = 0;
        const char* bytes = nullptr;
    };
    using StoredRow = QVarLengthArray<Stored, 32>;

    explicit ImportList(QList<ImportColumn> columns, QObject* parent = nullptr);
    ~ImportList() override;

    const QList<ImportColumn>& columns() const { return m_columns; }
    // Rows held, those added and not yet shown included.
    qsizetype size() const { return qsizetype(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    Row at(qsizetype row) const;
    workbook::Row cells(qsizetype row) const;
    // The row's cells as kept; valid while the list holds the row.
    void storedCells(qsizetype row, StoredRow& cells) const;
    workbook::Cell cellOf(const Stored& cell) const;
    // The row's number in its sheet as a spreadsheet program shows it, the heading row being 1.
    qint64 sheetRow(qsizetype row) const;

    // Adds a row at the end, unseen by views until show(): a view redraws once for all the rows
    // added since the last time. `number` is 0 or `position` (see Row).
    void add(const workbook::Row& cells, qint64 number, qint64 position = 0);
    void show();
    // Adds and shows.
    void append(const QList<Row>& rows);
    // Drops the rows from `size` on (the rows of a sheet refused half-way).
    void truncate(qsizetype size);
    void clear();

    // The rows a check found something of, by list row; the list then shows the column
    // "Keterangan" with the text after "No", where it is seen without scrolling, and the rows
    // refused in red. Rows without a mark show none.
    void setMarks(QHash<qsizetype, Mark> marks);
    void clearMarks() { setMarks({}); }
    const QHash<qsizetype, Mark>& marks() const { return m_marks; }
    // The column of the marks, when shown.
    static constexpr int markColumn() { return 1; }
    // The sheet column a list column shows, 0 for the first; -1 for "No" and the marks.
    int sheetColumn(int column) const;

    // The text of a list cell; column 0 is "No".
    QString text(qsizetype row, int column) const;
    // The texts a view shows in every cell of a row, from "No" on, the row read once for all.
    QStringList shownTexts(qsizetype row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Place
    {
        quint32 block = 0;
        quint32 offset = 0; // of the row's bytes in the block
        qint64 position = 0; // negative for a row that shows no number
    };

    bool isAmountColumn(int column) const;
    char* reserve(size_t bytes, Place& place);
    quint32 textIndex(const QString& text);

    QList<ImportColumn> m_columns;
    std::vector<Place> m_rows;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::vector<size_t> m_blockSizes;
    size_t m_used = 0; // bytes used of the last block
    qsizetype m_shown = 0; // rows the views know of
    // The short texts of the rows, each once, and where each is in the list.
    QList<QString> m_texts;
    QHash<TextKey, quint32> m_textIndex;
    QHash<qsizetype, Mark> m_marks;
};

// A text of digits as the list keeps it, made again: `digits` digits of the value (leading zeros
// where the value has fewer, at most 18), grouped by threes with `separator` unless it is 0.
QString digitsText(quint64 value, qsizetype digits, char16_t separator = 0);

} // namespace pg::importer
