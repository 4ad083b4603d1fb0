#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace testsupport {

// One trip block as the logger in the vehicle writes it. Give all ten fields
// in braces, or start from CardTrip::at and set the rest (-Wextra warns about
// braces that leave fields out).
struct CardTrip {
    QDateTime start;
    qint32 startKm = 0;
    std::optional<QDateTime> end; // none: the end time bytes stay 0
    qint32 endKm = 0;
    qint32 vehicle = 0;
    quint8 status = 0; // 0: driver's card was in the device
    char kind = 'D';   // 0 writes the byte 0x00 (no kind)
    QString place;
    QString reason;
    QString category;

    static CardTrip at(const QDateTime& start, qint32 startKm, qint32 vehicle = 7) {
        CardTrip trip;
        trip.start = start;
        trip.startKm = startKm;
        trip.vehicle = vehicle;
        return trip;
    }
};

// Builds card data files byte by byte, independently of the card format code,
// so that tests compare that code against bytes laid out here by hand.
// Texts are written as Windows-1252 + one space + 0xFF up to 32 bytes.
class CardFileBuilder {
public:
    // Up to 30 entries per list; missing entries are empty slots.
    CardFileBuilder& lists(const QStringList& places, const QStringList& reasons = {},
                           const QStringList& categories = {});
    // Replaces the 11 signature bytes (wrong or short signatures).
    CardFileBuilder& signature(const QByteArray& bytes);
    CardFileBuilder& trip(const CardTrip& trip);
    CardFileBuilder& markedPoint(const QDateTime& time, qint32 km, qint32 vehicle);
    // A block as given, padded with 0xFF to 512 bytes (cut at 512).
    CardFileBuilder& rawBlock(const QByteArray& block);
    // The blocks after the records: by default one 512-byte block of 0xFF.
    // padTo fills with 0xFF blocks until the file has at least that many
    // bytes; noEndBlock leaves the file ending right after the last record.
    CardFileBuilder& padTo(qint64 size);
    CardFileBuilder& noEndBlock();

    int recordCount() const { return m_records; }
    QByteArray bytes() const;
    void writeTo(const QString& path) const; // fails the test on an I/O error

    // Seconds since 01.01.1980 00:00 as the logger counts them.
    static quint32 cardSeconds(const QDateTime& moment);
    // 32-byte text slot: Windows-1252 text, a space, 0xFF filling.
    static QByteArray textSlot(const QString& text);
    static QByteArray bigEndian(quint32 value);

private:
    QByteArray m_signature = "FahrtenBuch";
    QStringList m_lists[3];
    QByteArray m_blocks;
    int m_records = 0;
    qint64 m_padTo = 0;
    bool m_endBlock = true;
};

} // namespace testsupport
