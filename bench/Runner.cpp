/*
 * Runs the benchmark table. In the parent, runTable checks the registry for duplicate keys, picks
 * scenarios from the arguments, and for each one starts this same program three times, for setup,
 * baseline and program, sharing a temporary folder. Each child goes through runPhase: it builds
 * the application, fixes the clock, runs the chosen side once untimed and then `repetitions` timed
 * times, and writes the times (and round trips across a link) to files. The parent reads them back
 * and prints the fastest run, the ratio, the program child's peak memory and the trips. Separate
 * processes give each phase its own peak memory from wait4.
 */
#include "Runner.h"

#include "BenchDialogs.h"
#include "DelayProxy.h"
#include "ServerConnection.h"
#include "SqliteConnection.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/Timing.h"
#include "db/Database.h"
#include "db/Engine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <optional>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace pg::bench {

namespace {

// A phase that hangs (a window waiting for a hand) ends instead of stalling the whole table.
constexpr unsigned PhaseTimeoutSeconds = 90;
// A line on the server waits for a round trip per statement, on a machine whose cores the
// server shares: it gets longer.
constexpr unsigned ServerPhaseTimeoutSeconds = 300;

// The result of one child process. `problem` is empty exactly when `ok` is true.
struct Outcome
{
    bool ok = false;
    QString problem;
    double peakMb = 0;
    double seconds = 0;
};

void print(FILE* stream, const QString& text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

// Starts this program with `arguments` and waits for it. Its standard output goes to standard
// error, so that only the table is on standard output.
Outcome runChild(const QStringList& arguments)
{
    // argv points into the buffers of `strings`, which therefore must live until execv.
    QList<QByteArray> strings{QFile::encodeName(QCoreApplication::applicationFilePath())};
    for (const QString& argument : arguments)
        strings.append(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    // Flushed before fork, or anything still buffered would be written twice, once by each
    // process.
    std::fflush(stdout);
    std::fflush(stderr);
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid < 0)
        return {false, u"fork failed"_s};
    if (pid == 0) {
        // Sends the child's standard output to standard error, keeping standard output for the
        // table alone.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execv(argv[0], argv.data());
        // Reached only if execv failed. _exit skips the copied parent's exit handlers, and the
        // parent then reports exit status 127.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // Retried on EINTR. wait4 also fills the child's resource usage.
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR)
            return {false, u"wait failed"_s};
    }
    Outcome outcome;
    outcome.seconds = timer.nsecsElapsed() / 1e9;
    // For example, an ru_maxrss of 204800 kilobytes shows as 200.0 MB.
    outcome.peakMb = usage.ru_maxrss / 1024.0; // kilobytes on Linux
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        outcome.ok = true;
    else if (WIFSIGNALED(status))
        outcome.problem = WTERMSIG(status) == SIGALRM ? u"timed out"_s : u"killed by signal %1"_s.arg(WTERMSIG(status));
    else
        outcome.problem = u"exit status %1"_s.arg(WEXITSTATUS(status));
    return outcome;
}

// The offscreen platform's notes on what a screen lacks say nothing about the program; every
// other message goes through.
void quietPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Drops only warnings containing one of these texts. Every other message is formatted and
    // written to standard error.
    static const QStringList Notes{
        u"XDG_RUNTIME_DIR not set"_s, u"does not support propagateSizeHints"_s, u"does not support raise()"_s};
    if (type == QtWarningMsg
        && std::any_of(Notes.cbegin(), Notes.cend(), [&](const QString& note) { return message.contains(note); }))
        return;
    std::fputs(qFormatLogMessage(type, context, message).toLocal8Bit().append('\n').constData(), stderr);
}

// Sorts its own copy. For an even count it averages the two middle values: [4, 1, 3, 2] sorts to
// 1, 2, 3, 4 and gives (2 + 3) / 2 = 2.5.
double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

// One number per line. Lines that do not parse, such as the empty one after the final '\n', are
// skipped, and a missing file gives an empty list.
QList<double> readTimes(const QString& path)
{
    QList<double> times;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            bool ok = false;
            const double ms = line.toDouble(&ok);
            if (ok)
                times.append(ms);
        }
    }
    return times;
}

// Name and size joined with ':'. This identifies one line of the table, since a name may appear at
// several sizes.
QString key(const Scenario& s)
{
    return s.name + u':' + QString::number(s.size);
}

QString usage(const QList<Scenario>& scenarios)
{
    QString text = u"usage: penggajian_bench [--list] [scenario | scenario:size ...]\n"
                   "Runs the chosen scenarios (all without one) and prints a tab-separated table. A name\n"
                   "followed by \"-...\" in others chooses them all (workbook-read: every format).\n"
                   "Scenarios:\n"_s;
    for (const Scenario& s : scenarios)
        text += u"  %1\t%2\n"_s.arg(s.name).arg(s.size);
    return text;
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

} // namespace

// Returns 0 for --list or --help, and 2 for a duplicate registration or an unknown argument.
// Otherwise it returns 0 if every chosen line succeeded and 1 if not.
int runTable(const QList<Scenario>& scenarios, const QStringList& arguments)
{
    QSet<QString> keys;
    for (const Scenario& s : scenarios) {
        if (keys.contains(key(s))) {
            print(stderr, u"scenario %1 is registered twice\n"_s.arg(key(s)));
            return 2;
        }
        keys.insert(key(s));
    }

    QList<Scenario> chosen;
    QSet<QString> chosenKeys;
    for (const QString& argument : arguments) {
        if (argument == u"--list"_s || argument == u"--help"_s || argument == u"-h"_s) {
            print(stdout, usage(scenarios));
            return 0;
        }
        bool known = false;
        for (const Scenario& s : scenarios) {
            // A family of lines by the start of their names: "workbook-read" is the lines of every format.
            if (s.name != argument && key(s) != argument && !s.name.startsWith(argument + u'-'))
                continue;
            known = true;
            // chosenKeys keeps a line matched by two arguments from running twice.
            if (!chosenKeys.contains(key(s))) {
                chosen.append(s);
                chosenKeys.insert(key(s));
            }
        }
        if (!known) {
            print(stderr, u"unknown scenario: %1\n\n"_s.arg(argument) + usage(scenarios));
            return 2;
        }
    }
    // With no arguments, every line runs, in registry order.
    if (arguments.isEmpty())
        chosen = scenarios;

    QElapsedTimer total;
    total.start();
    bool allOk = true;
    print(stdout, u"scenario\tsize\tprogram_ms\tbaseline_ms\tratio\tpeak_mb\tround_trips\n"_s);
    for (const Scenario& s : std::as_const(chosen)) {
        if (s.onServer && !serverNamed()) {
            print(stdout, u"%1\t%2\tskipped\tskipped\tskipped\t-\t-\n"_s.arg(s.name).arg(s.size));
            print(stderr,
                u"# %1 %2: skipped, no PostgreSQL server named (set PGHOST, PGPORT, PGUSER, or run "
                u"under scripts/pg-test-cluster)\n"_s.arg(s.name)
                    .arg(s.size));
            continue;
        }
        // The folder is removed when it goes out of scope at the end of this iteration, after all
        // three phases have used it.
        QTemporaryDir dir(QDir::tempPath() + u"/penggajian-bench-XXXXXX"_s);
        const QStringList common{
            u"--scenario"_s, s.name, u"--size"_s, QString::number(s.size), u"--data-dir"_s, dir.path()};
        const QString baselineTimes = dir.filePath(u"baseline.times"_s);
        const QString programTimes = dir.filePath(u"program.times"_s);

        // Each phase runs only if everything before it succeeded, and `problem` keeps the first
        // failure.
        QString problem = dir.isValid() ? QString() : u"no temporary directory: "_s + dir.errorString();
        Outcome program;
        Outcome setup;
        if (problem.isEmpty())
            setup = runChild(QStringList{u"--phase"_s, u"setup"_s} + common);
        if (problem.isEmpty() && !setup.ok)
            problem = u"setup: "_s + setup.problem;
        if (problem.isEmpty()) {
            const Outcome baseline
                = runChild(QStringList{u"--phase"_s, u"baseline"_s, u"--times"_s, baselineTimes} + common);
            if (!baseline.ok)
                problem = u"baseline: "_s + baseline.problem;
        }
        if (problem.isEmpty()) {
            program = runChild(QStringList{u"--phase"_s, u"program"_s, u"--times"_s, programTimes} + common);
            if (!program.ok)
                problem = u"program: "_s + program.problem;
        }
        // The server's database is dropped even after a failure. If the drop itself fails, that is
        // only reported.
        if (s.onServer) {
            try {
                dropServerDatabase(serverDatabaseName(s.name, s.size));
            } catch (const std::exception& e) {
                print(stderr,
                    u"# %1 %2: the server's database stays: %3\n"_s.arg(s.name).arg(s.size).arg(
                        QString::fromUtf8(e.what())));
            }
        }
        const QList<double> baselineRuns = readTimes(baselineTimes);
        const QList<double> programRuns = readTimes(programTimes);
        // Covers a child that exited cleanly but left no timed runs.
        if (problem.isEmpty() && (baselineRuns.isEmpty() || programRuns.isEmpty()))
            problem = u"no times recorded"_s;

        if (!problem.isEmpty()) {
            allOk = false;
            print(stdout, u"%1\t%2\tfailed\tfailed\tfailed\tfailed\t-\n"_s.arg(s.name).arg(s.size));
            print(stderr, u"%1 %2 failed (%3)\n"_s.arg(s.name).arg(s.size).arg(problem));
            continue;
        }
        // The table shows the fastest timed run of each side; the medians go only to standard
        // error.
        const double programMs = *std::min_element(programRuns.cbegin(), programRuns.cend());
        const double baselineMs = *std::min_element(baselineRuns.cbegin(), baselineRuns.cend());
        const QString ratio = baselineMs > 0 ? fixed(programMs / baselineMs, 2) : u"-"_s;
        // A line across the simulated link: the round trips of one timed run, the program's and the
        // baseline's.
        const QList<double> programTrips = readTimes(programTimes + u".trips"_s);
        const QList<double> baselineTrips = readTimes(baselineTimes + u".trips"_s);
        // Taken from the last line of each .trips file, that is, the last timed run, shown as
        // program/baseline, for example "412/37".
        const QString trips = programTrips.isEmpty() || baselineTrips.isEmpty()
            ? u"-"_s
            : u"%1/%2"_s.arg(fixed(programTrips.constLast(), 0), fixed(baselineTrips.constLast(), 0));
        print(stdout,
            u"%1\t%2\t%3\t%4\t%5\t%6\t%7\n"_s.arg(s.name).arg(s.size).arg(
                fixed(programMs, 2), fixed(baselineMs, 2), ratio, fixed(program.peakMb, 1), trips));
        print(stderr,
            u"# %1 %2: setup %3 s; medians: program %4 ms, baseline %5 ms\n"_s.arg(s.name).arg(s.size).arg(
                fixed(setup.seconds, 2), fixed(median(programRuns), 2), fixed(median(baselineRuns), 2)));
    }
    print(stderr,
        u"# %1 scenarios in %2 s; the table shows the fastest timed run\n"_s.arg(chosen.size())
            .arg(fixed(total.nsecsElapsed() / 1e9, 1)));
    return allOk ? 0 : 1;
}

int runPhase(const QList<Scenario>& scenarios, int argc, char** argv)
{
    // Before the application, whose platform plugin has the first note.
    qInstallMessageHandler(quietPlatformNotes);
    // The phases run as the program does, with the widget application.
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    auto option = [&arguments](const QString& name) {
        const qsizetype at = arguments.indexOf(name);
        // Returns the value after a flag, or an empty string when the flag is absent or comes
        // last.
        return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
    };
    const QString phase = option(u"--phase"_s);
    const QString name = option(u"--scenario"_s);
    const int size = option(u"--size"_s).toInt();
    const QString dataDir = option(u"--data-dir"_s);
    const QString timesFile = option(u"--times"_s);
    const auto found = std::find_if(
        scenarios.cbegin(), scenarios.cend(), [&](const Scenario& s) { return s.name == name && s.size == size; });
    // Exits with 2 if no scenario matches name and size, the data folder is missing, or the phase
    // is unknown.
    if (found == scenarios.cend() || dataDir.isEmpty()
        || !QStringList{u"setup"_s, u"baseline"_s, u"program"_s}.contains(phase)) {
        print(stderr, u"bad phase arguments: %1\n"_s.arg(arguments.join(u' ')));
        return 2;
    }
    const Scenario& scenario = *found;

    // The default action of SIGALRM ends the process, which runChild reports as "timed out".
    alarm(scenario.onServer ? ServerPhaseTimeoutSeconds : PhaseTimeoutSeconds);
    // Deliberate pauses (animation and progress windows) are waits, not work.
    Timing::setScale(0);
    // Fixes the program's clock to the generator's default today at 09:00, so the program and the
    // generated data agree on the date.
    Clock::setFixed(QDateTime(CompanyOptions().today, QTime(9, 0)));
    AppPaths::setDataDir(dataDir);
    BenchDialogs dialogs;
    Context context;
    context.dataDir = dataDir;
    context.databaseFile = AppPaths::databaseFile();
    context.size = size;
    context.dialogs = &dialogs;
    if (scenario.onServer)
        context.serverDatabase = serverDatabaseName(scenario.name, scenario.size);

    try {
        if (phase == u"setup"_s) {
            scenario.setup(context);
            return 0;
        }
        // Opened for both timed phases; the baseline works through context.raw.
        const SqliteConnection raw(context.databaseFile);
        context.raw = raw.handle();
        // The bare side commits as the program's connections commit (db/Engine.h): waiting for
        // the disk, unless a scenario's baseline relaxes it where the program does.
        raw.run(db::engine::durabilityStatement(db::engine::Durability::Durable).toUtf8().constData());
        // Every connection of the phase from here on crosses the simulated link; the setup
        // before it copied the company to the server directly.
        DelayProxy* link = scenario.onServer && scenario.linkDelay.count() > 0
            ? DelayProxy::inFrontOfTheServer(scenario.linkDelay)
            : nullptr;
        std::optional<ServerConnection> server;
        if (scenario.onServer) {
            server.emplace(context.serverDatabase);
            context.server = server->handle();
            // Committed as the program's connections commit, waiting for the server's log.
            server->run("SET synchronous_commit = on");
        }
        context.programSide = phase == u"program"_s;
        // Only the program side opens the program's own connection, first choosing the server's
        // settings when the line runs on the server.
        if (context.programSide) {
            if (scenario.onServer)
                db::chooseDatabase(serverSettings(context.serverDatabase));
            db::BukaKoneksi();
        }
        const Step& work = context.programSide ? scenario.program : scenario.baseline;
        QByteArray times;
        QByteArray trips;
        // Run 0 is a warm-up and is not recorded, so the loop runs repetitions + 1 times.
        for (context.run = 0; context.run <= scenario.repetitions; ++context.run) {
            if (scenario.prepare)
                scenario.prepare(context);
            // Round trips are counted around the work alone, leaving out prepare and restore.
            const qint64 tripsBefore = link ? link->roundTrips() : 0;
            QElapsedTimer timer;
            timer.start();
            work(context);
            const qint64 elapsed = timer.nsecsElapsed();
            if (context.run > 0) {
                // Milliseconds with three decimals, one per line, as readTimes expects.
                times += QByteArray::number(elapsed / 1e6, 'f', 3) + '\n';
                if (link)
                    trips += QByteArray::number(link->roundTrips() - tripsBefore) + '\n';
            }
            if (scenario.restore)
                scenario.restore(context);
            // A dialog left unanswered fails the phase instead of letting it pass unnoticed.
            if (!dialogs.unanswered.isEmpty())
                throw std::runtime_error("a box nobody answered: " + dialogs.unanswered.join(u" | "_s).toStdString());
        }
        // The program's connection is closed before the times are written.
        db::closeConnection();
        QFile file(timesFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(times) != times.size())
            throw std::runtime_error("cannot write " + timesFile.toStdString());
        if (link) {
            QFile tripsFile(timesFile + u".trips"_s);
            if (!tripsFile.open(QIODevice::WriteOnly) || tripsFile.write(trips) != trips.size())
                throw std::runtime_error("cannot write the round trips beside " + timesFile.toStdString());
        }
        return 0;
    } catch (const std::exception& e) {
        print(stderr, u"%1 %2 %3: %4\n"_s.arg(name).arg(size).arg(phase, QString::fromUtf8(e.what())));
        return 1;
    }
}

} // namespace pg::bench
