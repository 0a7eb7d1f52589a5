#pragma once

#include "workbook/ReadOptions.h"

#include <cstddef>
#include <cstdint>

// Limits well below the defaults, so that each input runs in milliseconds: the refusals at the
// limits are the same code whatever the numbers.
inline pg::workbook::ReadOptions fuzzOptions()
{
    pg::workbook::ReadOptions options;
    options.limits.partBytes = 1 << 20;
    options.limits.sheetBytes = 4 << 20;
    options.limits.cellChars = 4096;
    options.limits.cells = 100000;
    return options;
}

// An .xls input would go to freexl through a temporary file: not this reader's code.
inline bool isCompoundFile(const uint8_t* data, size_t size)
{
    return size >= 4 && data[0] == 0xD0 && data[1] == 0xCF && data[2] == 0x11 && data[3] == 0xE0;
}
