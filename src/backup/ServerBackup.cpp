#include "backup/ServerBackup.h"

#include "db/DbError.h"
#include "db/Schema.h"
#include "db/ServerConnection.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace pg::backup::server {

namespace {

// A dump of a large company takes minutes; a tool that hangs longer than this is stopped.
constexpr int ToolTimeoutMs = 60 * 60 * 1000;

struct ToolRun
{
    bool started = false;
    int exitCode = -1;
    QByteArray output;
    QString errors;

    bool ok() const { return started && exitCode == 0; }
};

ToolRun runTool(const QString& name, const QStringList& arguments)
{
    ToolRun run;
    const QString program = toolPath(name);
    if (program.isEmpty()) {
        run.errors = u"%1 tidak ditemukan"_s.arg(name);
        return run;
    }
    QProcess process;
    process.setProcessEnvironment(toolEnvironment());
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        run.errors = process.errorString();
        return run;
    }
    run.started = true;
    if (!process.waitForFinished(ToolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAllStandardOutput();
    run.errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return run;
}

BackupFacts unusable(const QString& reason, const QString& detail = {})
{
    BackupFacts facts;
    facts.reason = reason;
    facts.detail = detail;
    return facts;
}

// A table's name as the server keeps it: the schema writes names bare, which PostgreSQL folds to
// lower case, and the dump's entries and pg_restore's --table match that name exactly.
QString nameOnServer(const QString& table)
{
    return table.toLower();
}

// The rows of one table in the dump's data: the lines of its COPY block.
qint64 rowsInDump(const QString& file, const QString& table)
{
    const ToolRun run
        = runTool(u"pg_restore"_s, {u"--data-only"_s, u"--table="_s + nameOnServer(table), u"--file=-"_s, file});
    if (!run.ok())
        return 0;
    qint64 rows = 0;
    bool inCopy = false;
    for (const QByteArray& line : run.output.split('\n')) {
        if (!inCopy) {
            inCopy = line.startsWith("COPY ");
        } else if (line == "\\.") {
            inCopy = false;
        } else {
            ++rows;
        }
    }
    return rows;
}

RestoreResult failedRestore(const BackupFacts& facts, const QString& reason, const QString& detail = {})
{
    RestoreResult result;
    result.facts = facts;
    result.reason = reason;
    result.detail = detail;
    return result;
}

} // namespace

std::optional<db::ConnectionSettings> serverOf(const QSqlDatabase& db)
{
    if (db.driverName() != u"QPSQL"_s)
        return std::nullopt;
    db::ConnectionSettings settings;
    settings.engine = db::ConnectionSettings::Engine::Postgres;
    settings.host = db.hostName();
    if (db.port() > 0)
        settings.port = db.port();
    settings.database = db.databaseName();
    settings.user = db.userName();
    return settings;
}

QString dumpFileFilter()
{
    return u"Backup Server (*.dump);;Semua File (*)"_s;
}

QString toolPath(const QString& name)
{
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    QDir versions(u"/usr/lib/postgresql"_s);
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& version : found) {
        const QString candidate = versions.filePath(version + u"/bin/"_s + name);
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return {};
}

QStringList connectionArguments(const db::ConnectionSettings& settings)
{
    QStringList arguments;
    if (!settings.host.isEmpty())
        arguments << u"--host"_s << settings.host;
    arguments << u"--port"_s << QString::number(settings.port);
    if (!settings.user.isEmpty())
        arguments << u"--username"_s << settings.user;
    // A tool that cannot find a password fails at once instead of waiting for a terminal.
    arguments << u"--no-password"_s;
    return arguments;
}

QProcessEnvironment toolEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"PGPASSWORD"_s);
    return environment;
}

DumpResult dump(const db::ConnectionSettings& settings, const QString& file)
{
    DumpResult result;
    const QFileInfo target(file);
    if (!target.absoluteDir().exists()) {
        result.reason = u"Direktori tujuan tidak ditemukan."_s;
        return result;
    }
    const QString partial = target.absoluteFilePath() + u'.' + QUuid::createUuid().toString(QUuid::Id128).left(6);
    const ToolRun run = runTool(u"pg_dump"_s,
        connectionArguments(settings) << u"--format=custom"_s << u"--file"_s << partial << u"--dbname"_s
                                      << settings.database);
    if (!run.ok()) {
        QFile::remove(partial);
        result.reason = run.started ? u"pg_dump gagal membuat backup database %1."_s.arg(settings.database)
                                    : u"Program pg_dump tidak dapat dijalankan (paket postgresql-client)."_s;
        result.detail = run.errors;
        return result;
    }
    QFile::remove(target.absoluteFilePath());
    if (!QFile::rename(partial, target.absoluteFilePath())) {
        QFile::remove(partial);
        result.reason = u"Backup tidak dapat diberi nama %1."_s.arg(target.fileName());
        return result;
    }
    result.done = true;
    return result;
}

BackupFacts inspectDump(const QString& file)
{
    if (!QFileInfo(file).isFile())
        return unusable(u"File tidak ditemukan."_s);
    const ToolRun list = runTool(u"pg_restore"_s, {u"--list"_s, file});
    if (!list.started)
        return unusable(u"Program pg_restore tidak dapat dijalankan (paket postgresql-client)."_s, list.errors);
    if (!list.ok())
        return unusable(u"File ini bukan backup database server (format custom pg_dump)."_s, list.errors);
    // Entries read "215; 1259 16390 TABLE public Pegawai postgres".
    QSet<QString> tables;
    for (const QByteArray& line : list.output.split('\n')) {
        if (line.startsWith(';'))
            continue;
        const QList<QByteArray> words = line.simplified().split(' ');
        const qsizetype at = words.indexOf("TABLE");
        if (at > 0 && at + 2 < words.size() && words.at(at - 1) != "DATA")
            tables.insert(QString::fromUtf8(words.at(at + 2)));
    }
    QStringList missing;
    for (const db::TableInfo& table : db::schema::tables()) {
        if (!tables.contains(nameOnServer(table.name)))
            missing << table.name;
    }
    if (!missing.isEmpty())
        return unusable(u"Backup ini bukan database Penggajian: tabel %1 tidak ada."_s.arg(missing.join(u", "_s)));
    BackupFacts facts;
    facts.usable = true;
    facts.employees = rowsInDump(file, u"Pegawai"_s);
    facts.salaries = rowsInDump(file, u"Gaji"_s);
    return facts;
}

RestoreResult restoreDump(const db::ConnectionSettings& settings, const QString& file, const QString& keptFolder,
    const RestoreOptions& options)
{
    const BackupFacts facts = inspectDump(file);
    if (!facts.usable)
        return failedRestore(facts, facts.reason, facts.detail);

    const QLocale indonesian(QLocale::Indonesian, QLocale::Indonesia);
    const QString kept = QDir(keptFolder)
                             .filePath(u"SebelumRestore_%1_%2.dump"_s.arg(
                                 indonesian.toString(options.now, u"dd-MMM-yyyy_HHmmss"_s), settings.database));
    const DumpResult keeping = dump(settings, kept);
    if (!keeping.done)
        return failedRestore(facts,
            u"Database sekarang tidak dapat disimpan dulu; restore dibatalkan. "_s + keeping.reason, keeping.detail);

    const ToolRun run = runTool(u"pg_restore"_s,
        connectionArguments(settings) << u"--clean"_s << u"--if-exists"_s << u"--no-owner"_s
                                      << u"--single-transaction"_s << u"--exit-on-error"_s << u"--dbname"_s
                                      << settings.database << file);
    if (!run.ok()) {
        RestoreResult result
            = failedRestore(facts, u"pg_restore gagal; database tetap seperti sebelumnya."_s, run.errors);
        result.keptCopy = kept;
        return result;
    }

    RestoreResult result;
    result.facts = facts;
    result.keptCopy = kept;
    if (options.record) {
        const QString name = u"restore-record-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QString error;
        {
            db::server::Attempt attempt;
            const QSqlDatabase restored = db::server::open(settings, name, {}, &attempt);
            if (!attempt.ok()) {
                error = attempt.detail;
            } else {
                try {
                    db::Transaction transaction(restored);
                    options.record(restored);
                    transaction.commit();
                } catch (const db::DbError& e) {
                    error = e.text();
                }
            }
        }
        QSqlDatabase::removeDatabase(name);
        if (!error.isEmpty()) {
            result.reason = u"Database sudah dipulihkan, tetapi restore ini tidak dapat dicatat di jejak audit."_s;
            result.detail = error;
            return result;
        }
    }
    result.restored = true;
    return result;
}

} // namespace pg::backup::server
