/*
 * Converts between the card file's bytes and CardLists and CardRecord. The header holds the
 * signature and three lists of 32-byte slots; each entry is its Windows-1252 text, one space, then
 * 0xFF filler. parseLists reads that layout and buildHeader writes it. Record blocks hold
 * big-endian numbers and three text fields, which decodeRecord reads through a TextCache.
 */
#include "CardFormat.h"

#include "platform/Win1252.h"

#include <cstring>

namespace card::format {

namespace {

constexpr char kFill = char(0xFF);

const QString kListNames[3] = {QStringLiteral("Orte"), QStringLiteral("Gründe"),
                               QStringLiteral("Kategorien")};

// Each byte is cast to uchar before shifting, so a byte of 0x80 or more does not sign-extend; the
// bytes 00 00 01 02 give 258.
quint32 bigEndian(const char* p) {
    return quint32(uchar(p[0])) << 24 | quint32(uchar(p[1])) << 16 | quint32(uchar(p[2])) << 8 |
           quint32(uchar(p[3]));
}

// The device writes a slot's unused bytes as 0xFF or 0x00; a character that
// decodes to a control character or a space is trimmed at both ends.
bool isBlank(uchar b) {
    return b <= 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// Every 0x00 and 0xFF byte is dropped wherever it stands before blank bytes are trimmed. A field
// with nothing left gives a null QString.
QString textField(const char* field) {
    char kept[kSlotSize];
    int n = 0;
    for (int i = 0; i < kSlotSize; ++i) {
        const uchar b = uchar(field[i]);
        if (b != 0x00 && b != 0xFF)
            kept[n++] = char(b);
    }
    int begin = 0;
    while (begin < n && isBlank(uchar(kept[begin])))
        ++begin;
    while (n > begin && isBlank(uchar(kept[n - 1])))
        --n;
    if (begin == n)
        return QString();
    return platform::win1252::decode(QByteArrayView(kept + begin, n - begin));
}

QString listEntry(QByteArrayView slot) {
    // An entry ends at the first space that is followed by 0xFF, as buildHeader writes it, so
    // inner spaces are kept. A slot without that pair reads as empty.
    for (qsizetype i = 0; i + 1 < slot.size(); ++i) {
        if (slot[i] == ' ' && slot[i + 1] == kFill)
            return platform::win1252::decode(slot.first(i));
    }
    return QString();
}

QChar kindLetter(uchar b) {
    // No kind, or a byte that is no printable ASCII character, reads as "U".
    if (b < 0x21 || b > 0x7E)
        return QLatin1Char('U');
    return QLatin1Char(char(b));
}

// The card drops the bytes 0x00 and 0xFF from texts; U+00FF is that byte in
// Windows-1252, so it could not be read back either.
QByteArray entryBytes(const QString& text, int list, int entry) {
    const QString notWritten =
        QStringLiteral("Die Listen wurden nicht auf die Speicherkarte geschrieben.");
    // The limit leaves room in the 32-byte slot for the closing space and at least one 0xFF. A
    // 31-character text would put the space on the last byte, and listEntry could not find the
    // entry's end.
    if (text.size() > kMaxEntryLength)
        throw CardFileError(QStringLiteral("Der Eintrag %1 der Liste %2 („%3“) ist länger als "
                                           "%4 Zeichen. %5")
                                .arg(QString::number(entry + 1), kListNames[list], text,
                                     QString::number(kMaxEntryLength), notWritten));
    const platform::win1252::Encoded encoded = platform::win1252::encode(text);
    qsizetype bad = encoded.badIndex;
    if (bad < 0)
        bad = encoded.bytes.indexOf(char(0x00));
    if (bad < 0)
        bad = encoded.bytes.indexOf(kFill);
    if (bad >= 0) {
        const QString character = text.mid(bad, text[bad].isHighSurrogate() ? 2 : 1);
        throw CardFileError(
            QStringLiteral("Der Eintrag %1 der Liste %2 („%3“) enthält das "
                           "Zeichen „%4“, das die Speicherkarte nicht "
                           "speichern kann. %5")
                .arg(QString::number(entry + 1), kListNames[list], text, character, notWritten));
    }
    return encoded.bytes;
}

} // namespace

CardLists parseLists(QByteArrayView header) {
    CardLists lists;
    std::array<QString, kListSize>* targets[3] = {&lists.places, &lists.reasons, &lists.categories};
    for (int list = 0; list < 3; ++list) {
        for (int k = 0; k < kListSize; ++k) {
            const qsizetype offset = kListOffsets[list] + qsizetype(kSlotSize) * k;
            // The function returns at the first slot that starts at or past the end. That entry
            // and the later ones keep their empty default, and a slot cut short by the end is
            // passed on shorter.
            if (offset >= header.size())
                return lists;
            (*targets[list])[k] = listEntry(
                header.sliced(offset).first(qMin<qsizetype>(kSlotSize, header.size() - offset)));
        }
    }
    return lists;
}

QByteArray buildHeader(const CardLists& lists) {
    // Every byte starts as 0xFF, so after the signature only the bytes each entry writes change;
    // an empty entry becomes a single space at the slot's start.
    QByteArray header(int(kDataStart), kFill);
    header.replace(0, kSignatureSize, kSignature);
    const std::array<QString, kListSize>* sources[3] = {&lists.places, &lists.reasons,
                                                        &lists.categories};
    for (int list = 0; list < 3; ++list) {
        for (int k = 0; k < kListSize; ++k) {
            const QByteArray text = entryBytes((*sources[list])[k], list, k);
            // text, one space, 0xFF up to the end of the slot (already there)
            char* slot = header.data() + kListOffsets[list] + kSlotSize * k;
            std::copy(text.begin(), text.end(), slot);
            slot[text.size()] = ' ';
        }
    }
    return header;
}

bool endsData(QByteArrayView block) {
    // A block shorter than kBlockSize counts as the end, and so does a block whose first byte is
    // 0x00 or 0xFF, as in an erased or template block.
    if (block.size() < kBlockSize)
        return true;
    const uchar first = uchar(block[0]);
    return first == 0x00 || first == 0xFF;
}

QString TextCache::text(const char* field) {
    quint64 words[4];
    std::memcpy(words, field, sizeof words);
    const quint64 mixed = words[0] * 0x9E3779B97F4A7C15ull ^ words[1] * 0xC2B2AE3D27D4EB4Full ^
                          words[2] * 0x165667B19E3779F9ull ^ words[3] * 0x27D4EB2F165667C5ull;
    // The top 6 bits of the mixed value pick one of the 64 entries. A collision overwrites that
    // entry, and comparing all 32 raw bytes keeps every hit exact.
    Entry& entry = m_entries[(mixed >> 58) % m_entries.size()];
    if (!entry.used || std::memcmp(entry.raw.data(), field, kSlotSize) != 0) {
        std::memcpy(entry.raw.data(), field, kSlotSize);
        entry.text = textField(field);
        entry.used = true;
    }
    return entry.text;
}

CardRecord decodeRecord(QByteArrayView block, TextCache& texts) {
    Q_ASSERT(block.size() >= kRecordBytes);
    // Fields sit at fixed offsets in the first 128 bytes: numbers at 0 to 19, the status at 20,
    // the kind at 24 and the texts at 32, 64 and 96. The other bytes are not read.
    const char* p = block.data();
    CardRecord record;
    record.startTimeRaw = bigEndian(p);
    record.startKm = qint32(bigEndian(p + 4));
    record.endTimeRaw = bigEndian(p + 8);
    record.endKm = qint32(bigEndian(p + 12));
    record.vehicleNumber = qint32(bigEndian(p + 16));
    record.cardStatus = quint8(p[20]);
    record.kind = kindLetter(uchar(p[24]));
    record.place = texts.text(p + 32);
    record.reason = texts.text(p + 64);
    record.category = texts.text(p + 96);
    return record;
}

QByteArray emptyCardFile(int blocks) {
    QByteArray file = buildHeader(CardLists());
    // With kTemplateBlocks this gives 3072 + 27 000 × 512 bytes. Every block starts with 0xFF, so
    // readRecords finds no record in such a file.
    file.append(qsizetype(blocks) * kBlockSize, kFill);
    return file;
}

} // namespace card::format
