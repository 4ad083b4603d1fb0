/*
 * Checks sipHash24 against fixed reference values for messages of growing length. It also checks
 * that keyedDigest gives one result for equal text passed as a C string or a QByteArray. Within a
 * run, a changed letter or a single zero byte against empty text gives a different digest.
 */
#include "db/KeyedDigest.h"

#include <QByteArray>
#include <gtest/gtest.h>

// The reference values of SipHash-2-4 for the key 00 01 … 0f and the
// messages 00, 00 01, … of growing length (its authors' test vectors).
TEST(KeyedDigest, SipHashGivesTheReferenceValues) {
    const std::uint64_t k0 = 0x0706050403020100ULL;
    const std::uint64_t k1 = 0x0f0e0d0c0b0a0908ULL;
    const struct {
        int length;
        std::uint64_t value;
    } cases[] = {{0, 0x726fdb47dd0e0e31ULL},  {1, 0x74f839c593dc67fdULL},
                 {7, 0xab0200f58b01d137ULL},  {8, 0x93f5f5799a932462ULL},
                 {15, 0xa129ca6149be45e5ULL}, {63, 0x958a324ceb064572ULL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        QByteArray message;
        // The message is the bytes 0, 1, … up to length minus 1.
        for (int i = 0; i < c.length; ++i)
            message.append(char(i));
        EXPECT_EQ(db::sipHash24(k0, k1, message), c.value);
    }
}

TEST(KeyedDigest, TellsTextsApartAndKeepsItsKeyWithinTheRun) {
    EXPECT_EQ(db::keyedDigest("1,'Köln',NULL"), db::keyedDigest(QByteArray("1,'Köln',NULL")));
    EXPECT_NE(db::keyedDigest("1,'Köln',NULL"), db::keyedDigest("1,'Koln',NULL"));
    // An empty text and a single zero byte must not give the same digest.
    EXPECT_NE(db::keyedDigest(""), db::keyedDigest(QByteArray(1, '\0')));
}
