// The THR import screen (FrmImportTHR): holiday allowances of a sheet written as they stand.

#pragma once

#include "import/FrmImport.h"

namespace pg::importer {

// The THR import: holiday allowances of a sheet written into THR as they stand, one per
// employee and year; nothing is computed.
class FrmImportTHR : public FrmImport
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmImportTHR)

public:
    explicit FrmImportTHR(QWidget* parent = nullptr);
    ~FrmImportTHR() override;

    static ImportConfig config();
};

} // namespace pg::importer
