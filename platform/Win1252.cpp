/*
 * Converts between Windows-1252 bytes and Qt characters through one table of the 32 characters at
 * 0x80 to 0x9F; every other byte is the Latin-1 character of the same value.
 */
#include "Win1252.h"

#include <array>

namespace platform::win1252 {

namespace {

// Characters of the bytes 0x80 to 0x9F; the rest of the page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

} // namespace

QChar decode(uchar byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(kHighControls[byte - 0x80]);
    return QChar(char16_t(byte));
}

QString decode(QByteArrayView bytes) {
    // One character per byte, so the text has exactly the bytes' length.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes)
        *out++ = decode(uchar(b));
    return text;
}

std::optional<uchar> encode(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return uchar(u);
    // Example: U+20AC is the first table entry, so it encodes to 0x80; U+0080 is not in the table,
    // so it has no byte.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == u)
            return uchar(0x80 + i);
    }
    return std::nullopt;
}

Encoded encode(QStringView text) {
    Encoded result;
    result.bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const std::optional<uchar> byte = encode(text[i]);
        if (!byte) {
            result.badIndex = i;
            // On failure no partial bytes are kept; a surrogate half never matches, so a pair
            // fails at its first half.
            result.bytes.clear();
            return result;
        }
        result.bytes.append(char(*byte));
    }
    return result;
}

} // namespace platform::win1252
