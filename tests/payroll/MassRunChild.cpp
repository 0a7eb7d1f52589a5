// The mass run of one office in a process of its own, for the test that kills it at random
// moments. Arguments: the data directory, the server database ("-" for the data directory's file;
// the server as libpq's environment names it), the month, the year, the office and the salaries'
// date (yyyy-mm-dd). It writes "running" once the database is open and the run's lines are read, and
// exits with 0 when every line was worked.

#include "core/AppPaths.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "payroll/MassRun.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>

#include <cstdio>

using namespace pg;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 7) {
        std::fputs("usage: payroll_massrun_child DATA-DIR SERVER-DATABASE|- PERIODE TAHUN KANTOR YYYY-MM-DD\n", stderr);
        return 2;
    }
    AppPaths::setDataDir(arguments.at(1));
    try {
        if (arguments.at(2) != QLatin1String("-"))
            db::chooseDatabase(db::ConnectionSettings::fromLibpqEnvironment(arguments.at(2)));
        db::BukaKoneksi();
        payroll::MassRun run(
            arguments.at(3), arguments.at(4), arguments.at(5), QDate::fromString(arguments.at(6), Qt::ISODate));
        std::fputs("running\n", stdout);
        std::fflush(stdout);
        while (!run.atEnd())
            run.next();
        return run.end() == payroll::MassRun::End::Finished ? 0 : 1;
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
        return 1;
    }
}
