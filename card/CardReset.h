#pragma once

#include "CardFile.h"

#include <QString>
#include <vector>

namespace platform {
class RemovableDrives;
class UserDialogs;
struct RemovableDrive;
} // namespace platform

// Resetting a memory card: find the card among the removable drives, format
// it and put a fresh card data file on it. The database is not touched.
namespace card {

// The card sizes that the reset accepts, both bounds excluded (bytes).
inline constexpr quint64 kMinCardSize = 15'000'000;
inline constexpr quint64 kMaxCardSize = 67'000'000;
inline const QString kTemplateFileName = QStringLiteral("travio-cf.dat");
inline const QString kCardFileName = QStringLiteral("daten.txt");

// How many trips (records other than marked points) T_basis does not hold:
// a trip counts as held when a row of a vehicle key with the same vehicle
// number has the same start time and start reading.
int UnstoredTripCount(const std::vector<CardRecord>& records);

// Tells that `count` (at least 1) trips of the card are not in the database.
QString UnstoredTripsText(int count);

class CardReset {
public:
    enum class Outcome {
        Cancelled,   // the user stopped before or at a question
        NotFound,    // no suitable card; the final message told why
        ImportFirst, // the card holds trips to import first; nothing formatted
        Failed,      // formatting or writing the data file went wrong
        Done,
    };

    CardReset(platform::UserDialogs& dialogs, platform::RemovableDrives& drives,
              QString templatePath);
    Outcome run();

private:
    // True when the card may be formatted: it holds no trips that the
    // database lacks, or the user said to reset it anyway.
    bool mayErase(const platform::RemovableDrive& drive, Outcome& stop);
    Outcome format(const platform::RemovableDrive& drive);
    bool writeCardFile(const QString& root);

    platform::UserDialogs& m_dialogs;
    platform::RemovableDrives& m_drives;
    QString m_templatePath;
};

} // namespace card
