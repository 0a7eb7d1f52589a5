#include "db/Engine.h"

#include "db/DbError.h"
#include "db/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace pg::db::engine {

namespace {

int pragma(const QSqlDatabase& db, const QString& name)
{
    QSqlQuery query = execOn(db, u"PRAGMA "_s + name);
    if (!query.next())
        throw DbError(u"PRAGMA %1 gave no value"_s.arg(name));
    return query.value(0).toInt();
}

} // namespace

QString driver()
{
    return u"QSQLITE"_s;
}

QString connectOptions()
{
    // Long enough to outlast another program's short write (a backup copy, a report reading the file).
    return u"QSQLITE_BUSY_TIMEOUT=5000"_s;
}

QString textType()
{
    return u"TEXT COLLATE NOCASE"_s;
}

QString keyType()
{
    return u"TEXT COLLATE NOCASE NOT NULL PRIMARY KEY"_s;
}

QString amountType()
{
    return u"INTEGER"_s;
}

QString fractionType()
{
    return u"REAL"_s;
}

QString countType()
{
    return u"INTEGER"_s;
}

QString hashType()
{
    return u"TEXT"_s;
}

QString beginTransaction()
{
    return u"BEGIN IMMEDIATE"_s;
}

int schemaVersion(const QSqlDatabase& db)
{
    return pragma(db, u"user_version"_s);
}

void setSchemaVersion(const QSqlDatabase& db, int version)
{
    execOn(db, u"PRAGMA user_version = %1"_s.arg(version));
}

int applicationId(const QSqlDatabase& db)
{
    return pragma(db, u"application_id"_s);
}

void setApplicationId(const QSqlDatabase& db, int id)
{
    execOn(db, u"PRAGMA application_id = %1"_s.arg(id));
}

bool enableWriteAheadLog(const QSqlDatabase& db)
{
    QSqlQuery query = execOn(db, u"PRAGMA journal_mode = WAL"_s);
    return query.next() && query.value(0).toString().compare(u"wal"_s, Qt::CaseInsensitive) == 0;
}

bool isReadOnly(const QSqlDatabase& db)
{
    // A file opened read-only still takes the write lock of its log, so only writing a page
    // tells. The page written is the schema version, set to what it is, and rolled back.
    const QString readOnly = QString::number(8); // SQLITE_READONLY
    const int version = schemaVersion(db);
    QSqlQuery query(db);
    if (!query.exec(beginTransaction()))
        return query.lastError().nativeErrorCode() == readOnly;
    const bool written = query.exec(u"PRAGMA user_version = %1"_s.arg(version));
    const QString error = query.lastError().nativeErrorCode();
    QSqlQuery(db).exec(u"ROLLBACK"_s);
    return !written && error == readOnly;
}

} // namespace pg::db::engine
