// The server engine, PostgreSQL: its dialect of SQL, its locks, the durability of a commit, the
// schema's mark kept in a table, and databases and roles made on the server.
#include "db/Engine.h"
#include "db/EngineMark.h"
#include "db/EnginePipeline.h"
#include "db/EngineRows.h"

#include "db/DbError.h"
#include "db/RowView.h"
#include "db/Exec.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>

using namespace Qt::StringLiterals;

namespace pg::db::engine {

using namespace detail;

namespace {

// How long syncLog waits for the server's log writer, which takes the log to the disk at least
// every wal_writer_delay (at most ten seconds).
constexpr std::chrono::seconds ServerLogWait{30};

class PostgresEngine final : public Engine
{
public:
    Kind kind() const override { return Kind::Postgres; }
    QString driver() const override { return u"QPSQL"_s; }
    QString connectOptions() const override { return u"connect_timeout=10;application_name=penggajian"_s; }

    // citext compares and sorts without regard to case like SQLite's NOCASE, so the same plain
    // "NIP = ?" finds a row typed in other letters and uses the column's own index; a lower()
    // expression index would need every statement to be written with lower() on both sides.
    QString textType() const override { return u"CITEXT"_s; }
    QString keyType() const override { return u"CITEXT NOT NULL PRIMARY KEY"_s; }
    // Amounts beyond two milliard rupiah are ordinary.
    QString amountType() const override { return u"BIGINT"_s; }
    // REAL is a single-precision number on PostgreSQL.
    QString fractionType() const override { return u"DOUBLE PRECISION"_s; }
    QString countType() const override { return u"BIGINT"_s; }
    QString hashType() const override { return u"TEXT"_s; }
    // citext compares the lower() of both sides, which folds what the database's character type
    // (LC_CTYPE) takes for letters: every letter under a UTF-8 one, the ASCII ones under "C".
    // Asked once a connection: its database's character type stays as the database was made.
    CaseFold caseFold(const QSqlDatabase& db) const override
    {
        if (const auto known = caseFolds().constFind(db.connectionName()); known != caseFolds().cend())
            return *known;
        QSqlQuery query = execOn(db, u"SELECT lower(CAST(? AS TEXT)) = CAST(? AS TEXT)"_s, {u"\u00C9"_s, u"\u00E9"_s});
        const CaseFold fold = query.next() && query.value(0).toBool() ? CaseFold::AllLetters : CaseFold::AsciiLetters;
        caseFolds().insert(db.connectionName(), fold);
        return fold;
    }
    // citext is a trusted extension: the database's owner may create it without a superuser.
    QStringList prepareSchema() const override { return {u"CREATE EXTENSION IF NOT EXISTS citext"_s}; }
    QString createDatabase(const QString& name, const QString& copyOf) const override
    {
        if (!copyOf.isEmpty())
            return u"CREATE DATABASE %1 TEMPLATE %2"_s.arg(databaseName(name), databaseName(copyOf));
        return u"CREATE DATABASE %1 ENCODING 'UTF8'"_s.arg(databaseName(name));
    }
    QString dropDatabase(const QString& name) const override
    {
        return u"DROP DATABASE IF EXISTS %1"_s.arg(databaseName(name));
    }
    QStringList createRoles(const QString& database, const Roles& roles) const override
    {
        const auto unlessThere = [](const QString& role, const QString& make) {
            // The name was checked to be letters, digits and _; pg_roles holds it as quoted.
            return u"DO $body$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN %2; "
                   u"END IF; END $body$"_s.arg(role, make);
        };
        return {
            unlessThere(roles.owner, u"CREATE ROLE %1 NOLOGIN"_s.arg(databaseName(roles.owner))),
            unlessThere(roles.clerk, u"CREATE ROLE %1 LOGIN"_s.arg(databaseName(roles.clerk))),
            u"ALTER DATABASE %1 OWNER TO %2"_s.arg(databaseName(database), databaseName(roles.owner)),
        };
    }
    QString actAsOwner(const Roles& roles) const override
    {
        return u"SET LOCAL ROLE %1"_s.arg(databaseName(roles.owner));
    }
    QStringList grantClerk(const QString& database, const Roles& roles, const QStringList& appendOnly) const override
    {
        const QString owner = databaseName(roles.owner);
        const QString clerk = databaseName(roles.clerk);
        QStringList statements{
            u"REVOKE ALL ON DATABASE %1 FROM PUBLIC"_s.arg(databaseName(database)),
            u"GRANT CONNECT, TEMPORARY ON DATABASE %1 TO %2"_s.arg(databaseName(database), clerk),
            u"GRANT USAGE ON SCHEMA public TO %1"_s.arg(clerk),
            u"GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1"_s.arg(clerk),
            u"GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO %1"_s.arg(clerk),
            // The tables and sequences of later upgrades, which the owner makes.
            u"ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA public GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO %2"_s
                .arg(owner, clerk),
            u"ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA public GRANT USAGE, SELECT ON SEQUENCES TO %2"_s.arg(
                owner, clerk),
        };
        for (const QString& table : appendOnly)
            statements << u"REVOKE UPDATE, DELETE, TRUNCATE, TRIGGER ON %1 FROM %2"_s.arg(table, clerk);
        return statements;
    }
    bool isEmptyDatabase(const QSqlDatabase& db) const override
    {
        QSqlQuery query
            = execOn(db, u"SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema()"_s);
        return query.next() && query.value(0).toInt() == 0;
    }

    QStringList appendOnly(const QString& table) const override
    {
        const QString function = table + u"_hanya_ditambah"_s;
        return {
            u"CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN RAISE EXCEPTION "
            u"'%2 hanya boleh ditambah, tidak boleh %', CASE TG_OP WHEN 'DELETE' THEN 'dihapus' "
            u"WHEN 'TRUNCATE' THEN 'dihapus' ELSE 'diubah' END; END $body$"_s.arg(function, table),
            u"CREATE TRIGGER %1_tidak_diubah BEFORE UPDATE OR DELETE ON %1 FOR EACH ROW EXECUTE FUNCTION %2()"_s.arg(
                table, function),
            u"CREATE TRIGGER %1_tidak_dihapus BEFORE TRUNCATE ON %1 FOR EACH STATEMENT EXECUTE FUNCTION %2()"_s.arg(
                table, function),
        };
    }

    QStringList liftAppendOnly(const QString& table) const override
    {
        return {u"DROP TRIGGER IF EXISTS %1_tidak_diubah ON %1"_s.arg(table),
            u"DROP TRIGGER IF EXISTS %1_tidak_dihapus ON %1"_s.arg(table)};
    }

    // Read committed: a read-decide-write locks the rows it decides from (lockRows) and holds
    // them to its commit.
    QString beginTransaction() const override { return u"BEGIN ISOLATION LEVEL READ COMMITTED"_s; }
    QString beginReading() const override { return u"BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"_s; }
    QString lockRows() const override { return u" FOR UPDATE"_s; }
    // An untyped value is text, which compares with letter case and wins over the column's type.
    QString textValue() const override { return u"CAST(? AS CITEXT)"_s; }
    // An advisory lock of the transaction, released by its commit or rollback.
    QString holdLock(bool shared) const override
    {
        return shared ? u"SELECT pg_advisory_xact_lock_shared(?)"_s : u"SELECT pg_advisory_xact_lock(?)"_s;
    }
    // deadlock_detected, serialization_failure.
    bool isConflict(const QSqlError& error) const override
    {
        const QString state = error.nativeErrorCode();
        return state == u"40P01"_s || state == u"40001"_s;
    }

    int schemaVersion(const QSqlDatabase& db) const override { return markOf(db, u"Versi"_s); }
    void setSchemaVersion(const QSqlDatabase& db, int version) const override { setMarkOf(db, u"Versi"_s, version); }
    int applicationId(const QSqlDatabase& db) const override { return markOf(db, u"ApplicationId"_s); }
    void setApplicationId(const QSqlDatabase& db, int id) const override { setMarkOf(db, u"ApplicationId"_s, id); }

    bool isInTransaction(const QSqlDatabase& db) const override
    {
        // A transaction's begin held back has not reached the server yet.
        if (holds(pgHandleOf(db)))
            return transactionDepth(db.connectionName()) > 0;
        switch (PQtransactionStatus(pgHandleOf(db))) {
        case PQTRANS_INTRANS:
        case PQTRANS_INERROR:
            return true;
        case PQTRANS_ACTIVE:
            // The driver leaves the end of a statement's results unread until the next one (a COMMIT
            // among them): the connection then says a command is in progress, in or out of a
            // transaction. The program's own count of the transactions it opened tells which.
            return transactionDepth(db.connectionName()) > 0;
        default:
            return false;
        }
    }
    bool isReadOnly(const QSqlDatabase& db) const override
    {
        QSqlQuery query = execOn(db,
            u"SELECT current_setting('transaction_read_only') = 'on' OR NOT has_table_privilege('gaji', 'INSERT')"_s);
        return query.next() && query.value(0).toBool();
    }
    void startUp(const QSqlDatabase&, const QString&) const override { }

    // A relaxed commit does not wait for the server's log to reach its disk; a crash of the
    // server can take back the last of them, each whole.
    // The durability is set with each relaxed transaction (relaxThisCommit), which ends with it:
    // nothing is sent here, and nothing to set it back.
    void setCommitDurability(const QSqlDatabase& db, Durability durability) const override
    {
        durabilities().insert(db.connectionName(), durability);
    }
    QString relaxThisCommit() const override { return u"SET LOCAL synchronous_commit = off"_s; }
    Durability commitDurability(const QSqlDatabase& db) const override
    {
        return durabilities().value(db.connectionName(), Durability::Durable);
    }
    void syncLog(const QSqlDatabase& db) const override
    {
        if (isInTransaction(db))
            throw DbError(u"The log is synced between transactions only"_s);
        // Every commit made so far lies in the server's log before the position it has reached
        // now; the server's log writer takes a relaxed commit to the disk within wal_writer_delay.
        // A durable commit of a transaction that wrote no row does not wait for the log at all,
        // not even one that took a transaction number, so the flush is waited for instead: on the
        // server, in one statement, so that a client across a slow link waits one round trip.
        execOn(db,
            u"DO $$ DECLARE reached pg_lsn := pg_current_wal_insert_lsn(); "
            "deadline timestamptz := clock_timestamp() + interval '%1 seconds'; "
            "BEGIN WHILE pg_current_wal_flush_lsn() < reached LOOP "
            "IF clock_timestamp() > deadline THEN "
            "RAISE EXCEPTION 'The server''s log did not reach its disk up to %', reached; END IF; "
            "PERFORM pg_sleep(0.001); END LOOP; END $$"_s.arg(ServerLogWait.count()));
    }
    void forgetConnection(const QSqlDatabase& db) const override
    {
        durabilities().remove(db.connectionName());
        caseFolds().remove(db.connectionName());
        if (db.isOpen())
            forgetPipeline(pgHandleOf(db));
    }

    // Qt's driver reads a forward-only query in libpq's single-row mode, and the connection runs
    // one query at a time.
    bool streamsForwardOnlyReads() const override { return true; }

    // In one round trip with its values; values it has no parameter for are refused as the file
    // engine refuses them.
    std::optional<qint64> forEachRow(const QSqlDatabase& db, const QString& statement, const QVariantList& values,
        const std::function<void(const RowView&)>& each) const override
    {
        Prepared prepared(db, statement, Prepared::Runs::Once);
        return prepared.forEach(values, each);
    }

private:
    // Taken as written (letter case too), as libpq names it when it connects.
    static QString databaseName(const QString& name)
    {
        static const QRegularExpression Plain(u"^[A-Za-z0-9_]+$"_s);
        if (!Plain.match(name).hasMatch())
            throw DbError(u"\"%1\" is no database name of letters, digits and _"_s.arg(name));
        return u'"' + name + u'"';
    }

    static QHash<QString, Durability>& durabilities()
    {
        static QHash<QString, Durability> byConnection;
        return byConnection;
    }

    static QHash<QString, CaseFold>& caseFolds()
    {
        static QHash<QString, CaseFold> byConnection;
        return byConnection;
    }

    static bool hasMarkTable(const QSqlDatabase& db)
    {
        QSqlQuery query = execOn(db,
            u"SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() AND table_name = ?"_s,
            {MarkTable.toString().toLower()});
        return query.next();
    }

    static int markOf(const QSqlDatabase& db, const QString& column)
    {
        if (!hasMarkTable(db))
            throw DbError(u"The database has no table %1"_s.arg(MarkTable));
        return mark(db, column);
    }

    static void setMarkOf(const QSqlDatabase& db, const QString& column, int value)
    {
        setMark(db, column, value, hasMarkTable(db) ? std::nullopt : std::optional<FirstMark>(FirstMark{}));
    }
};

} // namespace

const Engine& Engine::postgres()
{
    static const PostgresEngine engine;
    return engine;
}

} // namespace pg::db::engine
