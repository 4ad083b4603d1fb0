// Reads the lists and records of a card file from arbitrary bytes and checks
// what must hold for any file: no read past the end, no more records than
// whole blocks, texts trimmed, shared texts equal to a fresh decode, lists
// that read back as they were written.

#include "card/CardFileIo.h"
#include "card/CardFormat.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

bool blank(QChar c) {
    return c == QLatin1Char(' ') || c.category() == QChar::Other_Control;
}

bool trimmed(const QString& text) {
    return text.isEmpty() || (!blank(text.front()) && !blank(text.back()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy, so that AddressSanitizer sees a read past the input's end.
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);

    const card::CardLists lists = card::io::readLists(buffer, QStringLiteral("fuzz"));
    try {
        const QByteArray header = card::format::buildHeader(lists);
        check(header.size() == card::kDataStart);
        const card::CardLists again = card::format::parseLists(header);
        check(again.places == lists.places && again.reasons == lists.reasons &&
              again.categories == lists.categories);
    } catch (const card::CardFileError&) {
        // a text the card cannot hold (0x00 or 0xFF inside an entry)
    }

    const std::vector<card::CardRecord> records =
        card::io::readRecords(buffer, QStringLiteral("fuzz"));
    const qint64 blocks = size > std::size_t(card::kDataStart)
                              ? (qint64(size) - card::kDataStart) / card::kBlockSize
                              : 0;
    check(qint64(records.size()) <= blocks);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const card::CardRecord& record = records[i];
        // the shared texts of a whole read equal a fresh decode of the block
        card::format::TextCache fresh;
        const card::CardRecord alone = card::format::decodeRecord(
            QByteArrayView(bytes).sliced(card::kDataStart + qsizetype(i) * card::kBlockSize,
                                         card::kBlockSize),
            fresh);
        check(alone.place == record.place && alone.reason == record.reason &&
              alone.category == record.category && alone.kind == record.kind &&
              alone.startKm == record.startKm && alone.endTimeRaw == record.endTimeRaw);
        check(record.startTimeRaw != 0 && (record.startTimeRaw >> 24) != 0xFF);
        check(record.kind.unicode() > 0x20 && record.kind.unicode() < 0x7F);
        for (const QString* text : {&record.place, &record.reason, &record.category}) {
            check(text->size() <= card::format::kSlotSize);
            check(trimmed(*text));
        }
    }
    return 0;
}
