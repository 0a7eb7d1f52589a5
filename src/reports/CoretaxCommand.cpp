// --export bpmp, bpa1 and bpjs: the arguments read, the file written from the database.

#include "reports/CoretaxCommand.h"

#include "core/AppPaths.h"
#include "core/CommandOutput.h"
#include "db/ConnectionSettings.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/ServerConnection.h"
#include "reports/BpjsTotals.h"
#include "reports/CoretaxExport.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace pg::reports {

namespace {

// With QtWarningMsg as the default level, the qCInfo messages holding the database's own text stay
// hidden unless logging rules enable this category.
Q_LOGGING_CATEGORY(lcExport, "penggajian.exportcommand", QtWarningMsg)

const QString ExportName = u"export"_s;
// isCoretaxCommand accepts only these three kinds; run treats any kind other than bpmp and bpa1 as
// bpjs.
const QStringList Kinds{u"bpmp"_s, u"bpa1"_s, u"bpjs"_s};
// Used when coretax::bpmp or bpa1 returns no slips; the exit status is ExportNotWritten.
const QString NothingToFile = u"Tidak ada gaji dengan potongan PPh 21 untuk dilaporkan; file tidak dibuat."_s;

using command::say;

// The file asked for, written from what the database holds now.
int run(const QString& kind, const QStringList& positional, const std::optional<QString>& kantor, const QString& out)
{
    // The database is opened before anything else. When it cannot be opened, the command ends with
    // ExportFailed and no file is touched.
    try {
        db::BukaKoneksi();
    } catch (const db::DbError& e) {
        // The raw error goes only to the log; the user gets the explained server message, or the
        // path of the database file.
        qCInfo(lcExport, "%s", qPrintable(e.text()));
        const db::ConnectionSettings& chosen = db::chosenDatabase();
        say(stderr,
            chosen.isServer() ? u"Database tidak dapat dibuka: %1"_s.arg(db::server::explainMessage(e.text(), chosen))
                              : u"Database %1 tidak dapat dibuka."_s.arg(AppPaths::databaseFile()));
        return ExportFailed;
    }
    QString error;
    try {
        if (kind == u"bpmp"_s) {
            // positional holds the period and then the year; runCoretaxCommand has already checked
            // that there are two.
            const QList<coretax::Bpmp> slips = coretax::bpmp(positional.at(0), positional.at(1), kantor);
            if (slips.isEmpty()) {
                say(stderr, NothingToFile);
                return ExportNotWritten;
            }
            if (!coretax::tulis(out, coretax::xmlBpmp(coretax::npwpPemberiKerja(), slips), &error)) {
                say(stderr, error);
                return ExportNotWritten;
            }
            say(stdout,
                u"BPMP %1 %2: %3 bukti potong di %4"_s.arg(positional.at(0), positional.at(1))
                    .arg(slips.size())
                    .arg(QFileInfo(out).absoluteFilePath()));
            return 0;
        }
        if (kind == u"bpa1"_s) {
            QStringList belum;
            // `belum` collects the employees whose year has no last month yet. They do not stop
            // the file: they are printed after it is written.
            const QList<coretax::A1> slips = coretax::bpa1(positional.at(0), kantor, &belum);
            if (slips.isEmpty()) {
                say(stderr, NothingToFile);
                return ExportNotWritten;
            }
            if (!coretax::tulis(out, coretax::xmlBpa1(coretax::npwpPemberiKerja(), slips), &error)) {
                say(stderr, error);
                return ExportNotWritten;
            }
            say(stdout,
                u"BPA1 %1: %2 bukti potong di %3"_s.arg(positional.at(0))
                    .arg(slips.size())
                    .arg(QFileInfo(out).absoluteFilePath()));
            if (!belum.isEmpty())
                say(stdout,
                    u"Belum ada bulan terakhir tahun ini (BPA1 dibuat bersama gaji Desember atau bulan "
                    "keluar):\n"_s
                        + belum.join(u'\n'));
            return 0;
        }
        // The suffix test ignores case, so "rekap.PDF" also gives a PDF; any other name gives a
        // workbook.
        const bool pdf = out.endsWith(u".pdf"_s, Qt::CaseInsensitive);
        bool written = false;
        if (pdf) {
            // tulisPdf reads the rows itself and reports both "nothing to report" and write
            // failures through `error`. With no --kantor, "SEMUA KANTOR" is passed as the office.
            written
                = bpjs::tulisPdf(out, kantor.value_or(u"SEMUA KANTOR"_s), positional.at(0), positional.at(1), &error);
        } else {
            const bpjs::Rekap rekap = bpjs::rekap(kantor, positional.at(0), positional.at(1));
            // An empty recap leaves `written` false, so the message below is shown and the status
            // is ExportNotWritten.
            if (rekap.pegawai.isEmpty())
                error = u"Data tidak ditemukan."_s;
            else
                written = bpjs::tulisXlsx(out, rekap,
                    u"Rekap BPJS %1 %2 %3"_s.arg(
                        kantor.value_or(u"SEMUA KANTOR"_s), positional.at(0), positional.at(1)),
                    &error);
        }
        if (!written) {
            say(stderr, error);
            return ExportNotWritten;
        }
        say(stdout, QFileInfo(out).absoluteFilePath());
        return 0;
    } catch (const db::Refused& refused) {
        say(stderr, refused.text());
        return ExportRefused;
    } catch (const db::DbError& e) {
        qCInfo(lcExport, "%s", qPrintable(e.text()));
        say(stderr, u"Data tidak dapat dibaca dari database; file tidak dibuat."_s);
        return ExportFailed;
    }
}

} // namespace

bool isCoretaxCommand(const QStringList& arguments)
{
    // Scanning starts at 1 to skip the program's name, and the first --export found decides the
    // answer.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // "--export bpjs" and "-export bpjs" take the kind from the next argument; the "=" form
        // below is recognised only with two dashes.
        if (argument == u"--"_s + ExportName || argument == u"-"_s + ExportName)
            return i + 1 < arguments.size() && Kinds.contains(arguments.at(i + 1));
        if (argument.startsWith(u"--"_s + ExportName + u'='))
            return Kinds.contains(argument.section(u'=', 1));
    }
    return false;
}

QString coretaxCommandHelp()
{
    return u"\nFile Coretax dan rekap BPJS, tanpa layar:\n"
           u"  --export bpmp <PERIODE> <TAHUN> --out <FILE>  BPMP (XML) satu bulan, kecuali Desember.\n"
           u"  --export bpa1 <TAHUN> --out <FILE>            BPA1 (XML) setahun, juga pegawai yang keluar.\n"
           u"  --export bpjs <PERIODE> <TAHUN> --out <FILE>  Rekap iuran BPJS (.pdf, atau .xlsx).\n"
           u"  --kantor <KANTOR>                             Hanya satu kantor (nama kantor).\n"_s;
}

int runCoretaxCommand(int argc, char** argv)
{
    // The BPJS report draws its text, which needs the fonts of a GUI application, but no window:
    // the command runs the same on a machine without a display, whatever platform is asked for.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"Penggajian"_s);

    const QCommandLineOption exportOption{ExportName, QString(), u"JENIS"_s};
    const QCommandLineOption kantorOption{u"kantor"_s, QString(), u"KANTOR"_s};
    const QCommandLineOption outOption{u"out"_s, QString(), u"FILE"_s};
    const QCommandLineOption dataDir{u"data-dir"_s, QString(), u"DIR"_s};
    QCommandLineParser parser;
    // Single-dash words are read as long options, so "-export" works here as it does in
    // isCoretaxCommand.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({exportOption, kantorOption, outOption, dataDir});
    parser.addOptions(db::ConnectionSettings::commandLineOptions());
    // parse, unlike process, does not exit on its own. Unknown options are named; other parse
    // failures get the generic message. Both return 1.
    if (!parser.parse(QCoreApplication::arguments())) {
        say(stderr,
            parser.unknownOptionNames().isEmpty()
                ? u"Baris perintah tidak dapat dibaca. Lihat --help."_s
                : u"Opsi tidak dikenal: %1. Lihat --help."_s.arg(parser.unknownOptionNames().join(u", "_s)));
        return 1;
    }
    const QString kind = parser.value(exportOption);
    const QStringList positional = parser.positionalArguments();
    // bpa1 takes the year alone; bpmp and bpjs take the period and the year.
    const qsizetype needed = kind == u"bpa1"_s ? 1 : 2;
    if (positional.size() != needed) {
        say(stderr,
            kind == u"bpa1"_s ? u"--export bpa1 memerlukan TAHUN saja. Lihat --help."_s
                              : u"--export %1 memerlukan PERIODE dan TAHUN. Lihat --help."_s.arg(kind));
        return 1;
    }
    // An --out that is missing or given as empty is refused before the database is opened.
    if (!parser.isSet(outOption) || parser.value(outOption).isEmpty()) {
        say(stderr, u"Berikan file tujuan dengan --out FILE."_s);
        return 1;
    }
    // The data folder is applied before the connection settings are loaded below.
    if (parser.isSet(dataDir))
        AppPaths::setDataDir(parser.value(dataDir));
    db::ConnectionSettings settings = db::ConnectionSettings::load();
    // The --db-* options given on the command line override the loaded settings; a non-empty text
    // names what is wrong with them.
    if (const QString wrong = settings.takeCommandLine(parser); !wrong.isEmpty()) {
        say(stderr, wrong);
        return 1;
    }
    db::chooseDatabase(settings);
    const std::optional<QString> kantor
        = parser.isSet(kantorOption) ? std::optional<QString>(parser.value(kantorOption)) : std::nullopt;
    const int status = run(kind, positional, kantor, parser.value(outOption));
    // The connection is closed once run returns, whatever status it gives.
    db::closeConnection();
    return status;
}

} // namespace pg::reports
