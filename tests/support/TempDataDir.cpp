#include "TempDataDir.h"

#include "core/AppPaths.h"
#include "core/CompanySettings.h"
#include "core/RegionalSettings.h"
#include "db/Database.h"
#include "db/Sql.h"
#include "db/Schema.h"
#include "db/DbError.h"
#include "db/Pengaturan.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QtGlobal>

#include <cerrno>
#include <csignal>

using namespace Qt::StringLiterals;

namespace pg::test {

namespace {

// The server the suite runs on when PENGGAJIAN_TEST_ENGINE=postgresql, as libpq's own variables
// name it; the databases made there start with PENGGAJIAN_TEST_DB_PREFIX.
db::ConnectionSettings serverOf(const QString& database)
{
    return db::ConnectionSettings::fromLibpqEnvironment(database);
}

QString prefix()
{
    const QString set = qEnvironmentVariable("PENGGAJIAN_TEST_DB_PREFIX");
    return set.isEmpty() ? u"penggajian_test"_s : set;
}

QString& templateName()
{
    static QString name;
    return name;
}

void dropTemplate()
{
    if (templateName().isEmpty())
        return;
    try {
        db::dropServerDatabase(serverOf(templateName()));
    } catch (const db::DbError& e) {
        qWarning("the template database %s was not dropped: %s", qPrintable(templateName()), qPrintable(e.text()));
    }
    templateName().clear();
}

// Whether the process `pid` of this machine still runs (a process of another user counts).
bool processRuns(qint64 pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The databases of this prefix that earlier runs left behind: a test that crashed or was killed
// never came to drop its own. The names carry the pid of the run that made them (PREFIX_PID_...),
// so those of a run that is still going (another test executable beside this one) are kept.
void dropLeftovers()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QString start = prefix() + u'_';
    QStringList leftovers;
    db::onServerDatabase(serverOf(u"postgres"_s), [&](const QSqlDatabase& server) {
        // The server's catalogue of databases: this harness only ever runs on PostgreSQL.
        QSqlQuery query(server);
        query.setForwardOnly(true);
        if (!query.exec(u"SELECT datname FROM pg_database"_s))
            return;
        while (query.next()) {
            const QString name = query.value(0).toString();
            if (!name.startsWith(start))
                continue;
            const QString rest = name.mid(start.size());
            bool read = false;
            const qint64 pid = rest.section(u'_', 0, 0).toLongLong(&read);
            if (read && pid > 0 && rest.contains(u'_') && !processRuns(pid))
                leftovers << name;
        }
    });
    for (const QString& name : std::as_const(leftovers)) {
        try {
            db::dropServerDatabase(serverOf(name));
        } catch (const db::DbError& e) {
            qWarning("the leftover test database %s was not dropped: %s", qPrintable(name), qPrintable(e.text()));
        }
    }
}

// An empty payroll database made once per run; every test's database is a copy of it, which the
// server makes far faster than the schema's statements.
const QString& emptyTemplate()
{
    if (templateName().isEmpty()) {
        dropLeftovers();
        const QString name = u"%1_%2_kosong"_s.arg(prefix()).arg(QCoreApplication::applicationPid());
        // One an earlier run of the same pid left behind.
        db::dropServerDatabase(serverOf(name));
        // Without the shipped BPJS rates: which ones a new database starts with is set by the
        // test that runs, and each copy gets them as a new database does.
        const QList<db::TarifBpjs> shipped = db::tarifBpjs::bawaan();
        db::tarifBpjs::setBawaan({});
        const auto restore = qScopeGuard([&shipped] { db::tarifBpjs::setBawaan(shipped); });
        db::createServerDatabase(serverOf(name));
        templateName() = name;
        qAddPostRoutine(dropTemplate);
    }
    return templateName();
}

QString freshDatabaseName()
{
    static int counter = 0;
    return u"%1_%2_%3"_s.arg(prefix()).arg(QCoreApplication::applicationPid()).arg(++counter);
}

} // namespace

void dropLeftoverDatabases()
{
    try {
        dropLeftovers();
    } catch (const db::DbError& e) {
        // The test that goes on meets the server's failure itself.
        qWarning("the leftover test databases were not looked for: %s", qPrintable(e.text()));
    }
}

db::ConnectionSettings serverDatabase(const QString& tag)
{
    return serverOf(u"%1_%2_%3"_s.arg(prefix()).arg(QCoreApplication::applicationPid()).arg(tag));
}

bool onServer()
{
    return qEnvironmentVariable("PENGGAJIAN_TEST_ENGINE").compare(u"postgresql"_s, Qt::CaseInsensitive) == 0;
}

TempDataDir::TempDataDir(Content content)
{
    db::closeConnection();
    db::chooseDatabase({});
    AppPaths::setDataDir(m_dir.path());
    RegionalSettings::setCurrent(RegionalSettings());
    CompanySettings::setCurrent(CompanySettings());
    if (content != WithDatabase)
        return;
    if (onServer()) {
        const db::ConnectionSettings server = serverOf(freshDatabaseName());
        db::copyServerDatabase(server, emptyTemplate());
        m_server = server.database;
        db::chooseDatabase(server);
        db::BukaKoneksi();
        db::tarifBpjs::tambahBawaan(db::connection());
        return;
    }
    db::createDatabase(AppPaths::databaseFile());
    db::BukaKoneksi();
}

TempDataDir::~TempDataDir()
{
    db::closeConnection();
    db::chooseDatabase({});
    AppPaths::setDataDir(QString());
    if (!m_server.isEmpty()) {
        try {
            db::dropServerDatabase(serverOf(m_server));
        } catch (const db::DbError& e) {
            qWarning("the test database %s was not dropped: %s", qPrintable(m_server), qPrintable(e.text()));
        }
    }
}

QString TempDataDir::databaseFile() const
{
    return AppPaths::databaseFile();
}

void insertRow(const QString& table, const QVariantList& values)
{
    db::insertInto(table, db::schema::columnsOf(table).mid(0, values.size()), values);
}

void insertRow(const QSqlDatabase& db, const QString& table, const QVariantList& values)
{
    db::insertInto(db, table, db::schema::columnsOf(table).mid(0, values.size()), values);
}

} // namespace pg::test
