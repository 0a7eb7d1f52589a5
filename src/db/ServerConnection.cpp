// Opening and probing server connections, and sorting libpq's failure messages into clerks' words.

#include "db/ServerConnection.h"

#include "db/Engine.h"

#include <QSqlError>
#include <QStringList>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace pg::db::server {

namespace {

// A server that does not answer is reported within seconds rather than after the system's own
// time-out of minutes.
const QString Options = u"connect_timeout=10"_s;

// True as soon as any one of `parts` occurs in `message`, ignoring case; an empty list gives
// false.
bool mentions(const QString& message, std::initializer_list<QStringView> parts)
{
    for (QStringView part : parts) {
        if (message.contains(part, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

// The tests run in a fixed order and the first match wins, so a message that fits two kinds takes
// the earlier one. An empty or unmatched message gives Other.
Failure classify(const QString& message)
{
    if (mentions(message, {u"no password supplied", u"password is required"}))
        return Failure::PasswordNeeded;
    if (mentions(message, {u"password authentication failed", u"authentication failed for user"}))
        return Failure::WrongPassword;
    // These two tests are case-sensitive and need both parts: `role "kasir" does not exist` gives
    // UnknownUser, while a message with only "does not exist" falls through to the later tests.
    if (message.contains(u"role \""_s) && message.contains(u"does not exist"_s))
        return Failure::UnknownUser;
    if (message.contains(u"database \""_s) && message.contains(u"does not exist"_s))
        return Failure::DatabaseMissing;
    // Checked before Unreachable, so a refusal from the server's access rules is not reported as a
    // server that cannot be reached.
    if (mentions(message,
            {u"permission denied for database", u"no pg_hba.conf entry", u"CONNECT privilege",
                u"not permitted to log in", u"rejects connection"}))
        return Failure::NoRight;
    if (mentions(message,
            {u"could not connect", u"Is the server running", u"could not translate host name", u"Connection refused",
                u"timeout expired", u"No route to host", u"Network is unreachable", u"Name or service not known",
                u"server closed the connection"}))
        return Failure::Unreachable;
    return Failure::Other;
}

// With host "db.kantor" and port 5432 this gives "db.kantor:5432". An empty host gives the local
// text with the port, and a host starting with '/' is a socket folder, shown as the folder
// followed by the port.
QString serverName(const ConnectionSettings& settings)
{
    if (settings.host.isEmpty())
        return u"server lokal (port %1)"_s.arg(settings.port);
    if (settings.host.startsWith(u'/'))
        return u"%1 (port %2)"_s.arg(settings.host).arg(settings.port);
    return u"%1:%2"_s.arg(settings.host).arg(settings.port);
}

QString explain(Failure failure, const ConnectionSettings& settings)
{
    const QString server = serverName(settings);
    // Every case except Other returns its own sentence; Other breaks out to the general sentence
    // below.
    switch (failure) {
    case Failure::None:
        return u"Koneksi ke database %1 di %2 berhasil."_s.arg(settings.database, server);
    case Failure::Unreachable:
        return u"Server %1 tidak dapat dihubungi. Periksa nama server dan port, jaringan, dan apakah server "
               u"PostgreSQL sedang berjalan."_s.arg(server);
    case Failure::PasswordNeeded:
        return u"Server %1 meminta password untuk user %2."_s.arg(server, settings.user);
    case Failure::WrongPassword:
        return u"Password user %1 ditolak oleh server %2. Periksa password (atau file password ~/.pgpass)."_s.arg(
            settings.user, server);
    case Failure::UnknownUser:
        return u"User %1 tidak dikenal oleh server %2. Periksa nama user."_s.arg(settings.user, server);
    case Failure::DatabaseMissing:
        return u"Database %1 tidak ada di server %2. Periksa nama database, atau minta pengelola server "
               u"membuatnya."_s.arg(settings.database, server);
    case Failure::NoRight:
        return u"User %1 tidak mempunyai hak untuk membuka database %2 di server %3. Minta pengelola server "
               u"memberi hak itu."_s.arg(settings.user, settings.database, server);
    case Failure::NoDriver:
        return u"Driver PostgreSQL untuk program ini belum terpasang (paket libqt6sql6-psql)."_s;
    case Failure::Other:
        break;
    }
    return u"Koneksi ke database %1 di %2 gagal."_s.arg(settings.database, server);
}

QString explainMessage(const QString& message, const ConnectionSettings& settings)
{
    const Failure failure = classify(message);
    QString text = explain(failure, settings);
    // The server's trimmed text is added only for Other, and only when it is not blank.
    if (failure == Failure::Other && !message.trimmed().isEmpty())
        text += u" Pesan server: "_s + message.trimmed();
    return text;
}

QSqlDatabase open(
    const ConnectionSettings& settings, const QString& connectionName, const QString& password, Attempt* failure)
{
    Attempt attempt;
    // The driver is checked before addDatabase, so on NoDriver no connection is registered under
    // `connectionName` and an invalid handle is returned.
    if (!QSqlDatabase::isDriverAvailable(engine::Engine::postgres().driver())) {
        attempt.failure = Failure::NoDriver;
        if (failure)
            *failure = attempt;
        return {};
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(engine::Engine::postgres().driver(), connectionName);
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setDatabaseName(settings.database);
    db.setUserName(settings.user);
    // An empty password is left unset, so libpq looks in its own password sources.
    if (!password.isEmpty())
        db.setPassword(password);
    db.setConnectOptions(Options);
    if (!db.open()) {
        // The driver's database text is preferred, with the whole error text as a fallback, and
        // the result is what gets classified.
        attempt.detail = db.lastError().databaseText().trimmed();
        if (attempt.detail.isEmpty())
            attempt.detail = db.lastError().text().trimmed();
        attempt.failure = classify(attempt.detail);
        // The connection stays registered under its name even when it fails, so the caller still
        // has to remove it.
        db.close();
    }
    if (failure)
        *failure = attempt;
    return db;
}

Attempt probe(const ConnectionSettings& settings, const QString& password)
{
    // A fresh UUID gives each probe its own name, so it never replaces a connection that is
    // already registered.
    const QString name = u"probe-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    Attempt attempt;
    {
        QSqlDatabase db = open(settings, name, password, &attempt);
        if (attempt.ok()) {
            // This is an exact-case match on "Pegawai" against the names the driver lists.
            attempt.holdsPayroll = db.tables().contains(u"Pegawai"_s);
            db.close();
        }
    }
    // On NoDriver nothing was registered, so the removal is guarded.
    if (QSqlDatabase::contains(name))
        QSqlDatabase::removeDatabase(name);
    return attempt;
}

} // namespace pg::db::server
