// --slips and --slips-thr: the request read, the locked slips written, each file or reason printed.

#include "slips/SlipCommand.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/CommandOutput.h"
#include "core/Format.h"
#include "db/ConnectionSettings.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Payroll.h"
#include "db/Pengaturan.h"
#include "db/ServerConnection.h"
#include "db/Thr.h"
#include "slips/PasswordSlips.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace pg::slips {

namespace {

// The engine's own words when the database fails (QT_LOGGING_RULES="penggajian.slipcommand.info=true");
// the user reads the Indonesian sentence.
Q_LOGGING_CATEGORY(lcCommand, "penggajian.slipcommand", QtWarningMsg)

const QString GajiName = u"slips"_s;
const QString ThrName = u"slips-thr"_s;

using command::say;

using command::isYear;

// The command line once read and checked by runSlipCommand, handed whole to run; `periode` is
// already the month's name as the database keeps it, and `folder` is an absolute path that exists.
struct Request
{
    bool thr = false;
    QString periode; // the month's name; empty for THR
    QString tahun;
    QString kantor; // empty: every office
    QString folder;
};

// Opens the database, gathers the slips of one office or of each office, writes them with tulis
// and prints each outcome. It returns 0 when every slip was written, SlipsNotWritten when some
// were left out, and SlipsFailed when none was written or an earlier step failed.
int run(const Request& request)
{
    // Taken before the connection opens, so that every message, including the one for a failed
    // open, can name the database.
    const QString database = db::chosenDatabaseForCommands();
    try {
        db::BukaKoneksi();
    } catch (const db::DbError& e) {
        // The engine's text goes to the log at info level only; for a server connection the user
        // also gets the explained reason.
        qCInfo(lcCommand, "%s", qPrintable(e.text()));
        const db::ConnectionSettings& chosen = db::chosenDatabase();
        say(stderr,
            chosen.isServer()
                ? u"Database %1 tidak dapat dibuka: %2"_s.arg(database, db::server::explainMessage(e.text(), chosen))
                : u"Database %1 tidak dapat dibuka."_s.arg(database));
        return SlipsFailed;
    }
    const QString what
        = request.thr ? u"THR tahun %1"_s.arg(request.tahun) : u"gaji %1 %2"_s.arg(request.periode, request.tahun);
    QList<Slip> slips;
    try {
        // The rule is read once, so every office's slips in one run follow the same rule.
        const slipPassword::Aturan aturan = db::pengaturan::aturanPasswordSlip();
        // A list of one office, replaced when the option is empty: the THR offices, or the offices
        // that have salaries in that month.
        QStringList offices{request.kantor};
        if (request.kantor.isEmpty())
            offices = request.thr ? db::thr::offices() : db::gaji::officesOfMonth(request.periode, request.tahun);
        for (const QString& kantor : std::as_const(offices)) {
            slips += request.thr ? slipThr(request.tahun, kantor, aturan, Clock::today())
                                 : slipGaji(request.periode, request.tahun, kantor, aturan, Clock::today());
        }
    } catch (const db::DbError& e) {
        qCInfo(lcCommand, "%s", qPrintable(e.text()));
        say(stderr, u"Data slip %1 tidak dapat dibaca dari database %2."_s.arg(what, database));
        return SlipsFailed;
    }
    // Without slips there is nothing to write, and the run fails whether or not an office was
    // named.
    if (slips.isEmpty()) {
        say(stderr,
            request.kantor.isEmpty() ? u"Tidak ada slip %1."_s.arg(what)
                                     : u"Tidak ada slip %1 di kantor %2."_s.arg(what, request.kantor));
        return SlipsFailed;
    }

    const QString title
        = request.thr ? u"Slip THR %1"_s.arg(request.tahun) : u"Slip Gaji %1 %2"_s.arg(request.periode, request.tahun);
    const Hasil hasil = tulis(request.folder, slips, title);
    // `gagal` means tulis stopped before writing any file, so nothing is printed per slip.
    if (!hasil.gagal.isEmpty()) {
        say(stderr, hasil.gagal + u"; tidak ada berkas yang ditulis."_s);
        return SlipsFailed;
    }
    // The written paths alone go to standard output, one a line; everything else goes to standard
    // error.
    for (const Baris& written : hasil.ditulis)
        say(stdout, written.berkas);
    for (const Baris& left : hasil.tidakDitulis)
        say(stderr, u"Tidak ditulis: NIP %1 %2: %3"_s.arg(left.nip, left.nama, left.alasan));
    const QString summary = u"Sebanyak %1 slip ditulis dengan password di folder %2"_s.arg(hasil.ditulis.size())
                                .arg(QDir::toNativeSeparators(request.folder));
    if (hasil.tidakDitulis.isEmpty()) {
        say(stdout, summary + u'.');
        return 0;
    }
    say(stderr, summary + u"; %1 slip tidak ditulis."_s.arg(hasil.tidakDitulis.size()));
    // For example, 40 slips with 3 lacking a password give 37 files and exit 18; if all 40 were
    // left out, the exit is 19.
    return hasil.ditulis.isEmpty() ? int(SlipsFailed) : int(SlipsNotWritten);
}

} // namespace

bool isSlipCommand(const QStringList& arguments)
{
    return command::givesOption(arguments, {GajiName, ThrName});
}

QString slipCommandHelp()
{
    return u"\nSlip ber-password per pegawai (PDF, untuk dikirim lewat e-mail), tanpa layar:\n"
           u"  --slips <PERIODE> <TAHUN> --out <DIR>  Slip gaji bulan PERIODE (nama atau angka bulan).\n"
           u"  --slips-thr <TAHUN> --out <DIR>        Slip THR tahun TAHUN.\n"
           u"  --kantor <KANTOR>                      Hanya slip kantor KANTOR (tanpa opsi ini: semua kantor).\n"
           u"Password mengikuti aturan password slip perusahaan; slip tanpa password tidak ditulis.\n"
           u"Keduanya memakai database dari Setting Database folder data, atau dari opsi --db-*.\n"_s;
}

// Command line mistakes return 1, an unusable folder returns SlipsFailed, and everything else
// returns run's status.
int runSlipCommand(int argc, char** argv)
{
    // Drawing a slip needs the fonts, which only a GUI application has; its offscreen platform
    // needs no display, so the command also runs from a nightly job.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"Penggajian"_s);
    const QCommandLineOption gaji{GajiName, QString(), u"PERIODE"_s};
    const QCommandLineOption thr{ThrName, QString(), u"TAHUN"_s};
    const QCommandLineOption kantor{u"kantor"_s, QString(), u"KANTOR"_s};
    const QCommandLineOption out{u"out"_s, QString(), u"DIR"_s};
    const QCommandLineOption dataDir{u"data-dir"_s, QString(), u"DIR"_s};
    QCommandLineParser parser;
    // Lets `-slips` be read as `--slips`.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({gaji, thr, kantor, out, dataDir});
    parser.addOptions(db::ConnectionSettings::commandLineOptions());
    if (!parser.parse(QCoreApplication::arguments())) {
        say(stderr,
            parser.unknownOptionNames().isEmpty()
                ? u"Baris perintah tidak dapat dibaca. Lihat --help."_s
                : u"Opsi tidak dikenal: %1. Lihat --help."_s.arg(parser.unknownOptionNames().join(u", "_s)));
        return 1;
    }
    // Equal isSet results mean both options or neither was given; more than one value means the
    // same option was repeated, as in `--slips 3 --slips 4`.
    if (parser.isSet(gaji) == parser.isSet(thr) || parser.values(parser.isSet(gaji) ? gaji : thr).size() > 1) {
        say(stderr, u"Hanya satu dari --slips dan --slips-thr boleh diberikan, sekali."_s);
        return 1;
    }
    // The month names are the data directory's regional settings'.
    if (parser.isSet(dataDir))
        AppPaths::setDataDir(parser.value(dataDir));
    // Loaded only after --data-dir took effect; takeCommandLine then lays the --db-* options over
    // the stored settings and returns a message when one of them is wrong.
    db::ConnectionSettings settings = db::ConnectionSettings::load();
    if (const QString wrong = settings.takeCommandLine(parser); !wrong.isEmpty()) {
        say(stderr, wrong);
        return 1;
    }
    // Chosen here because run opens whatever database is chosen and names it.
    db::chooseDatabase(settings);
    Request request;
    request.thr = parser.isSet(thr);
    const QStringList positional = parser.positionalArguments();
    // THR takes its year from the option's own value and allows no positional argument; the salary
    // command takes the month from the option and the year as its only positional.
    if (request.thr) {
        request.tahun = parser.value(thr).trimmed();
        if (!positional.isEmpty()) {
            say(stderr, u"--slips-thr hanya memakai TAHUN. Lihat --help."_s);
            return 1;
        }
    } else {
        // Turns either a month's name or a number from 1 to 12 into the month's name.
        const std::optional<QString> bulan = command::monthName(parser.value(gaji));
        if (!bulan) {
            say(stderr,
                u"Periode %1 tidak dikenal; tulis nama bulan atau angka 1 sampai 12."_s.arg(parser.value(gaji)));
            return 1;
        }
        if (positional.size() != 1) {
            say(stderr, u"Berikan PERIODE dan TAHUN slip gaji. Lihat --help."_s);
            return 1;
        }
        request.periode = *bulan;
        request.tahun = positional.constFirst().trimmed();
    }
    // Checked once, after both branches, so both commands refuse the year in the same way.
    if (!isYear(request.tahun)) {
        say(stderr, u"Tahun %1 tidak benar; tulis empat angka tahun."_s.arg(request.tahun));
        return 1;
    }
    if (!parser.isSet(out) || parser.value(out).trimmed().isEmpty()) {
        say(stderr, u"Berikan folder slip dengan --out DIR."_s);
        return 1;
    }
    request.kantor = parser.value(kantor).trimmed();
    // Made absolute so that the printed paths do not depend on the working directory; mkpath also
    // creates missing parent folders.
    request.folder = QFileInfo(parser.value(out)).absoluteFilePath();
    if (!QDir().mkpath(request.folder) || !QFileInfo(request.folder).isWritable()) {
        say(stderr, u"Folder %1 tidak dapat ditulisi."_s.arg(request.folder));
        return SlipsFailed;
    }
    const int status = run(request);
    // Closed after run whatever its result.
    db::closeConnection();
    return status;
}

} // namespace pg::slips
