// Showing frmCopy and frmHapus modally over their owner.

#include "screens/AnimationWindows.h"

#include "screens/frmCopy.h"
#include "screens/frmHapus.h"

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
