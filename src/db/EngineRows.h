// The engine layer's rows and values: SQLite and server rows, libpq values, ? marks (private).

#pragma once

// The rows and values the engine layer passes between its prepared statements and the engines'
// own libraries: the current row of a SQLite statement and of a server's result, read as Qt's
// drivers read them; a value as libpq sends it; where the ? marks of a statement stand. Private to
// src/db's engine layer: nothing outside it includes this header.

#include "db/DbError.h"
#include "db/RowView.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace pg::db::engine::detail {

// The current row of a statement stepped through the engine's own interface.
class SqliteRow final : public RowView
{
public:
    explicit SqliteRow(sqlite3_stmt* statement)
        : m_statement(statement)
        , m_columns(sqlite3_column_count(statement))
    { }

    int columnCount() const override { return m_columns; }
    bool isNull(int column) const override { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    QByteArrayView utf8(int column) const override
    {
        // Text first, then its length, as the engine asks: the length is of the converted value.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return QByteArrayView(text, text ? sqlite3_column_bytes(m_statement, column) : 0);
    }
    qint64 integer(int column) const override { return sqlite3_column_int64(m_statement, column); }
    // As Qt's SQLite driver converts a column: by the value's storage class, NULL as a null text,
    // a number with a fraction as a double.
    QVariant value(int column) const override
    {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return qlonglong(sqlite3_column_int64(m_statement, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_statement, column);
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, column)),
                sqlite3_column_bytes(m_statement, column));
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        default: {
            const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(m_statement, column));
            return QString(reinterpret_cast<const QChar*>(text), sqlite3_column_bytes16(m_statement, column) / 2);
        }
        }
    }

private:
    sqlite3_stmt* m_statement;
    int m_columns;
};

// A value of a statement on the server as libpq sends it: its text, which the server reads in the
// type of the parameter (the column it meets), or NULL.
struct ServerValue
{
    QByteArray text;
    bool null = false;
};

// The type numbers of the server's built-in types a column of a row can have (pg_type.oid).
namespace oid {
constexpr Oid Bool = 16;
constexpr Oid Bytea = 17;
constexpr Oid Int8 = 20;
constexpr Oid Int2 = 21;
constexpr Oid Regproc = 24;
constexpr Oid Int4 = 23;
constexpr Oid Oid_ = 26;
constexpr Oid Xid = 28;
constexpr Oid Cid = 29;
constexpr Oid Float4 = 700;
constexpr Oid Float8 = 701;
constexpr Oid Date = 1082;
constexpr Oid Time = 1083;
constexpr Oid Timestamp = 1114;
constexpr Oid TimestampTz = 1184;
constexpr Oid TimeTz = 1266;
constexpr Oid Numeric = 1700;
} // namespace oid

// The current row of a server's result, its values as Qt's driver gives them (QSqlQuery::value):
// the same type for each type of column, so that code reading a row either way reads the same.
class ServerRow final : public RowView
{
public:
    explicit ServerRow(const PGresult* result)
        : m_result(result)
        , m_columns(PQnfields(result))
        , m_cells(m_columns)
    { }

    void setRow(int row) { m_row = row; }

    int columnCount() const override { return m_columns; }
    bool isNull(int column) const override { return PQgetisnull(m_result, m_row, column) != 0; }
    QByteArrayView utf8(int column) const override
    {
        // Text and whole numbers as the server wrote them; anything else (and NULL, which Qt's
        // driver gives as its type's empty value) as the driver's value turns into text.
        if (!isNull(column) && isPlain(PQftype(m_result, column)))
            return QByteArrayView(raw(column), PQgetlength(m_result, m_row, column));
        QByteArray& cell = m_cells[column];
        cell = utf8Of(value(column));
        return cell;
    }
    qint64 integer(int column) const override
    {
        if (isNull(column))
            return 0;
        switch (PQftype(m_result, column)) {
        case oid::Int8:
        case oid::Int2:
        case oid::Int4:
            return std::strtoll(raw(column), nullptr, 10);
        default:
            return value(column).toLongLong();
        }
    }
    QVariant value(int column) const override
    {
        const Oid type = PQftype(m_result, column);
        const QMetaType kind = metaTypeOf(type);
        if (isNull(column))
            return QVariant(kind);
        const char* text = raw(column);
        const int length = PQgetlength(m_result, m_row, column);
        switch (kind.id()) {
        case QMetaType::LongLong:
            // Qt's driver gives a number of 0 and above as unsigned.
            if (text[0] == '-')
                return qlonglong(std::strtoll(text, nullptr, 10));
            return qulonglong(std::strtoull(text, nullptr, 10));
        case QMetaType::Int:
            return int(std::strtol(text, nullptr, 10));
        case QMetaType::Double:
            return realOf(text);
        case QMetaType::Bool:
            return text[0] == 't';
        case QMetaType::QDate:
            return QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate);
        case QMetaType::QTime:
            return QTime::fromString(QString::fromLatin1(text, length), Qt::ISODate);
        case QMetaType::QDateTime:
            return QDateTime::fromString(QString::fromLatin1(text, length), Qt::ISODate);
        case QMetaType::QByteArray: {
            size_t size = 0;
            unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
            const QByteArray copy(reinterpret_cast<const char*>(bytes), qsizetype(size));
            PQfreemem(bytes);
            return copy;
        }
        default:
            return QString::fromUtf8(text, length);
        }
    }

private:
    const char* raw(int column) const { return PQgetvalue(m_result, m_row, column); }

    static bool isPlain(Oid type)
    {
        const int kind = metaTypeOf(type).id();
        return kind == QMetaType::QString || kind == QMetaType::LongLong || kind == QMetaType::Int;
    }

    static QMetaType metaTypeOf(Oid type)
    {
        switch (type) {
        case oid::Bool:
            return QMetaType::fromType<bool>();
        case oid::Int8:
            return QMetaType::fromType<qlonglong>();
        case oid::Int2:
        case oid::Int4:
        case oid::Regproc:
        case oid::Oid_:
        case oid::Xid:
        case oid::Cid:
            return QMetaType::fromType<int>();
        case oid::Float4:
        case oid::Float8:
        case oid::Numeric:
            return QMetaType::fromType<double>();
        case oid::Date:
            return QMetaType::fromType<QDate>();
        case oid::Time:
        case oid::TimeTz:
            return QMetaType::fromType<QTime>();
        case oid::Timestamp:
        case oid::TimestampTz:
            return QMetaType::fromType<QDateTime>();
        case oid::Bytea:
            return QMetaType::fromType<QByteArray>();
        default:
            return QMetaType::fromType<QString>();
        }
    }

    static double realOf(const char* text)
    {
        if (qstrcmp(text, "Infinity") == 0)
            return qInf();
        if (qstrcmp(text, "-Infinity") == 0)
            return -qInf();
        if (qstrcmp(text, "NaN") == 0)
            return qQNaN();
        return std::strtod(text, nullptr);
    }

    const PGresult* m_result;
    int m_row = 0;
    int m_columns;
    mutable QList<QByteArray> m_cells;
};

ServerValue serverValue(const QVariant& value);

// Where the ? marks of a statement are, outside its quoted texts and names, and how many.
QList<qsizetype> markPositions(const QString& statement);
int countMarks(const QString& statement);

// The connection's libpq handle.
PGconn* pgHandleOf(const QSqlDatabase& db);

} // namespace pg::db::engine::detail
