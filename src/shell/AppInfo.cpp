// The shell's resources registered outside any namespace.

#include "shell/AppInfo.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initShellResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace pg::app {

void initResources()
{
    static const bool done = (initShellResources(), true);
    Q_UNUSED(done);
}

} // namespace pg::app
