// libFuzzer target: the reader's XML tokenizer held against expat on every input, the input cut
// into chunks of a size its first byte chooses; and its skipping of elements against its tokens.
#include "XmlReference.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const qsizetype chunks[] = {1, 2, 3, 4, 7, 16, 61, 64 * 1024};
    const qsizetype chunk = chunks[data[0] % std::size(chunks)];
    const std::string_view document(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string difference = pg::workbook::reference::difference(document, chunk);
    if (difference.empty())
        difference = pg::workbook::reference::skipDifference(document, chunk);
    if (!difference.empty()) {
        std::fprintf(stderr, "%lld-byte chunks: %s\n", static_cast<long long>(chunk), difference.c_str());
        std::abort();
    }
    return 0;
}
