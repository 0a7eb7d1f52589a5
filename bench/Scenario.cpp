/*
 * Gives the scenarios shared pieces: a setup step that generates a company, and matched ways of
 * reading rows for the two timed sides. readAllRows keeps every value the way the program's
 * screens do, while bareRead only touches each value. expectRows lets either side fail its line
 * when the row count is wrong.
 */
#include "Scenario.h"

#include "SqliteStatement.h"

#include "db/Sql.h"

#include <QSqlRecord>

#include <stdexcept>
#include <string>

namespace pg::bench {

Step company(const CompanyOptions& options)
{
    // The options are captured by value, so the step still works after the caller's CompanyOptions
    // is gone.
    return [options](Context& context) { generateCompany(context.databaseFile, options); };
}

QList<QVariantList> readAllRows(QSqlQuery query)
{
    // The column count has to be read before the query is moved into readRows.
    const int columns = query.record().count();
    return db::readRows(std::move(query), [columns](const QSqlQuery& q) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(q.value(i));
        return row;
    });
}

qint64 bareRead(SqliteStatement& select)
{
    sqlite3_stmt* stmt = select.handle();
    const int columns = select.columnCount();
    qint64 rows = 0;
    qint64 taken = 0; // so that every value is used
    while (select.step()) {
        for (int i = 0; i < columns; ++i) {
            // Each column is read with the accessor for the storage class of its own value, so no
            // conversion is forced.
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                taken += sqlite3_column_int64(stmt, i);
                break;
            case SQLITE_FLOAT:
                taken += qint64(sqlite3_column_double(stmt, i));
                break;
            case SQLITE_NULL:
                break;
            default:
                // The text is fetched before its byte count. This is the order SQLite documents
                // for getting the length of the text form.
                taken += sqlite3_column_text(stmt, i) != nullptr;
                taken += sqlite3_column_bytes(stmt, i);
                break;
            }
        }
        ++rows;
    }
    // Gives -1 when the sum is negative, for example when the integer columns add up below zero.
    return taken >= 0 ? rows : -1;
}

void expectRows(const char* what, qint64 found, qint64 expected)
{
    if (found != expected) {
        // For example: "employees: 9 rows, expected 10".
        throw std::runtime_error(
            std::string(what) + ": " + std::to_string(found) + " rows, expected " + std::to_string(expected));
    }
}

} // namespace pg::bench
