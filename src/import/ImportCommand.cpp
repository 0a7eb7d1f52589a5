// --check-import and --import: the sheet read, checked, its refusals printed, the rows written.

#include "import/ImportCommand.h"

#include "core/AppPaths.h"
#include "core/CommandOutput.h"
#include "db/ConnectionSettings.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/ServerConnection.h"
#include "db/Transaction.h"
#include "import/ImportKinds.h"
#include "import/ImportLine.h"
#include "import/ImportList.h"
#include "import/ImportPasses.h"
#include "workbook/WorkbookReader.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace pg::importer {

namespace {

// The engine's own words when the database fails, for whoever looks into it
// (QT_LOGGING_RULES="penggajian.importcommand.info=true"); the user reads the Indonesian sentence.
Q_LOGGING_CATEGORY(lcCommand, "penggajian.importcommand", QtWarningMsg)

const QString CheckName = u"check-import"_s;
// Both option names serve isImportCommand's scan of the raw arguments and the parser's options
// below, so a change here changes both.
const QString ImportName = u"import"_s;

using command::say;

// The kind is matched exactly and with case: "gaji" finds the salary import, while "Gaji" or
// "payroll" gives none, and runImportCommand then exits with status 1.
std::optional<ImportConfig> configOf(const QString& kind)
{
    if (kind == u"gaji"_s)
        return salaryImport();
    if (kind == u"kasbon"_s)
        return advanceImport();
    if (kind == u"thr"_s)
        return allowanceImport();
    if (kind == u"rekening"_s)
        return accountImport();
    if (kind == u"lembur"_s)
        return overtimeImport();
    return std::nullopt;
}

// Sheet1 of the file into the list, as the screen lists it; the reason when it cannot be read.
std::optional<QString> readSheet(const QString& path, ImportList& list)
{
    // The reader is asked for as many columns as the import has, so it reads the same width the
    // list is built with.
    workbook::ReadOptions options;
    options.columns = list.columns().size();
    workbook::WorkbookReader reader;
    if (!reader.open(path, options))
        return reader.errorText();
    workbook::Row cells;
    while (reader.next(cells)) {
        const qint64 position = reader.rowsRead();
        // rowsRead() is taken after next(), so it counts the row just read: the third row gives 3.
        // A row whose first cell is blank passes 0 in place of that number.
        list.add(cells, isBlank(workbook::cellAt(cells, 0)) ? 0 : position, position);
    }
    // The loop stops both at the end of the sheet and at a fault; only fault() tells them apart,
    // so a file that breaks partway is refused rather than checked in part.
    if (reader.fault() != workbook::Fault::None)
        return reader.errorText();
    return std::nullopt;
}

// Each refusal goes to stdout; the count of refused rows goes to stderr afterwards, in run.
void printRefusals(const ImportConfig& config, const CheckOutcome& outcome)
{
    for (const RowFinding& finding : outcome.refusals)
        say(stdout, findingLine(config, finding));
}

void printNotes(const ImportConfig& config, const CheckOutcome& outcome)
{
    // Without notes, not even the heading is printed.
    if (outcome.notes.isEmpty())
        return;
    say(stdout, u"Perhatikan baris berikut:"_s);
    for (const RowFinding& finding : outcome.notes)
        say(stdout, findingLine(config, finding));
}

// The database the command works on, as its messages name it: the file's path, or the database
// and its server.
int run(const ImportConfig& config, const QString& path, bool write)
{
    const QString database = db::chosenDatabaseForCommands();
    // The list takes its columns from the same config whose column count readSheet gives the
    // reader.
    ImportList list(config.columns);
    // The file is read before any connection opens, so an unreadable file returns 12 without
    // touching the database.
    if (const std::optional<QString> refused = readSheet(path, list)) {
        say(stderr, u"File %1 tidak dapat diimport: %2"_s.arg(path, *refused));
        return ImportFileRefused;
    }
    try {
        db::BukaKoneksi();
    } catch (const db::DbError& e) {
        // The engine's text is logged at info level, which the category hides unless it is
        // switched on.
        qCInfo(lcCommand, "%s", qPrintable(e.text()));
        // A server says why it refused; the file's absence speaks for itself.
        const db::ConnectionSettings& chosen = db::chosenDatabase();
        say(stderr,
            chosen.isServer()
                ? u"Database %1 tidak dapat dibuka: %2"_s.arg(database, db::server::explainMessage(e.text(), chosen))
                : u"Database %1 tidak dapat dibuka."_s.arg(database));
        return ImportFailed;
    }
    // Only --import stops here; --check-import writes nothing and may go on reading a read-only
    // database.
    if (write && db::isReadOnly()) {
        say(stderr, u"Database %1 hanya dapat dibaca; tidak ada data yang diimport."_s.arg(database));
        return ImportFailed;
    }
    try {
        // The check and the writes see the same rows: no other program's save comes in between.
        std::optional<db::Transaction> all;
        // A check opens no transaction and leaves all empty; all-> is reached only past the !write
        // return below.
        if (write)
            all.emplace();
        const CheckOutcome checked = checkList(config, list);
        if (!checked.passed()) {
            printRefusals(config, checked);
            // For example, 3 refused rows out of 120 checked print "Sebanyak 3 dari 120 baris",
            // with the nothing-imported clause only for --import.
            say(stderr,
                u"Sebanyak %1 dari %2 baris tidak dapat diimport"_s.arg(checked.refusedRows).arg(checked.checked)
                    + (write ? u"; tidak ada data yang diimport."_s : u"."_s));
            return ImportRowsRefused;
        }
        if (!write) {
            // soundRows() is the count printed, and the notes follow it.
            say(stdout, u"Sebanyak %1 baris sudah diperiksa dan dapat diimport."_s.arg(checked.soundRows()));
            printNotes(config, checked);
            return 0;
        }
        const ImportOutcome imported = importList(config, list);
        if (!imported.failed.isEmpty()) {
            // Every row or none: the transaction ends without its commit.
            for (const RowFinding& failure : imported.failed)
                say(stdout, findingLine(config, failure));
            say(stderr,
                u"Sebanyak %1 baris gagal diimport; tidak ada data yang diimport."_s.arg(imported.failed.size()));
            return ImportRowsRefused;
        }
        // The commit comes before the notes and the count are printed, so success is reported only
        // for committed rows; a DbError from the commit reaches the catch below and returns
        // ImportFailed.
        all->commit();
        printNotes(config, checked);
        say(stdout, importMessage(imported));
        say(stdout, u"Data tersimpan di database %1."_s.arg(database));
        return 0;
    } catch (const db::DbError& e) {
        qCInfo(lcCommand, "%s", qPrintable(e.text()));
        say(stderr,
            write ? u"Import data gagal, tidak ada data yang tersimpan."_s
                  : u"Data tidak dapat diperiksa.., coba ulangi kembali.."_s);
        return ImportFailed;
    }
}

} // namespace

bool isImportCommand(const QStringList& arguments)
{
    // This works on the raw argument list, before any application object exists.
    return command::givesOption(arguments, {CheckName, ImportName});
}

QString importCommandHelp()
{
    return u"\nImport dari file excel, tanpa layar (JENIS: gaji, kasbon, thr, rekening atau lembur):\n"
           u"  --check-import <JENIS> <FILE>  Periksa setiap baris FILE, tampilkan baris yang salah lalu keluar.\n"
           u"  --import <JENIS> <FILE>        Periksa lalu import FILE bila setiap baris benar, lalu keluar.\n"
           u"Keduanya memakai database dari Setting Database folder data, atau dari opsi --db-*.\n"_s;
}

int runImportCommand(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"Penggajian"_s);
    const QCommandLineOption check{CheckName, QString(), u"JENIS"_s};
    const QCommandLineOption import{ImportName, QString(), u"JENIS"_s};
    const QCommandLineOption dataDir{u"data-dir"_s, QString(), u"DIR"_s};
    QCommandLineParser parser;
    // With this mode "-import gaji" is read as "--import gaji".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({check, import, dataDir});
    parser.addOptions(db::ConnectionSettings::commandLineOptions());
    // parse() returns to the caller, so a bad command line gets this message and exit 1 rather
    // than Qt's own handling.
    if (!parser.parse(QCoreApplication::arguments())) {
        say(stderr,
            parser.unknownOptionNames().isEmpty()
                ? u"Baris perintah tidak dapat dibaca. Lihat --help."_s
                : u"Opsi tidak dikenal: %1. Lihat --help."_s.arg(parser.unknownOptionNames().join(u", "_s)));
        return 1;
    }
    // Both options or neither make the two isSet() results equal; an option given twice, such as
    // "--import gaji --import thr", has two values. Either case is refused.
    if (parser.isSet(check) == parser.isSet(import) || parser.values(parser.isSet(check) ? check : import).size() > 1) {
        say(stderr, u"Hanya satu dari --check-import dan --import boleh diberikan, sekali."_s);
        return 1;
    }
    const bool write = parser.isSet(import);
    const QString kind = parser.value(write ? import : check);
    const std::optional<ImportConfig> config = configOf(kind);
    if (!config) {
        say(stderr, u"Jenis import %1 tidak dikenal; pilih gaji, kasbon, thr, rekening atau lembur."_s.arg(kind));
        return 1;
    }
    // Exactly one FILE: a path split by unquoted spaces gives two arguments and is refused.
    if (parser.positionalArguments().size() != 1) {
        say(stderr, u"Berikan tepat satu FILE untuk diimport. Lihat --help."_s);
        return 1;
    }
    // The data directory has to be set before load() below reads that directory's settings.
    if (parser.isSet(dataDir))
        AppPaths::setDataDir(parser.value(dataDir));
    // The database the program opens, as the data directory's settings name it, or the options.
    db::ConnectionSettings settings = db::ConnectionSettings::load();
    // takeCommandLine lays the --db-* options over the stored settings and returns a non-empty
    // message when they are wrong.
    if (const QString wrong = settings.takeCommandLine(parser); !wrong.isEmpty()) {
        say(stderr, wrong);
        return 1;
    }
    // The choice is made before run, which names the database and opens the connection from it;
    // closeConnection follows on every path out of run, including those that returned before the
    // connection was opened.
    db::chooseDatabase(settings);
    const int status = run(*config, parser.positionalArguments().constFirst(), write);
    db::closeConnection();
    return status;
}

} // namespace pg::importer
