/*
 * Reads and writes the card data file and converts its time counts to and from wall-clock times.
 * Reads go through io::openForReading and the io readers. Writes open the existing file unbuffered
 * and end in fsync, so an error that occurs only on the card still throws CardFileError. An erase
 * with progress also flushes each part with fdatasync before reporting it.
 */
#include "CardFile.h"

#include "CardFileIo.h"
#include "CardFormat.h"
#include "platform/Drives.h"
#include "platform/UserDialogs.h"

#include <QFile>
#include <unistd.h>

namespace card {

namespace {

// Writes go in place into the existing file, unbuffered, and reach the card
// before the call returns: the user pulls the card right after an import.
void openForWriting(QFile& file, const QString& path) {
    file.setFileName(path);
    // ExistingOnly makes a missing file an error instead of creating one, and ReadWrite leaves the
    // existing contents in place.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        throw CardFileError(
            QStringLiteral("Die Datendatei „%1“ konnte nicht zum Schreiben geöffnet werden (%2).")
                .arg(path, file.errorString()));
}

[[noreturn]] void incompleteWrite(const QString& path) {
    throw CardFileError(
        QStringLiteral("Die Datendatei „%1“ konnte nicht vollständig geschrieben werden.")
            .arg(path));
}

void finishWriting(QFile& file, const QString& path) {
    // A failed fsync throws before close, and the QFile closes the file when it is destroyed.
    if (::fsync(file.handle()) != 0)
        incompleteWrite(path);
    file.close();
}

} // namespace

// For example, 1980-01-02 00:01:00 gives 1 × 86400 + 60 = 86460.
qint64 CardSecondsAt(const QDateTime& wallClock) {
    return kCardEpoch.daysTo(wallClock.date()) * 86400 +
           wallClock.time().msecsSinceStartOfDay() / 1000;
}

std::optional<QDateTime> DecodeCardTime(quint32 seconds) {
    if (seconds == 0)
        return std::nullopt;
    const qint64 days = seconds / 86400;
    // The remainder is below 86400, so its milliseconds stay under 86 400 000 and fit an int. For
    // example, 86460 gives day 1 and 60000 ms, that is 1980-01-02 00:01.
    const int msecsOfDay = int(seconds % 86400) * 1000;
    return QDateTime(kCardEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(msecsOfDay),
                     Qt::UTC);
}

std::optional<QDateTime> CardRecord::startTime() const {
    return DecodeCardTime(startTimeRaw);
}
std::optional<QDateTime> CardRecord::endTime() const {
    return DecodeCardTime(endTimeRaw);
}

bool CheckCardFile(const QString& path, platform::UserDialogs& dialogs) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs.message(QStringLiteral("Fehler bei Dateizugriff"), platform::Icon::Warning);
        return false;
    }
    // A file shorter than the signature gives a shorter read, which fails the comparison below as
    // a file that is not a data file.
    const QByteArray start = file.read(format::kSignatureSize);
    if (file.error() != QFileDevice::NoError) {
        dialogs.message(QStringLiteral("Fehler bei Dateizugriff"), platform::Icon::Warning);
        return false;
    }
    if (start != format::kSignature) {
        dialogs.message(QStringLiteral("keine Travio Datendatei"), platform::Icon::Warning);
        return false;
    }
    return true;
}

CardLists ReadCardLists(const QString& path) {
    QFile file;
    return io::readLists(io::openForReading(file, path), path);
}

void WriteCardLists(const QString& path, const CardLists& lists) {
    const QByteArray header = format::buildHeader(lists); // refuses before the file is opened
    QFile file;
    openForWriting(file, path);
    io::writeHeader(file, path, header);
    finishWriting(file, path);
}

std::vector<CardRecord> ReadCardRecords(const QString& path) {
    QFile file;
    return io::readRecords(io::openForReading(file, path), path);
}

void EraseCardRecords(const QString& path, int count, const EraseProgress& progress) {
    QFile file;
    openForWriting(file, path);
    // Without progress, afterPart stays empty, and the only flush to the card is the fsync at the
    // end.
    std::function<void(int, int)> afterPart;
    if (progress) {
        afterPart = [&](int done, int total) {
            // Each part's data reaches the card before its progress is shown. A failure throws out
            // of io::eraseRecords before any further part is reported.
            if (::fdatasync(file.handle()) != 0)
                incompleteWrite(path);
            progress(done, total);
        };
    }
    io::eraseRecords(file, path, count, afterPart);
    finishWriting(file, path);
}

std::optional<QString> CardIdOfDrive(const QString& path, const platform::Drives& drives) {
    const std::optional<quint32> serial = drives.volumeSerial(path);
    if (!serial)
        return std::nullopt;
    return QString::number(*serial);
}

} // namespace card
