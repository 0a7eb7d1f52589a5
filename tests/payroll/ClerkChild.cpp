// A second clerk on the test's database, in a process of its own, for the tests of two writers
// at once. Arguments: the data directory, the server database ("-" for the data directory's
// file), then one command:
//
//   save NIP PERIODE TAHUN PINJAMAN KASBON   a salary of the three base amounts with those deductions
//   editloan KODE NIP JUMLAH TENOR           the loan's amount and tenor, dated 21 June 2024
//   advance NIP YYYY-MM-DD JUMLAH            a new advance
//   level USER LEVEL                         the user's level
//   massrun PERIODE TAHUN KANTOR YYYY-MM-DD  the mass run of the staged lines
//   load FIRST COUNT TAHUN NIP...            COUNT salaries of the NIPs for the months of the year,
//                                            in turn, starting at the slot FIRST
//
// It writes "ready" once the database is open, then one line of what became of the write:
// "saved", "refused" (the program's own refusal) or "failed: why"; a mass run and a load write
// "saved N refused N failed N". Exits with 0 unless it failed.

#include "PayrollFixture.h"

#include "core/AppPaths.h"
#include "core/Format.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Users.h"
#include "loans/posting/LoanPosting.h"
#include "payroll/MassRun.h"
#include "payroll/SalaryPosting.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>

#include <cstdio>

using namespace pg;
using namespace Qt::StringLiterals;

namespace {

void say(const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

db::ConnectionSettings serverOf(const QString& database)
{
    return db::ConnectionSettings::fromLibpqEnvironment(database);
}

QString outcomeOf(bool saved)
{
    return saved ? u"saved"_s : u"refused"_s;
}

// One command; its line.
QString run(const QStringList& command)
{
    const QString& what = command.at(0);
    if (what == u"save" && command.size() == 6) {
        payroll::saveSalary(test::payroll::salary(
            command.at(1), command.at(2), command.at(3), command.at(4).toLongLong(), 0, command.at(5).toLongLong()));
        return outcomeOf(true);
    }
    if (what == u"editloan" && command.size() == 5) {
        const loans::LoanRequest request{command.at(1), command.at(2), QDate(2024, 6, 21), command.at(3).toLongLong(),
            command.at(4).toLongLong(), u"ubah"_s};
        return outcomeOf(loans::editLoan(db::JenisPinjaman::Pinjaman, request, loans::Step::Write).ok());
    }
    if (what == u"advance" && command.size() == 4) {
        return outcomeOf(loans::newAdvance(command.at(1), QDate::fromString(command.at(2), Qt::ISODate),
            command.at(3).toLongLong(), loans::Step::Write)
                             .ok());
    }
    if (what == u"level" && command.size() == 3) {
        db::login::update(command.at(1), QString(), command.at(2));
        return outcomeOf(true);
    }
    if (what == u"massrun" && command.size() == 5) {
        payroll::MassRun run(
            command.at(1), command.at(2), command.at(3), QDate::fromString(command.at(4), Qt::ISODate));
        while (!run.atEnd())
            run.next();
        if (run.end() != payroll::MassRun::End::Finished)
            return u"failed: "_s + run.failure();
        const payroll::RunCounts counts = run.counts();
        return u"saved %1 refused %2 failed %3"_s.arg(counts.saved).arg(counts.alreadyProcessed).arg(counts.failed);
    }
    if (what == u"load" && command.size() >= 5) {
        const qint64 first = command.at(1).toLongLong();
        const qint64 count = command.at(2).toLongLong();
        const QString& tahun = command.at(3);
        const QStringList nips = command.mid(4);
        const QStringList months = Format::daftarBulan();
        const qint64 slotCount = qint64(nips.size()) * months.size();
        int saved = 0;
        int refused = 0;
        int failed = 0;
        for (qint64 i = 0; i < count; ++i) {
            const qint64 slot = (first + i) % slotCount;
            try {
                payroll::saveSalary(test::payroll::salary(
                    nips.at(slot % nips.size()), months.at(slot / nips.size()), tahun, 100000, 0, 0));
                ++saved;
            } catch (const db::Refused&) {
                ++refused;
            } catch (const db::DbError& e) {
                ++failed;
                std::fprintf(stderr, "%s\n", qPrintable(e.text()));
            }
        }
        return u"saved %1 refused %2 failed %3"_s.arg(saved).arg(refused).arg(failed);
    }
    return u"failed: no such command"_s;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4) {
        std::fputs("usage: payroll_clerk_child DATA-DIR SERVER-DATABASE|- COMMAND ARGUMENTS...\n", stderr);
        return 2;
    }
    AppPaths::setDataDir(arguments.at(1));
    try {
        if (arguments.at(2) != u"-")
            db::chooseDatabase(serverOf(arguments.at(2)));
        db::BukaKoneksi();
        say(u"ready"_s);
        const QString line = run(arguments.mid(3));
        say(line);
        return line.startsWith(u"failed"_s) ? 1 : 0;
    } catch (const db::Refused&) {
        say(u"refused"_s);
        return 0;
    } catch (const db::DbError& e) {
        say(u"failed: "_s + e.text().simplified());
        return 1;
    }
}
