// frmHapus: the animated pause with its clip.

#include "screens/frmHapus.h"

#include "core/AppPaths.h"

#include <QDir>

namespace pg {

frmHapus::frmHapus(QWidget* owner)
    : FrmAnimasi(owner, QDir(AppPaths::programDir()).filePath(QStringLiteral("filedel.gif")))
{
    setObjectName(QStringLiteral("frmHapus"));
}

} // namespace pg
