#pragma once

#include "Scenario.h"

#include <QList>
#include <QStringList>

namespace pg::bench {

// The table of `make bench`. For every chosen scenario the program starts itself three times
// with --phase: once for the setup, once for the baseline runs and once for the program's runs,
// each in a fresh temporary data directory shared by the three. Each timed phase does one
// warm-up run and then `repetitions` timed runs; the table shows the fastest of them, because on
// a shared machine other processes only ever add time, so the fastest run is the one closest to
// the work itself (the medians go to standard error). The peak memory is
// the largest resident set of the program's process alone (wait4 gives it per child, so no
// scenario inherits another's peak), Qt and the database connection included, as the real
// program carries them. Returns the exit status: 0 when every line succeeded.
int runTable(const QList<Scenario>& scenarios, const QStringList& arguments);

// One phase of one scenario, in a process started by runTable (argv: --phase ...).
int runPhase(const QList<Scenario>& scenarios, int argc, char** argv);

} // namespace pg::bench
