// Table access of the users (Login): levels, password checks, the last manager kept.

#pragma once

#include "db/Table.h"

#include <QString>
#include <QStringList>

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
// The levels a user can be given, as the user screen lists them.
inline const QStringList Levels{LevelManager, LevelUser};

// A row of Login as stored.
struct LoginRow
{
    QString userName;
    QString passwordHash;
    QString level;
};

namespace login {
const Table<LoginRow>& table();
// The level as listed for a text typed in any letter case ("menejer" -> "Menejer"); none for a
// text that is no level.
std::optional<QString> levelOf(const QString& typed);
bool isEmpty();
// How many users have the level "Menejer".
int managerCount();
// Whether the user is the only one left with the level "Menejer": without him nobody could keep
// the users any more.
bool isLastManager(const QString& userName);
// The user of that name, compared without regard to letter case.
std::optional<User> find(const QString& userName);
// The user when the password matches (without regard to letter case), else none.
std::optional<User> check(const QString& userName, const QString& password);
// Refuses (DbError) an empty user name and a level that is not one of Levels.
void insert(const QString& userName, const QString& password, const QString& level);
// Sets the level, and a new password unless the given one is empty. Refuses a level that is
// not one of Levels, and (Refused::LastManager) taking the level "Menejer" from the last manager.
void update(const QString& userName, const QString& password, const QString& level);
void setPassword(const QString& userName, const QString& newPassword);
// Refuses (Refused::LastManager) removing the last manager. Checked in the write's own
// transaction, so that two copies of the program cannot each remove one of the last two.
void remove(const QString& userName);
} // namespace login

} // namespace pg::db
