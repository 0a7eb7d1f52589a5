#pragma once

#include "CompanyGenerator.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <chrono>
#include <functional>

class QSqlQuery;

struct sqlite3;
typedef struct pg_conn PGconn;

namespace pg::bench {

class BenchDialogs;
class SqliteStatement;

// What every step of a scenario is given. Each step runs in a process of its own (see
// Runner.h): the setup alone, then the baseline runs, then the program's runs.
struct Context
{
    QString dataDir; // the scenario's own temporary data directory, the program's data directory
    QString databaseFile; // QLV.Mdb in it
    int size = 0;
    int run = 0; // 0 is the warm-up run; then 1 .. repetitions
    bool programSide = false; // true in the process of the program's runs, false in the baseline's
    // A C-API connection to the database: open for the baseline, program and restore steps.
    sqlite3* raw = nullptr;
    // The lines on a PostgreSQL server (Scenario::onServer): the scenario's database there, which
    // the program's shared connection opens, and a libpq connection to it for the baseline,
    // program and restore steps.
    QString serverDatabase;
    PGconn* server = nullptr;
    // Answers the program's message and input boxes (program and restore steps).
    BenchDialogs* dialogs = nullptr;
};

using Step = std::function<void(Context&)>;

// One line of the table. `program` and `baseline` do the same work, the first through the
// program's own code, the second through the SQLite C API directly; both are timed, each run
// alone. A step that finds something wrong throws (std::exception); the line then fails.
struct Scenario
{
    QString name; // short English words joined by hyphens
    int size = 0; // what the scenario scales with, mostly employees or rows
    // Untimed: builds the database file, usually generateCompany(context.databaseFile, ...).
    Step setup;
    // Timed: the program's work, with the program's clock at CompanyOptions().today, the data
    // directory set and the shared connection open (db::BukaKoneksi).
    Step program;
    // Timed: the same rows read or written through context.raw.
    Step baseline;
    // Untimed, before every run of either side: brings up what the timed work starts from (a
    // window open with its fields typed in, when only its save is timed).
    Step prepare = {};
    // Untimed, after every run of either side: puts back what the run changed (a saved row, an
    // open window), so that every run starts from the same state.
    Step restore = {};
    int repetitions = 7;
    // On a PostgreSQL server, as libpq's variables name it (PGHOST, PGPORT, PGUSER): the setup
    // fills context.serverDatabase (copyCompanyToServer), the program works on it and the
    // baseline replays its statements through context.server. Skipped when no server is named.
    bool onServer = false;
    // A server line across a branch office's link: the baseline and program phases reach the
    // server through a proxy on the loopback (DelayProxy.h) that holds every packet back this
    // long in each direction, and the table gives the round trips each side waited for.
    std::chrono::milliseconds linkDelay{0};
};

// A setup step that generates the company of `options` into the scenario's database.
Step company(const CompanyOptions& options);

// The program's side of a read: every row of an executed query with every column as the
// screens take them (QSqlQuery::value), kept in memory as a list or model keeps them.
QList<QVariantList> readAllRows(QSqlQuery query);

// The baseline's side of the same read: steps through the statement and takes every column in
// the type the engine holds it in, as Qt's driver does; keeps nothing. Returns the rows read.
qint64 bareRead(SqliteStatement& select);

// For the steps: throws when a read found another number of rows than it should have.
void expectRows(const char* what, qint64 found, qint64 expected);

} // namespace pg::bench
