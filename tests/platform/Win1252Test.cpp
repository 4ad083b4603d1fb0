/*
 * Checks the Windows-1252 code page in both directions. Single bytes and byte strings decode to
 * Unicode, and every byte survives a round trip through encode. Encoding a string either yields
 * its bytes or reports the index of the first character the page cannot hold.
 */
#include "platform/Win1252.h"

#include <gtest/gtest.h>

namespace cp = platform::win1252;

TEST(Win1252, DecodesTheWholePage) {
    const struct {
        uchar byte;
        char16_t unicode;
    } cases[] = {
        {0x41, u'A'},   {0x80, u'€'},   {0x82, u'‚'},   {0x8A, u'Š'},   {0x8C, u'Œ'},
        {0x93, u'“'},   {0x96, u'–'},   {0x99, u'™'},   {0x9F, u'Ÿ'},   {0xA0, 0x00A0},
        {0xA4, u'¤'},   {0xC4, u'Ä'},   {0xDF, u'ß'},   {0xE4, u'ä'},   {0xFF, u'ÿ'},
        {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},
    };
    // Bytes the page leaves unassigned decode to the code point of the same value, as the last row
    // of cases shows.
    for (const auto& c : cases)
        EXPECT_EQ(cp::decode(c.byte).unicode(), c.unicode) << std::hex << int(c.byte);
    EXPECT_EQ(cp::decode(QByteArrayView("B\xFCro \x80", 6)), QString::fromUtf8("Büro €"));
}

TEST(Win1252, EveryByteEncodesBackToItself) {
    for (int b = 0; b < 256; ++b) {
        // All 256 bytes must encode back, the unassigned ones included, so decode never yields a
        // character that encode refuses.
        const std::optional<uchar> back = cp::encode(cp::decode(uchar(b)));
        ASSERT_TRUE(back.has_value()) << b;
        EXPECT_EQ(*back, b);
    }
}

TEST(Win1252, EncodingReportsTheFirstCharacterItCannotHold) {
    const struct {
        QString text;
        qsizetype badIndex;
        QByteArray bytes;
    } cases[] = {
        {QString::fromUtf8("Straße € – „gut“"), -1,
         "Stra\xDF"
         "e \x80 \x96 \x84gut\x93"},
        {QString(), -1, ""},
        {QString::fromUtf8("Łódź"), 0, ""},
        {QString::fromUtf8("Köln Ω"), 5, ""},
        {QString::fromUtf8("ab🚗"), 2, ""},
        {QString("a") + QChar(0x0080), 1, ""}, // 0x80 holds €, not U+0080
    };
    // badIndex counts QString code units, so a character beyond U+FFFF at index 2 reports 2; a
    // string that encodes whole has badIndex -1 and ok() true.
    for (const auto& c : cases) {
        const cp::Encoded encoded = cp::encode(c.text);
        EXPECT_EQ(encoded.badIndex, c.badIndex) << c.text.toStdString();
        EXPECT_EQ(encoded.ok(), c.badIndex < 0);
        if (encoded.ok()) {
            EXPECT_EQ(encoded.bytes.toHex(' ').toStdString(), c.bytes.toHex(' ').toStdString());
        }
    }
}
