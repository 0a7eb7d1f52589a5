// A strict UTF-8 decoder fed piece by piece, refusing what is not UTF-8.

#pragma once

#include <QByteArrayView>
#include <QString>

namespace pg::workbook {

// A strict UTF-8 decoder fed piece by piece, as a streamed file arrives. Overlong forms,
// surrogates, code points past U+10FFFF and stray continuation bytes are errors, not
// replacement characters: a file with them is refused rather than read with its text changed.
class Utf8Decoder
{
public:
    // Appends the text of the bytes to out. A sequence split at the end of the bytes is
    // completed by the next call. False from the first invalid byte on.
    bool decode(QByteArrayView bytes, QString& out);
    // The same checks without the text.
    bool validate(QByteArrayView bytes);
    // No sequence is left open: true at a valid end of input.
    bool complete() const { return m_need == 0 && !m_failed; }

private:
    template <bool Output> bool run(QByteArrayView bytes, QString* out);

    char32_t m_code = 0;
    char32_t m_least = 0;
    int m_need = 0;
    bool m_failed = false;
};

} // namespace pg::workbook
