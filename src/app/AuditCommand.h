// The command line's share in the audit trail: who acts for a command, and --verify-audit.

#pragma once

#include <QStringList>

// The command line's part in the audit trail: who acts when the program runs a command without
// a window, and the check of the trail's chain.
namespace pg::app {

// The exit status of --verify-audit when the chain does not hold, after the backup commands'.
inline constexpr int AuditBroken = 14;

// Work done by a command is recorded as the operating-system user's, with the command line.
void actAsCommand(const QStringList& arguments);

// --verify-audit: recomputes the chain of the database in the data directory. The number of
// entries on standard output when it holds (0); otherwise the first entry that does not match,
// on standard error (AuditBroken); 2 when the database cannot be read.
// `keyFile` (or, when empty, the file the settings name) holds the key the anchors' seals are
// checked under; a key file that cannot be read ends with 2.
int verifyAudit(const QString& keyFile = {});

} // namespace pg::app
