#pragma once

#include <QString>

namespace pg::test {

// Makes the shared connection's database refuse every `event` (INSERT, UPDATE or DELETE) on the
// table, or only the rows for which `when` holds (a condition on NEW or OLD), failing the statement
// with the message "refused": how a test makes a write fail at a chosen point. Written as the
// engine of the connection declares such a rule.
void refuseWrites(const QString& table, const QString& event, const QString& when = {});

} // namespace pg::test
