/*
 * Moves the card data file between a QIODevice and card::format, and turns each failed open, seek,
 * read or write into a CardFileError naming the path and the device's error text. readLists reads
 * the header's list part, and readRecords reads the blocks after kDataStart. readRecords decodes
 * in chunks, sharing one TextCache across all of them. writeHeader and eraseRecords write in place
 * over the existing bytes.
 */
#include "CardFileIo.h"

#include "CardFormat.h"

#include <QFile>
#include <QIODevice>

namespace card::io {

namespace {

// Records of a full card: a 67 MB card holds about 130 000 blocks.
constexpr qint64 kMaxReserve = 140000;
constexpr int kChunkBlocks = 256;
// Each erase part is 2048 blocks of 512 bytes, so it writes 1 048 576 bytes and reports progress
// once.
constexpr int kEraseChunkBlocks = 2048;

[[noreturn]] void readFailed(const QIODevice& device, const QString& path) {
    throw CardFileError(QStringLiteral("Die Datendatei „%1“ konnte nicht gelesen werden (%2).")
                            .arg(path, device.errorString()));
}

[[noreturn]] void writeFailed(const QIODevice& device, const QString& path) {
    throw CardFileError(QStringLiteral("Die Datendatei „%1“ konnte nicht geschrieben werden (%2).")
                            .arg(path, device.errorString()));
}

// Reads until size bytes or the end of the device; returns the bytes read.
qint64 readFully(QIODevice& device, const QString& path, char* data, qint64 size) {
    qint64 done = 0;
    // QIODevice::read may return fewer bytes than asked, so the loop goes on. A return of 0 means
    // the end and leaves a short count; a negative return throws.
    while (done < size) {
        const qint64 n = device.read(data + done, size - done);
        if (n < 0)
            readFailed(device, path);
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

void writeFully(QIODevice& device, const QString& path, const char* data, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        const qint64 n = device.write(data + done, size - done);
        if (n <= 0)
            writeFailed(device, path);
        done += n;
    }
}

void seekTo(QIODevice& device, const QString& path, qint64 offset, bool forWrite) {
    if (!device.seek(offset)) {
        if (forWrite)
            writeFailed(device, path);
        readFailed(device, path);
    }
}

} // namespace

QFile& openForReading(QFile& file, const QString& path) {
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CardFileError(QStringLiteral("Die Datendatei „%1“ konnte nicht geöffnet werden (%2).")
                                .arg(path, file.errorString()));
    return file;
}

CardLists readLists(QIODevice& device, const QString& path) {
    // Only the list part is read. A shorter file gives a truncated array, and parseLists leaves
    // the slots past its end empty.
    QByteArray header(format::kListsEnd, Qt::Uninitialized);
    seekTo(device, path, 0, false);
    const qint64 n = readFully(device, path, header.data(), header.size());
    header.truncate(n);
    return format::parseLists(header);
}

std::vector<CardRecord> readRecords(QIODevice& device, const QString& path) {
    std::vector<CardRecord> records;
    // A file no longer than the header holds no record. This check also keeps the reserve size
    // below from going negative.
    if (device.size() <= kDataStart)
        return records;
    records.reserve(std::min((device.size() - kDataStart) / kBlockSize, kMaxReserve));
    seekTo(device, path, kDataStart, false);

    QByteArray chunk(kChunkBlocks * kBlockSize, Qt::Uninitialized);
    format::TextCache texts;
    for (;;) {
        const qint64 n = readFully(device, path, chunk.data(), chunk.size());
        // Only whole blocks are decoded. With n = 1000, the block at 0 is read, but the one at 512
        // would need 1024 bytes, so the 488 trailing bytes are skipped.
        for (qint64 offset = 0; offset + kBlockSize <= n; offset += kBlockSize) {
            const QByteArrayView block(chunk.constData() + offset, kBlockSize);
            // The first unused block stops the whole read; blocks after it are never looked at.
            if (format::endsData(block))
                return records;
            records.push_back(format::decodeRecord(block, texts));
        }
        if (n < chunk.size())
            return records; // end of file; a shorter rest is no record
    }
}

void writeHeader(QIODevice& device, const QString& path, const QByteArray& header) {
    seekTo(device, path, 0, true);
    writeFully(device, path, header.constData(), header.size());
}

void eraseRecords(QIODevice& device, const QString& path, int count,
                  const std::function<void(int done, int total)>& afterPart) {
    const qint64 blocksInFile =
        device.size() > kDataStart ? (device.size() - kDataStart) / kBlockSize : 0;
    // Blocks past the file's end are not counted, and the division drops a trailing partial block.
    const qint64 total = std::min<qint64>(count, blocksInFile);
    qint64 left = total;
    if (left <= 0)
        return;
    seekTo(device, path, kDataStart, true);
    const QByteArray fill(std::min<qint64>(left, kEraseChunkBlocks) * kBlockSize, char(0xFF));
    while (left > 0) {
        const qint64 blocks = std::min<qint64>(left, kEraseChunkBlocks);
        writeFully(device, path, fill.constData(), blocks * kBlockSize);
        left -= blocks;
        // Example: a count of 5000 on a larger file writes parts of 2048, 2048 and 904 blocks, and
        // reports (2048, 5000), (4096, 5000) and (5000, 5000).
        if (afterPart)
            afterPart(int(total - left), int(total));
    }
}

} // namespace card::io
