/*
 * Reads the command line, points the program at another data folder when --data-dir is given, and
 * with --init-db creates the database file there (filled with sample rows under --demo) and ends.
 * On success the file's absolute path goes to standard output and the status is 0; on a database
 * error its text goes to standard error and the status is 1. Without --init-db it ends with 0 once
 * the options are read.
 */
#include "core/AppPaths.h"
#include "db/Database.h"
#include "db/DbError.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>

namespace {

// Creation and the demo rows share one catch, so a failure in either gives status 1 with the
// engine's text.
int initDatabase(bool demo)
{
    const QString path = pg::AppPaths::databaseFile();
    try {
        pg::db::createDatabase(path);
        if (demo)
            pg::db::fillDemoData(path);
    } catch (const pg::db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    std::printf("%s\n", qPrintable(QFileInfo(path).absoluteFilePath()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Penggajian"));
    QApplication::setApplicationVersion(QStringLiteral(PENGGAJIAN_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Sistem Informasi Penggajian Pegawai"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Folder data (database dan setting)."), QStringLiteral("DIR"));
    const QCommandLineOption initDb(QStringLiteral("init-db"), QStringLiteral("Buat database baru lalu keluar."));
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Isi database baru dengan data contoh."));
    parser.addOptions({dataDir, initDb, demo});
    parser.process(app);

    // Set before --init-db is handled, so that databaseFile() already names a file in the chosen
    // folder.
    if (parser.isSet(dataDir))
        pg::AppPaths::setDataDir(parser.value(dataDir));
    if (parser.isSet(initDb))
        return initDatabase(parser.isSet(demo));

    return 0;
}
