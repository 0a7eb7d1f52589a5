// --copy-to-server: the data directory's database copied into an empty PostgreSQL database.

#pragma once

#include "db/ConnectionSettings.h"

// --copy-to-server: the database of the data directory copied into an empty PostgreSQL database.
namespace pg::app {

// The exit statuses of --copy-to-server, after the statutory tables' (15).
// The local database cannot be read, the server cannot be reached or its database holds tables
// already: nothing was copied.
inline constexpr int CopyRefused = 16;
// The copy failed half-way or did not verify (counts, amount sums, the audit trail's chain):
// nothing of it stays on the server.
inline constexpr int CopyFailed = 17;

// Copies the database of the data directory into the server's database, checks it, and says
// so: every table's rows on standard output, the reason on standard error.
int copyToServer(const db::ConnectionSettings& server);

} // namespace pg::app
