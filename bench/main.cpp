#include "Runner.h"
#include "Scenarios.h"

#include <QCoreApplication>

#include <cstring>

// penggajian_bench [scenario ...]: the benchmark table of `make bench` (see Runner.h). Started
// with --phase it runs one step of one scenario for the table instead.
int main(int argc, char** argv)
{
    // Screens open without a display; the program's own choice, whatever the caller's is.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::strcmp(argv[1], "--phase") == 0)
        return pg::bench::runPhase(pg::bench::allScenarios(), argc, argv);
    QCoreApplication app(argc, argv);
    return pg::bench::runTable(pg::bench::allScenarios(), QCoreApplication::arguments().mid(1));
}
