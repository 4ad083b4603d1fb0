/*
 * Builds a card data file in memory. It starts with a 3072-byte header filled with 0xFF that holds
 * a signature and three lists of thirty 32-byte text slots. One 512-byte block follows for each
 * trip or raw block, then optional trailing 0xFF blocks. Builder calls only store state, and
 * bytes() lays everything out anew on each call. The order of trip and rawBlock calls is therefore
 * the order of the blocks, while the other calls may come in any order. Numbers are written
 * big-endian.
 */
#include "CardFileBuilder.h"

#include "platform/Win1252.h"

#include <QFile>
#include <gtest/gtest.h>

namespace testsupport {

namespace {
constexpr int kHeaderSize = 3072;
constexpr int kBlock = 512;
// Each list takes 30 × 32 = 960 bytes, so list 0 spans bytes 32 to 991 and ends before list 1 at
// 1056. List 2 ends at 3039, inside the header.
constexpr int kListOffsets[3] = {32, 1056, 2080};
} // namespace

CardFileBuilder& CardFileBuilder::lists(const QStringList& places, const QStringList& reasons,
                                        const QStringList& categories) {
    m_lists[0] = places;
    m_lists[1] = reasons;
    m_lists[2] = categories;
    return *this;
}

CardFileBuilder& CardFileBuilder::signature(const QByteArray& bytes) {
    m_signature = bytes;
    return *this;
}

// Whole days since the epoch times 86400, plus the seconds of the time of day; milliseconds are
// dropped. For example, one day and 90.5 seconds later gives 86400 + 90 = 86490.
quint32 CardFileBuilder::cardSeconds(const QDateTime& moment) {
    const QDate epoch(1980, 1, 1);
    const qint64 days = epoch.daysTo(moment.date());
    return quint32(days * 86400 + moment.time().msecsSinceStartOfDay() / 1000);
}

// Most significant byte first: 0x01020304 gives the bytes 01 02 03 04.
QByteArray CardFileBuilder::bigEndian(quint32 value) {
    QByteArray b(4, '\0');
    b[0] = char(value >> 24);
    b[1] = char(value >> 16);
    b[2] = char(value >> 8);
    b[3] = char(value);
    return b;
}

// At most 31 encoded bytes are kept, then a space, then 0xFF up to 32 bytes; empty text gives a
// space and 31 bytes of 0xFF. An encoding failure fails the test without stopping it, and a slot
// is still built.
QByteArray CardFileBuilder::textSlot(const QString& text) {
    const platform::win1252::Encoded encoded = platform::win1252::encode(text);
    EXPECT_TRUE(encoded.ok()) << "not Windows-1252: " << text.toStdString();
    QByteArray slot = encoded.bytes.left(31) + ' ';
    slot.append(32 - slot.size(), char(0xFF));
    return slot;
}

// The layout is five 4-byte numbers (20 bytes), a status byte, 3 zero bytes, the kind byte and 7
// zero bytes, making 32. Three 32-byte text slots follow, for 128 bytes that rawBlock pads to 512.
CardFileBuilder& CardFileBuilder::trip(const CardTrip& trip) {
    QByteArray block;
    block += bigEndian(cardSeconds(trip.start));
    block += bigEndian(quint32(trip.startKm));
    block += bigEndian(trip.end ? cardSeconds(*trip.end) : 0u);
    block += bigEndian(quint32(trip.endKm));
    block += bigEndian(quint32(trip.vehicle));
    block += char(trip.status);
    block += QByteArray(3, '\0');
    block += trip.kind;
    block += QByteArray(7, '\0');
    block += textSlot(trip.place);
    block += textSlot(trip.reason);
    block += textSlot(trip.category);
    return rawBlock(block);
}

CardFileBuilder& CardFileBuilder::markedPoint(const QDateTime& time, qint32 km, qint32 vehicle) {
    CardTrip point;
    point.start = time;
    point.startKm = km;
    point.vehicle = vehicle;
    // A marked point is a trip with kind 'M' and every other field at its default: end time 0,
    // zero end km, status 0 and empty texts.
    point.kind = 'M';
    return trip(point);
}

CardFileBuilder& CardFileBuilder::rawBlock(const QByteArray& block) {
    // Longer blocks are cut at 512 bytes, so every block keeps its fixed size and offset.
    QByteArray padded = block.left(kBlock);
    padded.append(kBlock - padded.size(), char(0xFF));
    m_blocks += padded;
    ++m_records;
    return *this;
}

CardFileBuilder& CardFileBuilder::padTo(qint64 size) {
    m_padTo = size;
    return *this;
}

CardFileBuilder& CardFileBuilder::noEndBlock() {
    m_endBlock = false;
    return *this;
}

QByteArray CardFileBuilder::bytes() const {
    QByteArray header(kHeaderSize, char(0xFF));
    // The signature fills at most the first 32 bytes; shorter signatures leave the rest 0xFF.
    header.replace(0, qMin<qsizetype>(m_signature.size(), 32), m_signature.left(32));
    for (int list = 0; list < 3; ++list) {
        for (int k = 0; k < 30; ++k) {
            // Missing entries become empty slots; entries past the thirtieth are ignored.
            const QString text = k < m_lists[list].size() ? m_lists[list][k] : QString();
            header.replace(kListOffsets[list] + 32 * k, 32, textSlot(text));
        }
    }
    QByteArray file = header + m_blocks;
    if (m_endBlock)
        file.append(kBlock, char(0xFF));
    // Whole 512-byte blocks are appended, so the file can exceed m_padTo. The default of 0 adds
    // nothing.
    while (file.size() < m_padTo)
        file.append(kBlock, char(0xFF));
    return file;
}

void CardFileBuilder::writeTo(const QString& path) const {
    QFile file(path);
    // Truncate drops an older file's trailing bytes. On failure the ASSERT ends this function, and
    // the calling test must still check for a fatal failure.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        << path.toStdString() << ": " << file.errorString().toStdString();
    const QByteArray data = bytes();
    ASSERT_EQ(file.write(data), data.size()) << file.errorString().toStdString();
}

} // namespace testsupport
