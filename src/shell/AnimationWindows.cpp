/*
 * Runs the copy window or the delete window modally over the owner; each window is destroyed when
 * exec() returns.
 */
#include "shell/AnimationWindows.h"

#include "shell/frmCopy.h"
#include "shell/frmHapus.h"

namespace pg {

void showCopyWindow(QWidget* owner)
{
    frmCopy window(owner);
    window.exec();
}

void showDeleteWindow(QWidget* owner)
{
    frmHapus window(owner);
    window.exec();
}

} // namespace pg
