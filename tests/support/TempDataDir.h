#pragma once

#include "db/ConnectionSettings.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <QTemporaryDir>
#include <QTest>

namespace pg::test {

// Whether the suite runs on a PostgreSQL server (PENGGAJIAN_TEST_ENGINE=postgresql, with the
// server named by PGHOST, PGPORT and PGUSER) instead of database files. Tests about the file
// itself (copies, its log, its mark) skip there.
bool onServer();
// Skips the test function on a server, saying why: for tests about the database file itself.
#define SKIP_ON_SERVER(why)                                                                                            \
    do {                                                                                                               \
        if (::pg::test::onServer())                                                                                    \
            QSKIP(why);                                                                                                \
    } while (false)

// The server the suite runs on (see onServer) with a database name of this run's own,
// PREFIX_PID_tag: a test that makes databases of its own beside its TempDataDir's names them so,
// and the next run drops any that a killed run left behind. The database is not created.
db::ConnectionSettings serverDatabase(const QString& tag);
// Drops the databases of this prefix that runs no longer going left behind; once per run.
void dropLeftoverDatabases();

// A fresh data directory for one test: the program's data directory points at it, the
// regional and company settings are the defaults, and (unless asked otherwise) a new empty
// database is opened as the shared connection: a file in the directory, or on a server (see
// onServer) a database of its own. Everything is dropped when it goes away. Empty leaves the
// file engine chosen.
class TempDataDir
{
public:
    enum Content
    {
        WithDatabase,
        Empty
    };
    explicit TempDataDir(Content content = WithDatabase);
    ~TempDataDir();

    QString path() const { return m_dir.path(); }
    QString databaseFile() const;

private:
    QTemporaryDir m_dir;
    // The server database made for the test.
    QString m_server;
};

// A row written by hand for a case, its values for the table's first columns in the catalogue's
// order (the insert names them).
void insertRow(const QString& table, const QVariantList& values);
void insertRow(const QSqlDatabase& db, const QString& table, const QVariantList& values);

} // namespace pg::test
