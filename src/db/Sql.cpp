// Statements run with bound values, kept per connection and text, and inserts by column name.

#include "db/Sql.h"

#include "core/Format.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Table.h"

#include <QHash>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>

#include <memory>

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

Q_LOGGING_CATEGORY(lcSql, "penggajian.sql", QtCriticalMsg)

// A prepared statement kept for a connection, and whether a caller is reading it right now.
struct Kept
{
    QSqlQuery query;
    bool busy = false;
};

// By connection name, then by statement text. The texts are written by the program, so there are
// only as many as the program has statements; the bound is a guard against a caller that builds
// texts from values, which it must not.
constexpr qsizetype MostKept = 512;

QHash<QString, QHash<QString, std::shared_ptr<Kept>>>& keptStatements()
{
    static QHash<QString, QHash<QString, std::shared_ptr<Kept>>> kept;
    return kept;
}

// Reads kept as the engine's statements, by connection name, then by statement text, with whether
// a caller is reading one right now.
struct KeptRead
{
    std::unique_ptr<engine::Prepared> prepared;
    bool busy = false;
};

QHash<QString, QHash<QString, std::shared_ptr<KeptRead>>>& keptReads()
{
    static QHash<QString, QHash<QString, std::shared_ptr<KeptRead>>> kept;
    return kept;
}

std::shared_ptr<engine::Prepared> keptFor(const QSqlDatabase& db, const QString& statement, const QVariantList& values)
{
    std::shared_ptr<engine::Prepared> kept = engine::keptWrite(db, statement);
    // A value missing would bind as NULL and write it.
    if (kept->parameterCount() != values.size()) {
        throw DbError(u"%1 values for the %2 parameters of\n[%3]"_s.arg(
            QString::number(values.size()), QString::number(kept->parameterCount()), statement));
    }
    return kept;
}

int write(const QSqlDatabase& db, const QString& statement, const QVariantList& values)
{
    return keptFor(db, statement, values)->write(values);
}

void bindAll(QSqlQuery& query, const QVariantList& values)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), bindable(values[i]));
}

// Runs the statement on a kept query, or on a fresh one while the kept one is being read.
// `use` reads what it needs; afterwards the statement is reset, so that it holds no lock.
template <typename Use> auto runKept(const QString& statement, const QVariantList& values, Use use)
{
    const QSqlDatabase db = connection();
    engine::sendHeldStatements(db);
    QHash<QString, std::shared_ptr<Kept>>& ofConnection = keptStatements()[db.connectionName()];
    std::shared_ptr<Kept> kept = ofConnection.value(statement);
    if (!kept || kept->busy) {
        auto fresh = std::make_shared<Kept>(Kept{QSqlQuery(db), false});
        // Every caller reads its rows once, front to back: no cache of the rows read, unless the
        // engine's driver would then lose them to a statement the caller runs among them.
        fresh->query.setForwardOnly(!engine::Engine::of(db).streamsForwardOnlyReads());
        if (!fresh->query.prepare(statement))
            engine::throwFailure(db, fresh->query.lastError(), describeFailure(statement, fresh->query.lastError()));
        if (!kept) {
            if (ofConnection.size() >= MostKept)
                ofConnection.clear();
            ofConnection.insert(statement, fresh);
        }
        kept = fresh;
    }
    bindAll(kept->query, values);
    kept->busy = true;
    const auto done = qScopeGuard([&kept] {
        kept->query.finish();
        kept->busy = false;
    });
    if (!kept->query.exec())
        engine::throwFailure(db, kept->query.lastError(), describeFailure(statement, kept->query.lastError()));
    return use(kept->query);
}

} // namespace

int change(const QString& statement, const QVariantList& values)
{
    return changeOn(connection(), statement, values);
}

void changeLater(const QString& statement, const QVariantList& values, std::function<void(int changed)> check)
{
    const QSqlDatabase db = connection();
    keptFor(db, statement, values)->send(values, std::move(check));
}

void sendHeldWrites()
{
    engine::sendHeldStatements(connection());
}

int changeOn(const QSqlDatabase& db, const QString& statement, const QVariantList& values)
{
    try {
        return write(db, statement, values);
    } catch (const DbError& e) {
        qCWarning(lcSql).noquote() << "statement failed:" << e.text();
        throw;
    }
}

void select(const QString& statement, const QVariantList& values, const std::function<void(const QSqlQuery&)>& row)
{
    runKept(statement, values, [&row](QSqlQuery& query) {
        while (query.next())
            row(query);
        return 0;
    });
}

void selectRows(const QString& statement, const QVariantList& values, const std::function<void(const RowView&)>& row)
{
    const QSqlDatabase db = connection();
    QHash<QString, std::shared_ptr<KeptRead>>& ofConnection = keptReads()[db.connectionName()];
    std::shared_ptr<KeptRead> kept = ofConnection.value(statement);
    // A read of the same text from inside `row` runs on a statement of its own (the file engine
    // allows it; the server does not, see Sql.h).
    if (!kept || kept->busy) {
        auto fresh = std::make_shared<KeptRead>(KeptRead{std::make_unique<engine::Prepared>(db, statement, engine::Prepared::Runs::Kept), false});
        if (!kept) {
            if (ofConnection.size() >= MostKept)
                ofConnection.clear();
            ofConnection.insert(statement, fresh);
        }
        kept = fresh;
    }
    kept->busy = true;
    const auto done = qScopeGuard([&kept] { kept->busy = false; });
    try {
        kept->prepared->forEach(values, row);
    } catch (const DbError& e) {
        qCWarning(lcSql).noquote() << "statement failed:" << e.text();
        throw;
    }
}

engine::Prepared& keptWrite(const QSqlDatabase& db, const QString& statement)
{
    return *engine::keptWrite(db, statement);
}

void dropKeptStatements(const QString& connectionName)
{
    keptStatements().remove(connectionName);
    engine::dropKeptWrites(connectionName);
    keptReads().remove(connectionName);
}

QSqlQuery exec(const QString& statement, const QVariantList& values)
{
    return execOn(connection(), statement, values);
}

QSqlQuery exec(const QString& statement, std::initializer_list<QVariant> values)
{
    return exec(statement, QVariantList(values));
}

namespace {

// "INSERT INTO t (a, b) VALUES (?, ?)": a value for each column named, so that every value goes
// into the column of its name however the table's columns stand in the file (an upgraded file
// holds the columns its steps added at the end).
QString insertStatement(const QString& table, const QStringList& columns, const QVariantList& values)
{
    if (columns.isEmpty() || columns.size() != values.size()) {
        throw DbError(u"%1 values for the %2 columns named of the table %3"_s.arg(
            QString::number(values.size()), QString::number(columns.size()), table));
    }
    QStringList names;
    names.reserve(columns.size());
    for (const QString& column : columns)
        names << quoted(column);
    QStringList marks;
    marks.fill(u"?"_s, values.size());
    return u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(quoted(table), names.join(u", "_s), marks.join(u", "_s));
}

} // namespace

void insertInto(const QSqlDatabase& db, const QString& table, const QStringList& columns, const QVariantList& values)
{
    execOn(db, insertStatement(table, columns, values), values);
}

void insertInto(const QString& table, const QStringList& columns, const QVariantList& values)
{
    change(insertStatement(table, columns, values), values);
}

void insertUnlessTakenLater(
    const QString& table, const QStringList& columns, const QVariantList& values, std::function<void()> taken)
{
    changeLater(insertStatement(table, columns, values) + engine::Engine::of(connection()).unlessKeyTaken(), values,
        [taken = std::move(taken)](int changed) {
            if (changed == 0)
                taken();
        });
}

bool insertUnlessTaken(const QString& table, const QStringList& columns, const QVariantList& values)
{
    return change(insertStatement(table, columns, values) + engine::Engine::of(connection()).unlessKeyTaken(), values)
        > 0;
}

qint64 amountOf(const QString& text)
{
    if (const auto value = Format::parseAmount(text))
        return *value;
    throw DbError(u"Not an amount: \"%1\""_s.arg(text));
}

} // namespace pg::db
