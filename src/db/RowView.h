// A row as every read hands it over: by position, as UTF-8 text or as the driver's value.

#pragma once

#include <QByteArrayView>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace pg::db {

// The current row of a read through forEachRow, its values by position in the statement's
// column list. It lives only while the callback runs: copy what is kept.
class RowView
{
public:
    virtual ~RowView() = default;

    virtual int columnCount() const = 0;
    virtual bool isNull(int column) const = 0;
    // The value as UTF-8 text, numbers in their decimal form; NULL gives the empty text. Valid
    // until the next call for the same column or the next row.
    virtual QByteArrayView utf8(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    // The value as the engine's Qt driver gives it (QSqlQuery::value): the same type and the
    // same content, for code that reads a row either way.
    virtual QVariant value(int column) const = 0;

    QString text(int column) const { return QString::fromUtf8(utf8(column)); }

protected:
    RowView() = default;
    RowView(const RowView&) = default;
    RowView& operator=(const RowView&) = default;
};

// A value of a row as RowView::utf8 gives it: a real number as the file engine writes it as text
// (15 significant digits, a whole number with ".0"), anything else as its text.
QByteArray utf8Of(const QVariant& value);

// The current row of a QSqlQuery as a RowView, for an engine read through its Qt driver.
class QueryRow final : public RowView
{
public:
    explicit QueryRow(const QSqlQuery& query);

    int columnCount() const override { return m_columns; }
    bool isNull(int column) const override;
    QByteArrayView utf8(int column) const override;
    qint64 integer(int column) const override;
    QVariant value(int column) const override;

private:
    const QSqlQuery& m_query;
    int m_columns;
    mutable QList<QByteArray> m_cells;
};

} // namespace pg::db
