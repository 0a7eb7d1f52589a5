#include "db/ConnectionSettings.h"

#include "core/SettingsStore.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

const QString Group = u"Database"_s;
const QString EnginePostgres = u"postgresql"_s;
const QString EngineSqlite = u"sqlite"_s;

} // namespace

ConnectionSettings ConnectionSettings::load()
{
    const QVariantMap values = SettingsStore::read(Group);
    ConnectionSettings settings;
    if (values.value(u"Engine"_s).toString().compare(EnginePostgres, Qt::CaseInsensitive) != 0)
        return settings;
    settings.engine = Engine::Postgres;
    settings.host = values.value(u"Host"_s).toString().trimmed();
    bool portRead = false;
    const int port = values.value(u"Port"_s).toString().toInt(&portRead);
    if (portRead && port > 0 && port < 65536)
        settings.port = port;
    settings.database = values.value(u"Name"_s).toString().trimmed();
    settings.user = values.value(u"User"_s).toString().trimmed();
    return settings;
}

bool ConnectionSettings::save() const
{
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
    if (portRead)
        settings.port = port;
    settings.user = qEnvironmentVariable("PGUSER");
    settings.database = database;
    return settings;
}

} // namespace pg::db
