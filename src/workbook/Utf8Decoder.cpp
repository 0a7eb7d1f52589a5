// Strict UTF-8 decoding and validation, ASCII runs taken thirty-two bytes at a time.

#include "workbook/Utf8Decoder.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pg::workbook {

bool Utf8Decoder::decode(QByteArrayView bytes, QString& out)
{
    return run<true>(bytes, &out);
}

bool Utf8Decoder::validate(QByteArrayView bytes)
{
    return run<false>(bytes, nullptr);
}

// Decoding state lives in the members, so a multi-byte sequence cut at the end of one piece
// resumes in the next call. Once a byte has been refused, m_failed makes every later call return
// false without reading its bytes.
template <bool Output> bool Utf8Decoder::run(QByteArrayView bytes, QString* out)
{
    if (m_failed)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        if (m_need == 0) {
            // Most of a sheet is ASCII: take runs of it at once.
            const auto* run = p;
#if defined(__SSE2__)
            // Thirty-two bytes at a time while none has its high bit set.
            while (end - p >= 32) {
                // The two 16-byte halves are ORed and movemask gathers each byte's high bit, so
                // any byte of 0x80 or more gives a nonzero mask. The loop then stops at the start
                // of that block, and the narrower loops below find the exact byte.
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
                if (_mm_movemask_epi8(_mm_or_si128(a, b)))
                    break;
                p += 32;
            }
#endif
            // Eight bytes at a time while none has its high bit set.
            while (end - p >= 8) {
                quint64 word;
                std::memcpy(&word, p, 8);
                if (word & 0x8080808080808080ULL)
                    break;
                p += 8;
            }
            while (p < end && *p < 0x80)
                ++p;
            if constexpr (Output) {
                // Bytes below 0x80 mean the same in Latin-1 and UTF-8, so the run is appended
                // without decoding it.
                if (p > run)
                    out->append(QLatin1StringView(reinterpret_cast<const char*>(run), p - run));
            }
            if (p == end)
                break;
            const unsigned char b = *p++;
            // C0 and C1 could only start overlong two-byte forms, F5 to FF would pass U+10FFFF,
            // and 80 to BF here are stray continuations, so all of these fail. m_least is the
            // smallest code point a sequence of this length may carry.
            if (b >= 0xC2 && b <= 0xDF) {
                m_code = b & 0x1F;
                m_least = 0x80;
                m_need = 1;
            } else if (b >= 0xE0 && b <= 0xEF) {
                m_code = b & 0x0F;
                m_least = 0x800;
                m_need = 2;
            } else if (b >= 0xF0 && b <= 0xF4) {
                m_code = b & 0x07;
                m_least = 0x10000;
                m_need = 3;
            } else {
                m_failed = true;
                return false;
            }
            continue;
        }
        const unsigned char b = *p++;
        if ((b & 0xC0) != 0x80) {
            m_failed = true;
            return false;
        }
        // Each continuation adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        m_code = (m_code << 6) | (b & 0x3F);
        if (--m_need > 0)
            continue;
        // Only after the last byte is the code point known. E0 80 80 gives 0, below m_least 0x800,
        // so it is refused as overlong; ED A0 80 gives the surrogate 0xD800.
        if (m_code < m_least || m_code > 0x10FFFF || (m_code >= 0xD800 && m_code <= 0xDFFF)) {
            m_failed = true;
            return false;
        }
        if constexpr (Output) {
            if (m_code > 0xFFFF) {
                out->append(QChar::highSurrogate(m_code));
                out->append(QChar::lowSurrogate(m_code));
            } else {
                out->append(QChar(char16_t(m_code)));
            }
        }
    }
    // True even with a sequence still open; complete() tells whether the input ended cleanly.
    return true;
}

} // namespace pg::workbook
