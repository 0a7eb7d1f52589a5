// Table access of Login: names kept upper case, the last manager guarded, changes audited.

#include "db/Users.h"

#include "db/Audit.h"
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

// The trail's entry of a change to a user. The password is never written to it, only that it
// changed.
void recordUser(audit::Action action, const std::optional<LoginRow>& before, const std::optional<LoginRow>& after)
{
    const bool newPassword = before && after && before->passwordHash != after->passwordHash;
    const auto valuesOf = [newPassword](const std::optional<LoginRow>& row, const QString& password) {
        return row ? QVariantList{row->userName, row->level, newPassword ? password : QString()} : QVariantList();
    };
    const audit::Change change = audit::changeOf(
        {u"user name"_s, u"level"_s, u"password"_s}, valuesOf(before, u"(lama)"_s), valuesOf(after, u"(baru)"_s));
    if (change.isEmpty())
        return;
    const LoginRow& row = before ? *before : *after;
    audit::record({action, table().name(), row.userName, {}, change});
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
    Transaction transaction;
    const LoginRow row{userName.toUpper(), hashPassword(password), level};
    table().insert(row);
    recordUser(audit::Action::NewUser, std::nullopt, row);
    transaction.commit();
}

void update(const QString& userName, const QString& password, const QString& level)
{
    checkLevel(level);
    Transaction transaction;
    // Every change of a user adds to the audit chain: holding it first, two sessions do not both
    // count the other as the manager who stays.
    audit::holdChain();
    std::optional<LoginRow> row = stored(userName);
    if (!row)
        throw DbError(u"No user \"%1\""_s.arg(userName));
    if (level != LevelManager)
        refuseLastManager(userName);
    const LoginRow before = *row;
    row->level = level;
    if (!password.isEmpty())
        row->passwordHash = hashPassword(password);
    table().update(*row);
    recordUser(before.level != row->level ? audit::Action::ChangeLevel : audit::Action::ChangeUser, before, row);
    transaction.commit();
}

void setPassword(const QString& userName, const QString& newPassword)
{
    Transaction transaction;
    std::optional<LoginRow> row = stored(userName);
    if (!row)
        throw DbError(u"No user \"%1\""_s.arg(userName));
    const LoginRow before = *row;
    row->passwordHash = hashPassword(newPassword);
    table().update(*row);
    recordUser(audit::Action::ChangePassword, before, row);
    transaction.commit();
}

void remove(const QString& userName)
{
    Transaction transaction;
    // Every change of a user adds to the audit chain: holding it first, two sessions do not both
    // count the other as the manager who stays.
    audit::holdChain();
    refuseLastManager(userName);
    const std::optional<LoginRow> before = stored(userName);
    table().remove({userName.toUpper()});
    recordUser(audit::Action::DeleteUser, before, std::nullopt);
    transaction.commit();
}

} // namespace pg::db::login
