/*
 * Helpers for the backup tests: writing salary rows, opening a second SQLite connection on a file,
 * reading a table back as text, and probing folder permissions. OtherConnection registers a
 * uniquely named QSQLITE connection per instance and removes it when destroyed; rowsOf reads
 * through one, so a call leaves no connection behind.
 */
#include "BackupFixture.h"
#include "TempDataDir.h"

#include "core/SalaryAmounts.h"
#include "db/Sql.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace pg::test {

namespace {

QString newName()
{
    // Gives each connection its own name, "backup-test-1", "backup-test-2" and so on, so two live
    // OtherConnections never share one.
    static int counter = 0;
    return u"backup-test-%1"_s.arg(++counter);
}

} // namespace

void addSalaries(const QSqlDatabase& db, int first, int count)
{
    for (int i = first; i < first + count; ++i) {
        // The employee number is zero-padded to 8 digits, so i = 7 gives "00000007".
        QVariantList values{
            u"%1"_s.arg(i, 8, 10, QChar(u'0')), u"31-01-2024"_s, u"Januari"_s, u"2024"_s, u"Kantor Pusat Jakarta"_s};
        // GajiPokok .. KeluarLain typed; the computed statutory amounts 0, as a company that does
        // not compute them saves.
        int amount = 0;
        for (const SalaryAmountInfo& info : salaryCatalogue)
            values.append(info.statutory ? qint64(0) : qint64(1'000'000 + i * 100 + amount++));
        test::insertRow(db, u"Gaji"_s, values);
    }
}

OtherConnection::OtherConnection(const QString& path)
    : m_name(newName())
{
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
    db.setDatabaseName(path);
    // Waits up to 5000 ms on a locked file instead of failing at once when the other connection is
    // writing.
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
    if (!db.open())
        qFatal("cannot open %s: %s", qPrintable(path), qPrintable(db.lastError().text()));
}

OtherConnection::~OtherConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase OtherConnection::db() const
{
    return QSqlDatabase::database(m_name, false);
}

QStringList rowsOf(const QString& path, const QString& table)
{
    QStringList rows;
    const OtherConnection file(path);
    {
        QSqlQuery query = db::execOn(file.db(), u"SELECT * FROM \"%1\" ORDER BY rowid"_s.arg(table));
        while (query.next()) {
            QStringList values;
            for (int column = 0; column < query.record().count(); ++column)
                values.append(query.value(column).toString());
            rows.append(values.join(u'|'));
        }
    }
    return rows;
}

QString readOnlyFolder(const QString& base)
{
    const QString folder = QDir(base).filePath(u"baca-saja"_s);
    QDir().mkpath(folder);
    // Only owner read and execute are left; if the probe file still opens for writing, permissions
    // are not enforced, as for root, so the probe is removed and /proc returned.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile probe(QDir(folder).filePath(u"coba"_s));
    if (!probe.open(QIODevice::WriteOnly))
        return folder;
    probe.remove();
    return u"/proc"_s;
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool ownerOnly(const QString& path)
{
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    // No group or other bit may be set, and testFlags requires both owner read and owner write.
    return (permissions & others) == 0 && permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace pg::test
