// The program's entry: the command line, the commands without a window, else screens and login.

#include "AuditCommand.h"
#include "CopyCommand.h"
#include "ExportCommand.h"
#include "backup/BackupScreens.h"
#include "backup/Copy.h"
#include "backup/Restore.h"
#include "backup/Store.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/CommandOutput.h"
#include "core/Platform.h"
#include "db/ConnectionSettings.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/DemoData.h"
#include "db/ServerConnection.h"
#include "employees/EmployeeScreens.h"
#include "import/ImportCommand.h"
#include "import/ImportScreens.h"
#include "loans/LoanScreens.h"
#include "payroll/PayrollCommand.h"
#include "payroll/PayrollScreens.h"
#include "payroll/StatutorySetup.h"
#include "reports/CoretaxCommand.h"
#include "reports/ReportScreens.h"
#include "screens/Application.h"
#include "screens/DialogService.h"
#include "setup/SetupScreens.h"
#include "shell/Aplikasi.h"
#include "shell/AppInfo.h"
#include "shell/CekAplikasi.h"
#include "slips/SlipCommand.h"
#include "slips/SlipScreens.h"
#include "thr/ThrScreens.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLoggingCategory>
#include <QStorageInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The engine's own words on a failed --init-db or an unusable backup, for whoever looks into it
// (QT_LOGGING_RULES="penggajian.init.info=true"); the user reads the Indonesian sentence.
Q_LOGGING_CATEGORY(lcInit, "penggajian.init", QtWarningMsg)

using pg::command::say;

// The command line. Parsed before any application object exists, so that --help and --version
// need no window system, and in the program's own language.
struct CommandLine
{
    QCommandLineOption help{{u"h"_s, u"help"_s}, u"Tampilkan bantuan ini lalu keluar."_s};
    QCommandLineOption version{{u"v"_s, u"version"_s}, u"Tampilkan versi program lalu keluar."_s};
    QCommandLineOption dataDir{u"data-dir"_s, u"Folder data (database dan setting)."_s, u"DIR"_s};
    QCommandLineOption initDb{u"init-db"_s, u"Buat database baru lalu keluar."_s};
    QCommandLineOption demo{u"demo"_s, u"Isi database baru dengan data contoh (bersama --init-db)."_s};
    QCommandLineOption clerkRole{u"clerk-role"_s,
        u"Bersama --init-db pada server: role para kasir, yang hanya boleh menambah jejak audit (dibuat bila "
        u"belum ada)."_s,
        u"ROLE"_s};
    QCommandLineOption ownerRole{
        u"owner-role"_s, u"Bersama --clerk-role: role pemilik tabel (bawaan: <nama database>_pemilik)."_s, u"ROLE"_s};
    QCommandLineOption backup{u"backup"_s, u"Salin database ke FILE sebagai backup lalu keluar."_s, u"FILE"_s};
    QCommandLineOption restore{
        u"restore"_s, u"Ganti database dengan backup FILE (database lama disimpan) lalu keluar."_s, u"FILE"_s};
    QCommandLineOption verifyBackup{u"verify-backup"_s, u"Periksa backup FILE lalu keluar."_s, u"FILE"_s};
    QCommandLineOption verifyAudit{u"verify-audit"_s, u"Periksa keutuhan jejak audit database lalu keluar."_s};
    QCommandLineOption auditKey{u"audit-key"_s,
        u"File kunci segel jejak audit (bersama --verify-audit; tanpa opsi ini: file dari setting)."_s, u"FILE"_s};
    QCommandLineOption copyToServer{u"copy-to-server"_s,
        u"Salin database folder data ke database PostgreSQL yang kosong (server dari Setting Database atau opsi "
        u"--db-*) lalu keluar."_s};
    // The database server, over the settings store's choice; the password never on the command line
    // (PostgreSQL's password file or service file gives it).
    QCommandLineOption dbEngine{u"db-engine"_s, u"Mesin database: sqlite atau postgresql."_s, u"MESIN"_s};
    QCommandLineOption dbHost{u"db-host"_s, u"Server PostgreSQL (nama atau folder socket)."_s, u"HOST"_s};
    QCommandLineOption dbPort{u"db-port"_s, u"Port server PostgreSQL."_s, u"PORT"_s};
    QCommandLineOption dbName{u"db-name"_s, u"Nama database pada server PostgreSQL."_s, u"NAMA"_s};
    QCommandLineOption dbUser{u"db-user"_s, u"User database pada server PostgreSQL."_s, u"USER"_s};
    QCommandLineParser parser;

    CommandLine()
    {
        // "-platform xcb" is one option of the window system, not eight letters.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions({help, version, dataDir, initDb, demo, clerkRole, ownerRole, backup, restore, verifyBackup,
            verifyAudit, auditKey, copyToServer, dbEngine, dbHost, dbPort, dbName, dbUser});
    }

    // Whether the window system may take the options not known here: its own are written with
    // one dash ("-platform", "-style").
    bool leftToWindowSystem(const QStringList& arguments) const
    {
        const QStringList unknown = parser.unknownOptionNames();
        return !unknown.isEmpty() && std::all_of(unknown.cbegin(), unknown.cend(), [&arguments](const QString& name) {
            return arguments.contains(u"-"_s + name)
                || std::any_of(arguments.cbegin(), arguments.cend(),
                    [&name](const QString& argument) { return argument.startsWith(u"-"_s + name + u'='); });
        });
    }

    // What is wrong with the arguments, or an empty text.
    QString parse(const QStringList& arguments)
    {
        if (parser.parse(arguments))
            return {};
        if (!parser.unknownOptionNames().isEmpty())
            return u"Opsi tidak dikenal: %1. Lihat --help."_s.arg(parser.unknownOptionNames().join(u", "_s));
        return u"Baris perintah tidak dapat dibaca (opsi tanpa nilai, atau nilai pada opsi yang tidak memakainya). "
               u"Lihat --help."_s;
    }

    QString helpText(const QString& program) const
    {
        QString text = u"Pemakaian: %1 [opsi]\nSistem Informasi Penggajian Pegawai\n\nOpsi:\n"_s.arg(program);
        QList<std::pair<QString, QString>> lines;
        qsizetype width = 0;
        for (const QCommandLineOption* option :
            {&help, &version, &dataDir, &initDb, &demo, &clerkRole, &ownerRole, &backup, &restore, &verifyBackup,
                &verifyAudit, &auditKey, &copyToServer, &dbEngine, &dbHost, &dbPort, &dbName, &dbUser}) {
            QStringList names;
            for (const QString& name : option->names())
                names << (name.size() == 1 ? u"-"_s : u"--"_s) + name;
            QString left = names.join(u", "_s);
            if (!option->valueName().isEmpty())
                left += u" <"_s + option->valueName() + u'>';
            width = qMax(width, left.size());
            lines.append({left, option->description()});
        }
        for (const auto& [left, description] : lines)
            text += u"  "_s + left.leftJustified(width + 2) + description + u'\n';
        return text;
    }

    // The database the settings store names, with the command line's options over it; what is
    // wrong with them, or an empty text.
    QString chooseDatabase() const
    {
        pg::db::ConnectionSettings settings = pg::db::ConnectionSettings::load();
        if (const QString wrong = settings.takeCommandLine(parser); !wrong.isEmpty())
            return wrong;
        pg::db::chooseDatabase(settings);
        return {};
    }
};

// --init-db on a server: the schema, and the sample company when asked, in the named database;
// with a clerks' role, owned by a role of its own.
int initServerDatabase(bool demo, const pg::db::ServerRoles& roles)
{
    const QString name = pg::db::chosenDatabaseName();
    try {
        pg::db::createServerDatabase(pg::db::chosenDatabase(), demo ? pg::db::writeDemoData : nullptr, roles);
    } catch (const pg::db::DbError& e) {
        qCInfo(lcInit, "%s", qPrintable(e.text()));
        say(stderr, u"Database %1 tidak dapat dibuat: %2"_s.arg(name, e.text()));
        return 1;
    }
    say(stdout, name);
    return 0;
}

// --init-db: a new database, with the sample company when asked. Every message in Indonesian.
int initDatabase(bool demo)
{
    const QString path = QFileInfo(pg::AppPaths::databaseFile()).absoluteFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    if (QFileInfo::exists(path)) {
        say(stderr, u"Database %1 sudah ada; tidak ditimpa."_s.arg(path));
        return 1;
    }
    if (!pg::AppPaths::makePrivateDir(folder)) {
        say(stderr, u"Folder %1 tidak dapat dibuat."_s.arg(folder));
        return 1;
    }
    if (!pg::platform::access(folder, pg::platform::Access::CreateIn).ok()) {
        say(stderr, u"Folder %1 tidak boleh ditulisi oleh user ini."_s.arg(folder));
        return 1;
    }
    bool filling = false;
    std::function<void(const QSqlDatabase&)> fill;
    if (demo) {
        fill = [&filling](const QSqlDatabase& db) {
            filling = true;
            pg::db::writeDemoData(db);
        };
    }
    try {
        pg::db::createDatabase(path, fill);
    } catch (const pg::db::DbError& e) {
        qCInfo(lcInit, "%s", qPrintable(e.text()));
        // Small enough that SQLite could not have written the new file.
        constexpr qint64 Sempit = 4 * 1024 * 1024;
        if (QFileInfo::exists(path))
            say(stderr, u"Database %1 sudah ada; tidak ditimpa."_s.arg(path));
        else if (QStorageInfo(folder).bytesAvailable() < Sempit)
            say(stderr, u"Database %1 tidak dapat dibuat: ruang disk tidak cukup."_s.arg(path));
        else if (filling)
            say(stderr, u"Data contoh tidak dapat diisi; database %1 tidak dibuat."_s.arg(path));
        else
            say(stderr, u"Database %1 tidak dapat dibuat."_s.arg(path));
        return 1;
    }
    say(stdout, path);
    return 0;
}

// The exit statuses of the backup commands, after those of the windowed program (0 to 7).
enum BackupStatus
{
    BackupUnusable = 8, // the backup file is no sound payroll database this program can take
    BackupFailed = 9, // --backup could not make the copy
    RestoreFailed = 10, // --restore could not put the backup in place
    TablesRefused = 15, // the statutory tables compiled into the program do not read
};

// --verify-backup: the backup's facts on standard output, or why it cannot be used.
int verifyBackup(const QString& file)
{
    const pg::backup::BackupFacts facts = pg::backup::inspectAnyBackup(file);
    if (!facts.usable) {
        say(stderr, u"Backup %1 tidak dapat dipakai: %2"_s.arg(file, facts.reason));
        qCInfo(lcInit, "%s", qPrintable(facts.detail));
        return BackupUnusable;
    }
    say(stdout, u"Backup %1 dapat dipakai.\n"_s.arg(file) + facts.summary());
    return 0;
}

// --backup: the database copied as it stood at its last commit; an existing file is replaced, so
// that a nightly run may use the same name every night.
// A backup that failed, said with its reason; the status of a failed backup.
int backupFailed(const QString& file, const QString& reason, const QString& detail)
{
    QString text = u"Backup ke %1 gagal: %2"_s.arg(file, reason);
    if (!detail.isEmpty())
        text += u" ("_s + detail + u')';
    say(stderr, text);
    return BackupFailed;
}

int backupDatabase(const QString& file, const pg::db::ConnectionSettings& chosen)
{
    pg::backup::CopyHooks hooks;
    hooks.confirmReplace = [](const QString&) { return true; };
    const pg::backup::CopyResult result = pg::backup::storeOf(chosen)->backupTo(file, hooks);
    if (result.outcome != pg::backup::CopyResult::Copied)
        return backupFailed(file, result.reason, result.detail);
    say(stdout, QFileInfo(file).absoluteFilePath());
    return 0;
}

// --restore: the backup put in the place of the database, which no running copy of the program
// may hold open meanwhile.
int restoreDatabase(const QString& file, const pg::db::ConnectionSettings& chosen)
{
    const std::unique_ptr<pg::backup::Store> store = pg::backup::storeOf(chosen);
    pg::CekAplikasi running(pg::AppPaths::dataDir());
    if (!running.mulai()) {
        say(stderr,
            u"Program sedang dijalankan pada folder data %1; tutup program itu sebelum restore."_s.arg(
                pg::AppPaths::dataDir()));
        return RestoreFailed;
    }
    // What the restore undoes, said before it is done.
    {
        const std::optional<pg::backup::RestoreUndo> undo = store->undoneByRestore(file);
        if (undo && !undo->isEmpty())
            say(stdout, u"Sejak backup %1 dibuat:\n"_s.arg(file) + undo->summary());
    }
    const pg::backup::RestoreOptions options{pg::Clock::now(), pg::backup::recordRestore(file)};
    const pg::backup::RestoreResult result = store->restore(file, pg::AppPaths::dataDir(), options);
    if (!result.restored) {
        QString text = u"Restore dari %1 gagal: %2"_s.arg(file, result.reason);
        if (!result.detail.isEmpty())
            text += u" ("_s + result.detail + u')';
        say(stderr, text);
        return result.facts.usable ? int(RestoreFailed) : int(BackupUnusable);
    }
    const QString restored = store->name();
    QString text = (result.keptCopy.isEmpty() ? u"Database %1 dibuat dari backup %2.\n"_s
                                              : u"Database %1 diganti dengan backup %2.\n"_s)
                       .arg(restored, file)
        + result.facts.summary();
    if (!result.keptCopy.isEmpty())
        text += u"\nDatabase lama disimpan sebagai %1"_s.arg(result.keptCopy);
    say(stdout, text);
    return 0;
}

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char** argv)
{
    CommandLine line;
    const QStringList arguments = argumentsOf(argc, argv);
    const QString error = line.parse(arguments);
    const QString program = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    if (line.parser.isSet(line.help)) {
        std::fputs(
            qPrintable(line.helpText(program) + pg::importer::importCommandHelp() + pg::slips::slipCommandHelp()
                + pg::reports::coretaxCommandHelp() + pg::app::exportCommandHelp() + pg::payroll::payrollCommandHelp()),
            stdout);
        return 0;
    }
    if (line.parser.isSet(line.version)) {
        say(stdout, u"Penggajian " PENGGAJIAN_VERSION ""_s);
        return 0;
    }
    // The tax office's and BPJS's files first; every other kind of --export is the export table's.
    if (pg::reports::isCoretaxCommand(arguments))
        return pg::reports::runCoretaxCommand(argc, argv);
    if (pg::app::isExportCommand(arguments))
        return pg::app::runExportCommand(argc, argv);
    if (pg::importer::isImportCommand(arguments)) {
        // What an import writes is recorded under the operating-system user, with its command.
        pg::app::actAsCommand(arguments);
        // A salary or THR imported while the company computes BPJS and PPh 21 computes with these.
        if (const std::optional<QString> refused = pg::payroll::siapkanTabelStatutory()) {
            say(stderr, *refused);
            return TablesRefused;
        }
        return pg::importer::runImportCommand(argc, argv);
    }
    if (pg::slips::isSlipCommand(arguments)) {
        pg::app::actAsCommand(arguments);
        return pg::slips::runSlipCommand(argc, argv);
    }
    if (pg::payroll::isPayrollCommand(arguments)) {
        pg::app::actAsCommand(arguments);
        return pg::payroll::runPayrollCommand(argc, argv);
    }

    if (!error.isEmpty() && !line.leftToWindowSystem(arguments)) {
        say(stderr, error);
        return 1;
    }

    if (line.parser.isSet(line.demo) && !line.parser.isSet(line.initDb)) {
        say(stderr, u"--demo hanya berlaku bersama --init-db."_s);
        return 1;
    }
    if ((line.parser.isSet(line.clerkRole) || line.parser.isSet(line.ownerRole)) && !line.parser.isSet(line.initDb)) {
        say(stderr, u"--clerk-role dan --owner-role hanya berlaku bersama --init-db."_s);
        return 1;
    }
    if (line.parser.isSet(line.ownerRole) && !line.parser.isSet(line.clerkRole)) {
        say(stderr, u"--owner-role hanya berlaku bersama --clerk-role."_s);
        return 1;
    }

    const int commands = int(line.parser.isSet(line.initDb)) + int(line.parser.isSet(line.backup))
        + int(line.parser.isSet(line.restore)) + int(line.parser.isSet(line.verifyBackup))
        + int(line.parser.isSet(line.verifyAudit)) + int(line.parser.isSet(line.copyToServer));
    if (commands > 1) {
        say(stderr,
            u"Hanya satu dari --init-db, --backup, --restore, --verify-backup, --verify-audit dan "
            u"--copy-to-server boleh diberikan."_s);
        return 1;
    }

    // Creating the database and the backup commands need no window, so they also run on a
    // machine without a display (and from a nightly job).
    if (commands == 1) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(u"Penggajian"_s);
        if (!error.isEmpty()) {
            say(stderr, error);
            return 1;
        }
        if (line.parser.isSet(line.dataDir))
            pg::AppPaths::setDataDir(line.parser.value(line.dataDir));
        if (const QString wrong = line.chooseDatabase(); !wrong.isEmpty()) {
            say(stderr, wrong);
            return 1;
        }
        pg::app::actAsCommand(arguments);
        if (line.parser.isSet(line.verifyAudit))
            return pg::app::verifyAudit(line.parser.value(line.auditKey));
        // A new database and an upgraded backup start with the BPJS lines of these tables.
        if (const std::optional<QString> refused = pg::payroll::siapkanTabelStatutory()) {
            say(stderr, *refused);
            return TablesRefused;
        }
        // The copy and the backup commands work on the server the settings record or the --db-*
        // options name; the backup commands on the data directory's file when none is named.
        const pg::db::ConnectionSettings& server = pg::db::chosenDatabase();
        if (line.parser.isSet(line.copyToServer))
            return pg::app::copyToServer(server);
        if (line.parser.isSet(line.backup))
            return backupDatabase(line.parser.value(line.backup), server);
        if (line.parser.isSet(line.restore))
            return restoreDatabase(line.parser.value(line.restore), server);
        if (line.parser.isSet(line.verifyBackup))
            return verifyBackup(line.parser.value(line.verifyBackup));
        if (pg::db::chosenDatabase().isServer()) {
            if (!line.parser.isSet(line.initDb)) {
                say(stderr, u"Perintah ini hanya untuk database file (SQLite)."_s);
                return 1;
            }
            pg::db::ServerRoles roles;
            if (line.parser.isSet(line.clerkRole)) {
                roles.clerk = line.parser.value(line.clerkRole);
                roles.owner = line.parser.isSet(line.ownerRole) ? line.parser.value(line.ownerRole)
                                                                : pg::db::chosenDatabase().database + u"_pemilik"_s;
            }
            return initServerDatabase(line.parser.isSet(line.demo), roles);
        }
        if (line.parser.isSet(line.clerkRole)) {
            say(stderr, u"--clerk-role hanya berlaku untuk database pada server PostgreSQL."_s);
            return 1;
        }
        return initDatabase(line.parser.isSet(line.demo));
    }

    pg::screens::Application app(argc, argv);
    QCoreApplication::setApplicationName(u"Penggajian"_s);
    QCoreApplication::setApplicationVersion(u"" PENGGAJIAN_VERSION ""_s);
    // The window system has taken its own options (-platform, -style, ...) out of the list now.
    const QString remaining = line.parse(QCoreApplication::arguments());
    if (!remaining.isEmpty()) {
        say(stderr, remaining);
        return 1;
    }
    if (line.parser.isSet(line.dataDir))
        pg::AppPaths::setDataDir(line.parser.value(line.dataDir));
    if (const QString wrong = line.chooseDatabase(); !wrong.isEmpty()) {
        say(stderr, wrong);
        return 1;
    }

    // Windows come and go between splash, login and main window; the program ends only when
    // the controller says so, with the status it chose.
    QApplication::setQuitOnLastWindowClosed(false);
    pg::app::initResources();
    QApplication::setWindowIcon(QIcon(u":/icons/penggajian-64.png"_s));
    pg::setup::registerScreens();
    pg::employees::registerScreens();
    pg::thr::registerScreens();
    pg::slips::registerScreens();
    pg::loans::registerScreens();
    pg::reports::registerScreens();
    pg::backup::registerScreens();
    pg::payroll::registerScreens();
    pg::importer::registerScreens();

    // Before any database is opened: an upgrade gives the file the BPJS lines of these tables.
    if (const std::optional<QString> refused = pg::payroll::siapkanTabelStatutory()) {
        say(stderr, *refused);
        pg::dialogs().message(nullptr, *refused, pg::Icon::Critical, pg::Buttons::Ok, u"Informasi System"_s);
        return TablesRefused;
    }

    pg::Aplikasi aplikasi;
    QObject::connect(&aplikasi, &pg::Aplikasi::finished, &app, [](int code) { QCoreApplication::exit(code); });
    // Started from the event loop, so that an end during start-up reaches a running loop.
    QTimer::singleShot(0, &aplikasi, &pg::Aplikasi::start);
    return QCoreApplication::exec();
}
