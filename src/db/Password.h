// Passwords kept as salted Argon2id hashes of the upper-cased password.

#pragma once

#include <QString>

namespace pg::db {

// Passwords are kept as salted Argon2id hashes of the upper-cased password, so that a
// password compares without regard to letter case and is never stored in the clear.
QString hashPassword(const QString& password);
bool verifyPassword(const QString& storedHash, const QString& password);

} // namespace pg::db
