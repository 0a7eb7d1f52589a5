// The pause after a delete has run.

#pragma once

#include "screens/FrmAnimasi.h"

namespace pg {

// The pause after a delete has run.
class frmHapus : public FrmAnimasi
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmHapus)

public:
    explicit frmHapus(QWidget* owner);
};

} // namespace pg
