// libFuzzer target: .xlsx and .ods packages from memory.
#include "FuzzOptions.h"

#include "workbook/WorkbookReader.h"

using namespace Qt::StringLiterals;
using namespace pg::workbook;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (isCompoundFile(data, size))
        return 0;
    static const ReadOptions options = fuzzOptions();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    WorkbookReader reader;
    if (reader.openData(bytes, u"fuzz.xlsx"_s, options)) {
        Row row;
        while (reader.next(row)) { }
    }
    return 0;
}
