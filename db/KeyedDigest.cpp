/*
 * Computes SipHash-2-4 over bytes, and from it a 128-bit digest: keyedDigest runs sipHash24 twice,
 * with the two halves of one random 256-bit key made once per process.
 */
#include "KeyedDigest.h"

#include <QRandomGenerator>
#include <cstring>

namespace db {

namespace {

// Shift counts used here are 13 to 32, so neither shift reaches 64.
constexpr std::uint64_t rotl(std::uint64_t x, int b) {
    return (x << b) | (x >> (64 - b));
}

struct SipState {
    std::uint64_t v0, v1, v2, v3;
    void round() {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }
    void absorb(std::uint64_t m) {
        v3 ^= m;
        round();
        round();
        v0 ^= m;
    }
};

std::uint64_t littleEndian(const unsigned char* p, std::size_t n) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < n; ++i)
        value |= std::uint64_t(p[i]) << (8 * i);
    return value;
}

struct ProcessKey {
    std::uint64_t k[4];
    // Eight 32-bit words fill all four 64-bit key words.
    ProcessKey() { QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(k), 8); }
};

} // namespace

std::uint64_t sipHash24(std::uint64_t k0, std::uint64_t k1, QByteArrayView bytes) {
    SipState s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
               k1 ^ 0x7465646279746573ULL};
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = std::size_t(bytes.size());
    // Full 8-byte blocks come first; the last block holds the 0 to 7 bytes left, with the length
    // mod 256 in its top byte: 11 bytes give one full block, then 3 bytes | 11 << 56.
    const std::size_t whole = size - size % 8;
    for (std::size_t i = 0; i < whole; i += 8)
        s.absorb(littleEndian(p + i, 8));
    s.absorb(littleEndian(p + whole, size - whole) | (std::uint64_t(size & 0xff) << 56));
    s.v2 ^= 0xff;
    for (int i = 0; i < 4; ++i)
        s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

KeyedDigest keyedDigest(QByteArrayView bytes) {
    // Made on the first call and then shared, so every digest of one run uses the same key.
    static const ProcessKey key;
    return {sipHash24(key.k[0], key.k[1], bytes), sipHash24(key.k[2], key.k[3], bytes)};
}

} // namespace db
