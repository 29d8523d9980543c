/*
 * Checks whether bytes are well-formed UTF-8 and decodes them on that basis: DecodeAnsiText drops
 * a leading byte-order mark, then decodes the rest as UTF-8 if IsValidUtf8 accepts it, and
 * otherwise maps each byte to one Windows-1252 character.
 */
#include "foundation/runtime/text_encoding.h"

#include <cstdint>
#include <cstring>

bool IsValidUtf8(const char* data, qsizetype size) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    qsizetype i = 0;
    while (i < size) {
        // Plain ASCII eight bytes at a time.
        while (i + 8 <= size) {
            uint64_t word;
            std::memcpy(&word, p + i, 8);
            // Any byte with its top bit set stops the fast path; that word is then scanned one
            // byte at a time from i.
            if (word & 0x8080808080808080ULL) break;
            i += 8;
        }
        if (i >= size) break;
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int n;
        uint32_t cp;
        // Lead bytes 0xC0 and 0xC1 could only encode overlong ASCII, and bytes above 0xF4 could
        // only encode values past U+10FFFF or nothing, so they fall through to the rejection.
        if (c >= 0xC2 && c <= 0xDF) { n = 1; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { n = 2; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { n = 3; cp = c & 0x07; }
        else return false;
        for (int k = 1; k <= n; ++k) {
            if (i + k >= size) return false;
            const unsigned char cc = p[i + k];
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // This rejects overlong forms: E0 80 80 decodes to 0, which is below 0x800, and F4 90 80
        // 80 decodes to 0x110000, which is above the range.
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
        i += n + 1;
    }
    return true;
}

namespace {
// Windows-1252 bytes 0x80..0x9F; the undefined ones keep their own value.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
}  // namespace

QString DecodeWindows1252(const char* data, qsizetype size) {
    QString out(size, Qt::Uninitialized);
    QChar* q = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        // Bytes outside 0x80..0x9F keep their own value as the code point, so the output has one
        // character per input byte.
        q[i] = (c >= 0x80 && c <= 0x9F) ? QChar(kCp1252High[c - 0x80]) : QChar(c);
    }
    return out;
}

QString DecodeAnsiText(const char* data, qsizetype size) {
    if (size >= 3 && static_cast<unsigned char>(data[0]) == 0xEF && static_cast<unsigned char>(data[1]) == 0xBB &&
        static_cast<unsigned char>(data[2]) == 0xBF) {
        data += 3;
        size -= 3;
    }
    if (IsValidUtf8(data, size)) return QString::fromUtf8(data, size);
    return DecodeWindows1252(data, size);
}
