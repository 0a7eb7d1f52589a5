// The pause before a save or edit runs, which tells the status bar that work is under way.

#pragma once

#include "screens/FrmAnimasi.h"

namespace pg {

// The pause before a save or edit runs; it tells the status bar that work is under way.
class frmCopy : public FrmAnimasi
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmCopy)

public:
    explicit frmCopy(QWidget* owner);

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace pg
