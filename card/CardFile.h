#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace platform {
class UserDialogs;
class Drives;
} // namespace platform

// The card data file "daten.txt": a 3072-byte header with the signature and
// the three selection lists, then one 512-byte block per record.
namespace card {

inline constexpr int kListSize = 30;
inline constexpr qint64 kDataStart = 3072;
inline constexpr qint64 kBlockSize = 512;
inline const QString kCardFileFilter = QStringLiteral("Travio Datendatei (*.TXT *.txt)");
inline const QString kCardFileDefaultName = QStringLiteral("daten");

struct CardLists {
    std::array<QString, kListSize> places;
    std::array<QString, kListSize> reasons;
    std::array<QString, kListSize> categories;
};

struct CardRecord {
    quint32 startTimeRaw = 0;
    qint32 startKm = 0;
    quint32 endTimeRaw = 0;
    qint32 endKm = 0;
    qint32 vehicleNumber = 0;
    quint8 cardStatus = 0;
    QChar kind = QLatin1Char('U'); // 'U' when the block has none
    QString place;
    QString reason;
    QString category;

    std::optional<QDateTime> startTime() const;
    std::optional<QDateTime> endTime() const;
};

// A read or write of the card file that failed; the message is German and
// tells the user what happened.
class CardFileError : public std::runtime_error {
public:
    explicit CardFileError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The day the card's times count from: seconds since 01.01.1980 00:00 in the
// device's local time.
inline const QDate kCardEpoch(1980, 1, 1);

// Card seconds of a wall-clock time, taken by its date and time of day as the
// card counts them (no time zone involved). Not range-checked: a time before
// the epoch gives a negative count.
qint64 CardSecondsAt(const QDateTime& wallClock);

// Seconds since 01.01.1980 00:00 (device local time); nullopt for "no time".
// The result is the device's wall-clock time; it carries Qt::UTC only so that
// no time zone or daylight-saving rule shifts it (02:30 on the night the
// clocks go forward stays 02:30): use date() and time(), don't convert it.
std::optional<QDateTime> DecodeCardTime(quint32 seconds);

// True when the file starts with "FahrtenBuch". Otherwise shows
// "Fehler bei Dateizugriff" or "keine Travio Datendatei" and returns false.
bool CheckCardFile(const QString& path, platform::UserDialogs& dialogs);

// Throw CardFileError when the file cannot be opened, read or written.
CardLists ReadCardLists(const QString& path);
// Refuses (CardFileError, nothing written) a text longer than 30 characters
// or one that Windows-1252 cannot hold.
void WriteCardLists(const QString& path, const CardLists& lists);
std::vector<CardRecord> ReadCardRecords(const QString& path);
// Called after each part of an erase with the records erased so far.
using EraseProgress = std::function<void(int done, int total)>;
// With progress, each part is on the card before it is reported: a card
// reader takes seconds for a full card, and the progress shows that time.
void EraseCardRecords(const QString& path, int count, const EraseProgress& progress = {});

// Card identifier of the file system that holds path: the FAT volume serial
// number as unsigned decimal text; nullopt when it cannot be read.
std::optional<QString> CardIdOfDrive(const QString& path, const platform::Drives& drives);

} // namespace card
