// The advance import screen (FrmImportKasbon): cash advances of a sheet written into Kasbon.

#pragma once

#include "import/FrmImport.h"

namespace pg::importer {

// The advance import: cash advances of a sheet written into Kasbon, one per employee and period.
class FrmImportKasbon : public FrmImport
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmImportKasbon)

public:
    explicit FrmImportKasbon(QWidget* parent = nullptr);
    ~FrmImportKasbon() override;

    static ImportConfig config();
};

} // namespace pg::importer
