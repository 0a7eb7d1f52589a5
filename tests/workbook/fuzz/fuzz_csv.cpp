// libFuzzer target: .csv files from memory.
#include "FuzzOptions.h"

#include "workbook/WorkbookReader.h"

using namespace Qt::StringLiterals;
using namespace pg::workbook;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A workbook's signature sends the bytes to the package readers, which fuzz_zip covers.
    if (isCompoundFile(data, size) || (size >= 2 && data[0] == 'P' && data[1] == 'K'))
        return 0;
    static const ReadOptions options = fuzzOptions();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    WorkbookReader reader;
    if (reader.openData(bytes, u"fuzz.csv"_s, options)) {
        Row row;
        while (reader.next(row)) { }
    }
    return 0;
}
