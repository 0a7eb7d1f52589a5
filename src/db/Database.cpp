#include "db/Database.h"

#include "core/AppPaths.h"
#include "db/DbError.h"
#include "db/DemoData.h"
#include "db/Engine.h"
#include "db/Schema.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlError>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

Q_LOGGING_CATEGORY(lcDatabase, "penggajian.db")

QString& sharedName()
{
    static QString name;
    return name;
}

QString newConnectionName()
{
    static int counter = 0;
    return u"penggajian-%1"_s.arg(++counter);
}

// Drops a connection that no handle refers to any more. The caller's QSqlDatabase copies and
// queries must be gone, or Qt keeps the connection alive behind a warning.
void release(const QString& name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Opens an existing file without ever creating it: the URI's mode=rw makes SQLite fail on a
// missing file instead of making an empty one.
void openExisting(const QString& name, const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw DbError(u"Database file not found: %1"_s.arg(path));
    QSqlDatabase db = QSqlDatabase::addDatabase(engine::driver(), name);
    QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    uri.setQuery(u"mode=rw"_s);
    db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    db.setConnectOptions(engine::connectOptions() + u";QSQLITE_OPEN_URI"_s);
    if (!db.open())
        throw DbError(u"Cannot open %1: %2"_s.arg(path, db.lastError().text()));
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
    useWriteAheadLog(db, path);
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

} // namespace

void BukaKoneksi()
{
    // A transaction in progress (a payroll run waiting on a message box while another screen
    // opens) keeps its connection: replacing it would roll the run back.
    if (!sharedName().isEmpty() && Transaction::isOpen(sharedName()) && isOpen())
        return;
    const QString name = openDatabase(AppPaths::databaseFile());
    const QString previous = sharedName();
    sharedName() = name;
    if (!previous.isEmpty())
        release(previous);
}

QSqlDatabase connection()
{
    if (sharedName().isEmpty())
        throw DbError(u"No database connection is open"_s);
    QSqlDatabase db = QSqlDatabase::database(sharedName(), false);
    if (!db.isOpen())
        throw DbError(u"The database connection is closed"_s);
    return db;
}

bool isOpen()
{
    return !sharedName().isEmpty() && QSqlDatabase::database(sharedName(), false).isOpen();
}

void closeConnection()
{
    const QString previous = sharedName();
    sharedName().clear();
    if (!previous.isEmpty())
        release(previous);
}

void createDatabase(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        throw DbError(u"%1 exists already; it is not overwritten"_s.arg(path));
    if (!QDir().mkpath(info.absolutePath()))
        throw DbError(u"Cannot create the folder %1"_s.arg(info.absolutePath()));

    const QString name = newConnectionName();
    try {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(engine::driver(), name);
            db.setDatabaseName(info.absoluteFilePath());
            db.setConnectOptions(engine::connectOptions());
            if (!db.open())
                throw DbError(u"Cannot create %1: %2"_s.arg(path, db.lastError().text()));
            // WAL cannot be switched on inside a transaction; it stays with the file.
            useWriteAheadLog(db, path);
            Transaction transaction(db);
            schema::create(db);
            transaction.commit();
        }
        release(name);
    } catch (...) {
        release(name);
        // Leave nothing behind that a later open could take for a database.
        for (const QString& suffix : {QString(), u"-wal"_s, u"-shm"_s})
            QFile::remove(info.absoluteFilePath() + suffix);
        throw;
    }
}

void fillDemoData(const QString& path)
{
    const FileConnection file(path);
    const QSqlDatabase db = file.db();
    Transaction transaction(db);
    writeDemoData(db);
    transaction.commit();
}

} // namespace pg::db
