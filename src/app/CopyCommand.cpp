// --copy-to-server: both databases opened, the tables copied and checked, the figures printed.

#include "CopyCommand.h"

#include "core/AppPaths.h"
#include "core/CommandOutput.h"
#include "db/CopyTables.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Schema.h"
#include "db/ServerConnection.h"

#include <QFileInfo>
#include <QSqlDatabase>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace pg::app {

namespace {

using command::say;

// A fixed connection name, removed at the end so a later call can reuse it.
const QString TargetConnection = u"copy-to-server"_s;

} // namespace

int copyToServer(const db::ConnectionSettings& server)
{
    const QString path = QFileInfo(AppPaths::databaseFile()).absoluteFilePath();
    // The destination and the source file are checked before anything is opened, and both refusals
    // return CopyRefused.
    if (!server.isServer() || server.database.isEmpty()) {
        say(stderr,
            u"Server tujuan belum ditentukan: isi \"Setting Database\" atau beri --db-name (dan --db-host, "
            u"--db-port, --db-user)."_s);
        return CopyRefused;
    }
    if (!QFileInfo(path).isFile()) {
        say(stderr, u"Database %1 tidak ditemukan; tidak ada yang disalin."_s.arg(path));
        return CopyRefused;
    }
    try {
        // An older file is brought up to the program's schema first, as opening it would.
        db::settleDatabaseFile(path);
    } catch (const db::DbError& e) {
        say(stderr, u"Database %1 tidak dapat dibaca; tidak ada yang disalin. (%2)"_s.arg(path, e.text()));
        return CopyRefused;
    }

    // The default holds only until one of the branches below sets the status.
    int status = CopyFailed;
    {
        // The scope ends the target handle before removeDatabase, because Qt warns when a
        // connection is removed while a handle to it is still alive.
        db::server::Attempt attempt;
        const QSqlDatabase target = db::server::open(server, TargetConnection, {}, &attempt);
        if (!attempt.ok()) {
            QString text = db::server::explain(attempt.failure, server);
            // The command never prompts, so a missing password can only come from a password file
            // or a service file.
            if (attempt.failure == db::server::Failure::PasswordNeeded)
                text += u" Perintah ini tidak menanyakan password: isi file password (~/.pgpass atau PGPASSFILE) "
                        u"atau file service (PGSERVICE)."_s;
            say(stderr, text + u" Tidak ada yang disalin."_s);
            // The server's own words only where the sentence cannot say more.
            if (attempt.failure == db::server::Failure::Other && !attempt.detail.isEmpty())
                say(stderr, attempt.detail);
            status = CopyRefused;
        } else {
            try {
                // The source is read through readDatabaseFile, and copyTables creates the schema's
                // tables on the target through db::schema::create.
                db::readDatabaseFile(path, [&](const QSqlDatabase& source) {
                    const db::transfer::CopyResult result
                        = db::transfer::copyTables(source, target, db::schema::tables(), db::schema::create);
                    const QString where = u"database %1 di %2"_s.arg(server.database, db::server::serverName(server));
                    switch (result.outcome) {
                    case db::transfer::CopyResult::Outcome::Copied: {
                        // Adds a line per table and sums the rows into the total that the closing
                        // sentence prints.
                        qint64 rows = 0;
                        QString lines;
                        for (const db::transfer::TableFigures& table : result.tables) {
                            lines += u"%1: %2 baris\n"_s.arg(table.table).arg(table.rows);
                            rows += table.rows;
                        }
                        say(stdout,
                            lines
                                + u"Database %1 disalin ke %2: %3 tabel, %4 baris; jumlah baris dan nilai uang "
                                  u"setiap tabel sama, jejak audit (%5 entri) utuh."_s.arg(path, where)
                                      .arg(result.tables.size())
                                      .arg(rows)
                                      .arg(result.auditEntries));
                        status = 0;
                        break;
                    }
                    // A target that is not empty is a refusal. Failed and Differs both end as
                    // CopyFailed and print the detail when there is one.
                    case db::transfer::CopyResult::Outcome::TargetNotEmpty:
                        say(stderr, u"Salin ke %1 ditolak: %2"_s.arg(where, result.reason));
                        status = CopyRefused;
                        break;
                    case db::transfer::CopyResult::Outcome::Failed:
                    case db::transfer::CopyResult::Outcome::Differs:
                        say(stderr, u"Salin ke %1: %2"_s.arg(where, result.reason));
                        if (!result.detail.isEmpty())
                            say(stderr, result.detail);
                        status = CopyFailed;
                        break;
                    }
                });
            } catch (const db::DbError& e) {
                say(stderr, u"Database %1 tidak dapat dibaca; tidak ada yang disalin. (%2)"_s.arg(path, e.text()));
                status = CopyRefused;
            }
        }
    }
    // Runs on every path after the connection attempt, whether the open failed or the copy
    // finished.
    QSqlDatabase::removeDatabase(TargetConnection);
    return status;
}

} // namespace pg::app
