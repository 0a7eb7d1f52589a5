#include "db/Users.h"

#include "db/Password.h"
#include "db/Sql.h"

using namespace Qt::StringLiterals;

namespace pg::db::login {

namespace {

struct StoredUser
{
    User user;
    QString hash;
};

// User names are kept upper case; looking them up upper-cased also matches letters beyond
// ASCII, which the column's NOCASE comparison leaves alone.
std::optional<StoredUser> stored(const QString& userName)
{
    QSqlQuery query = exec(
        u"SELECT \"user name\", \"password\", \"level\" FROM Login WHERE \"user name\" = ?"_s, {userName.toUpper()});
    if (!query.next())
        return std::nullopt;
    return StoredUser{{query.value(0).toString(), query.value(2).toString()}, query.value(1).toString()};
}

} // namespace

bool isEmpty()
{
    return !exec(u"SELECT 1 FROM Login LIMIT 1"_s).next();
}

std::optional<User> find(const QString& userName)
{
    if (auto row = stored(userName))
        return row->user;
    return std::nullopt;
}

std::optional<User> check(const QString& userName, const QString& password)
{
    auto row = stored(userName);
    if (!row || !verifyPassword(row->hash, password))
        return std::nullopt;
    return row->user;
}

void insert(const QString& userName, const QString& password, const QString& level)
{
    insertInto(u"Login"_s, {userName.toUpper(), hashPassword(password), level});
}

void update(const QString& userName, const QString& password, const QString& level)
{
    if (password.isEmpty()) {
        exec(u"UPDATE Login SET \"level\" = ? WHERE \"user name\" = ?"_s, {level, userName.toUpper()});
        return;
    }
    exec(u"UPDATE Login SET \"password\" = ?, \"level\" = ? WHERE \"user name\" = ?"_s,
        {hashPassword(password), level, userName.toUpper()});
}

void setPassword(const QString& userName, const QString& newPassword)
{
    exec(u"UPDATE Login SET \"password\" = ? WHERE \"user name\" = ?"_s,
        {hashPassword(newPassword), userName.toUpper()});
}

void remove(const QString& userName)
{
    exec(u"DELETE FROM Login WHERE \"user name\" = ?"_s, {userName.toUpper()});
}

} // namespace pg::db::login
