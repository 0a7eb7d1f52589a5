// The database choice loaded from and saved to the settings store, libpq's environment, options.

#include "db/ConnectionSettings.h"

#include "core/SettingsStore.h"

#include <QCommandLineParser>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

// The one settings group that load reads and save writes, all five values together.
const QString Group = u"Database"_s;
const QString EnginePostgres = u"postgresql"_s;
const QString EngineSqlite = u"sqlite"_s;
// Option names without their dashes, both for commandLineOptions and for the parser lookups in
// takeCommandLine.
const QString OptionEngine = u"db-engine"_s;
const QString OptionHost = u"db-host"_s;
const QString OptionPort = u"db-port"_s;
const QString OptionName = u"db-name"_s;
const QString OptionUser = u"db-user"_s;

} // namespace

ConnectionSettings ConnectionSettings::load()
{
    const QVariantMap values = SettingsStore::read(Group);
    ConnectionSettings settings;
    // Anything but "postgresql" in any letter case, including nothing at all, returns the default
    // embedded-file record.
    if (values.value(u"Engine"_s).toString().compare(EnginePostgres, Qt::CaseInsensitive) != 0)
        return settings;
    settings.engine = Engine::Postgres;
    settings.host = values.value(u"Host"_s).toString().trimmed();
    bool portRead = false;
    // A stored port is kept only when it reads as a number from 1 to 65535; "0" or "abc" leave the
    // default 5432.
    const int port = values.value(u"Port"_s).toString().toInt(&portRead);
    if (portRead && port > 0 && port < 65536)
        settings.port = port;
    settings.database = values.value(u"Name"_s).toString().trimmed();
    settings.user = values.value(u"User"_s).toString().trimmed();
    return settings;
}

bool ConnectionSettings::save() const
{
    // The server fields are written even for the file engine, so they stay in the store.
    return SettingsStore::write(Group,
        {{u"Engine"_s, isServer() ? EnginePostgres : EngineSqlite}, {u"Host"_s, host}, {u"Port"_s, port},
            {u"Name"_s, database}, {u"User"_s, user}});
}

ConnectionSettings ConnectionSettings::fromLibpqEnvironment(const QString& database)
{
    ConnectionSettings settings;
    settings.engine = Engine::Postgres;
    settings.host = qEnvironmentVariable("PGHOST");
    bool portRead = false;
    const int port = qEnvironmentVariableIntValue("PGPORT", &portRead);
    // An unset or non-numeric PGPORT leaves 5432. Unlike load, no range is checked here.
    if (portRead)
        settings.port = port;
    settings.user = qEnvironmentVariable("PGUSER");
    settings.database = database;
    return settings;
}

QList<QCommandLineOption> ConnectionSettings::commandLineOptions()
{
    return {{OptionEngine, u"Mesin database: sqlite atau postgresql."_s, u"MESIN"_s},
        {OptionHost, u"Server PostgreSQL (nama atau folder socket)."_s, u"HOST"_s},
        {OptionPort, u"Port server PostgreSQL."_s, u"PORT"_s},
        {OptionName, u"Nama database pada server PostgreSQL."_s, u"NAMA"_s},
        {OptionUser, u"User database pada server PostgreSQL."_s, u"USER"_s}};
}

QString ConnectionSettings::takeCommandLine(const QCommandLineParser& parser)
{
    // Naming any server detail picks the server first. An explicit --db-engine sqlite below still
    // overrides it.
    if (parser.isSet(OptionHost) || parser.isSet(OptionPort) || parser.isSet(OptionName) || parser.isSet(OptionUser))
        engine = Engine::Postgres;
    if (parser.isSet(OptionEngine)) {
        // Trimmed and lower-cased, so " PostgreSQL" is accepted.
        const QString named = parser.value(OptionEngine).trimmed().toLower();
        if (named == EnginePostgres)
            engine = Engine::Postgres;
        else if (named == EngineSqlite)
            engine = Engine::Sqlite;
        else
            return u"--db-engine hanya sqlite atau postgresql, bukan \"%1\"."_s.arg(parser.value(OptionEngine));
    }
    if (parser.isSet(OptionHost))
        host = parser.value(OptionHost).trimmed();
    if (parser.isSet(OptionPort)) {
        bool read = false;
        const int named = parser.value(OptionPort).toInt(&read);
        // The same range load accepts.
        if (!read || named <= 0 || named > 65535)
            return u"--db-port bukan nomor port: \"%1\"."_s.arg(parser.value(OptionPort));
        port = named;
    }
    if (parser.isSet(OptionName))
        database = parser.value(OptionName).trimmed();
    if (parser.isSet(OptionUser))
        user = parser.value(OptionUser).trimmed();
    // Checked last, so a database name from the settings record or from --db-name satisfies it.
    // Fields set before an early error return stay changed.
    if (isServer() && database.isEmpty())
        return u"Nama database pada server belum ditentukan (--db-name atau Setting Database)."_s;
    return {};
}

} // namespace pg::db
