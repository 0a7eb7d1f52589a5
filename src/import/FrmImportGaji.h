// The salary import screen (FrmImportGaji): a month's salary lines staged in Gaji_temp.

#pragma once

#include "import/FrmImport.h"

namespace pg::importer {

// The salary import: the lines of a month's salary sheet staged in Gaji_temp, from which the
// mass payroll processes them.
class FrmImportGaji : public FrmImport
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmImportGaji)

public:
    explicit FrmImportGaji(QWidget* parent = nullptr);
    ~FrmImportGaji() override;

    static ImportConfig config();
};

} // namespace pg::importer
