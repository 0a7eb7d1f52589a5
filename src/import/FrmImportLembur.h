// The screen that imports overtime entries from a sheet (NIP, Tanggal, Jam, Jenis Hari).

#pragma once

#include "import/FrmImport.h"

namespace pg::importer {

// The overtime import: the employees' overtime entries (NIP, date, whole hours, kind of day) from
// a sheet, each held against the law and the months already paid or closed as the overtime
// screen holds one entry. Every line or none is written.
class FrmImportLembur : public FrmImport
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmImportLembur)

public:
    explicit FrmImportLembur(QWidget* parent = nullptr);
    ~FrmImportLembur() override;

    static ImportConfig config();
};

} // namespace pg::importer
