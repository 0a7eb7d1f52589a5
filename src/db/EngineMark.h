// The one-row table Skema: a server database's schema version and the program's mark.

#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace pg::db::engine::detail {

inline constexpr QStringView MarkTable = u"Skema";

// The mark's column (Versi, ApplicationId) as the table holds it. Throws DbError when the
// database has no mark table.
int mark(const QSqlDatabase& db, const QString& column);

// The values a mark table starts with when it is made.
struct FirstMark
{
    int applicationId = 0;
    int version = 0;
};

// Writes the column; when `make` is given, the table is made first and starts with those values.
void setMark(const QSqlDatabase& db, const QString& column, int value, const std::optional<FirstMark>& make);

} // namespace pg::db::engine::detail
