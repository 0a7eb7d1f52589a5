#pragma once

#include <QString>

#include <optional>

// Table access of the user table Login. User names are stored upper case; passwords only as
// hashes (see Password.h). Throws DbError on failure.

namespace pg::db {

struct User
{
    QString userName;
    QString level; // "Menejer" or "User"; other texts are stored as typed and allow no login
};

inline const QString LevelManager = QStringLiteral("Menejer");
inline const QString LevelUser = QStringLiteral("User");

namespace login {
bool isEmpty();
// The user of that name, compared without regard to letter case.
std::optional<User> find(const QString& userName);
// The user when the password matches (without regard to letter case), else none.
std::optional<User> check(const QString& userName, const QString& password);
void insert(const QString& userName, const QString& password, const QString& level);
// Sets the level, and a new password unless the given one is empty.
void update(const QString& userName, const QString& password, const QString& level);
void setPassword(const QString& userName, const QString& newPassword);
void remove(const QString& userName);
} // namespace login

} // namespace pg::db
