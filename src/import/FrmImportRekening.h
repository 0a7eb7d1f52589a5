// The account import screen (FrmImportRekening): employees' bank accounts from a sheet.

#pragma once

#include "import/FrmImport.h"

namespace pg::importer {

// The account import: each employee's bank, account number and account holder's name from a
// sheet, replacing what the employee had. Every line or none is written.
class FrmImportRekening : public FrmImport
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmImportRekening)

public:
    explicit FrmImportRekening(QWidget* parent = nullptr);
    ~FrmImportRekening() override;

    static ImportConfig config();
};

} // namespace pg::importer
