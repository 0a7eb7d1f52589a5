// --mass-run and --recompute: their arguments, the run's lines and the recomputed months printed.

#include "payroll/PayrollCommand.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/CommandOutput.h"
#include "core/Format.h"
#include "core/Nip.h"
#include "db/ConnectionSettings.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/ServerConnection.h"
#include "payroll/MassRun.h"
#include "payroll/StatutorySetup.h"
#include "payroll/TaxYear.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace pg::payroll {

namespace {

// The engine's own words when the database fails (QT_LOGGING_RULES="penggajian.payrollcommand.info=true").
Q_LOGGING_CATEGORY(lcCommand, "penggajian.payrollcommand", QtWarningMsg)

const QString MassRunName = u"mass-run"_s;
// The two option names are shared by isPayrollCommand, which spots the command, and by the parser
// in runPayrollCommand, so both always look for the same words.
const QString RecomputeName = u"recompute"_s;

using command::say;

using command::isYear;

// The database opened for writing; the reason on standard error when it cannot be.
bool opened()
{
    // The database's name is taken before connecting so that every message below can name it,
    // including the one for a database that does not open.
    const QString database = db::chosenDatabaseForCommands();
    try {
        // A failed open throws db::DbError. The engine's own text goes only to the info log
        // category, and standard error gets a shorter sentence.
        db::BukaKoneksi();
    } catch (const db::DbError& e) {
        qCInfo(lcCommand, "%s", qPrintable(e.text()));
        // For a server connection, explainMessage turns the engine's text into a reason the user
        // can read. For a local database only its name is printed.
        const db::ConnectionSettings& chosen = db::chosenDatabase();
        say(stderr,
            chosen.isServer()
                ? u"Database %1 tidak dapat dibuka: %2"_s.arg(database, db::server::explainMessage(e.text(), chosen))
                : u"Database %1 tidak dapat dibuka."_s.arg(database));
        return false;
    }
    // Both commands write, so a read-only database is turned away here. The caller then returns
    // its Failed status before anything is read.
    if (db::isReadOnly()) {
        say(stderr, u"Database %1 hanya dapat dibaca; tidak ada yang disimpan."_s.arg(database));
        return false;
    }
    return true;
}

// What became of a line, as the run's report says it.
QString lineText(const LineResult& result)
{
    // The NIP is printed alone when the result has no name, and otherwise NIP and name are
    // separated by two spaces.
    const QString who = result.nama.isEmpty() ? result.line.nip : u"%1  %2"_s.arg(result.line.nip, result.nama);
    // For a saved line the notes follow after a colon. For a line that is not saved they are the
    // reason, and a default reason is used only when there are none.
    QString why = result.notes.join(u"; "_s);
    // Saved and AlreadyProcessed return at once. Every other outcome breaks out to the shared
    // "Tidak disimpan" line, and all three labels are padded to 20 characters so the NIPs line up
    // in one column.
    switch (result.outcome) {
    case LineOutcome::Saved:
        return why.isEmpty() ? u"Disimpan            %1"_s.arg(who) : u"Disimpan            %1: %2"_s.arg(who, why);
    case LineOutcome::AlreadyProcessed:
        return u"Sudah diproses      %1"_s.arg(who);
    case LineOutcome::UnknownEmployee:
        if (why.isEmpty())
            why = u"NIP tidak ada dalam data pegawai"_s;
        break;
    case LineOutcome::Resigned:
        if (why.isEmpty())
            why = u"pegawai sudah keluar"_s;
        break;
    case LineOutcome::BadNip:
        if (why.isEmpty())
            why = u"NIP tidak %1 karakter"_s.arg(Nip::Length);
        break;
    case LineOutcome::Failed:
        // For a failed line the reason is, in order, the notes, then the result's own reason, then
        // a generic text.
        if (why.isEmpty())
            why = result.reason.isEmpty() ? u"gagal disimpan"_s : result.reason;
        break;
    }
    return u"Tidak disimpan      %1: %2"_s.arg(who, why);
}

int massRun(const QString& kantor, const QString& periode, const QString& tahun)
{
    if (!opened())
        return MassRunFailed;
    std::optional<MassRun> run;
    try {
        // The MassRun constructor reads the staged lines and may throw db::DbError. Holding it in
        // an optional lets it be built inside the try and used after it.
        run.emplace(periode, tahun, kantor, Clock::today());
    } catch (const db::DbError& e) {
        qCInfo(lcCommand, "%s", qPrintable(e.text()));
        say(stderr, u"Data import gaji %1 %2 kantor %3 tidak dapat dibaca."_s.arg(periode, tahun, kantor));
        return MassRunFailed;
    }
    // A month with no staged lines is a failure, and the message points to the import.
    if (run->lines().isEmpty()) {
        say(stderr,
            u"Tidak ada data import gaji %1 %2 untuk kantor %3; import dulu lewat --import gaji."_s.arg(
                periode, tahun, kantor));
        return MassRunFailed;
    }
    // The first arg call fills %1 to %4 and the chained arg fills %5 with the number of lines.
    say(stdout,
        u"Proses masal gaji kantor %1, periode %2 %3, tanggal %4: %5 lembar."_s
            .arg(kantor, periode, tahun, Format::textDate(Clock::today()))
            .arg(run->lines().size()));
    // The loop ends at the last line, or earlier when next gives no result, which is a run that
    // stopped part way.
    while (!run->atEnd()) {
        const std::optional<LineResult> result = run->next();
        if (!result)
            break;
        say(stdout, lineText(*result));
    }
    // store runs after the loop whether the run reached its end or stopped.
    run->store();
    const MassRun::End end = run->end();
    const RunCounts counts = run->counts();
    // Status is 26 when the run stopped or left lines unreached, otherwise 25 when lines are left,
    // otherwise 0. For example, 10 lines with 8 saved, 2 left, none unreached and no stop give 25.
    const bool stopped = end == MassRun::End::Stopped || counts.notReached > 0;
    const int status = stopped ? MassRunFailed : counts.left() > 0 ? MassRunLinesLeft : 0;
    if (stopped && !run->failure().isEmpty())
        qCInfo(lcCommand, "%s", qPrintable(run->failure()));
    // The closing message goes to standard error for any non-zero status. The saved totals always
    // go to standard output.
    say(status == 0 ? stdout : stderr, run->message());
    say(stdout, run->savedTotals().text());
    return status;
}

int recompute(const QString& tahun, const std::optional<QString>& nip, const std::optional<QString>& kantor)
{
    if (!opened())
        return RecomputeFailed;
    QList<HasilHitungUlang> results;
    try {
        // hitungUlangTahun may throw db::Refused, whose text is printed as it stands, or
        // db::DbError, whose engine text is only logged.
        results = hitungUlangTahun(tahun, nip, kantor);
    } catch (const db::Refused& refused) {
        say(stderr, refused.text());
        return RecomputeFailed;
    } catch (const db::DbError& e) {
        qCInfo(lcCommand, "%s", qPrintable(e.text()));
        say(stderr, u"Hitung ulang tahun %1 gagal; yang belum tersimpan tidak diubah."_s.arg(tahun));
        return RecomputeFailed;
    }
    // No salary in the year is a failure. The office is named in the message only when --kantor
    // was given.
    if (results.isEmpty()) {
        say(stderr,
            u"Tidak ada gaji tahun %1%2 untuk dihitung ulang."_s.arg(
                tahun, kantor ? u" di kantor %1"_s.arg(*kantor) : QString()));
        return RecomputeFailed;
    }
    int refused = 0;
    int changed = 0;
    for (const HasilHitungUlang& result : std::as_const(results)) {
        // Each employee is counted and printed as refused with the reason, unchanged ("tetap") or
        // changed with the months named.
        if (!result.ditolak.isEmpty()) {
            ++refused;
            say(stdout, u"%1  tidak dihitung ulang: %2"_s.arg(result.nip, result.ditolak));
            continue;
        }
        if (result.bulanBerubah.isEmpty()) {
            say(stdout, u"%1  tetap"_s.arg(result.nip));
            continue;
        }
        ++changed;
        QStringList months;
        // The changed months are month numbers, printed by name through Format::namaBulan.
        for (int month : result.bulanBerubah)
            months.append(Format::namaBulan(month));
        say(stdout, u"%1  berubah: %2"_s.arg(result.nip, months.join(u", "_s)));
    }
    const QString summary = u"Hitung ulang tahun %1: %2 pegawai, %3 berubah, %4 tidak dihitung ulang."_s.arg(tahun)
                                .arg(results.size())
                                .arg(changed)
                                .arg(refused);
    // When any employee was refused, the summary goes to standard error and the status is 27.
    // Otherwise the status is 0, even when nothing changed.
    say(refused > 0 ? stderr : stdout, summary);
    return refused > 0 ? RecomputeRefused : 0;
}

} // namespace

bool isPayrollCommand(const QStringList& arguments)
{
    return command::givesOption(arguments, {MassRunName, RecomputeName});
}

QString payrollCommandHelp()
{
    return u"\nProses gaji tanpa layar:\n"
           u"  --mass-run <KANTOR> <PERIODE> <TAHUN>  Proses masal data import gaji kantor KANTOR bulan PERIODE.\n"
           u"  --recompute <TAHUN>                    Hitung ulang BPJS dan PPh 21 setahun, bulan demi bulan;\n"
           u"                                         --nip NIP untuk satu pegawai, --kantor KANTOR satu kantor.\n"
           u"Keduanya memakai database dari Setting Database folder data, atau dari opsi --db-*.\n"_s;
}

int runPayrollCommand(int argc, char** argv)
{
    // QCoreApplication::arguments, used by the parser below, needs this application object. No
    // window is created.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"Penggajian"_s);
    const QCommandLineOption massRunOption{MassRunName, QString(), u"KANTOR"_s};
    const QCommandLineOption recomputeOption{RecomputeName, QString(), u"TAHUN"_s};
    const QCommandLineOption nipOption{u"nip"_s, QString(), u"NIP"_s};
    const QCommandLineOption kantorOption{u"kantor"_s, QString(), u"KANTOR"_s};
    const QCommandLineOption dataDir{u"data-dir"_s, QString(), u"DIR"_s};
    QCommandLineParser parser;
    // A single-dash word such as -mass-run is read as the long option, not as single letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({massRunOption, recomputeOption, nipOption, kantorOption, dataDir});
    // The --db-* connection options are parsed in the same pass, so an unknown option of either
    // kind is reported once.
    parser.addOptions(db::ConnectionSettings::commandLineOptions());
    if (!parser.parse(QCoreApplication::arguments())) {
        say(stderr,
            parser.unknownOptionNames().isEmpty()
                ? u"Baris perintah tidak dapat dibaca. Lihat --help."_s
                : u"Opsi tidak dikenal: %1. Lihat --help."_s.arg(parser.unknownOptionNames().join(u", "_s)));
        return 1;
    }
    const bool massRunAsked = parser.isSet(massRunOption);
    // Equality of the two isSet results means both options or neither were given. More than one
    // value means the chosen option was repeated.
    if (massRunAsked == parser.isSet(recomputeOption)
        || parser.values(massRunAsked ? massRunOption : recomputeOption).size() > 1) {
        say(stderr, u"Hanya satu dari --mass-run dan --recompute boleh diberikan, sekali."_s);
        return 1;
    }
    // The month names are the data directory's regional settings'.
    if (parser.isSet(dataDir))
        AppPaths::setDataDir(parser.value(dataDir));
    // The stored connection settings are loaded only after --data-dir is applied, and
    // takeCommandLine then lays the --db-* values over them.
    db::ConnectionSettings settings = db::ConnectionSettings::load();
    // takeCommandLine gives non-empty text for a --db-* value it cannot take, and the command
    // stops with status 1.
    if (const QString wrong = settings.takeCommandLine(parser); !wrong.isEmpty()) {
        say(stderr, wrong);
        return 1;
    }
    db::chooseDatabase(settings);
    const QStringList positional = parser.positionalArguments();
    QString tahun;
    QString periode;
    if (massRunAsked) {
        // The --mass-run value itself is KANTOR, so exactly two positionals remain: PERIODE and
        // TAHUN. --nip and --kantor belong only to --recompute.
        if (positional.size() != 2 || parser.isSet(nipOption) || parser.isSet(kantorOption)) {
            say(stderr, u"--mass-run memakai KANTOR, PERIODE dan TAHUN. Lihat --help."_s);
            return 1;
        }
        // monthName accepts a month name or a number from 1 to 12 and gives back the name the run
        // is asked with.
        const std::optional<QString> bulan = command::monthName(positional.at(0));
        if (!bulan) {
            say(stderr, u"Periode %1 tidak dikenal; tulis nama bulan atau angka 1 sampai 12."_s.arg(positional.at(0)));
            return 1;
        }
        periode = *bulan;
        tahun = positional.at(1).trimmed();
    } else {
        // The year is the value of --recompute itself, so no positional is allowed, and --nip and
        // --kantor exclude each other.
        if (!positional.isEmpty() || (parser.isSet(nipOption) && parser.isSet(kantorOption))) {
            say(stderr, u"--recompute memakai TAHUN, dengan --nip atau --kantor (tidak keduanya). Lihat --help."_s);
            return 1;
        }
        tahun = parser.value(recomputeOption).trimmed();
    }
    // The four-digit year check covers both commands, after their own argument checks.
    if (!isYear(tahun)) {
        say(stderr, u"Tahun %1 tidak benar; tulis empat angka tahun."_s.arg(tahun));
        return 1;
    }
    // The statutory computation of every salary saved works from the tables compiled in.
    if (const std::optional<QString> refused = siapkanTabelStatutory()) {
        say(stderr, *refused);
        return 15; // the program's status for tables that do not read
    }
    int status = 0;
    if (massRunAsked) {
        status = massRun(parser.value(massRunOption).trimmed(), periode, tahun);
    } else {
        // Returns the trimmed value when the option is set, or none, so recompute can tell an
        // option not given from one given.
        const auto optionValue = [&](const QCommandLineOption& option) {
            return parser.isSet(option) ? std::optional(parser.value(option).trimmed()) : std::nullopt;
        };
        status = recompute(tahun, optionValue(nipOption), optionValue(kantorOption));
    }
    // The connection is closed after either command, whatever status it returned.
    db::closeConnection();
    return status;
}

} // namespace pg::payroll
