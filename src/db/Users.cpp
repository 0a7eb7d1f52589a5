#include "db/Users.h"

#include "db/Password.h"
#include "db/Sql.h"
#include "db/Transaction.h"

using namespace Qt::StringLiterals;

namespace pg::db::login {

namespace {

// User names are kept upper case; looking them up upper-cased also matches letters beyond
// ASCII, which the column's case-blind comparison leaves alone.
std::optional<LoginRow> stored(const QString& userName)
{
    return table().find({userName.toUpper()});
}

void checkLevel(const QString& level)
{
    if (!Levels.contains(level))
        throw DbError(u"Not a user level: \"%1\""_s.arg(level));
}

void refuseLastManager(const QString& userName)
{
    if (isLastManager(userName))
        throw Refused(Refused::Reason::LastManager, userName, u"%1 is the last manager"_s.arg(userName));
}

} // namespace

const Table<LoginRow>& table()
{
    static const Table<LoginRow> table(u"Login"_s,
        {{u"user name"_s, ColumnType::Key, &LoginRow::userName},
            {u"password"_s, ColumnType::Hash, &LoginRow::passwordHash},
            {u"level"_s, ColumnType::Text, &LoginRow::level}});
    return table;
}

std::optional<QString> levelOf(const QString& typed)
{
    for (const QString& level : Levels) {
        if (level.compare(typed.trimmed(), Qt::CaseInsensitive) == 0)
            return level;
    }
    return std::nullopt;
}

bool isEmpty()
{
    return !exec(u"SELECT 1 FROM Login LIMIT 1"_s).next();
}

int managerCount()
{
    QSqlQuery query = exec(u"SELECT COUNT(*) FROM Login WHERE \"level\" = ?"_s, {LevelManager});
    return query.next() ? query.value(0).toInt() : 0;
}

bool isLastManager(const QString& userName)
{
    const std::optional<LoginRow> row = stored(userName);
    return row && row->level == LevelManager && managerCount() == 1;
}

std::optional<User> find(const QString& userName)
{
    if (auto row = stored(userName))
        return User{row->userName, row->level};
    return std::nullopt;
}

std::optional<User> check(const QString& userName, const QString& password)
{
    auto row = stored(userName);
    if (!row || !verifyPassword(row->passwordHash, password))
        return std::nullopt;
    return User{row->userName, row->level};
}

void insert(const QString& userName, const QString& password, const QString& level)
{
    if (userName.trimmed().isEmpty())
        throw DbError(u"A user needs a name"_s);
    checkLevel(level);
    table().insert({userName.toUpper(), hashPassword(password), level});
}

void update(const QString& userName, const QString& password, const QString& level)
{
    checkLevel(level);
    Transaction transaction;
    std::optional<LoginRow> row = stored(userName);
    if (!row)
        throw DbError(u"No user \"%1\""_s.arg(userName));
    if (level != LevelManager)
        refuseLastManager(userName);
    row->level = level;
    if (!password.isEmpty())
        row->passwordHash = hashPassword(password);
    table().update(*row);
    transaction.commit();
}

void setPassword(const QString& userName, const QString& newPassword)
{
    std::optional<LoginRow> row = stored(userName);
    if (!row)
        throw DbError(u"No user \"%1\""_s.arg(userName));
    row->passwordHash = hashPassword(newPassword);
    table().update(*row);
}

void remove(const QString& userName)
{
    Transaction transaction;
    refuseLastManager(userName);
    table().remove({userName.toUpper()});
    transaction.commit();
}

} // namespace pg::db::login
