// Running pg_dump and pg_restore: connection arguments, dumps checked, read and restored.

#include "backup/ServerBackup.h"

#include "backup/Copy.h"
#include "core/AppPaths.h"
#include "core/Platform.h"
#include "db/Audit.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Engine.h"
#include "db/Schema.h"
#include "db/ServerConnection.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace pg::backup::server {

namespace {

// The table of one row in which the server database keeps its schema version and the program's
// mark, as the server names it.
const QString MarkTable = u"skema"_s;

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

// The data lines of one table in the dump: the lines of its COPY block, and the block's column
// names ("COPY public.skema (applicationid, versi) FROM stdin;"), folded to lower case.
struct TableData
{
    QStringList columns;
    QList<QByteArray> lines;
};

TableData dataInDump(const QString& file, const QString& table)
{
    TableData data;
    const ToolRun run = runTool(u"pg_restore"_s, {u"--data-only"_s, u"--table="_s + table, u"--file=-"_s, file});
    if (!run.ok())
        return data;
    bool inCopy = false;
    for (const QByteArray& line : run.output.split('\n')) {
        if (!inCopy) {
            inCopy = line.startsWith("COPY ");
            const qsizetype open = line.indexOf('(');
            const qsizetype close = line.indexOf(')', open);
            if (inCopy && open > 0 && close > open) {
                for (const QByteArray& column : line.mid(open + 1, close - open - 1).split(','))
                    data.columns << QString::fromUtf8(column.trimmed()).remove(u'"').toLower();
            }
        } else if (line == "\\.") {
            inCopy = false;
        } else {
            data.lines << line;
        }
    }
    return data;
}

// The dump read to its end, every data block with it, as a restore reads it: the table of contents
// at its start reads well also when the file was cut short after it.
ToolRun readWhole(const QString& file)
{
    return runTool(u"pg_restore"_s, {u"--file=/dev/null"_s, file});
}

// A custom-format dump starts with its mark and the major version of its format, which is 1.
bool startsAsDump(const QString& file)
{
    QFile dump(file);
    if (!dump.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = dump.read(6);
    return head.size() == 6 && head.startsWith("PGDMP") && head.at(5) == 1;
}

const QString DamagedDump = u"Database di dalam file ini rusak."_s;

// The whole number in `column` of the table's one row; 0 when there is none.
int markInDump(const TableData& data, const QString& column)
{
    const qsizetype at = data.columns.indexOf(column.toLower());
    if (data.lines.size() != 1 || at < 0)
        return 0;
    const QList<QByteArray> fields = data.lines.first().split('\t');
    return at < fields.size() ? fields.at(at).toInt() : 0;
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
    if (!db.isValid() || db::engine::Engine::of(db).kind() != db::engine::Engine::Kind::Postgres)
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

QString unsafeSettings(const db::ConnectionSettings& settings)
{
    auto hasControl = [](const QString& text) {
        return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
    };
    if (settings.database.isEmpty())
        return u"Nama database server belum diisi."_s;
    if (settings.database.contains(u'='))
        return u"Nama database \"%1\" tidak dapat dipakai: nama database tidak boleh memuat tanda '='."_s.arg(
            settings.database);
    // The name is also part of the name of the dump a restore keeps.
    if (settings.database.contains(u'/') || settings.database.contains(u'\\'))
        return u"Nama database \"%1\" tidak dapat dipakai: nama database tidak boleh memuat tanda '/' atau '\\'."_s.arg(
            settings.database);
    if (settings.user.contains(u'='))
        return u"Nama pengguna \"%1\" tidak dapat dipakai: nama pengguna tidak boleh memuat tanda '='."_s.arg(
            settings.user);
    if (settings.host.contains(u'='))
        return u"Server \"%1\" tidak dapat dipakai: nama server tidak boleh memuat tanda '='."_s.arg(settings.host);
    if (hasControl(settings.database) || hasControl(settings.user) || hasControl(settings.host))
        return u"Nama server, database atau pengguna memuat karakter kendali; tidak dapat dipakai."_s;
    return {};
}

QStringList connectionArguments(const db::ConnectionSettings& settings)
{
    // libpq's own quoting: the value between single quotes, a quote or backslash in it escaped.
    auto part = [](const char* keyword, const QString& value) -> QString {
        QString escaped = value;
        escaped.replace(u'\\', u"\\\\"_s).replace(u'\'', u"\\'"_s);
        return QString::fromLatin1(keyword) + u"='"_s + escaped + u'\'';
    };
    QStringList parts;
    if (!settings.host.isEmpty())
        parts << part("host", settings.host);
    parts << part("port", QString::number(settings.port));
    if (!settings.user.isEmpty())
        parts << part("user", settings.user);
    parts << part("dbname", settings.database);
    // A tool that cannot find a password fails at once instead of waiting for a terminal.
    return {u"--dbname"_s, parts.join(u' '), u"--no-password"_s};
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
    if (const QString unsafe = unsafeSettings(settings); !unsafe.isEmpty()) {
        result.reason = unsafe;
        return result;
    }
    const QFileInfo target(file);
    if (!target.absoluteDir().exists()) {
        result.reason = u"Direktori tujuan tidak ditemukan."_s;
        return result;
    }
    removeLeftoverCopies(target.absolutePath(), QDateTime::currentDateTimeUtc().addSecs(-LeftoverAge.count()));
    // The dump holds, beside the data, where the audit trail's chain stood when it was made (a
    // database without the trail's anchors, not one of this version's, is dumped as it is).
    bool reached = false;
    try {
        db::onServerDatabase(settings, [&target, &reached](const QSqlDatabase& db) {
            reached = true;
            const QStringList tables = db.tables();
            if (!tables.contains(db::audit::anchorTable().name(), Qt::CaseInsensitive)
                || !tables.contains(db::audit::table().name(), Qt::CaseInsensitive))
                return;
            db::Transaction transaction(db);
            db::audit::anchorOn(db, db::audit::AnchorBackup.toString(), target.fileName());
            transaction.commit();
        });
    } catch (const db::DbError& e) {
        // A database that cannot be reached at all is the dump's to report, in its own words.
        if (reached) {
            result.reason = u"Jejak audit database %1 tidak dapat dicatat untuk backup ini."_s.arg(settings.database);
            result.detail = e.text();
            return result;
        }
    }
    const QString partial = target.absoluteFilePath() + u'.' + QUuid::createUuid().toString(QUuid::Id128).left(6);
    const ToolRun run
        = runTool(u"pg_dump"_s, connectionArguments(settings) << u"--format=custom"_s << u"--file"_s << partial);
    if (!run.ok()) {
        QFile::remove(partial);
        result.reason = run.started ? u"pg_dump gagal membuat backup database %1."_s.arg(settings.database)
                                    : u"Program pg_dump tidak dapat dijalankan (paket postgresql-client)."_s;
        result.detail = run.errors;
        return result;
    }
    // The dump is read back whole before it takes its name, as a copied file is.
    const ToolRun check = readWhole(partial);
    if (!check.ok()) {
        QFile::remove(partial);
        result.reason = u"Salinan tidak dapat dibaca kembali sebagai backup yang utuh."_s;
        result.detail = check.errors;
        return result;
    }
    if (!QFile::setPermissions(partial, AppPaths::PrivateFile)) {
        QFile::remove(partial);
        result.reason = u"Hak akses salinan tidak dapat diatur."_s;
        return result;
    }
    // One rename replaces an earlier backup: the folder holds the old one or the new one.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target.absoluteFilePath()).constData())
        != 0) {
        QFile::remove(partial);
        result.reason = u"Backup tidak dapat diberi nama %1."_s.arg(target.fileName());
        return result;
    }
    platform::sync(target.absolutePath());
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
    if (!list.ok()) {
        return unusable(
            startsAsDump(file) ? DamagedDump : u"File ini bukan backup database server (format custom pg_dump)."_s,
            list.errors);
    }
    // Before its tables are looked at: the data of a dump cut short would read as missing.
    if (const ToolRun whole = readWhole(file); !whole.ok())
        return unusable(DamagedDump, whole.errors);
    // Entries read "215; 1259 16390 TABLE public pegawai postgres". The server folds the bare
    // names the program writes to lower case; the tools want them as the dump spells them.
    QHash<QString, QString> tables;
    for (const QByteArray& line : list.output.split('\n')) {
        if (line.startsWith(';'))
            continue;
        const QList<QByteArray> words = line.simplified().split(' ');
        const qsizetype at = words.indexOf("TABLE");
        if (at > 0 && at + 2 < words.size() && words.at(at - 1) != "DATA") {
            const QString name = QString::fromUtf8(words.at(at + 2));
            tables.insert(name.toLower(), name);
        }
    }
    QStringList missing;
    for (const db::TableInfo& table : db::schema::tables()) {
        // A dump made before the trail had anchors is one of ours all the same.
        if (!tables.contains(table.name.toLower()) && table.name != db::audit::anchorTable().name())
            missing << table.name;
    }
    if (!missing.isEmpty())
        return unusable(u"Backup ini bukan database Penggajian: tabel %1 tidak ada."_s.arg(missing.join(u", "_s)));
    const TableData mark = dataInDump(file, tables.value(MarkTable, MarkTable));
    BackupFacts facts;
    facts.schemaVersion = markInDump(mark, u"Versi"_s);
    if (markInDump(mark, u"ApplicationId"_s) != db::schema::ApplicationId || facts.schemaVersion <= 0)
        return unusable(u"Backup ini bukan database Penggajian."_s);
    if (facts.schemaVersion > db::SchemaVersion)
        return unusable(newerSchemaReason(facts.schemaVersion));
    facts.usable = true;
    facts.dibuat = QFileInfo(file).lastModified();
    facts.employees = dataInDump(file, tables.value(u"pegawai"_s)).lines.size();
    const TableData salaries = dataInDump(file, tables.value(u"gaji"_s));
    facts.salaries = salaries.lines.size();
    // COPY's text form escapes only backslashes, tabs and line ends, which no month name or
    // year holds.
    const qsizetype periode = salaries.columns.indexOf(u"periode"_s);
    const qsizetype tahun = salaries.columns.indexOf(u"tahun"_s);
    for (const QByteArray& line : salaries.lines) {
        const QList<QByteArray> fields = line.split('\t');
        if (periode >= 0 && tahun >= 0 && std::max(periode, tahun) < fields.size())
            facts.notePeriod(QString::fromUtf8(fields.at(periode)), QString::fromUtf8(fields.at(tahun)));
    }
    return facts;
}

namespace {

// A field of COPY's text form as the column's value: \N is no value, and a backslash escapes
// itself, tabs and line ends.
QString copyValue(const QByteArray& field)
{
    if (field == "\\N")
        return {};
    if (!field.contains('\\'))
        return QString::fromUtf8(field);
    QByteArray plain;
    plain.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        char c = field.at(i);
        if (c == '\\' && i + 1 < field.size()) {
            const char next = field.at(++i);
            c = next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        }
        plain += c;
    }
    return QString::fromUtf8(plain);
}

} // namespace

std::optional<RestoreUndo> undoneByRestore(const db::ConnectionSettings& settings, const QString& file)
{
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    const ClosureRecord backup = closureRecordOf([&file](const QString& table, const auto& row) {
        // The server folds the bare names the program writes to lower case, and the dump keeps them so.
        const TableData data = dataInDump(file, table.toLower());
        for (const QByteArray& line : data.lines) {
            const QList<QByteArray> fields = line.split('\t');
            row([&](const QString& column) {
                const qsizetype at = data.columns.indexOf(column.toLower());
                return at < 0 || at >= fields.size() ? QString() : copyValue(fields.at(at));
            });
        }
    });
    std::optional<RestoreUndo> undo;
    const QString name = u"restore-undo-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        db::server::Attempt attempt;
        const QSqlDatabase db = db::server::open(settings, name, {}, &attempt);
        if (attempt.ok()) {
            try {
                undo = undoneBy(readClosureRecord(db), backup);
                addEntriesSince(db, backup, *undo);
            } catch (const db::DbError&) {
                undo.reset();
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return undo;
}

RestoreResult restoreDump(const db::ConnectionSettings& settings, const QString& file, const QString& keptFolder,
    const RestoreOptions& options)
{
    const BackupFacts facts = inspectDump(file);
    if (!facts.usable)
        return failedRestore(facts, facts.reason, facts.detail);
    if (const QString unsafe = unsafeSettings(settings); !unsafe.isEmpty())
        return failedRestore(facts, unsafe);

    // The periods closed on the server stay closed: read before anything changes.
    std::optional<ClosureRecord> current;
    {
        const QString name = u"restore-closures-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
        {
            db::server::Attempt attempt;
            const QSqlDatabase db = db::server::open(settings, name, {}, &attempt);
            if (attempt.ok())
                current = readClosureRecord(db);
        }
        QSqlDatabase::removeDatabase(name);
        if (!current)
            return failedRestore(facts, u"Periode yang ditutup di database yang sekarang tidak dapat dibaca."_s);
    }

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
                                      << u"--single-transaction"_s << u"--exit-on-error"_s << file);
    if (!run.ok()) {
        RestoreResult result
            = failedRestore(facts, u"pg_restore gagal; database tetap seperti sebelumnya."_s, run.errors);
        result.keptCopy = kept;
        return result;
    }

    RestoreResult result;
    result.facts = facts;
    result.keptCopy = kept;
    // A dump of an older program is brought up to this program's schema, as a restored file is;
    // then the restore records itself in the database it brought back.
    const QString name = u"restore-settle-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString upgradeError;
    QString recordError;
    {
        db::server::Attempt attempt;
        const QSqlDatabase restored = db::server::open(settings, name, {}, &attempt);
        if (!attempt.ok()) {
            upgradeError = attempt.detail;
        } else {
            try {
                const int version = db::schema::userVersion(restored);
                if (version < db::SchemaVersion)
                    db::schema::upgrade(restored, version, db::SchemaVersion, db::schema::steps());
            } catch (const db::DbError& e) {
                upgradeError = e.text();
            }
            if (upgradeError.isEmpty()) {
                try {
                    db::Transaction transaction(restored);
                    if (options.record)
                        options.record(restored);
                    carryClosures(restored, *current, file, options.now);
                    transaction.commit();
                } catch (const db::DbError& e) {
                    recordError = e.text();
                }
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!upgradeError.isEmpty()) {
        result.reason = u"Database sudah dipulihkan, tetapi skemanya tidak dapat diperbarui ke versi %1."_s.arg(
            db::SchemaVersion);
        result.detail = upgradeError;
        return result;
    }
    if (!recordError.isEmpty()) {
        result.reason = u"Database sudah dipulihkan, tetapi restore ini tidak dapat dicatat di jejak audit."_s;
        result.detail = recordError;
        return result;
    }
    result.restored = true;
    return result;
}

} // namespace pg::backup::server
