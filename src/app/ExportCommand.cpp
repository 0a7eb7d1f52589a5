// --export: the kinds with their options and help, the bank file among them.

#include "ExportCommand.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/CommandOutput.h"
#include "core/Format.h"
#include "db/ConnectionSettings.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Organisation.h"
#include "db/ServerConnection.h"
#include "reports/BankFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>

#include <cstdio>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace pg::app {

namespace {

// The engine's own words when the database fails (QT_LOGGING_RULES="penggajian.export.info=true");
// the user reads the Indonesian sentence.
Q_LOGGING_CATEGORY(lcExport, "penggajian.export", QtWarningMsg)

const QString ExportName = u"export"_s;

using command::say;

// What every kind gets: its own arguments after the kind, the parsed options, the output file.
struct ExportRequest
{
    // Only the positional arguments reach the kind; the kind's name is the value of --export
    // itself. For "--export bank Januari 2025 --out f.csv" this holds ["Januari", "2025"].
    QStringList arguments;
    // Held by reference, so a request must not outlive the parser in runExportCommand; the kind
    // reads its own options through it.
    const QCommandLineParser& parser;
    QString out;
};

// One kind of export: the options it takes besides the common ones, its line in --help, and
// the work, which returns the exit status. The work runs with the database chosen but not yet
// opened, so that a wrong argument is said without touching it.
struct ExportKind
{
    QString name;
    QList<QCommandLineOption> options;
    QString help;
    // Called after the database is chosen but before it is opened; the int it returns becomes the
    // process's exit status.
    std::function<int(const ExportRequest&)> run;
};

// These options carry no description because the kind's help text, not the parser's, describes
// them in --help.
const QCommandLineOption KantorOption{u"kantor"_s, QString(), u"KANTOR"_s};
const QCommandLineOption LayoutOption{u"layout"_s, QString(), u"NAMA"_s};
const QCommandLineOption TanggalOption{u"tanggal"_s, QString(), u"TANGGAL"_s};

// The database the command names, opened; the status to end with when it cannot be.
std::optional<int> openDatabase()
{
    try {
        // No exception means the database is open and the caller goes on.
        db::BukaKoneksi();
        return std::nullopt;
    } catch (const db::DbError& e) {
        // The engine's text goes only to the logging category; the user sees a sentence built for
        // a server or a file database.
        qCInfo(lcExport, "%s", qPrintable(e.text()));
        const db::ConnectionSettings& chosen = db::chosenDatabase();
        say(stderr,
            chosen.isServer()
                ? u"Database %1 di %2 tidak dapat dibuka: %3"_s.arg(
                    chosen.database, db::server::serverName(chosen), db::server::explainMessage(e.text(), chosen))
                : u"Database %1 tidak dapat dibuka."_s.arg(QFileInfo(AppPaths::databaseFile()).absoluteFilePath()));
        return ExportFailed;
    }
}

// The month as the salaries store it ("Januari"), from any letter case; none for no month.
std::optional<QString> monthOf(const QString& text)
{
    // A case-insensitive match returns the stored spelling, so "januari" or "JANUARI" gives
    // "Januari".
    for (const QString& month : Format::daftarBulan()) {
        if (month.compare(text, Qt::CaseInsensitive) == 0)
            return month;
    }
    return std::nullopt;
}

// --export bank PERIODE TAHUN [--kantor KANTOR] [--layout NAMA] [--tanggal DD-MM-YYYY] --out FILE
int exportBank(const ExportRequest& request)
{
    // Exactly two positionals are required; any extra word, such as a stray "2025" twice, is
    // refused before anything else.
    if (request.arguments.size() != 2) {
        say(stderr, u"Berikan PERIODE dan TAHUN: --export bank Januari 2025 --out FILE. Lihat --help."_s);
        return 1;
    }
    const std::optional<QString> periode = monthOf(request.arguments.at(0));
    if (!periode) {
        say(stderr,
            u"Periode %1 tidak dikenal; tulis nama bulan (%2)."_s.arg(
                request.arguments.at(0), Format::daftarBulan().join(u", "_s)));
        return 1;
    }
    const QString tahun = request.arguments.at(1);
    bool yearOk = false;
    const int year = tahun.toInt(&yearOk);
    // Worked cases: "2025" passes; "825" fails the length check; "0999" parses to 999 and fails
    // year < 1900; "20x5" fails toInt.
    if (!yearOk || tahun.size() != 4 || year < 1900) {
        say(stderr, u"Tahun %1 harus empat angka."_s.arg(tahun));
        return 1;
    }
    const QString layoutName
        = request.parser.isSet(LayoutOption) ? request.parser.value(LayoutOption) : u"csv-sederhana"_s;
    const std::optional<reports::bankfile::Layout> layout = reports::bankfile::layoutNamed(layoutName);
    if (!layout) {
        say(stderr,
            u"Layout %1 tidak dikenal; pilih %2."_s.arg(layoutName, reports::bankfile::layoutNames().join(u", "_s)));
        return 1;
    }
    // Defaults to today; a given date that does not parse as DD-MM-YYYY is refused before the
    // database is touched.
    QDate tanggal = Clock::today();
    if (request.parser.isSet(TanggalOption)) {
        tanggal = Format::fromTextDate(request.parser.value(TanggalOption));
        if (!tanggal.isValid()) {
            say(stderr, u"Tanggal %1 harus ditulis DD-MM-YYYY."_s.arg(request.parser.value(TanggalOption)));
            return 1;
        }
    }
    // Opened only after every argument check above, so a wrong argument never touches the
    // database.
    if (const std::optional<int> failed = openDatabase())
        return *failed;
    try {
        std::optional<QString> kantor;
        if (request.parser.isSet(KantorOption)) {
            const QString wanted = request.parser.value(KantorOption);
            // The loop does not stop at a match, so the last case-insensitive match wins; the
            // office's stored spelling is the one passed on.
            for (const db::Kantor& office : db::kantor::list()) {
                if (office.namaKantor.compare(wanted, Qt::CaseInsensitive) == 0)
                    kantor = office.namaKantor;
            }
            if (!kantor) {
                say(stderr, u"Kantor %1 tidak terdaftar."_s.arg(wanted));
                return 1;
            }
        }
        const reports::bankfile::Outcome outcome
            = reports::bankfile::write(*layout, kantor, *periode, tahun, tanggal, request.out);
        // The salaries left out are listed on standard output even when the file is then refused.
        if (!outcome.leftOut.isEmpty())
            say(stdout,
                u"Gaji bersih 0 atau kurang, tidak ditransfer (%1):\n"_s.arg(outcome.leftOut.size())
                    + reports::bankfile::listed(outcome.leftOut));
        if (!outcome.made()) {
            say(stderr, outcome.refusal);
            // A write failure maps to ExportFailed; any other refusal maps to ExportRefused.
            return outcome.writeFailed ? int(ExportFailed) : int(ExportRefused);
        }
        say(stdout,
            u"File transfer gaji %1 ditulis: %2 gaji, total %3."_s.arg(QFileInfo(request.out).absoluteFilePath(),
                QString::number(outcome.paid.size()), Format::amount(outcome.total)));
        return 0;
    } catch (const db::DbError& e) {
        qCInfo(lcExport, "%s", qPrintable(e.text()));
        say(stderr, u"Data gaji tidak dapat dibaca; file tidak dibuat."_s);
        return ExportFailed;
    }
}

// The kinds, each with its own arguments. Another kind is one more entry.
const QList<ExportKind>& kinds()
{
    // Built once, on first use; kinds() hands out this same list to help, parsing and dispatch.
    static const QList<ExportKind> all{
        {u"bank"_s, {KantorOption, LayoutOption, TanggalOption},
            u"  --export bank <PERIODE> <TAHUN> [--kantor <KANTOR>] [--layout <NAMA>] [--tanggal <DD-MM-YYYY>] "
            u"--out <FILE>\n"
            u"      File transfer gaji untuk bank: gaji bersih periode itu (satu kantor atau semua) dengan rekening\n"
            u"      pegawai. Layout: %1 (bawaan csv-sederhana).\n"_s,
            exportBank},
    };
    return all;
}

} // namespace

bool isExportCommand(const QStringList& arguments)
{
    return command::givesOption(arguments, {ExportName});
}

QString exportCommandHelp()
{
    QString text = u"\nFile untuk pihak lain, tanpa layar (bersama --data-dir dan opsi --db-*):\n"_s;
    // Only help text holding %1 gets the layout names filled in; other kinds' help is appended
    // unchanged.
    for (const ExportKind& kind : kinds())
        text += kind.help.contains(u"%1"_s) ? kind.help.arg(reports::bankfile::layoutNames().join(u", "_s)) : kind.help;
    return text;
}

int runExportCommand(int argc, char** argv)
{
    // A core application only, so the export runs without a display.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"Penggajian"_s);
    const QCommandLineOption exportOption{ExportName, QString(), u"JENIS"_s};
    const QCommandLineOption out{u"out"_s, QString(), u"FILE"_s};
    const QCommandLineOption dataDir{u"data-dir"_s, QString(), u"DIR"_s};
    QCommandLineParser parser;
    // Single-dash words are read as long options, so "-out" is taken as --out.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({exportOption, out, dataDir});
    parser.addOptions(db::ConnectionSettings::commandLineOptions());
    // Every kind's options are known to the parser; a kind refuses those of another below.
    QStringList kindNames;
    for (const ExportKind& kind : kinds()) {
        // Every kind's options are registered so that parsing does not reject them as unknown; the
        // per-kind check further down refuses the foreign ones.
        parser.addOptions(kind.options);
        kindNames.append(kind.name);
    }
    // Distinguishes unknown options, which are named in the message, from other parse failures
    // such as an option missing its value.
    if (!parser.parse(QCoreApplication::arguments())) {
        say(stderr,
            parser.unknownOptionNames().isEmpty()
                ? u"Baris perintah tidak dapat dibaca. Lihat --help."_s
                : u"Opsi tidak dikenal: %1. Lihat --help."_s.arg(parser.unknownOptionNames().join(u", "_s)));
        return 1;
    }
    // values() counts each occurrence, so "--export bank --export bank" gives 2 and is refused.
    if (parser.values(exportOption).size() != 1) {
        say(stderr, u"--export hanya boleh diberikan sekali."_s);
        return 1;
    }
    const QString name = parser.value(exportOption);
    const auto kind
        = std::find_if(kinds().cbegin(), kinds().cend(), [&name](const ExportKind& k) { return k.name == name; });
    if (kind == kinds().cend()) {
        say(stderr, u"Jenis export %1 tidak dikenal; pilih %2."_s.arg(name, kindNames.join(u", "_s)));
        return 1;
    }
    for (const ExportKind& other : kinds()) {
        for (const QCommandLineOption& option : other.options) {
            // Options are matched by their name lists; an option that is set but not among the
            // chosen kind's own is refused.
            const bool ownOption = std::any_of(kind->options.cbegin(), kind->options.cend(),
                [&option](const QCommandLineOption& own) { return own.names() == option.names(); });
            if (parser.isSet(option) && !ownOption) {
                say(stderr, u"Opsi --%1 tidak berlaku untuk --export %2."_s.arg(option.names().constFirst(), name));
                return 1;
            }
        }
    }
    // An empty value such as "--out=" is refused just like a missing --out.
    if (!parser.isSet(out) || parser.value(out).isEmpty()) {
        say(stderr, u"Berikan file tujuan dengan --out FILE."_s);
        return 1;
    }
    // Set before the connection settings are loaded and the database is chosen.
    if (parser.isSet(dataDir))
        AppPaths::setDataDir(parser.value(dataDir));
    db::ConnectionSettings settings = db::ConnectionSettings::load();
    // A non-empty text names what is wrong with the --db-* options; nothing has been chosen yet.
    if (const QString wrong = settings.takeCommandLine(parser); !wrong.isEmpty()) {
        say(stderr, wrong);
        return 1;
    }
    db::chooseDatabase(settings);
    // The parser and its values live until run returns, so the request's reference stays valid.
    const int status = kind->run({parser.positionalArguments(), parser, parser.value(out)});
    // Runs whatever status run returned, including refusals that came before the database was
    // opened.
    db::closeConnection();
    return status;
}

} // namespace pg::app
