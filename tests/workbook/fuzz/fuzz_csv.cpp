// libFuzzer target: .csv files from memory.
#include "FuzzOptions.h"

#include "workbook/WorkbookReader.h"

#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace pg::workbook;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A workbook's signature sends the bytes to the package readers, which fuzz_zip covers.
    if (isCompoundFile(data, size) || (size >= 2 && data[0] == 'P' && data[1] == 'K'))
        return 0;
    static const ReadOptions options = fuzzOptions();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // A reader gives each row into the row it gave the last one: what it gives must be what a
    // row of its own gets, whatever the earlier rows held.
    WorkbookReader reused;
    WorkbookReader fresh;
    const bool opened = reused.openData(bytes, u"fuzz.csv"_s, options);
    if (fresh.openData(bytes, u"fuzz.csv"_s, options) != opened)
        std::abort();
    if (!opened)
        return 0;
    Row row;
    for (;;) {
        Row own;
        const bool more = reused.next(row);
        if (fresh.next(own) != more || reused.fault() != fresh.fault())
            std::abort();
        if (!more)
            break;
        if (row != own)
            std::abort();
    }
    return 0;
}
