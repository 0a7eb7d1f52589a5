// frmCopy: its clip, and the status-bar panel set as it shows.

#include "screens/frmCopy.h"

#include "core/AppPaths.h"
#include "screens/MainFrame.h"
#include "screens/ScreenRoutines.h"

#include <QDir>

namespace pg {

frmCopy::frmCopy(QWidget* owner)
    : FrmAnimasi(owner, QDir(AppPaths::programDir()).filePath(QStringLiteral("filecopy.gif")))
{
    setObjectName(QStringLiteral("frmCopy"));
    connect(this, &QDialog::finished, this, [] { frame::setPanel(1, QStringLiteral("Ready..")); });
}

void frmCopy::showEvent(QShowEvent* event)
{
    FrmAnimasi::showEvent(event);
    TengahForm(this);
    frame::setPanel(1, QStringLiteral("Proses.."));
}

} // namespace pg
