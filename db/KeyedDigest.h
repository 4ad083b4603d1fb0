#pragma once

#include <QByteArrayView>
#include <array>
#include <cstdint>

namespace db {

// A 128-bit digest under a key chosen at random once per process: two
// SipHash-2-4 values. It tells whether two texts of one run are the same
// far faster than SHA-256, and, the key being secret and new at every run,
// nobody can prepare a text that collides with another. Never stored: what
// is stored is hashed with SHA-256.
using KeyedDigest = std::array<std::uint64_t, 2>;

KeyedDigest keyedDigest(QByteArrayView bytes);

// SipHash-2-4 of bytes under the 128-bit key (k0, k1).
std::uint64_t sipHash24(std::uint64_t k0, std::uint64_t k1, QByteArrayView bytes);

} // namespace db
