// Rows of a statement on the shared connection, handed one by one to a callback (forEachRow).

#pragma once

#include "db/RowView.h"

#include <QString>
#include <QVariantList>

#include <functional>

namespace pg::db {

// Runs a statement that reads rows, prepared on the shared connection with the values bound in
// order as exec() binds them, and hands every row to `each` in the order the statement gives
// them. Returns the number of rows. Meant for lists and reports of thousands of rows: where the
// engine allows it the rows come straight from its own statement, without a QVariant for every
// value. Throws DbError; an exception thrown by `each` ends the read and passes through.
qint64 forEachRow(
    const QString& statement, const QVariantList& values, const std::function<void(const RowView&)>& each);

} // namespace pg::db
