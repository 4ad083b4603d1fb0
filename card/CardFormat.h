#pragma once

#include "CardFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <array>

// Byte layout of the card data file, without any file access: the header with
// its three lists and the 512-byte record blocks.
namespace card::format {

inline constexpr int kSignatureSize = 11;
inline constexpr int kSlotSize = 32;
inline constexpr int kMaxEntryLength = 30;
inline constexpr int kListsEnd = 3040;   // the lists end here; the rest is filler
inline constexpr int kRecordBytes = 128; // the part of a block that carries data
inline constexpr int kListOffsets[3] = {32, 1056, 2080};
inline const QByteArray kSignature = QByteArrayLiteral("FahrtenBuch");

// The lists held by the first bytes of a file; any length, missing slots are
// empty entries.
CardLists parseLists(QByteArrayView header);

// The 3072-byte header: signature, fillers and the three lists. Throws
// CardFileError naming list and entry when a text does not fit a slot or has
// a character the card cannot hold.
QByteArray buildHeader(const CardLists& lists);

// True when this block is not a record: it ends the data.
bool endsData(QByteArrayView block);

// Decoded text fields by their 32 raw bytes. The device copies list entries
// into the records, so a card holds few distinct texts; sharing them saves
// decoding and memory on a full card.
class TextCache {
public:
    QString text(const char* field);

private:
    struct Entry {
        std::array<char, kSlotSize> raw{};
        QString text;
        bool used = false;
    };
    std::array<Entry, 64> m_entries;
};

// One record from a block of at least kRecordBytes bytes that does not end the data.
CardRecord decodeRecord(QByteArrayView block, TextCache& texts);

// Data blocks of the template "travio-cf.dat": 3072 + 27 000 x 512 = 13 827 072
// bytes, which leave room for the file system on the smallest card that the
// reset accepts (more than 15 000 000 bytes).
inline constexpr int kTemplateBlocks = 27000;

// An empty card file of the given number of data blocks, all 0xFF.
QByteArray emptyCardFile(int blocks);

} // namespace card::format
