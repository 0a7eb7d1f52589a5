// The four imports as configurations, for the screens and the command line.

#pragma once

#include "import/ImportConfig.h"

namespace pg::importer {

// The five imports as configurations, for whatever runs them: the screens and the command line.
ImportConfig salaryImport(); // salary lines staged in Gaji_temp
ImportConfig advanceImport(); // cash advances into Kasbon
ImportConfig allowanceImport(); // holiday allowances into THR
ImportConfig accountImport(); // employees' bank accounts into Pegawai
ImportConfig overtimeImport(); // overtime entries into Lembur

} // namespace pg::importer
