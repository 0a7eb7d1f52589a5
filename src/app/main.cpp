#include "core/AppPaths.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "screens/Application.h"
#include "setup/SetupScreens.h"
#include "shell/Aplikasi.h"
#include "shell/AppInfo.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

int initDatabase(bool demo)
{
    const QString path = pg::AppPaths::databaseFile();
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "Database %s sudah ada; tidak ditimpa.\n", qPrintable(path));
        return 1;
    }
    try {
        pg::db::createDatabase(path);
    } catch (const pg::db::DbError& e) {
        std::fprintf(stderr, "Database %s tidak dapat dibuat: %s\n", qPrintable(path), qPrintable(e.text()));
        return 1;
    }
    if (demo) {
        try {
            pg::db::fillDemoData(path);
        } catch (const pg::db::DbError& e) {
            // An empty file left behind would make the next --init-db --demo refuse to run.
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(path + suffix);
            std::fprintf(stderr, "Data contoh tidak dapat diisi: %s\n", qPrintable(e.text()));
            return 1;
        }
    }
    std::printf("%s\n", qPrintable(QFileInfo(path).absoluteFilePath()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Creating the database needs no window, so it also runs on a machine without a display.
    bool onlyInitDb = false;
    for (int i = 1; i < argc; ++i)
        onlyInitDb = onlyInitDb || std::strcmp(argv[i], "--init-db") == 0;
    const std::unique_ptr<QCoreApplication> app = onlyInitDb
        ? std::make_unique<QCoreApplication>(argc, argv)
        : std::unique_ptr<QCoreApplication>(std::make_unique<pg::screens::Application>(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("Penggajian"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PENGGAJIAN_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Sistem Informasi Penggajian Pegawai"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDir(
        QStringLiteral("data-dir"), QStringLiteral("Folder data (database dan setting)."), QStringLiteral("DIR"));
    const QCommandLineOption initDb(QStringLiteral("init-db"), QStringLiteral("Buat database baru lalu keluar."));
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Isi database baru dengan data contoh."));
    parser.addOptions({dataDir, initDb, demo});
    parser.process(*app);

    if (parser.isSet(dataDir))
        pg::AppPaths::setDataDir(parser.value(dataDir));
    if (parser.isSet(initDb))
        return initDatabase(parser.isSet(demo));
    if (parser.isSet(demo)) {
        std::fprintf(stderr, "%s\n", "--demo hanya berlaku bersama --init-db.");
        return 1;
    }

    // Windows come and go between splash, login and main window; the program ends only when
    // the controller says so, with the status it chose.
    QApplication::setQuitOnLastWindowClosed(false);
    pg::app::initResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/penggajian-64.png")));
    pg::setup::registerScreens();

    pg::Aplikasi aplikasi;
    QObject::connect(&aplikasi, &pg::Aplikasi::finished, app.get(), [](int code) { QCoreApplication::exit(code); });
    // Started from the event loop, so that an end during start-up reaches a running loop.
    QTimer::singleShot(0, &aplikasi, &pg::Aplikasi::start);
    return QCoreApplication::exec();
}
