// The sample company written into a new database.

#pragma once

#include <QSqlDatabase>

namespace pg::db {

// Writes the sample company into a new, empty database, inside the caller's transaction.
void writeDemoData(const QSqlDatabase& db);

} // namespace pg::db
