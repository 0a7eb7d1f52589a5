// Opening the chosen database, file or server, with its upgrade; creating, copying, holding files.

#include "db/Database.h"

#include "core/AppPaths.h"
#include "core/Platform.h"
#include "db/DbError.h"
#include "db/DemoData.h"
#include "db/Engine.h"
#include "db/EngineLink.h"
#include "db/Schema.h"
#include "db/ServerConnection.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUrl>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

Q_LOGGING_CATEGORY(lcDatabase, "penggajian.db")

QString newConnectionName()
{
    static int counter = 0;
    return u"penggajian-%1"_s.arg(++counter);
}

void release(const QString& name)
{
    releaseConnection(name);
}

// Opens an existing file without ever creating it: the URI's mode=rw makes SQLite fail on a
// missing file instead of making an empty one. mode=ro opens it for reading only.
void openExisting(const QString& name, const QString& path, const QString& mode = u"rw"_s)
{
    if (!QFileInfo(path).isFile())
        throw DbError(u"Database file not found: %1"_s.arg(path));
    QSqlDatabase db = QSqlDatabase::addDatabase(engine::Engine::sqlite().driver(), name);
    QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    uri.setQuery(u"mode="_s + mode);
    db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    db.setConnectOptions(engine::Engine::sqlite().connectOptions() + u";QSQLITE_OPEN_URI"_s);
    if (!db.open())
        throw DbError(u"Cannot open %1: %2"_s.arg(path, db.lastError().text()));
}

ConnectionSettings& chosen()
{
    static ConnectionSettings settings;
    return settings;
}

QString& sessionPassword()
{
    static QString password;
    return password;
}

// The typed password belongs to the chosen server's user, whichever of its databases is opened
// (the maintenance database too).
QString passwordFor(const ConnectionSettings& settings)
{
    const ConnectionSettings& server = chosen();
    const bool same = settings.isServer() && server.isServer() && settings.host == server.host
        && settings.port == server.port && settings.user == server.user;
    return same ? sessionPassword() : QString();
}

QString serverName(const ConnectionSettings& settings)
{
    return settings.host.isEmpty() ? settings.database : u"%1 di %2"_s.arg(settings.database, settings.host);
}

// A connection to a database on the server; `database` overrides the settings' database (the
// server's maintenance database, to create another). The password comes from libpq's own sources,
// or is the one the clerk typed for the chosen server.
void openServer(const QString& name, const ConnectionSettings& settings, const QString& database = {})
{
    const engine::Engine& engine = engine::Engine::postgres();
    QSqlDatabase db = QSqlDatabase::addDatabase(engine.driver(), name);
    if (!settings.host.isEmpty())
        db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setDatabaseName(database.isEmpty() ? settings.database : database);
    if (!settings.user.isEmpty())
        db.setUserName(settings.user);
    if (const QString password = passwordFor(settings); !password.isEmpty())
        db.setPassword(password);
    db.setConnectOptions(engine.connectOptions());
    if (!db.open())
        throw DbError(u"Cannot open %1: %2"_s.arg(serverName(settings), db.lastError().text()));
}

// Without write-ahead logging a report reading the file blocks a save; the program still works,
// so it only says so.
void useWriteAheadLog(const QSqlDatabase& db, const QString& path)
{
    if (!engine::enableWriteAheadLog(db))
        qCWarning(lcDatabase).noquote() << "write-ahead logging is not in force for" << path;
}

// Checks that the open file is a payroll database and brings an older schema up to date.
void prepare(const QString& name, const QString& path)
{
    const QSqlDatabase db = QSqlDatabase::database(name, false);
    int version = 0;
    int application = 0;
    try {
        version = schema::userVersion(db);
        application = schema::applicationId(db);
    } catch (const DbError& e) {
        throw DbError(u"%1 is not a Penggajian database: %2"_s.arg(path, e.text()));
    }
    if (version <= 0 || application != schema::ApplicationId)
        throw DbError(u"%1 is not a Penggajian database"_s.arg(path));
    if (version > SchemaVersion)
        throw DbError(u"%1 was written by a newer version of the program (schema %2, this program knows %3)"_s.arg(
            path, QString::number(version), QString::number(SchemaVersion)));
    engine::Engine::of(db).startUp(db, path);
    engine::setCommitDurability(db);
    if (version < SchemaVersion)
        schema::upgrade(db, version, SchemaVersion, schema::steps());
}

// Opens and prepares a new connection to an existing payroll file under a new name; on
// failure nothing of the connection is left behind.
QString openDatabase(const QString& path)
{
    const QString name = newConnectionName();
    try {
        openExisting(name, path);
        prepare(name, path);
    } catch (...) {
        release(name);
        throw;
    }
    return name;
}

QString openServerDatabase(const ConnectionSettings& settings)
{
    const QString name = newConnectionName();
    try {
        openServer(name, settings);
        prepare(name, serverName(settings));
    } catch (...) {
        release(name);
        throw;
    }
    return name;
}

// A private connection to one file, dropped when it goes out of scope.
class FileConnection
{
public:
    explicit FileConnection(const QString& path)
        : m_name(openDatabase(path))
    { }
    ~FileConnection() { release(m_name); }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    Q_DISABLE_COPY_MOVE(FileConnection)
    QString m_name;
};

// A connection of its own for one piece of work, dropped when it goes out of scope, also when
// it never opened.
class ScopedConnection
{
public:
    ScopedConnection()
        : m_name(newConnectionName())
    { }
    ~ScopedConnection() { release(m_name); }
    const QString& name() const { return m_name; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    Q_DISABLE_COPY_MOVE(ScopedConnection)
    QString m_name;
};

} // namespace

namespace {

// The server, user and password the shared connection was opened for; empty while it is a file's.
std::optional<std::pair<ConnectionSettings, QString>>& sharedServer()
{
    static std::optional<std::pair<ConnectionSettings, QString>> server;
    return server;
}

// Whether the shared connection is a live one to the chosen server as the clerk signed in to it.
bool sharesChosenServer()
{
    if (!sharedServer() || sharedServer()->first != chosen() || sharedServer()->second != sessionPassword() || !isOpen())
        return false;
    return !engine::linkLost(QSqlDatabase::database(sharedConnectionName(), false));
}

} // namespace

void BukaKoneksi()
{
    // A transaction in progress (a payroll run waiting on a message box while another screen
    // opens) keeps its connection: replacing it would roll the run back.
    const QString shared = sharedConnectionName();
    if (!shared.isEmpty() && Transaction::isOpen(shared) && isOpen())
        return;
    if (chosen().isServer()) {
        // Opening a server connection costs a dozen round trips, half a second across a branch's
        // link, so a screen opening keeps the live one to the same server and signs in anew only
        // when the choice, the password or the link changed.
        if (sharesChosenServer())
            return;
        // The same server, user and password again once a lost link is found.
        const ConnectionSettings server = chosen();
        shareConnection(openServerDatabase(server), [server] { return openServerDatabase(server); });
        sharedServer() = std::pair(server, sessionPassword());
    } else {
        shareConnection(openDatabase(AppPaths::databaseFile()));
        sharedServer().reset();
    }
}

namespace {

// Gives the finished file its name; never replaces a file that appeared there meanwhile.
void moveIntoPlace(const QString& from, const QString& to)
{
    const platform::Outcome moved = platform::moveNoReplace(from, to);
    if (moved.refusal == platform::Refusal::Exists)
        throw DbError(u"%1 exists already; it is not overwritten"_s.arg(to));
    if (!moved.ok())
        throw DbError(u"Cannot rename %1 to %2: %3"_s.arg(from, to, moved.error));
    platform::sync(QFileInfo(to).absolutePath());
}

} // namespace

void createDatabase(const QString& path, const std::function<void(const QSqlDatabase&)>& fill)
{
    const QFileInfo info(path);
    if (info.exists())
        throw DbError(u"%1 exists already; it is not overwritten"_s.arg(path));
    if (!AppPaths::makePrivateDir(info.absolutePath()))
        throw DbError(u"Cannot create the folder %1"_s.arg(info.absolutePath()));

    // A temporary file is made owner-only, and SQLite gives its journal files the permissions
    // of the database file.
    QString building;
    {
        QTemporaryFile file(info.absoluteFilePath() + u".baru-XXXXXX"_s);
        file.setAutoRemove(false);
        if (!file.open())
            throw DbError(u"Cannot create %1: %2"_s.arg(file.fileTemplate(), file.errorString()));
        building = file.fileName();
    }

    const QString name = newConnectionName();
    try {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(engine::Engine::sqlite().driver(), name);
            db.setDatabaseName(building);
            db.setConnectOptions(engine::Engine::sqlite().connectOptions());
            if (!db.open())
                throw DbError(u"Cannot create %1: %2"_s.arg(building, db.lastError().text()));
            {
                Transaction transaction(db);
                schema::create(db);
                if (fill)
                    fill(db);
                transaction.commit();
            }
            // WAL cannot be switched on inside a transaction; it stays with the file.
            useWriteAheadLog(db, path);
        }
        release(name);
        // Closing the only connection folded the log back into the file; a log left beside it
        // would be lost with the rename.
        if (QFileInfo::exists(building + u"-wal"_s))
            throw DbError(u"The write-ahead log of %1 was not folded back"_s.arg(building));
        platform::sync(building);
        moveIntoPlace(building, info.absoluteFilePath());
    } catch (...) {
        release(name);
        for (const QString& suffix : {QString(), u"-journal"_s, u"-wal"_s, u"-shm"_s})
            QFile::remove(building + suffix);
        throw;
    }
}

void chooseDatabase(const ConnectionSettings& settings)
{
    if (settings != chosen())
        sessionPassword().clear();
    chosen() = settings;
}

void useServerPassword(const QString& password)
{
    sessionPassword() = password;
}

const ConnectionSettings& chosenDatabase()
{
    return chosen();
}

QString chosenDatabaseForCommands()
{
    if (!chosen().isServer())
        return QFileInfo(AppPaths::databaseFile()).absoluteFilePath();
    return u"%1 di %2"_s.arg(chosen().database, server::serverName(chosen()));
}

QString chosenDatabaseName()
{
    return chosen().isServer() ? serverName(chosen()) : QFileInfo(AppPaths::databaseFile()).absoluteFilePath();
}

void onServerDatabase(const ConnectionSettings& settings, const std::function<void(const QSqlDatabase&)>& work)
{
    const ScopedConnection server;
    openServer(server.name(), settings);
    work(server.db());
}

void createServerDatabase(const ConnectionSettings& settings, const std::function<void(const QSqlDatabase&)>& fill,
    const ServerRoles& serverRoles)
{
    const engine::Engine& engine = engine::Engine::postgres();
    if (settings.database.isEmpty())
        throw DbError(u"No database name given"_s);
    const engine::Engine::Roles roles{.owner = serverRoles.owner, .clerk = serverRoles.clerk};
    const bool withRoles = !roles.clerk.isEmpty();
    if (withRoles && (roles.owner.isEmpty() || roles.owner.compare(roles.clerk, Qt::CaseInsensitive) == 0))
        throw DbError(u"The owner's role and the clerks' role must be two roles"_s);
    {
        // A database that is not there is made from the server's maintenance database.
        const ScopedConnection probe;
        try {
            openServer(probe.name(), settings);
        } catch (const DbError&) {
            release(probe.name());
            const ScopedConnection maintenance;
            openServer(maintenance.name(), settings, u"postgres"_s);
            execOn(maintenance.db(), engine.createDatabase(settings.database));
        }
    }
    if (withRoles) {
        const ScopedConnection maintenance;
        openServer(maintenance.name(), settings, u"postgres"_s);
        for (const QString& statement : engine.createRoles(settings.database, roles))
            execOn(maintenance.db(), statement);
    }
    const ScopedConnection server;
    openServer(server.name(), settings);
    const QSqlDatabase db = server.db();
    if (!engine.isEmptyDatabase(db))
        throw DbError(u"%1 holds tables already; it is not overwritten"_s.arg(serverName(settings)));
    Transaction transaction(db);
    if (withRoles)
        execOn(db, engine.actAsOwner(roles));
    schema::create(db);
    if (fill)
        fill(db);
    if (withRoles) {
        for (const QString& statement : engine.grantClerk(settings.database, roles, schema::appendOnlyTables()))
            execOn(db, statement);
    }
    transaction.commit();
}

void copyServerDatabase(const ConnectionSettings& settings, const QString& copyOf)
{
    const ScopedConnection maintenance;
    openServer(maintenance.name(), settings, u"postgres"_s);
    execOn(maintenance.db(), engine::Engine::postgres().createDatabase(settings.database, copyOf));
}

void dropServerDatabase(const ConnectionSettings& settings)
{
    const ScopedConnection maintenance;
    openServer(maintenance.name(), settings, u"postgres"_s);
    execOn(maintenance.db(), engine::Engine::postgres().dropDatabase(settings.database));
}

void fillDemoData(const QString& path)
{
    const FileConnection file(path);
    const QSqlDatabase db = file.db();
    Transaction transaction(db);
    writeDemoData(db);
    transaction.commit();
}

bool isDatabaseFile(const QString& path)
{
    return engine::isDatabaseFile(path);
}

QStringList companionFiles(const QString& path)
{
    QStringList files;
    for (const QString& suffix : engine::companionSuffixes())
        files.append(path + suffix);
    return files;
}

bool copyDatabase(const QString& source, const QString& target, const CopyProgress& progress)
{
    if (!engine::isDatabaseFile(source))
        throw DbError(u"%1 is no database file"_s.arg(source));
    bool finished = false;
    {
        const ScopedConnection from;
        try {
            // Read-write lets the engine finish a save that a crash interrupted and take its log
            // away when done; a medium that takes no writing is still read.
            openExisting(from.name(), source);
        } catch (const DbError&) {
            release(from.name());
            openExisting(from.name(), source, u"ro"_s);
        }
        const ScopedConnection to;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(engine::Engine::sqlite().driver(), to.name());
            db.setDatabaseName(QFileInfo(target).absoluteFilePath());
            db.setConnectOptions(engine::Engine::sqlite().connectOptions());
            if (!db.open())
                throw DbError(u"Cannot open %1: %2"_s.arg(target, db.lastError().text()));
        }
        finished = engine::backup(from.db(), to.db(), progress);
        if (finished)
            engine::useSingleFile(to.db());
    }
    if (finished) {
        for (const QString& companion : companionFiles(target)) {
            if (QFileInfo::exists(companion))
                throw DbError(u"%1 was left beside the copy"_s.arg(companion));
        }
    }
    return finished;
}

FileHold whileHoldingFile(const QString& path, std::chrono::milliseconds wait, const std::function<void()>& work)
{
    const ScopedConnection holder;
    try {
        openExisting(holder.name(), path);
        if (!engine::beginHoldingFile(holder.db(), wait))
            return FileHold::Busy;
    } catch (const DbError&) {
        return FileHold::Unopened;
    }
    // Nothing was written: the rollback only lets the lock go.
    const auto letGo = qScopeGuard([&holder] { QSqlQuery(holder.db()).exec(u"ROLLBACK"_s); });
    work();
    return FileHold::Held;
}

void verifyDatabase(const QString& path)
{
    const ScopedConnection file;
    openExisting(file.name(), path, u"ro"_s);
    const QString fault = engine::checkIntegrity(file.db());
    if (!fault.isEmpty())
        throw DbError(u"%1 is damaged: %2"_s.arg(path, fault));
}

void readDatabaseFile(const QString& path, const std::function<void(const QSqlDatabase&)>& read)
{
    const ScopedConnection file;
    openExisting(file.name(), path, u"ro"_s);
    read(file.db());
}

void settleDatabaseFile(const QString& path, const std::function<void(const QSqlDatabase&)>& write)
{
    settleDatabaseFile(path, write, false);
}

void settleDatabaseFile(const QString& path, const std::function<void(const QSqlDatabase&)>& write, bool singleFile)
{
    {
        const FileConnection file(path);
        if (write) {
            Transaction transaction(file.db());
            write(file.db());
            transaction.commit();
        }
        if (singleFile)
            engine::useSingleFile(file.db());
    }
    // Closing the only connection folded the log back into the file.
    if (QFileInfo(path + u"-wal"_s).size() > 0)
        throw DbError(u"The write-ahead log of %1 was not folded back"_s.arg(path));
}

} // namespace pg::db
